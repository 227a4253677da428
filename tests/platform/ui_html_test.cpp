// The HTML view: a local page in its own character set with a relative
// image, links offered to the owner before they are followed, and no
// network.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTextBrowser>

#include "ControlsTestUtil.h"
#include "platform/ui/HtmlViewApi.h"

using namespace qmtest;

namespace {

// Drives the HTML view control through its window messages and checks the outcome both there and
// in the Qt text browser inside it. SetUp writes a small site into a temporary directory, creates
// the view and keeps the browser found in it. The tests then navigate with Go, read the address
// with Location and follow the link with ClickFirstLink. A test that watches notifications assigns
// its function to Hook() before the action that sends them.
class HtmlViews : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    // QImage::save does not create directories, so img must exist before the picture is written.
    QDir(dir.path()).mkdir("img");
    QImage dot(24, 24, QImage::Format_RGB32);
    dot.fill(QColor(250, 0, 0));
    ASSERT_TRUE(dot.save(dir.filePath("img/dot.png")));
    // A page in GB2312, as the teaching packages write them.
    QStringEncoder gbk("GBK");
    // GBK extends GB2312, so the bytes written here also fit the charset the meta tag names.
    Write("page.html", gbk(QString::fromUtf8("<html><head><meta http-equiv=\"Content-Type\" "
                                             "content=\"text/html; charset=gb2312\"></head><body>"
                                             "<p>装配教学</p><img src=\"img/dot.png\"><br>"
                                             "<a href=\"other.html#part\">next</a></body></html>")));
    Write("other.html", QByteArray("<html><body><p>Other page</p><a name=\"part\">here</a></body></html>"));
    view = Make(WC_HTMLVIEW, 0, 136, "", {0, 0, 300, 200});
    ASSERT_TRUE(view);
    browser = Inner<QTextBrowser>(view);
    ASSERT_TRUE(browser);
  }
  void Write(const char* name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    // A failure here returns from Write alone and the caller goes on. During SetUp, gtest still
    // skips the test body, because a fatal failure has been recorded.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  bool Go(const QString& where) {
    const std::string s = where.toStdString();
    // The message carries a pointer into s. SendMessage returns after the view has handled it, so
    // s is still alive.
    return SendMessage(view, HVM_NAVIGATE, 0, reinterpret_cast<LPARAM>(s.c_str())) != 0;
  }
  std::string Location() {
    char buf[1024] = {};
    SendMessage(view, HVM_GETLOCATION, sizeof buf, reinterpret_cast<LPARAM>(buf));
    return buf;
  }
  // Tabs to the page's first link and presses Enter on it.
  void ClickFirstLink() {
    browser->setFocus();
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // sendEvent returns once the event has been handled, so Tab has taken effect before Return is
    // sent.
    QCoreApplication::sendEvent(browser, &tab);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(browser, &enter);
  }
  QTemporaryDir dir;
  HWND view = nullptr;
  QTextBrowser* browser = nullptr;
};

TEST_F(HtmlViews, LocalPageInItsCharacterSetWithARelativeImage) {
  std::vector<std::string> completed;
  Hook() = [&](UINT m, WPARAM, LPARAM lp, LRESULT*) {
    if (m == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == HVN_NAVIGATECOMPLETE)
      completed.push_back(reinterpret_cast<NMHTMLVIEW*>(lp)->url);
    return false;
  };
  // Written with Windows separators, as the program builds its paths.
  ASSERT_TRUE(Go(QDir::toNativeSeparators(dir.path()) + "\\page.html"));
  EXPECT_TRUE(browser->toPlainText().contains(QString::fromUtf8("装配教学")));
  EXPECT_EQ(Location(), dir.filePath("page.html").toStdString());
  // Comparing the whole list also catches a second completion for the same page.
  EXPECT_EQ(completed, std::vector<std::string>{dir.filePath("page.html").toStdString()});
  const QImage shot = browser->grab().toImage();
  int red = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) red += QColor(shot.pixel(x, y)) == QColor(250, 0, 0);
  // The dot has 24 * 24 = 576 pixels. Finding 288 of them is enough, so an image that is partly
  // cut off still passes.
  EXPECT_GE(red, 24 * 24 / 2);  // the image is drawn
}

TEST_F(HtmlViews, LinkClicksAreOfferedToTheOwnerFirst) {
  ASSERT_TRUE(Go(dir.filePath("page.html")));
  bool cancel = true;
  std::vector<std::string> offered;
  Hook() = [&](UINT m, WPARAM, LPARAM lp, LRESULT* r) {
    if (m != WM_NOTIFY || reinterpret_cast<NMHDR*>(lp)->code != HVN_BEFORENAVIGATE) return false;
    offered.push_back(reinterpret_cast<NMHTMLVIEW*>(lp)->url);
    *r = cancel ? TRUE : FALSE;
    return true;
  };
  ClickFirstLink();
  ASSERT_EQ(offered.size(), 1u);
  // The relative href is resolved against the current page before it is offered, and the fragment
  // is kept.
  EXPECT_EQ(offered[0], dir.filePath("other.html").toStdString() + "#part");
  EXPECT_EQ(Location(), dir.filePath("page.html").toStdString());  // cancelled: the page stays

  // The hook captured cancel by reference, so the same hook now lets the link through.
  cancel = false;
  ClickFirstLink();
  EXPECT_EQ(offered.size(), 2u);
  EXPECT_EQ(Location(), dir.filePath("other.html").toStdString() + "#part");
  EXPECT_TRUE(browser->toPlainText().contains("Other page"));
}

TEST_F(HtmlViews, NothingComesFromTheNetworkAndMissingPagesAreRefused) {
  ASSERT_TRUE(Go(dir.filePath("page.html")));
  EXPECT_FALSE(Go("http://example.com/page.html"));
  EXPECT_FALSE(Go(dir.filePath("missing.html")));
  // Neither refused address may replace the page that was shown before.
  EXPECT_EQ(Location(), dir.filePath("page.html").toStdString());
  // Images are fetched through loadResource and not by a navigation, so the network is checked
  // here separately.
  EXPECT_FALSE(browser->loadResource(QTextDocument::ImageResource, QUrl("http://example.com/a.png")).isValid());
  // Markup is shown as a page only here; a script in it does not run.
  Write("script.html", "<html><body><script>document.write('ran')</script><p>still</p></body></html>");
  ASSERT_TRUE(Go(dir.filePath("script.html")));
  // The script's source contains the word too, so this also fails if the source is shown as text.
  EXPECT_FALSE(browser->toPlainText().contains("ran"));
}

}  // namespace

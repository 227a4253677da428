// The HTML view window on QTextBrowser. Pages and their images come from
// local files only; a clicked link is offered to the owner before it is
// followed.
#include <QFile>
#include <QImage>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QUrl>

#include "platform/Paths.h"
#include "platform/ui/ControlsCore.h"
#include "platform/ui/HtmlViewApi.h"

namespace qm::ui::detail {

namespace {

// A local file path for a path or file: URL from the program (case of the
// letters resolved as every file reader does); empty for anything else.
QString LocalPath(const QString& address) {
  // Callers read an empty result as a refusal, so every rejected address must end as an empty
  // QString.
  QString path = address;
  if (path.startsWith("file:", Qt::CaseInsensitive)) {
    const QUrl url(path);
    if (!url.isLocalFile()) return QString();
    path = url.toLocalFile();
  } else if (QUrl(path).scheme().size() > 1) {
    // A single letter before the colon is taken as a drive, so C:\help\a.htm goes on as a path; a
    // scheme of two or more letters makes the address a URL.
    return QString();  // http:, javascript:, mailto: ...
  }
  path.replace('\\', '/');
  return QString::fromStdString(ResolvePath(path.toStdString()));
}

// False means the file could not be opened and *out is unchanged; an empty file still gives true,
// with empty data.
bool ReadFile(const QString& path, QByteArray* out) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  *out = f.readAll();
  return true;
}

class Browser : public QTextBrowser {
 public:
  // Only files beside the page are read; nothing else is fetched.
  QVariant loadResource(int type, const QUrl& name) override {
    // A relative name such as img/a.png resolves against the base URL that Navigate sets from the
    // page's path. With no base it would stay relative and fail the local-file test below.
    const QUrl url = name.isRelative() ? document()->baseUrl().resolved(name) : name;
    if (!url.isLocalFile()) return QVariant();
    QByteArray data;
    if (!ReadFile(LocalPath(url.toLocalFile()), &data)) return QVariant();
    if (type == QTextDocument::ImageResource) return QImage::fromData(data);
    if (type == QTextDocument::StyleSheetResource) return QString::fromUtf8(data);
    return data;
  }
};

class HtmlView : public Control {
 public:
  HtmlView(HWND h, const CREATESTRUCT&) : Control(h) {
    browser_ = new Browser;
    // With link opening off, QTextBrowser only emits anchorClicked and keeps its page, which
    // leaves LinkClicked to ask the owner first.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    browser_->setContextMenuPolicy(Qt::NoContextMenu);
    browser_->setFrameShape(QFrame::NoFrame);
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { LinkClicked(url); });
    Adopt(browser_);
  }

  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case HVM_NAVIGATE:
        return Navigate(ToQ(reinterpret_cast<const char*>(lp))) ? TRUE : FALSE;
      case HVM_GETLOCATION:
        return CopyText(location_, reinterpret_cast<char*>(lp), static_cast<int>(wp));
      default:
        return Control::Handle(msg, wp, lp);
    }
  }

 private:
  bool Navigate(const QString& address) {
    const int hash = address.lastIndexOf('#');
    // The '#' starts a fragment only after the last separator: help/a.htm#top splits into
    // help/a.htm and top, while c#/a.htm is kept whole as a path.
    const bool hasFragment = hash > address.lastIndexOf('/') && hash > address.lastIndexOf('\\');
    const QString fragment = hasFragment ? address.mid(hash + 1) : QString();
    const QString path = LocalPath(hasFragment ? address.left(hash) : address);
    QByteArray data;
    // Nothing has been changed up to here, so a failed call keeps the old page and location_.
    if (path.isEmpty() || !ReadFile(path, &data)) return false;
    // The page's own character set (meta charset or byte-order mark).
    QStringDecoder decoder = QStringDecoder::decoderForHtml(data);
    // The decoder is invalid when the page names a character set it does not support; the bytes
    // are then read as UTF-8.
    const QString html = decoder.isValid() ? QString(decoder(data)) : QString::fromUtf8(data);
    // The base has to stand before setHtml, which can ask loadResource for style sheets while it
    // parses.
    browser_->document()->setBaseUrl(QUrl::fromLocalFile(path));
    browser_->setHtml(html);
    // Set again so that images loaded later and clicked links resolve against this page, whatever
    // setHtml did to the base.
    browser_->document()->setBaseUrl(QUrl::fromLocalFile(path));
    if (!fragment.isEmpty()) browser_->scrollToAnchor(fragment);
    location_ = fragment.isEmpty() ? path : path + '#' + fragment;
    NMHTMLVIEW nm;
    // nm.url points into this string, so it must live until Notify returns.
    const std::string where = ToUtf8(location_);
    nm.url = where.c_str();
    bool alive = false;
    // The owner may destroy the window in its handler, so no member is used after this call.
    Notify(&nm.hdr, HVN_NAVIGATECOMPLETE, &alive);
    return true;
  }

  void LinkClicked(const QUrl& link) {
    if (!Alive()) return;
    const QUrl url = link.isRelative() ? browser_->document()->baseUrl().resolved(link) : link;
    QString address = url.isLocalFile() ? url.toLocalFile() : link.toString();
    // toLocalFile drops the fragment, so it is put back: a link #top in /d/a.htm is offered as
    // /d/a.htm#top.
    if (url.isLocalFile() && url.hasFragment()) address += '#' + url.fragment();
    NMHTMLVIEW nm;
    const std::string text = ToUtf8(address);
    nm.url = text.c_str();
    bool alive = false;
    const bool cancel = Notify(&nm.hdr, HVN_BEFORENAVIGATE, &alive) != 0;
    // Test alive before touching any member, since browser_ is gone with the window.
    if (!alive || cancel) return;
    const QString current = browser_->document()->baseUrl().toLocalFile();
    // A jump within the page shown only scrolls: the file is not read again and no
    // HVN_NAVIGATECOMPLETE is sent.
    if (url.isLocalFile() && url.toLocalFile() == current && url.hasFragment()) {
      browser_->scrollToAnchor(url.fragment());
      location_ = address;
      return;
    }
    // LocalPath refuses an http: or mailto: address, so such a link is offered to the owner but
    // leaves the page as it is.
    Navigate(address);
  }

  QPointer<Browser> browser_;
  // The resolved path of the page shown, with #fragment if one was used; it is the answer to
  // HVM_GETLOCATION.
  QString location_;
};

}  // namespace

void RegisterHtmlViewClass() { RegisterControlClass(WC_HTMLVIEW, Make<HtmlView>); }

}  // namespace qm::ui::detail

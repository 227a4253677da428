// The common dialogs and the system message box, driven by the test: the
// framework's filters, default extension, overwrite prompt, initial folder;
// the colour chooser; message boxes from the main thread and from a worker.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "TempDir.h"
#include "WinTestUtil.h"
#include "platform/ui/App.h"
#include "platform/ui/CommonDialogs.h"

namespace {

// Runs the step on the modal dialog of type T once it is open; the watch
// ends when *watching becomes false.
template <typename T>
void WhenOpen(std::function<void(T*)> step, std::shared_ptr<bool> watching = std::make_shared<bool>(true)) {
  QTimer::singleShot(5, [step, watching] {
    if (!*watching) return;
    auto* dlg = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!dlg || !dlg->isVisible()) {
      WhenOpen<T>(step, watching);
      return;
    }
    step(dlg);
  });
}

QAbstractButton* ButtonOf(QMessageBox* box, QMessageBox::StandardButton which) { return box->button(which); }

TEST(UiCommonDialogsTest, TheFrameworksFiltersBecomeQtNameFilters) {
  const std::pair<const char*, const char*> cases[] = {
      {"QMASM (*.qma)|*.qma||", "QMASM (*.qma)"},
      {"AVI Movie Files (*.avi)|*.avi||", "AVI Movie Files (*.avi)"},
      {"Text|*.txt;*.log|All Files (*.*)|*.*||", "Text (*.txt *.log);;All Files (*.*)"},
      {"", ""},
      {"Lonely description|", ""},
  };
  for (const auto& [mfc, qt] : cases) EXPECT_EQ(qm::ui::QtNameFilters(mfc), qt) << mfc;
}

class UiFileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { qmtest::WinApp(); }
  qmtest::TempDir dir;
};

TEST_F(UiFileDialogTest, ASaveDialogStartsInTheInitialFolderAndAddsTheDefaultExtension) {
  CFileDialog dlg(FALSE, "*.qma", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "QMASM (*.qma)|*.qma||");
  dlg.m_ofn.lpstrInitialDir = dir.path().c_str();
  dlg.m_ofn.lpstrTitle = "Save the state";
  QString folder, title;
  QStringList filters;
  WhenOpen<QFileDialog>([&](QFileDialog* q) {
    folder = q->directory().absolutePath();
    filters = q->nameFilters();
    title = q->windowTitle();
    q->selectFile("state");
    static_cast<QDialog*>(q)->accept();
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(folder.toStdString(), dir.path());
  EXPECT_EQ(filters, QStringList{"QMASM (*.qma)"});
  EXPECT_EQ(title, "Save the state");
  EXPECT_EQ(dlg.GetPathName(), dir / "state.qma");
  EXPECT_EQ(dlg.GetFileName(), "state.qma");
  EXPECT_EQ(dlg.GetFileExt(), "qma");
}

TEST_F(UiFileDialogTest, SavingOverAFileAsksFirstOnlyWithTheOverwritePrompt) {
  dir.Write("old.qma", "x");
  for (DWORD flags : {DWORD{OFN_OVERWRITEPROMPT}, DWORD{0}}) {
    CFileDialog dlg(FALSE, "qma", nullptr, flags, "QMASM (*.qma)|*.qma||");
    dlg.m_ofn.lpstrInitialDir = dir.path().c_str();
    bool asked = false;
    auto watching = std::make_shared<bool>(true);
    WhenOpen<QFileDialog>([&](QFileDialog* q) {
      q->selectFile("old.qma");
      WhenOpen<QMessageBox>(
          [&](QMessageBox* box) {
            asked = true;
            ButtonOf(box, QMessageBox::Yes)->click();
          },
          watching);
      static_cast<QDialog*>(q)->accept();  // as the dialog's own Save button does
    });
    const INT_PTR result = dlg.DoModal();
    *watching = false;  // no box came without the prompt: stop looking
    ASSERT_EQ(result, IDOK) << flags;
    EXPECT_EQ(asked, flags == OFN_OVERWRITEPROMPT) << flags;
    EXPECT_EQ(dlg.GetPathName(), dir / "old.qma");
  }
}

TEST_F(UiFileDialogTest, ACancelledOpenDialogChoosesNothing) {
  dir.Write("saved.qma", "x");
  CFileDialog dlg(TRUE, "qma", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "QMASM (*.qma)|*.qma||");
  dlg.m_ofn.lpstrInitialDir = dir.path().c_str();
  QString title;
  WhenOpen<QFileDialog>([&](QFileDialog* q) {
    title = q->windowTitle();
    q->reject();
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(title, "Open");
  EXPECT_EQ(dlg.GetPathName(), "");
}

TEST(UiColorDialogTest, TheChosenColourComesBackAndACancelKeepsTheOldOne) {
  qmtest::WinApp();
  CColorDialog dlg(RGB(180, 255, 255));
  QColor start;
  WhenOpen<QColorDialog>([&](QColorDialog* q) {
    start = q->currentColor();
    q->setCurrentColor(QColor(10, 20, 30));
    static_cast<QDialog*>(q)->accept();
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(start, QColor(180, 255, 255));
  EXPECT_EQ(dlg.GetColor(), RGB(10, 20, 30));
  WhenOpen<QColorDialog>([](QColorDialog* q) {
    q->setCurrentColor(QColor(1, 2, 3));
    q->reject();
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.GetColor(), RGB(10, 20, 30));
}

struct BoxSeen {
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
};

void AnswerBox(BoxSeen* seen, QMessageBox::StandardButton answer) {
  WhenOpen<QMessageBox>([seen, answer](QMessageBox* box) {
    seen->title = box->windowTitle();
    seen->text = box->text();
    seen->icon = box->icon();
    seen->buttons = static_cast<int>(box->buttons().size());
    ButtonOf(box, answer)->click();
  });
}

TEST(UiMessageBoxTest, TheApplicationsMessageBoxCarriesItsNameAndAnswersTheButton) {
  qmtest::WinApp();
  CWinApp app("Box test");
  struct Case {
    UINT type;
    QMessageBox::StandardButton answer;
    int result;
    QMessageBox::Icon icon;
    int buttons;
  };
  const Case cases[] = {
      {MB_OK | MB_ICONINFORMATION, QMessageBox::Ok, IDOK, QMessageBox::Information, 1},
      {MB_OKCANCEL | MB_ICONWARNING, QMessageBox::Cancel, IDCANCEL, QMessageBox::Warning, 2},
      {MB_YESNO | MB_ICONQUESTION, QMessageBox::No, IDNO, QMessageBox::Question, 2},
      {MB_YESNO | MB_ICONERROR, QMessageBox::Yes, IDYES, QMessageBox::Critical, 2},
  };
  for (const Case& c : cases) {
    BoxSeen seen;
    AnswerBox(&seen, c.answer);
    EXPECT_EQ(AfxMessageBox("Saved.", c.type), c.result) << c.type;
    EXPECT_EQ(seen.title, "Box test") << c.type;
    EXPECT_EQ(seen.text, "Saved.") << c.type;
    EXPECT_EQ(seen.icon, c.icon) << c.type;
    EXPECT_EQ(seen.buttons, c.buttons) << c.type;
  }
  // A window's own box: its caption, or the application's name without one.
  CWnd w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "w", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  BoxSeen seen;
  AnswerBox(&seen, QMessageBox::Ok);
  w.MessageBox("The width must be greater than 0", "Note", MB_OK | MB_ICONWARNING);
  EXPECT_EQ(seen.title, "Note");
  AnswerBox(&seen, QMessageBox::Ok);
  w.MessageBox("x");
  EXPECT_EQ(seen.title, "Box test");
}

TEST(UiMessageBoxTest, AWorkerThreadsMessageBoxIsShownByTheMainThread) {
  qmtest::WinApp();
  CWinApp app("Worker test");
  BoxSeen seen;
  AnswerBox(&seen, QMessageBox::Yes);
  int result = 0;
  bool done = false;
  std::thread worker([&] {
    result = AfxMessageBox("From the worker", MB_YESNO);
    done = true;
  });
  ASSERT_TRUE(qmtest::PumpUntil([&] { return done; }, 20000));
  worker.join();
  EXPECT_EQ(result, IDYES);
  EXPECT_EQ(seen.title, "Worker test");
  EXPECT_EQ(seen.text, "From the worker");
}

}  // namespace

// Shows the showcase dialog template (one control of each kind) as a modal
// dialog of the framework. --quit-after MS ends it on its own; --screenshot
// PNG saves a picture of the dialog once it is shown and ends it.
#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ui/App.h"
#include "platform/ui/ControlsApi.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ImageList.h"
#include "platform/win/QtBridge.h"

namespace {

// Runs one modal dialog and turns its outcome into the program's exit code. main reads the options
// and passes them through DemoApp to the dialog, whose OnInitDialog fills the controls and starts
// the requested timers. The first timer to fire ends the dialog, after saving the picture if it is
// the screenshot timer. The result is 0 normally, 1 if DoModal reports a negative value and 2 if
// the picture could not be saved.
constexpr UINT kShowcase = 9000;
constexpr UINT_PTR kQuitTimer = 1;
constexpr UINT_PTR kShotTimer = 2;

class ShowcaseDialog : public CDialog {
 public:
  ShowcaseDialog(int quitAfter, std::string screenshot)
      : CDialog(kShowcase), quitAfter_(quitAfter), screenshot_(std::move(screenshot)) {}
  // Read by InitInstance after DoModal has returned; it stays 0 unless saving the picture fails.
  int exitCode = 0;

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    for (const char* s : {"First", "Second", "Third"}) {
      SendDlgItemMessage(9007, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      SendDlgItemMessage(9008, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    }
    // Selections count from 0, so the combo box shows "Second" and the list box marks "First".
    SendDlgItemMessage(9007, CB_SETCURSEL, 1, 0);
    SendDlgItemMessage(9008, LB_SETCURSEL, 0, 0);
    LVCOLUMN col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.cx = 70;
    col.pszText = const_cast<char*>("Part");
    SendDlgItemMessage(9009, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&col));
    for (int i = 0; i < 3; ++i) {
      LVITEM item{};
      item.mask = LVIF_TEXT;
      item.iItem = i;
      // A named local, because the item holds only a pointer and the text must live until the
      // message returns.
      std::string text = "Row " + std::to_string(i + 1);
      item.pszText = text.data();
      SendDlgItemMessage(9009, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
    TVINSERTSTRUCT root{};
    root.hParent = TVI_ROOT;
    root.hInsertAfter = TVI_LAST;
    root.item.mask = TVIF_TEXT;
    root.item.pszText = const_cast<char*>("Model");
    auto parent =
        reinterpret_cast<HTREEITEM>(SendDlgItemMessage(9010, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&root)));
    // The copy keeps the mask and the insert position; only the parent and the text differ.
    TVINSERTSTRUCT leaf = root;
    leaf.hParent = parent;
    leaf.item.pszText = const_cast<char*>("Part");
    SendDlgItemMessage(9010, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&leaf));
    // Comes after the leaf is inserted, as a node without children has nothing to expand.
    SendDlgItemMessage(9010, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
    SendDlgItemMessage(9012, UDM_SETBUDDY, reinterpret_cast<WPARAM>(::GetDlgItem(m_hWnd, 9011)), 0);
    SendDlgItemMessage(9012, UDM_SETRANGE32, 0, 10);
    SendDlgItemMessage(9012, UDM_SETPOS32, 0, 3);
    SendDlgItemMessage(9013, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
    SendDlgItemMessage(9013, TBM_SETPOS, TRUE, 4);
    SendDlgItemMessage(9014, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    // The progress bar takes its position in wParam, the track bar above takes it in lParam.
    SendDlgItemMessage(9014, PBM_SETPOS, 60, 0);
    // Zero or less starts no timer. If both timers run, the earlier one decides: a quit time of
    // 100 ends the dialog before the picture is due at 300 ms.
    if (quitAfter_ > 0) SetTimer(kQuitTimer, static_cast<UINT>(quitAfter_));
    if (!screenshot_.empty()) SetTimer(kShotTimer, 300);
    return TRUE;
  }

  void OnTimer(UINT_PTR id) {
    // Windows timers repeat, so this one is stopped before the slower work of saving.
    KillTimer(id);
    if (id == kShotTimer) exitCode = SaveScreenshot() ? 0 : 2;
    EndDialog(IDCANCEL);
  }
  DECLARE_MESSAGE_MAP()

 private:
  // Hands back the full LRESULT, which the tree insertion above needs for its item handle.
  LRESULT SendDlgItemMessage(int id, UINT msg, WPARAM wp, LPARAM lp) {
    return ::SendMessage(::GetDlgItem(m_hWnd, id), msg, wp, lp);
  }
  bool SaveScreenshot() {
    QWidget* w = qm::win::WidgetOf(m_hWnd);
    // grab() renders the widget itself and not the screen, so windows lying over the dialog do not
    // appear in the picture.
    return w && w->grab().toImage().save(QString::fromStdString(screenshot_), "PNG");
  }

  int quitAfter_;
  std::string screenshot_;
};

BEGIN_MESSAGE_MAP(ShowcaseDialog, CDialog)
ON_WM_TIMER()
END_MESSAGE_MAP()

class DemoApp : public CWinApp {
 public:
  DemoApp(int quitAfter, std::string screenshot) : quitAfter_(quitAfter), screenshot_(std::move(screenshot)) {}
  BOOL InitInstance() override {
    ShowcaseDialog dlg(quitAfter_, screenshot_);
    const INT_PTR r = dlg.DoModal();
    exitCode_ = r < 0 ? 1 : dlg.exitCode;
    return FALSE;  // no main window: the program ends here
  }

 private:
  int quitAfter_;
  std::string screenshot_;
};

}  // namespace

int main(int argc, char** argv) {
  int quitAfter = 0;
  std::string screenshot;
  // The bound guarantees that a value follows the option, so an option in last place is ignored.
  // The ++i below steps over the value; text that is not a number gives 0, which means no quit
  // timer.
  for (int i = 1; i + 1 < argc; ++i) {
    if (!std::strcmp(argv[i], "--quit-after"))
      quitAfter = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--screenshot"))
      screenshot = argv[++i];
  }
  DemoApp app(quitAfter, screenshot);
  return qm::ui::RunApplication(app, argc, argv);
}

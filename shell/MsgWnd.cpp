/*
 * Puts up a modal message box whose face comes from a skin layout. DoModal creates the window, and
 * OnCreate attaches it to the window manager, fills in the texts and makes the box taller when the
 * message needs it. Clicks on the skin's controls come back as a notify message, which
 * OnSkinNotify matches against kEvents; the handler found there ends the dialog with IDOK or
 * IDCANCEL. OnDestroy undoes the attachment.
 */
#include "shell/MsgWnd.h"

#include <algorithm>

#include "core/LanguageTexts.h"
#include "platform/SharedIds.h"
#include "platform/win/Gdi.h"
#include "skin/Resources.h"
#include "skin/SkinCommon.h"
#include "skin/Styles.h"
#include "skin/Window.h"
#include "skin/WindowManager.h"

namespace {
constexpr int kEventClick = 1;
constexpr std::size_t kShortTextMax = 255;  // caption and button texts

std::string ShortText(const char* key) {
  return du::CutText(LangText().GetValueNoMark("MESSAGEBOX", key), kShortTextMax);
}
// The font of the control's text style, or null.
HFONT TextFont(duPlugin* control) {
  // Takes the first text style in the control's style group; without a group the loop is skipped
  // and the result is null.
  auto* group = dynamic_cast<duStyleGroup*>(control->GetResObj(control->get_style(), DU_RES_STYLEGROUP));
  for (int i = 0; group && i < group->GetStyleCount(); ++i) {
    if (auto* text = dynamic_cast<duTextStyle*>(group->GetStyle(i))) return text->GetHFont();
  }
  return nullptr;
}

}  // namespace

// The null row ends the table, so new rows go above it.
const duEventRow<CMessageBoxDlg> CMessageBoxDlg::kEvents[] = {
    {"sysClose", kEventClick, &CMessageBoxDlg::OnCancelClicked},
    {"button_cancel", kEventClick, &CMessageBoxDlg::OnCancelClicked},
    {"button_ok", kEventClick, &CMessageBoxDlg::OnOkClicked},
    {nullptr, 0, nullptr},
};

BEGIN_MESSAGE_MAP(CMessageBoxDlg, CDialog)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_MESSAGE(qm::kWmSkinNotify, OnSkinNotify)
END_MESSAGE_MAP()

CMessageBoxDlg::CMessageBoxDlg(int icon, std::string text, CWnd* parent)
    : CDialog(IDD, parent), m_icon(icon), m_text(std::move(text)) {}

CMessageBoxDlg::~CMessageBoxDlg() = default;

duWindow* CMessageBoxDlg::SkinWindow() const { return duFindWindow(m_hWnd); }

int CMessageBoxDlg::OnCreate(CREATESTRUCT*) {
  if (Default() == -1) return -1;
  // Returning -1 makes the window creation fail, and ShowSkinMessageBox then reports IDCANCEL.
  if (!duWindowManager::Exists() || !duWindowManager::Instance()->duAttach(m_hWnd, kLayoutName)) return -1;
  duWindow* window = SkinWindow();
  duPlugin* icon = window ? window->FindPlugin("msg_icon") : nullptr;
  duPlugin* text = window ? window->FindPlugin("msg_text") : nullptr;
  // The icon and the text are required, while a button the layout lacks is simply skipped below.
  if (!icon || !text) return -1;
  const std::string caption = ShortText("TITLE");
  window->put_visible(TRUE);
  window->put_text(caption.c_str());
  SetWindowText(caption.c_str());
  icon->SetUserData(m_icon);
  // The message is shown whole, however long: the box grows to hold it.
  text->put_text(m_text.c_str());
  GrowToText(text);
  if (duPlugin* ok = window->FindPlugin("button_ok")) ok->put_text(ShortText("OK").c_str());
  if (duPlugin* cancel = window->FindPlugin("button_cancel")) cancel->put_text(ShortText("CANCEL").c_str());
  return 0;
}

int CMessageBoxDlg::MeasureTextHeight(duPlugin* control, const std::string& text) {
  if (!control || text.empty()) return 0;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return 0;
  HFONT font = TextFont(control);
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  RECT r{0, 0, control->get_width(), 0};
  // DT_CALCRECT draws nothing: it moves the bottom of the rectangle to fit the lines wrapped at
  // the control's width.
  DrawText(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK);
  if (old) SelectObject(dc, old);
  DeleteDC(dc);
  return r.bottom - r.top;
}

void CMessageBoxDlg::GrowToText(duPlugin* text) {
  const int extra = MeasureTextHeight(text, m_text) - text->get_height();
  if (extra <= 0) return;
  CRect frame;
  GetWindowRect(&frame);
  const RECT work = qm::win::GetWorkArea(m_hWnd);
  // With a frame 200 high, 50 more needed and a work area of 1000, the box becomes 250 high. With
  // 2000 more needed it stops at 1000, and the text control gains 800, not 2000.
  const int height = std::min<int>(frame.Height() + extra, work.bottom - work.top);
  text->put_pos_height(text->get_pos_height() + height - frame.Height());
  SetWindowPos(nullptr, 0, 0, frame.Width(), height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CenterWindow();
}

void CMessageBoxDlg::OnDestroy() {
  if (duWindowManager::Exists()) duWindowManager::Instance()->duDetach(m_hWnd);
  Default();
}

void CMessageBoxDlg::OnOkClicked(duPlugin*, std::intptr_t, std::intptr_t) { EndDialog(IDOK); }

void CMessageBoxDlg::OnCancelClicked(duPlugin*, std::intptr_t, std::intptr_t) { EndDialog(IDCANCEL); }

LRESULT CMessageBoxDlg::OnSkinNotify(WPARAM wParam, LPARAM lParam) {
  return duDispatchSkinNotify(this, kEvents, wParam, lParam);
}

int ShowSkinMessageBox(const std::string& text, CWnd* parent) {
  CMessageBoxDlg box(0, text, parent);
  // Any result but IDOK, a failed DoModal included, counts as Cancel.
  return box.DoModal() == IDOK ? IDOK : IDCANCEL;
}

/*
 * Lets the user set the fixed recording size and two options, playing the file after saving and
 * flashing. The constructor copies the current values from the recorder state into members, the
 * data exchange moves them to and from the controls, and OnOK checks them before writing to both
 * the state and the settings. The size can also come from the region window, which is asked by
 * OnPickRegion and answered through OnRegionPicked. Separately, dragging the finder spot marks the
 * window under the mouse and shows its edges in a tip; releasing the button undoes all of that.
 */
#include "recorder/CamSettingDlg.h"

#include <algorithm>

#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"
#include "platform/Format.h"
#include "platform/ui/App.h"
#include "platform/ui/ControlsApi.h"
#include "platform/ui/ResourceLoader.h"
#include "platform/win/Gdi.h"
#include "recorder/RegionWnd.h"

namespace recorder {

namespace {

constexpr const char* kSection = "CAMSETTINGDLG";
constexpr int kFinderId = 405;
constexpr int kFinderCursor = 570;
constexpr int kFinderIdleBitmap = 187;
constexpr int kFinderDraggingBitmap = 188;

// One side's check: at least the minimum, at most the smaller of the screen
// and the settings' maximum.
std::optional<std::string> CheckSide(int value, int screen, const char* side) {
  if (value < kMinRecordSize) return qm::FormatText("The %s must be at least %d", side, kMinRecordSize);
  // A value equal to the screen size gets past this test: on a 1920-wide screen 1920 passes and
  // 1921 does not. A value above both limits gets the screen message, as this test comes first.
  if (value > screen) return qm::FormatText("The %s must be smaller than the screen %s (%d)", side, side, screen);
  if (value > kMaxRecordSize) return qm::FormatText("The %s must be at most %d", side, kMaxRecordSize);
  return std::nullopt;
}

}  // namespace

// Reports one problem at a time: the height is looked at only once the width is good. An empty
// result means both sides are acceptable.
std::optional<std::string> CheckRecordSize(int width, int height, int screenWidth, int screenHeight) {
  if (auto e = CheckSide(width, screenWidth, "width")) return e;
  return CheckSide(height, screenHeight, "height");
}

BEGIN_MESSAGE_MAP(CKtCamSettingDlg, CDialog)
ON_BN_CLICKED(409, OnPickRegion)
ON_MESSAGE(kRegionPickedMsg, OnRegionPicked)
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CKtCamSettingDlg::CKtCamSettingDlg(RecorderState& state, CGlobalInfor& settings, CRegionWnd& region, CWnd* parent)
    : CDialog(IDD, parent),
      m_width(state.fixedWidth),
      m_height(state.fixedHeight),
      m_playAfterSave(state.playAfterSave ? BST_CHECKED : BST_UNCHECKED),
      m_flash(state.flash ? BST_CHECKED : BST_UNCHECKED),
      state_(state),
      settings_(settings),
      region_(region),
      finderIdle_(qm::ui::LoadResourceBitmap(kFinderIdleBitmap)),
      finderDragging_(qm::ui::LoadResourceBitmap(kFinderDraggingBitmap)) {}

// The spot's control only shows the bitmaps; they stay the dialog's.
CKtCamSettingDlg::~CKtCamSettingDlg() {
  if (finderIdle_) DeleteObject(finderIdle_);
  if (finderDragging_) DeleteObject(finderDragging_);
}

void CKtCamSettingDlg::ShowFinderBitmap(HBITMAP bitmap) {
  ::SendMessage(::GetDlgItem(GetSafeHwnd(), kFinderId), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
}

// One list serves both directions, and dx decides which; OnOK uses it through UpdateData(TRUE) to
// read the controls.
void CKtCamSettingDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, 406, m_width);
  DDX_Text(dx, 407, m_height);
  DDX_Check(dx, 408, m_playAfterSave);
  DDX_Check(dx, 410, m_flash);
}

BOOL CKtCamSettingDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(LangText().GetValueNoMark(kSection, "TITLE").c_str());
  for (const auto& [id, key] : {std::pair{411, "IDC_RECPARAM_STATIC"},
                                {412, "IDC_RECPARAM_WIDTH_STATIC"},
                                {413, "IDC_RECPARAM_HEIGHT_STATIC"},
                                {409, "IDC_VSCAP_RECT_SEL"},
                                {408, "IDC_VSCAP_PLAY_AVI"},
                                {410, "IDC_VSCAP_FLASH_RECT"}})
    SetDlgItemText(id, LangText().GetValueNoMark(kSection, key).c_str());
  SetDlgItemText(IDOK, LangText().GetValueNoMark("APPMSG", "IDOK").c_str());
  SetDlgItemText(IDCANCEL, LangText().GetValueNoMark("APPMSG", "IDCANCEL").c_str());
  // The spot stays hidden and disabled as the template makes it: a press over
  // its area reaches the dialog, which starts the finder.
  ShowFinderBitmap(finderIdle_);
  return TRUE;
}

void CKtCamSettingDlg::OnPickRegion() {
  state_.captureMode = CaptureMode::Region;
  region_.ShowOverScreen();
  state_.pickRequested = true;
  // Names this dialog as the one to be told when the region has been picked.
  state_.pickRequester = GetSafeHwnd();
}

LRESULT CKtCamSettingDlg::OnRegionPicked(WPARAM, LPARAM) {
  const RECT& r = state_.recordRect;
  // The rectangle's edges are inclusive, hence the + 1: left 100 and right 739 give 640. The
  // recorder's fixed size stays untouched until OnOK.
  m_width = r.right - r.left + 1;
  m_height = r.bottom - r.top + 1;
  // Only the size changes: the check boxes keep what the trainee set.
  SetDlgItemText(406, std::to_string(m_width).c_str());
  SetDlgItemText(407, std::to_string(m_height).c_str());
  return 0;
}

void CKtCamSettingDlg::OnLButtonDown(UINT, CPoint point) {
  HWND finder = ::GetDlgItem(GetSafeHwnd(), kFinderId);
  if (!finder) return;
  RECT r;
  ::GetWindowRect(finder, &r);
  // The mouse position is relative to the dialog's client area while the spot's rectangle is in
  // screen coordinates, so the point is converted before the test.
  POINT screen{point.x, point.y};
  ::ClientToScreen(GetSafeHwnd(), &screen);
  if (!PtInRect(&r, screen)) return;
  ::SetCapture(GetSafeHwnd());
  // The capture just taken brings mouse moves here even when the pointer is over other windows,
  // which the finder depends on.
  dragging_ = true;
  restoreCursor_ = SetCursor(AfxGetApp() ? AfxGetApp()->LoadCursor(kFinderCursor) : nullptr);
  ShowFinderBitmap(finderDragging_);
}

void CKtCamSettingDlg::OnMouseMove(UINT, CPoint point) {
  // If another window has taken the capture during the drag, moves are ignored.
  if (dragging_ && ::GetCapture() == GetSafeHwnd()) TrackFinderTool({point.x, point.y});
}

// Inverting the same frame a second time restores the pixels, so this must run once for each
// marking. The marked window may have closed meanwhile, in which case there is nothing to restore.
void CKtCamSettingDlg::Unmark() {
  if (marked_ && IsWindow(marked_)) InvertWindowFrame(marked_);
  marked_ = nullptr;
}

void CKtCamSettingDlg::TrackFinderTool(POINT point) {
  HWND w = SmallestWindowFromPoint(GetSafeHwnd(), point);
  if (w == GetSafeHwnd() || (w && ::IsChild(GetSafeHwnd(), w))) {
    Unmark();
    return;
  }
  if (!w) {
    tip_.Hide();
    return;
  }
  // The frame is drawn only when the window under the mouse changes; inverting on every move would
  // make it vanish on each second one.
  if (w != marked_) {
    tip_.Hide();
    Unmark();
    marked_ = w;
    InvertWindowFrame(w);
  }
  RECT r;
  ::GetWindowRect(w, &r);
  POINT screen = point;
  ::ClientToScreen(GetSafeHwnd(), &screen);
  // The translated format has to take the four numbers in the order left, right, top, bottom.
  tip_.Show(qm::FormatText(LangText().GetValueNoMark(kSection, "FORMAT"), r.left, r.right, r.top, r.bottom), screen);
}

void CKtCamSettingDlg::OnLButtonUp(UINT, CPoint) {
  // A release without a drag started on the spot has nothing to undo, and no saved cursor to
  // restore.
  if (!dragging_) return;
  ::ReleaseCapture();
  dragging_ = false;
  tip_.Hide();
  Unmark();
  SetCursor(restoreCursor_);
  ShowFinderBitmap(finderIdle_);
}

void CKtCamSettingDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // The screen may have changed since the dialog opened, so its size is read afresh before the
  // check. If a side fails, the dialog stays open and nothing has been stored.
  RefreshScreenSize(state_);
  if (auto problem = CheckRecordSize(m_width, m_height, state_.screenWidth, state_.screenHeight)) {
    MessageBox(problem->c_str(), "Note", MB_OK | MB_ICONWARNING);
    return;
  }
  state_.fixedWidth = m_width;
  state_.fixedHeight = m_height;
  state_.playAfterSave = m_playAfterSave == BST_CHECKED;
  state_.flash = m_flash == BST_CHECKED;
  settings_.m_camWidth = m_width;
  settings_.m_camHeight = m_height;
  settings_.m_camPlayFile = state_.playAfterSave ? 1 : 0;
  settings_.m_camFlashRect = state_.flash ? 1 : 0;
  EndDialog(IDOK);
}

}  // namespace recorder

// The main frame's three modes and its panel check boxes.
#include "core/AssemblyDoc.h"
#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"
#include "shell/MainFrame.h"
#include "skin/Buttons.h"
#include "skin/Splitter.h"
#include "skin/Window.h"

namespace {

// What a mode does to one element: show, hide or leave it.
enum class Vis { Show, Hide, Keep };

// One mode's settings, carried out by ApplyColumn. Keep leaves an element as it was, so what it
// shows can depend on the mode before.
struct ModeColumn {
  Vis teachLayout;
  Vis libraryTabs;  // the three product tabs and "left_layout"
  Vis mainTabLayout;
  Vis mainTabs;  // "maintab1".."maintab3"
  Vis centerPanel;
  Vis rightPanel;  // "training_page_splitter" and "right_panel"
  bool uncheckTeach;
  bool uncheckPractice;
  bool explodeButton;  // unchecked when the model has offsets, else hidden
};

constexpr ModeColumn kTeachingColumn{Vis::Show, Vis::Hide, Vis::Hide, Vis::Keep, Vis::Hide,
                                     Vis::Hide, false,     true,      true};
constexpr ModeColumn kPracticeColumn{Vis::Hide, Vis::Show, Vis::Show, Vis::Show, Vis::Show,
                                     Vis::Show, true,      false,     true};
// With explodeButton false, this mode's own button keeps its check mark while the other two are
// unchecked.
constexpr ModeColumn kExplodedColumn{Vis::Hide, Vis::Show, Vis::Hide, Vis::Keep, Vis::Show,
                                     Vis::Hide, true,      true,      false};

void Apply(duWindow* window, const char* name, Vis vis) {
  if (vis == Vis::Keep) return;
  if (duPlugin* p = window->FindPlugin(name)) p->put_visible(vis == Vis::Show ? TRUE : FALSE);
}

// dynamic_cast turns a null pointer into null, so a name that is not found and a plugin that is no
// check box are both passed over.
void SetChecked(duWindow* window, const char* name, bool checked) {
  if (auto* box = dynamic_cast<duCheckBox*>(window->FindPlugin(name))) box->put_checked(checked ? TRUE : FALSE);
}

bool IsChecked(duWindow* window, const char* name) {
  auto* box = dynamic_cast<duCheckBox*>(window->FindPlugin(name));
  return box && box->get_checked();
}

bool ModelHasExplodedView() { return g_pAssemblyDoc && g_pAssemblyDoc->m_model.m_hasExplodedView != 0; }

// Sets only visibility and clears check marks; pane sizes and the splitters' links are left to the
// mode methods. No button is checked here, which is why EnterPracticeMode does that itself.
void ApplyColumn(duWindow* window, const ModeColumn& c) {
  Apply(window, "teach_layout", c.teachLayout);
  for (const char* name : {"product_tab_btn_1", "product_tab_btn_2", "product_tab_btn_3", "left_layout"})
    Apply(window, name, c.libraryTabs);
  Apply(window, "main_tab_layout", c.mainTabLayout);
  Apply(window, "main_tab_page_layout", c.mainTabLayout);
  for (const char* name : {"maintab1", "maintab2", "maintab3"}) Apply(window, name, c.mainTabs);
  Apply(window, "center_panel", c.centerPanel);
  Apply(window, "training_page_splitter", c.rightPanel);
  Apply(window, "right_panel", c.rightPanel);
  if (c.uncheckTeach) SetChecked(window, "teach_btn", false);
  if (c.uncheckPractice) SetChecked(window, "peixun_btn", false);
  if (c.explodeButton) {
    if (ModelHasExplodedView())
      SetChecked(window, "explode_btn", false);
    else
      Apply(window, "explode_btn", Vis::Hide);
  }
}

std::string ViewTitle() { return g_pGlobalInfor ? g_pGlobalInfor->GetViewTitle() : std::string(); }

}  // namespace

void CMainFrame::SwitchToTeachingMode() {
  duWindow* window = SkinWindow();
  // Without a window m_mode stays as it was, so a later call can still make the switch.
  if (m_mode == kModeTeaching || !window) return;
  ApplyColumn(window, kTeachingColumn);
  m_mode = kModeTeaching;
  Invalidate();
  PostMessage(kMsgRefreshViews);
  SetCaptionText(ModelTitle() + "-" + LangText().GetValue("CMainFrm", "TEACHINGTIP"));
}

void CMainFrame::SwitchToPracticeMode() {
  duWindow* window = SkinWindow();
  if (m_mode == kModePractice || !window) return;
  ApplyColumn(window, kPracticeColumn);
  if (duPlugin* s = window->FindPlugin("center_panel_splitter")) s->put_visible(TRUE);
  // ApplyColumn has just shown right_panel whatever its check box says, and exploded mode may have
  // hidden the panes and detached them from their splitters. Folding by the check boxes settles
  // both: unchecked, the lower pane comes back with height 242 and the right one with width 267,
  // each attached again; checked, they are hidden. So the folding must come after ApplyColumn.
  qm::shell::FoldCenterPanel(window, IsChecked(window, "center_panel_splitter_checkbox"));
  if (duPlugin* s = window->FindPlugin("training_page_splitter")) s->put_visible(TRUE);
  qm::shell::FoldTrainingPage(window, IsChecked(window, "training_page_plitter_checkbox"));
  Invalidate();
  // m_mode still holds the mode being left, so this test must come before the assignment. The
  // first argument is 1 on leaving exploded mode and 0 on entering it.
  if (m_mode == kModeExploded) PostMessage(kMsgExplodedView, 1, 0);
  m_mode = kModePractice;
  Invalidate();
  PostMessage(kMsgRefreshViews);
  SetCaptionText(ViewTitle());
}

void CMainFrame::EnterPracticeMode() {
  SwitchToPracticeMode();
  // Runs even when SwitchToPracticeMode returned early, so the button is checked also if the mode
  // was already shown.
  if (duWindow* window = SkinWindow()) SetChecked(window, "peixun_btn", true);
}

void CMainFrame::SwitchToExplodeMode() {
  duWindow* window = SkinWindow();
  if (m_mode == kModeExploded || !window) return;
  ApplyColumn(window, kExplodedColumn);
  m_mode = kModeExploded;
  SetCaptionText(ViewTitle());
  duPlugin* top = window->FindPlugin("center_panel_top_preview");
  duPlugin* bottom = window->FindPlugin("center_panel_bottom_listctrl_back");
  auto* splitter = dynamic_cast<duSplitter*>(window->FindPlugin("center_panel_splitter"));
  // The steps run only when all three are found, so the panes are not changed in part. The upper
  // pane's far edge goes to 0, where folding uses 7 or 249, and the splitter lets go of the hidden
  // pane; FoldCenterPanel sets edge and link anew on the way back to practice mode.
  if (top && bottom && splitter) {
    bottom->put_visible(FALSE);
    splitter->put_visible(FALSE);
    top->put_pos_bottom(0);
    splitter->put_secondplugin(nullptr);
    top->Resize(nullptr);
    splitter->Resize(nullptr);
  }
  duPlugin* right = window->FindPlugin("right_panel");
  auto* training = dynamic_cast<duSplitter*>(window->FindPlugin("training_page_splitter"));
  duPlugin* center = window->FindPlugin("center_panel");
  if (right && training && center) {
    right->put_visible(FALSE);
    // The width stays 0 until FoldTrainingPage opens the pane with 267; its folded case leaves the
    // width alone.
    right->put_pos_width(0);
    training->put_visible(FALSE);
    training->put_secondplugin(nullptr);
    training->Resize(nullptr);
    center->put_pos_right(10);
    center->Resize(nullptr);
  }
  Invalidate();
  PostMessage(kMsgRefreshViews);
  if (m_mainView) PostMessage(kMsgExplodedView, 0, 0);
}

// A click on the button of the mode shown changes nothing; the button,
// which the click unchecked, shows that mode checked again.
void CMainFrame::KeepModeButtonChecked(duPlugin* source, int mode) {
  if (m_mode != mode) return;
  if (auto* box = dynamic_cast<duCheckBox*>(source)) {
    box->put_checked(TRUE);
    box->Redraw();
  }
}

// The check mark is put back first, while m_mode is still the mode from before the click; for the
// same mode the switch then returns at once.
void CMainFrame::OnTeachButton(duPlugin* source, std::intptr_t, std::intptr_t) {
  KeepModeButtonChecked(source, kModeTeaching);
  SwitchToTeachingMode();
}

void CMainFrame::OnPracticeButton(duPlugin* source, std::intptr_t, std::intptr_t) {
  KeepModeButtonChecked(source, kModePractice);
  SwitchToPracticeMode();
}

void CMainFrame::OnExplodeButton(duPlugin* source, std::intptr_t, std::intptr_t) {
  KeepModeButtonChecked(source, kModeExploded);
  SwitchToExplodeMode();
}

namespace {

// A source that is no check box counts as unchecked, which opens the pane.
bool SourceChecked(duPlugin* source) {
  auto* box = dynamic_cast<duCheckBox*>(source);
  return box && box->get_checked();
}

}  // namespace

void CMainFrame::OnCenterSplitterCheck(duPlugin* source, std::intptr_t, std::intptr_t) {
  qm::shell::FoldCenterPanel(SkinWindow(), SourceChecked(source));
  Invalidate();
}

void CMainFrame::OnRightListSplitterCheck(duPlugin* source, std::intptr_t, std::intptr_t) {
  qm::shell::FoldRightListPanel(SkinWindow(), SourceChecked(source));
  Invalidate();
}

void CMainFrame::OnTeachPageSplitterCheck(duPlugin* source, std::intptr_t, std::intptr_t) {
  qm::shell::FoldTeachPage(SkinWindow(), SourceChecked(source));
  Invalidate();
}

void CMainFrame::OnTrainingPageSplitterCheck(duPlugin* source, std::intptr_t, std::intptr_t) {
  qm::shell::FoldTrainingPage(SkinWindow(), SourceChecked(source));
  Invalidate();
}

void CMainFrame::ToggleMaximized() {
  duWindow* window = SkinWindow();
  if (!window || !window->FindPlugin("sysMax")) return;
  RECT band;
  GetWindowRect(&band);
  // The window rectangle and the cursor are both in screen coordinates. With top 100 and caption
  // height 30 the band ends at 130, and PtInRect leaves out the bottom edge, so rows 100 to 129
  // count; height 0 gives an empty band and no toggle.
  band.bottom = band.top + std::max(0, window->get_captionheight());
  POINT cursor;
  ::GetCursorPos(&cursor);
  if (CRect(band).PtInRect(cursor)) SetMaximized(!m_maximized);
}

void CMainFrame::SetMaximized(bool maximized) {
  ShowWindow(maximized ? SW_MAXIMIZE : SW_RESTORE);
  m_maximized = maximized;
  // The check mark follows the flag here because ToggleMaximized arrives without testing for a
  // click on this button.
  if (auto* sysMax = dynamic_cast<duCheckBox*>(Control("sysMax"))) {
    sysMax->put_checked(maximized ? TRUE : FALSE);
    sysMax->Redraw();
  }
}

void CMainFrame::OnMinimizeButton(duPlugin*, std::intptr_t, std::intptr_t) { ShowWindow(SW_MINIMIZE); }
void CMainFrame::OnMaximizeButton(duPlugin*, std::intptr_t, std::intptr_t) { SetMaximized(!m_maximized); }

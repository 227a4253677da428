// The main frame's panels: each splitter check box folds one pane of its
// panel away (checked) or opens it again (unchecked). The numbers are the
// elements' position values; negative values count from the opposite edge.
#include "shell/MainFrame.h"
#include "skin/Splitter.h"
#include "skin/Window.h"

namespace qm::shell {
namespace {

// One panel: a first pane, the pane that folds away, the splitter between
// them and, for some panels, the whole that is laid out again afterwards.
struct PanelFold {
  const char* first;
  const char* second;
  const char* splitter;
  const char* whole;  // may be null
  bool vertical;      // panes above each other (top/bottom values)
  int foldedEdge;     // the first pane's far edge and the splitter's position when folded
  int openSecond;     // the second pane's position when open
  int openSize;       // the second pane's size when open (0: unchanged)
  int openEdge;       // the first pane's far edge and the splitter's position when open
};

constexpr PanelFold kCenterPanel{"center_panel_top_preview",
                                 "center_panel_bottom_listctrl_back",
                                 "center_panel_splitter",
                                 nullptr,
                                 true,
                                 7,
                                 -242,
                                 242,
                                 249};
constexpr PanelFold kRightListPanel{"right_list_treeview_back",
                                    "right_list_treeview_preview",
                                    "right_list_treeviewsplitter",
                                    nullptr,
                                    true,
                                    7,
                                    -242,
                                    0,
                                    249};
constexpr PanelFold kTeachPage{"teach_main_view_layout",
                               "teach_right_view_layout",
                               "teach_splitter2",
                               "teach_main_layout",
                               false,
                               7,
                               -443,
                               0,
                               450};
constexpr PanelFold kTrainingPage{
    "center_panel", "right_panel", "training_page_splitter", nullptr, false, 17, -277, 267, 284};

void Fold(duWindow* window, const PanelFold& panel, bool folded) {
  if (!window) return;
  duPlugin* first = window->FindPlugin(panel.first);
  duPlugin* second = window->FindPlugin(panel.second);
  auto* splitter = dynamic_cast<duSplitter*>(window->FindPlugin(panel.splitter));
  duPlugin* whole = panel.whole ? window->FindPlugin(panel.whole) : nullptr;
  if (!first || !second || !splitter || (panel.whole && !whole)) return;
  auto setFirstEdge = [&](int v) { panel.vertical ? first->put_pos_bottom(v) : first->put_pos_right(v); };
  auto setSplitter = [&](int v) { panel.vertical ? splitter->put_pos_top(v) : splitter->put_pos_left(v); };
  if (folded) {
    second->put_visible(FALSE);
    setSplitter(-panel.foldedEdge);
    splitter->put_secondplugin(nullptr);
    setFirstEdge(panel.foldedEdge);
  } else {
    second->put_visible(TRUE);
    panel.vertical ? second->put_pos_top(panel.openSecond) : second->put_pos_left(panel.openSecond);
    if (panel.openSize) panel.vertical ? second->put_pos_height(panel.openSize) : second->put_pos_width(panel.openSize);
    setFirstEdge(panel.openEdge);
    splitter->put_secondplugin(second);
    setSplitter(-panel.openEdge);
  }
  first->Resize(nullptr);
  second->Resize(nullptr);
  splitter->Resize(nullptr);
  if (whole) whole->Resize(nullptr);
}

}  // namespace

void FoldCenterPanel(duWindow* window, bool folded) { Fold(window, kCenterPanel, folded); }
void FoldRightListPanel(duWindow* window, bool folded) { Fold(window, kRightListPanel, folded); }
void FoldTeachPage(duWindow* window, bool folded) { Fold(window, kTeachPage, folded); }
void FoldTrainingPage(duWindow* window, bool folded) { Fold(window, kTrainingPage, folded); }

}  // namespace qm::shell

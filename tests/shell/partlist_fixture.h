#pragma once
// A document whose model holds components and parts (no shapes), with the
// library catalogue that gives the parts their kinds, for the part list and
// the edit-model dialog. The preview pane and the main 3-D view are
// recorders.
#include <memory>
#include <string>
#include <vector>

#include "core/AssemblyDoc.h"
#include "core/KvtModel.h"
#include "core/MainView.h"
#include "library_fixture.h"
#include "shell/ListTreeCtrl.h"
#include "windows_fixture.h"

namespace partlisttest {

struct Recorder : ILibraryBar, IMainView {
  std::vector<std::string> previews;
  int redraws = 0;
  void RebuildLibraryBar() override {}
  void ShowItemInPreview(const std::string& name) override { previews.push_back(name); }
  void FitAll() override {}
  void FlyTo(const KVT::ViewState&) override {}
  bool IsFlying() const override { return false; }
  void Redraw() override { ++redraws; }
  void StopAnimationTimers() override {}
  void StartAnimationTimer(unsigned) override {}
  void SetWaitCursor(bool) override {}
};

class PartListModel : public ::testing::Test {
 protected:
  void SetUp() override {
    shelltest::EnsureApplication();
    InitLibraryCatalogue();
    LangText().SetValue("CLibOperateStepDlg", "LISTCTRLCOL1", "Name");
    LangText().SetValue("CLibOperateStepDlg", "LISTCTRLCOL2", "Fitted");
    LangText().SetValue("CLibOperateStepDlg", "LISTCTRLCOL3", "Clear");
    LangText().SetValue("CLibOperateStepDlg", "CHKYES", "Yes");
    LangText().SetValue("CLibOperateStepDlg", "CHKNO", "No");
    package.Write({{"gear", "Gear", "", 1}, {"shaft", "Shaft", "", 2}}, {{"bolt", "Bolt", "", 10}});
    doc = std::make_unique<CAssemblyDoc>();
    docSlot.emplace(g_pAssemblyDoc, doc.get());
    BuildModel(doc->m_model);
  }
  void TearDown() override {
    docSlot.reset();
    doc.reset();
    FreeLibraryCatalogue();
    qm::win::PumpMessages();
  }

  // Component "pump" with numbered bolts, a gear, names that are not
  // numbered and a part of no library element; component "cover" with a
  // bolt of the same stem; "sub", a component inside pump; top-level
  // numbered shafts, a part of no element and one more bolt.
  static void BuildModel(AssemblyModel& model) {
    auto part = [&](const char* id, const char* name, int assembled = 0) {
      auto* p = new KVT::ModelPart(id, name, "", nullptr, 0, 0, nullptr);
      p->ASSEMBLED = assembled;
      model.m_parts.push_back(p);
      return p;
    };
    auto component = [&](const char* id, const char* name, std::vector<KVT::ModelPart*> parts) {
      auto* c = new KVT::Component(id, name, "", nullptr, parts);
      for (KVT::ModelPart* p : parts) p->m_owner = c;
      model.m_components.push_back(c);
      return c;
    };
    KVT::Component* pump = component("pump", "Pump",
                                     {part("bolt*1", "bolt_1", 1), part("bolt*2", "bolt_2"), part("bolt*3", "bolt_2"),
                                      part("gear*1", "gear"), part("bolt*4", "bolt_0"), part("bolt*5", "bolt_"),
                                      part("bolt*6", "_5"), part("bolt*7", "bolt_a"), part("stray", "stray")});
    component("cover", "Cover", {part("bolt*8", "bolt_1")});
    KVT::Component* sub = component("sub", "Sub", {part("bolt*9", "nut_1")});
    sub->m_owner = pump;
    pump->m_subComponents.push_back(sub);
    part("shaft*1", "shaft_1");
    part("shaft*2", "shaft_2", 1);
    part("loose", "loose");
    part("bolt*10", "bolt_3");
  }

  // "<depth>:<name>:<image>:<assembled>:<transparent>" for every row.
  static std::vector<std::string> Rows(const CListTreeCtrl& list) {
    std::vector<std::string> rows;
    for (int r = 0; r < list.GetItemCount(); ++r) {
      const CTreeItem* item = list.GetTreeItem(r);
      rows.push_back(std::to_string(item ? item->Depth() : -1) + ":" + list.GetItemText(r, 0) + ":" +
                     std::to_string(item ? item->m_info.m_image : -1) + ":" + list.GetItemText(r, 1) + ":" +
                     list.GetItemText(r, 2));
    }
    return rows;
  }
  static CTreeItem* RootNamed(const CListTreeCtrl& list, const std::string& name) {
    for (const auto& item : list.RootItems()) {
      if (item->m_info.m_text == name) return item.get();
    }
    return nullptr;
  }

  qmtest::CoreEnvironment env;
  librarytest::Package package{env};
  std::unique_ptr<CAssemblyDoc> doc;
  std::optional<qm::ScopedOverride<CAssemblyDoc>> docSlot;
  Recorder recorder;
  qm::ScopedOverride<ILibraryBar> barSlot{g_pLibraryBar, &recorder};
  qm::ScopedOverride<IMainView> viewSlot{g_pMainView, &recorder};
};

}  // namespace partlisttest

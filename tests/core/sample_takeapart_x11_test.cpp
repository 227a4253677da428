// The whole sample model assembled and taken apart again in a legal order by
// right clicks and component icons, with and without animation, in a real
// interactive context; the hand tool on screen during an animation; rapid
// load and unload of a component.
#include <gtest/gtest.h>
#include <optional>

#include <AIS_ListOfInteractive.hxx>

#include <map>
#include <memory>
#include <set>

#include "RecordingFrame.h"
#include "TempDir.h"
#include "core/AssemblyDoc.h"
#include "core/GlobalInfor.h"
#include "core/KvtModel.h"
#include "core/LanguageTexts.h"
#include "core/LibraryCatalogue.h"
#include "core/ScopedOverride.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/Utility.h"

namespace {

struct SampleTakeOff : ::testing::Test {
  bool animated = false;
  qmtest::TempDir program;
  qmtest::TempDir user;
  qmtest::ScopedEnv xdg{"XDG_DATA_HOME", user.path()};
  CIniFile langText, modelText;
  qm::ScopedOverride<CIniFile> langSlot{g_pLangText, &langText};
  qm::ScopedOverride<CIniFile> modelSlot{g_pModelText, &modelText};
  std::unique_ptr<CGlobalInfor> settings;
  qmtest::RecordingFrame frame;
  std::unique_ptr<CAssemblyDoc> doc;
  std::optional<qm::ScopedOverride<CGlobalInfor>> settingsSlot;
  std::optional<qm::ScopedOverride<CAssemblyFrame>> frameSlot;
  std::optional<qm::ScopedOverride<CAssemblyDoc>> docSlot;
  AssemblyModel* model = nullptr;
  std::map<std::string, int> start;  // library counts before the first placement

  void SetUp() override {
    SetLanIniPath(QM_TEST_DATA_ROOT);
    settings = std::make_unique<CGlobalInfor>(program.path());
    settingsSlot.emplace(g_pGlobalInfor, settings.get());
    frameSlot.emplace(g_pAssemblyFrame, &frame);
    settings->LoadGeneralIni();
    g_langIndex = 1;
    LoadLanguageList();
    settings->SetCurrentModel("gearpump", ".\\gearpump\\");
    doc = std::make_unique<CAssemblyDoc>();
    ASSERT_FALSE(doc->GetContext().IsNull()) << "no graphic device (is DISPLAY set?)";
    docSlot.emplace(g_pAssemblyDoc, doc.get());
    model = &doc->m_model;
    ASSERT_EQ(doc->LoadAssemblyModel(), 1);
    for (const KVT::LibraryPart* lib : model->m_libraryParts)
      frame.SetElement(lib->m_id, static_cast<int>(model->CollectPartsByLibraryId(lib->m_id).size()));
    for (const KVT::Component* c : model->m_components) frame.SetElement(c->m_id, 0);
    start = frame.counts;
    InitLibraryCatalogue();
    LoadPictureCatalogues();
    AssemblyModel::InstallCoreHooks();
    settings->m_animInAssembly = animated;
  }
  void TearDown() override {
    SetComponentOpener(nullptr);
    FreeLibraryCatalogue();
    docSlot.reset();
    doc.reset();
    frameSlot.reset();
    settingsSlot.reset();
    settings.reset();
  }
  std::string Text(const char* key) const { return LangText().GetValueNoMark("AssemblyDoc", key); }
  std::vector<std::string> Warnings() const {
    std::vector<std::string> out;
    for (const auto& c : frame.Of("AddWarningMessage")) out.push_back(c.text);
    return out;
  }
  static std::string FirstTool(const KVT::AssemblyObject* o) {
    return o->m_toolUses.empty() ? std::string() : o->m_toolUses[0].tool->m_id;
  }
  // Runs an animation to its end as the view's timer would, then clears the
  // moving object as the view does.
  int Finish(bool takeOff) {
    int ticks = 0;
    if (animated)
      while (ticks < 10000 && (takeOff ? model->TakeOffTick() : model->AssembleTick())) ++ticks;
    model->m_movingObject = nullptr;
    return ticks;
  }

  bool Place(KVT::AssemblyObject* object) {
    std::string element = object->IsPart() ? static_cast<KVT::ModelPart*>(object)->m_libraryPart->m_id : object->m_id;
    model->MarkCandidates(element);
    bool placed = model->ClickPlace(
        element, [&] { return object->m_refShape; }, FirstTool(object));
    Finish(false);
    return placed;
  }
  void AssembleWhole() {
    size_t total = model->m_parts.size() + model->m_components.size();
    for (size_t round = 0; round < total; ++round) {
      bool any = false;
      for (KVT::AssemblyObject* o : AllObjects()) {
        if (o->ASSEMBLED) continue;
        if (o->IsComponent() && !static_cast<KVT::Component*>(o)->IsComplete()) continue;
        if (!model->CanAssembleNow(o)) continue;
        ASSERT_TRUE(Place(o)) << o->m_id << ": " << frame.calls.back().text;
        any = true;
      }
      if (!any) break;
    }
    ASSERT_TRUE(model->AllAssembled());
    ASSERT_EQ(model->m_allComponentsDone, 1);
  }
  std::vector<KVT::AssemblyObject*> AllObjects() const {
    std::vector<KVT::AssemblyObject*> all(model->m_parts.begin(), model->m_parts.end());
    all.insert(all.end(), model->m_components.begin(), model->m_components.end());
    return all;
  }

  // What a right click on the part would take off, and whether the rules
  // let it come off now.
  KVT::AssemblyObject* TargetOf(KVT::ModelPart* part) const {
    KVT::Component* k = part->m_owner;
    if (!k || !k->ASSEMBLED) return part;
    while (k->m_owner && k->m_owner->ASSEMBLED) k = k->m_owner;
    return k;
  }
  bool Free(KVT::AssemblyObject* target) const {
    std::vector<KVT::AssemblyObject*> members{target};
    if (target->IsPart()) members = KVT::MateRingOf(target);
    std::vector<KVT::AssemblyObject*> dependants;
    for (KVT::AssemblyObject* m : members) {
      model->CollectDependents(m, dependants);
      for (const KVT::AssemblyObject* d : dependants)
        if (d->ASSEMBLED) return false;
    }
    return true;
  }
  // Opens a built component waiting in the library bar through its icon,
  // as the library bar does in the disassembly direction.
  bool OpenFromIcon(KVT::Component* k) {
    const ElementList& icons = CatalogueElements(3);
    for (size_t i = 0; i < icons.size(); ++i) {
      if (!qm::EqualsNoCase(icons[i]->m_id, k->m_id)) continue;
      UnlockComponentElement(k->m_id);
      if (!SelectLibraryElement(3, static_cast<int>(i), true)) return false;
      if (icons[i]->m_remaining != 0) return false;  // the opener refused
      --frame.counts[k->m_id];                       // the bar's element is taken
      return true;
    }
    ADD_FAILURE() << "no icon for " << k->m_id;
    return false;
  }
  // One legal step of taking apart; false when nothing is left to do.
  bool TakeApartStep() {
    for (KVT::ModelPart* part : model->m_parts) {
      if (!part->ASSEMBLED || !part->SHOW) continue;
      KVT::AssemblyObject* target = TargetOf(part);
      if (!Free(target)) continue;
      EXPECT_TRUE(model->ClickTakeOff([&] { return part; }, FirstTool(target))) << part->m_id;
      Finish(true);
      return true;
    }
    EXPECT_TRUE(model->NoneShown());
    for (KVT::Component* k : model->m_components) {
      if (!k->DONE || k->ASSEMBLED || (k->m_owner && k->m_owner->DONE)) continue;
      EXPECT_TRUE(OpenFromIcon(k)) << k->m_id;
      return true;
    }
    return false;
  }
};

struct SampleTakeApart : SampleTakeOff, ::testing::WithParamInterface<bool> {
  void SetUp() override {
    animated = GetParam();
    SampleTakeOff::SetUp();
  }
};

}  // namespace

TEST_P(SampleTakeApart, AssembledAndTakenApartInALegalOrder) {
  AssembleWhole();
  EXPECT_TRUE(Warnings().empty()) << Warnings().at(0);
  frame.Clear();
  settings->m_disassembly = true;
  int steps = 0;
  while (steps < 1000 && TakeApartStep()) ++steps;
  EXPECT_TRUE(Warnings().empty()) << Warnings().at(0);
  EXPECT_TRUE(model->NoneAssembled());
  EXPECT_TRUE(model->NoneShown());
  for (const KVT::Component* c : model->m_components) {
    EXPECT_EQ(c->ASSEMBLED, 0) << c->m_id;
    EXPECT_EQ(c->DONE, 0) << c->m_id;
  }
  EXPECT_EQ(model->m_currentComponent, nullptr);
  EXPECT_EQ(model->m_allComponentsDone, 0);
  EXPECT_EQ(frame.Of("AppendToLastMessage").back().text, Text("TIP55"));
  // Every part once and every placed component once came off.
  std::multiset<std::string> rows, expected;
  for (const auto& c : frame.Of("AddNormalMessage")) rows.insert(c.text);
  for (const KVT::ModelPart* p : model->m_parts) expected.insert(qm::FormatText(Text("TIP15"), p->m_name));
  for (const std::string& text : expected) EXPECT_EQ(rows.count(text), expected.count(text)) << text;
  EXPECT_EQ(frame.counts, start);
  for (const auto& [id, n] : frame.counts)
    if (model->FindLibraryPartById(id)) {
      EXPECT_EQ(n, frame.totals[id]) << id;
    }
  // Nothing is left on screen but the erased candidate and tool shapes.
  AIS_ListOfInteractive shown;
  doc->GetContext()->DisplayedObjects(shown);
  EXPECT_EQ(shown.Extent(), 0);

  // And it builds again from the start.
  settings->m_disassembly = false;
  frame.Clear();
  AssembleWhole();
  EXPECT_TRUE(Warnings().empty()) << Warnings().at(0);
}

INSTANTIATE_TEST_SUITE_P(Animation, SampleTakeApart, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Animated" : "Instant"; });

TEST_F(SampleTakeOff, TheToolIsOnScreenDuringTheAnimationOnly) {
  animated = true;
  settings->m_animInAssembly = true;
  AssembleWhole();
  KVT::ModelPart* nut = model->FindPart("nut*1");
  ASSERT_NE(nut, nullptr);
  std::string tool = FirstTool(nut);
  ASSERT_FALSE(tool.empty());
  Handle(AIS_Shape) wrench = model->FindToolById(tool)->m_shape;
  ASSERT_FALSE(wrench.IsNull());
  ASSERT_TRUE(model->ClickTakeOff([&] { return nut; }, tool));
  ASSERT_EQ(model->m_movingObject, nut);
  ASSERT_TRUE(model->TakeOffTick());
  EXPECT_TRUE(doc->GetContext()->IsDisplayed(wrench));
  gp_Trsf expected;
  Handle(AIS_Shape) drawn;
  ASSERT_TRUE(
      model->ToolPlacementAt(model->AnimationFrames(nut, true), model->AnimationFrames(nut, true), drawn, expected));
  EXPECT_EQ(drawn, wrench);
  gp_Pnt at = gp_Pnt(0, 0, 0).Transformed(wrench->LocalTransformation());
  EXPECT_LT(at.Distance(gp_Pnt(0, 0, 0).Transformed(expected)), 1e-6);
  while (model->TakeOffTick()) {
  }
  model->m_movingObject = nullptr;
  EXPECT_FALSE(doc->GetContext()->IsDisplayed(wrench));
  EXPECT_EQ(nut->ASSEMBLED, 0);

  // HideTools erases every tool shown.
  for (KVT::ToolObject* t : model->m_tools) {
    ASSERT_FALSE(t->m_shape.IsNull()) << t->m_id;
    doc->GetContext()->Display(t->m_shape, false);
  }
  model->HideTools();
  for (KVT::ToolObject* t : model->m_tools) EXPECT_FALSE(doc->GetContext()->IsDisplayed(t->m_shape)) << t->m_id;
}

TEST_F(SampleTakeOff, RapidLoadAndUnloadOfAComponent) {
  // The drive shaft placed: the drive unit is current, its shaft on screen.
  KVT::ModelPart* shaft = model->FindPart("drive_shaft");
  ASSERT_TRUE(Place(shaft));
  ASSERT_EQ(model->m_currentComponent, model->FindComponentById("drive_unit"));
  ASSERT_TRUE(doc->GetContext()->IsDisplayed(shaft->m_shape));
  frame.Clear();
  ASSERT_TRUE(model->RapidLoad("gear_set"));
  KVT::Component* gears = model->FindComponentById("gear_set");
  EXPECT_EQ(gears->DONE, 1);
  EXPECT_EQ(gears->ASSEMBLED, 0);
  for (KVT::Component* sub : gears->m_subComponents) {
    EXPECT_EQ(sub->DONE, 1) << sub->m_id;
    EXPECT_EQ(sub->ASSEMBLED, 1) << sub->m_id;
  }
  EXPECT_FALSE(doc->GetContext()->IsDisplayed(shaft->m_shape));
  EXPECT_EQ(shaft->SHOW, 0);
  EXPECT_EQ(model->m_currentComponent, nullptr);  // the drive unit lay inside
  EXPECT_EQ(model->m_allComponentsDone, 1);
  std::vector<KVT::ModelPart*> parts;
  gears->CollectParts(parts);
  EXPECT_EQ(frame.Of("SetPartAssembled").size(), parts.size() + gears->m_subComponents.size() + 1);
  for (const auto& c : frame.Of("SetPartAssembled")) EXPECT_EQ(c.value, 1) << c.text;
  EXPECT_TRUE(frame.Of("AddWarningMessage").empty());

  // The top-level phase: the housing goes in, the gear set after it.
  ASSERT_TRUE(Place(model->FindPart("housing")));
  ASSERT_TRUE(Place(gears));
  EXPECT_EQ(gears->ASSEMBLED, 1);
  EXPECT_TRUE(doc->GetContext()->IsDisplayed(shaft->m_shape));

  // A placed component is not unloaded; a built one in the bar is.
  EXPECT_FALSE(model->RapidUnload("gear_set"));
  KVT::ModelPart* housing = model->FindPart("housing");
  ASSERT_TRUE(model->ClickTakeOff([&] { return shaft; }, ""));  // the gear set comes off whole
  EXPECT_EQ(gears->ASSEMBLED, 0);
  ASSERT_TRUE(model->RapidUnload("gear_set"));
  EXPECT_EQ(gears->DONE, 0);
  for (const KVT::ModelPart* p : parts) EXPECT_EQ(p->ASSEMBLED, 0) << p->m_id;
  EXPECT_EQ(model->m_allComponentsDone, 0);
  // Back in the component phase: a top-level part is refused.
  frame.Clear();
  EXPECT_FALSE(Place(model->FindPart("plug")));
  EXPECT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(housing->ASSEMBLED, 1);
}

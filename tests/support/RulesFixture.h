#pragma once
// A small model for the placement and take-off rules, read from model-file
// text by the model reader:
//   PINS (sub-component of UNIT): PIN
//   UNIT (top level, after HOUSING): SHAFT, GEAR (after SHAFT), PINS (after SHAFT)
//   FRAME (top level, after UNIT): BAR*1, BAR*2
//   top level: HOUSING; COVER (after HOUSING, Allen key); BOLT*1 + NUT*1 (a ring,
//   after COVER, wrench or Allen key); BOLT*2 (after HOUSING, wrench)
// Library part SPARE has no instance.
#include <gtest/gtest.h>
#include <BRepPrimAPI_MakeBox.hxx>

#include "PackageFixture.h"
#include "core/AssemblyModel.h"
#include "core/GlobalInfor.h"
#include "core/KvtModel.h"
#include "core/ModelReader.h"

namespace qmtest {

inline const char* RulesModelText() {
  return "[GENERAL]\nNUMMODEL=10\nCOMPONENTNUM=3\n"
         "[MODEL1]\nID=HOUSING\n"
         "[MODEL2]\nID=COVER\nREF=R1\nDEPENDENCY=HOUSING\nTOOL=A\nMODELEXPLOSE1=0 0 40\nVIEWID=front\n"
         "[MODEL3]\nID=BOLT*1\nREF=R1\nDEPENDENCY=COVER\nTOOL=W A\nMODELEXPLOSE1=0 0 20\n"
         "[MODEL4]\nID=NUT*1\nREF=R1\nDEPENDENCY=COVER\nTOOL=W A\nMODELEXPLOSE1=0 0 -20\n"
         "[MODEL5]\nID=SHAFT\n"
         "[MODEL6]\nID=GEAR\nREF=R1\nDEPENDENCY=SHAFT\nMODELEXPLOSE1=10 0 0\n"
         "[MODEL7]\nID=PIN\n"
         "[MODEL8]\nID=BOLT*2\nREF=R1\nDEPENDENCY=HOUSING\nTOOL=W\nMODELEXPLOSE1=0 0 20\n"
         "[MODEL9]\nID=BAR*1\n"
         "[MODEL10]\nID=BAR*2\n"
         "[COMP1]\nID=PINS\nPARTNUM=1\nPART1=PIN\nREF=R1\nDEPENDENCY=SHAFT\n"
         "[COMP2]\nID=UNIT\nPARTNUM=3\nPART1=SHAFT\nPART2=GEAR\nPART3=PINS\nREF=R1\nDEPENDENCY=HOUSING\n"
         "[COMP3]\nID=FRAME\nPARTNUM=2\nPART1=BAR*1\nPART2=BAR*2\nREF=R1\nDEPENDENCY=UNIT\n"
         "[MATE1]\nMODLE1=BOLT*1\nMODLE2=NUT*1\n";
}

// Fills the library, tools and views the rules model needs, then reads the
// model text. Parts of library parts listed in `shapeless` get no shape.
inline bool BuildRulesModel(CoreEnvironment& env, AssemblyModel& model, const std::string& text = RulesModelText(),
                            const std::vector<std::string>& shapeless = {}) {
  TopoDS_Shape box = BRepPrimAPI_MakeBox(10, 10, 10).Shape();
  for (const char* id : {"HOUSING", "COVER", "BOLT", "NUT", "SHAFT", "GEAR", "PIN", "BAR", "SPARE"}) {
    std::string name = std::string(id).substr(0, 1);
    for (char c : std::string(id).substr(1)) name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    bool none = false;
    for (const std::string& s : shapeless) none = none || s == id;
    model.m_libraryParts.push_back(new KVT::LibraryPart(id, name, "", "", none ? TopoDS_Shape() : box, 0, 0));
  }
  model.m_libraryRefs.push_back(new KVT::LibraryRef(box, "R1", ""));
  auto* toolModel = new KVT::ToolModel(box, "tm", "", 0, 0);
  toolModel->m_workPosNum = 1;
  toolModel->m_workPositions.resize(1);
  model.m_toolModels.push_back(toolModel);
  model.m_tools.push_back(new KVT::ToolWrench("W", "Wrench", "", toolModel));
  model.m_tools.push_back(new KVT::ToolAllenKey("A", "Allen key", "", toolModel));
  model.m_tools.push_back(new KVT::ToolHammer("H", "Hammer", "", toolModel));
  auto* view = new KVT::ViewState();
  view->m_name = "Front";
  view->m_id = "v1";
  model.m_viewStates.push_back(view);
  env.Write("lang/m.ini",
            "[" + env.settings->GetModelName() + "]\nCOMP_NAME1=Pins\nCOMP_NAME2=Unit\nCOMP_NAME3=Frame\n");
  ModelText().SetPath(env.root / "lang/m.ini");
  ModelText().ReadFile();
  env.WritePackage("model.ini", text);
  return ReadAssemblyStructure(model, env.Package());
}

// Library counts for the frame double: one per part of each library part;
// components start at 0 and are released when built.
inline void FillLibraryCounts(RecordingFrame& frame, const AssemblyModel& model) {
  for (const KVT::LibraryPart* lib : model.m_libraryParts) {
    int n = 0;
    for (const KVT::ModelPart* p : model.m_parts) n += p->m_libraryPart == lib ? 1 : 0;
    frame.SetElement(lib->m_id, n);
  }
  for (const KVT::Component* c : model.m_components) frame.SetElement(c->m_id, 0);
}

// A test over the rules model without a display, animation off, with the
// clicks of the library bar and the view.
struct RulesTest : ::testing::Test {
  CoreEnvironment env;
  AssemblyModel model;

  virtual std::string ModelText() const { return RulesModelText(); }
  void SetUp() override {
    ASSERT_TRUE(BuildRulesModel(env, model, ModelText()))
        << (env.AllMessages().empty() ? std::string() : env.AllMessages().at(0).text);
    FillLibraryCounts(env.frame, model);
    env.settings->m_animInAssembly = false;
  }

  KVT::AssemblyObject* O(const char* id) { return model.FindObjectById(id); }
  KVT::ModelPart* P(const char* id) { return model.FindPart(id); }
  KVT::Component* C(const char* id) { return model.FindComponentById(id); }
  // A click on the element, picking the candidate shape of `target` (none
  // when null) with `tool` held.
  bool Click(const std::string& element, KVT::AssemblyObject* target = nullptr, const std::string& tool = "") {
    model.MarkCandidates(element);
    return model.ClickPlace(
        element, [&] { return target ? target->m_refShape : Handle(AIS_Shape)(); }, tool);
  }
  // A right click on a part (none under the pointer when null).
  bool RightClick(const char* partId, const std::string& tool = "") {
    KVT::ModelPart* part = partId ? P(partId) : nullptr;
    return model.ClickTakeOff([&] { return part; }, tool);
  }
  // Builds every component, leaving the top level to place.
  void BuildComponents() {
    for (const char* id : {"PIN", "SHAFT"}) ASSERT_TRUE(Click(id));
    ASSERT_TRUE(Click("GEAR", O("GEAR")));
    ASSERT_TRUE(Click("PINS", O("PINS")));
    ASSERT_TRUE(Click("BAR"));
    ASSERT_TRUE(Click("BAR"));
    ASSERT_EQ(model.m_allComponentsDone, 1);
  }
  // Every object placed in a legal order; the recorded calls cleared.
  void AssembleAll() {
    BuildComponents();
    ASSERT_TRUE(Click("HOUSING"));
    ASSERT_TRUE(Click("COVER", O("COVER"), "A"));
    ASSERT_TRUE(Click("BOLT", O("BOLT*1"), "W"));
    ASSERT_TRUE(Click("BOLT", O("BOLT*2"), "W"));
    ASSERT_TRUE(Click("UNIT", O("UNIT")));
    ASSERT_TRUE(Click("FRAME", O("FRAME")));
    ASSERT_TRUE(model.AllAssembled());
    env.frame.Clear();
  }
  // The texts of the recorded calls of one operation, in order.
  std::vector<std::string> Texts(const char* op) const {
    std::vector<std::string> out;
    for (const auto& c : env.frame.Of(op)) out.push_back(c.text);
    return out;
  }
  std::vector<std::string> Warnings() const { return Texts("AddWarningMessage"); }
};

}  // namespace qmtest

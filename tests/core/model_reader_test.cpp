// The model structure reader: a valid model, then one file variant per
// validation, each with its message, argument order, row type and result.
#include <gtest/gtest.h>

#include "PackageFixture.h"
#include "core/AssemblyModel.h"
#include "core/KvtModel.h"
#include "core/ModelReader.h"
#include "core/Shapes.h"
#include "platform/Paths.h"

using qmtest::CoreEnvironment;

namespace {

// Feeds the structure reader one valid model, which the tests read as it is or change key by key
// to break a single rule. The fixture supplies the library parts, reference, tools and view that
// these sections name, and Read writes the text into a package and runs the reader on it. Letter
// case is mixed on purpose: r1, h1, pin* and front must still find R1, H1, PIN* and Front. The
// values depend on each other, so a change here can shift the expected result of several tests.
const char* const kBaseModel =
    "[GENERAL]\nNUMMODEL=6\nCOMPONENTNUM=2\n"
    "[MODEL1]\nID=HOUSING\nVIEWID=front\nVIEWEXPLODE1=TRANS 0 0 -20\n"
    "[MODEL2]\nID=COVER\nREF=r1\nDEPENDENCY=HOUSING\nMODELEXPLOSE1=0 0 50\nMODELTRANS1=TRANS 0 0 10\n"
    "TOOL=W1@12 h1\n"
    "[MODEL3]\nID=BOLT*1\nREF=R1\nDEPENDENCY=COVER\nMODELEXPLOSE1=0 0 30\n"
    "[MODEL4]\nID=NUT*1\nREF=R1\nDEPENDENCY=COVER\nCOLOR=1,2,3\nMAT=7\n"
    "[MODEL5]\nID=GEAR\n"
    "[MODEL6]\nID=PIN*\n"
    "[COMP1]\nID=SUB\nPARTNUM=1\nPART1=pin*\n"
    "[COMP2]\nID=GEARSET\nPARTNUM=2\nPART1=gear\nPART2=sub\nVIEWID=FRONT\nVIEWEXPLODE1=0 0 5\n"
    "[MATE1]\nMODLE1=bolt*1\nMODLE2=nut*1\n";

// Fills the library side of the model before each test, because the reader resolves the ids of
// model.ini against it. Read may run several times on the same model within one test.
struct ModelReader : ::testing::Test {
  CoreEnvironment env;
  AssemblyModel model;

  void SetUp() override {
    for (const char* id : {"HOUSING", "COVER", "BOLT", "NUT", "GEAR", "PIN"}) {
      // Keeps the first letter and lowers the rest, so HOUSING gets the name Housing, which the
      // expected messages use.
      std::string name = std::string(id).substr(0, 1) + qm::ToLowerAscii(std::string(id).substr(1));
      model.m_libraryParts.push_back(
          new KVT::LibraryPart(id, name, "", name + " tip", TopoDS_Shape(), RGB(9, 9, 9), 3));
    }
    model.m_libraryRefs.push_back(new KVT::LibraryRef(TopoDS_Shape(), "R1", ""));
    auto* toolModel = new KVT::ToolModel(TopoDS_Shape(), "wm", "", 0, 0);
    // Two work positions make 2 the highest valid number after the @; the position cases below
    // rely on this limit.
    toolModel->m_workPosNum = 2;
    toolModel->m_workPositions.resize(2);
    model.m_toolModels.push_back(toolModel);
    model.m_tools.push_back(new KVT::ToolWrench("W1", "Wrench", "", toolModel));
    model.m_tools.push_back(new KVT::ToolHammer("H1", "Hammer", "", toolModel));
    auto* view = new KVT::ViewState();
    view->m_name = "Front";
    view->m_id = "v1";
    model.m_viewStates.push_back(view);
    // Component names and tips come from this text and not from model.ini, numbered like the COMP
    // sections. It has to be loaded before the reader runs.
    env.Write("lang/m.ini", "[m1]\nCOMP_NAME1=Sub\nCOMP_NAME2=Gear set\nCOMP_TIP2=Gears\n");
    ModelText().SetPath(env.root / "lang/m.ini");
    ModelText().ReadFile();
  }

  bool Read(const std::string& text) {
    env.WritePackage("model.ini", text);
    return ReadAssemblyStructure(model, env.Package());
  }
};

// An edit of the base model: set (or with an empty value remove) one key.
struct Edit {
  const char* section;
  const char* key;
  const char* value;
};

// Starts from a fresh copy of the base model on each call, so cases do not affect each other.
// Edits apply in order, and a later one sees the result of those before it.
std::string Apply(const std::vector<Edit>& edits) {
  CIniFile ini;
  ini.ReadFromBytes(kBaseModel);
  for (const Edit& e : edits) {
    if (std::string(e.key).empty())
      ini.DeleteKey(e.section);
    else if (std::string(e.value).empty())
      ini.DeleteValue(e.section, e.key);
    else
      ini.SetValue(e.section, e.key, e.value);
  }
  return ini.ToText();
}

}  // namespace

TEST_F(ModelReader, ReadsTheValidModel) {
  ASSERT_TRUE(Read(kBaseModel));
  EXPECT_TRUE(env.AllMessages().empty());
  ASSERT_EQ(model.m_parts.size(), 6u);
  ASSERT_EQ(model.m_components.size(), 2u);

  // Parts keep the order of their MODEL sections, so index 2 is MODEL3.
  KVT::ModelPart* bolt = model.m_parts[2];
  EXPECT_EQ(bolt->m_id, "BOLT*1");
  // The id is split at the star: BOLT finds the library part named Bolt, and the suffix 1 is
  // joined with an underscore.
  EXPECT_EQ(bolt->m_name, "Bolt_1");
  EXPECT_EQ(bolt->m_tip, "Bolt tip");
  EXPECT_EQ(model.m_parts[5]->m_name, "Pin");  // "PIN*": empty suffix keeps the plain name
  EXPECT_EQ(model.m_parts[3]->m_color, RGB(1, 2, 3));
  EXPECT_EQ(model.m_parts[3]->m_material, 7);
  EXPECT_EQ(bolt->m_color, RGB(9, 9, 9));  // the library part's by default

  KVT::ModelPart* cover = model.m_parts[1];
  ASSERT_EQ(cover->m_toolUses.size(), 2u);
  EXPECT_EQ(cover->m_toolUses[0].tool->m_id, "W1");
  EXPECT_EQ(cover->m_toolUses[0].workPosition, 2);  // "W1@12": the digit after the next character
  // The second entry, h1, has no @ and falls back to position 1.
  EXPECT_EQ(cover->m_toolUses[1].workPosition, 1);
  // MODELTRANS1 ends up in the placement, while MODELEXPLOSE1 becomes the single atom of the
  // assembly path.
  EXPECT_NEAR(cover->m_placement.TranslationPart().Z(), 10.0, 1e-12);
  EXPECT_EQ(cover->m_assemblyPath.atoms.size(), 1u);
  ASSERT_EQ(cover->m_dependencies.size(), 1u);
  EXPECT_EQ(cover->m_dependencies[0], model.m_parts[0]);
  EXPECT_EQ(model.m_parts[0]->m_viewState, model.m_viewStates[0]);

  KVT::Component* sub = model.m_components[0];
  KVT::Component* gears = model.m_components[1];
  EXPECT_EQ(gears->m_name, "Gear set");
  EXPECT_EQ(gears->m_tip, "Gears");
  // COMP2 lists gear and sub through the same PART keys; the reader sorts them into parts and
  // sub-components.
  EXPECT_EQ(gears->m_parts, (std::vector<KVT::ModelPart*>{model.m_parts[4]}));
  EXPECT_EQ(gears->m_subComponents, (std::vector<KVT::Component*>{sub}));
  EXPECT_EQ(sub->m_owner, gears);
  EXPECT_EQ(model.m_parts[5]->m_owner, sub);
  EXPECT_EQ(gears->m_viewState, model.m_viewStates[0]);

  // Mates form a ring through m_nextMate, so with two members each points at the other.
  EXPECT_EQ(bolt->m_nextMate, model.m_parts[3]);
  EXPECT_EQ(model.m_parts[3]->m_nextMate, bolt);
  // MODEL1 and COMP2 both carry a VIEWEXPLODE1 key, which sets this flag.
  EXPECT_EQ(model.m_hasExplodedView, 1);
  EXPECT_EQ(model.m_allComponentsDone, 0);
}

// An absent VIEWID reads as empty text, which must not be matched with a view state whose name is
// empty too. The nameless state is added to offer that false match.
TEST_F(ModelReader, WithoutViewIdNoViewStateEvenWhenOneHasNoName) {
  auto* nameless = new KVT::ViewState();
  nameless->m_id = "v2";
  model.m_viewStates.push_back(nameless);
  ASSERT_TRUE(Read(kBaseModel));
  EXPECT_EQ(model.m_parts[0]->m_viewState, model.m_viewStates[0]);
  EXPECT_EQ(model.m_parts[1]->m_viewState, nullptr);       // no VIEWID
  EXPECT_EQ(model.m_components[0]->m_viewState, nullptr);  // no VIEWID
}

// COMPONENTNUM=0 leaves the COMP sections unread, and with them the VIEWEXPLODE1 of COMP2.
// Removing the key from MODEL1 as well therefore leaves no exploded view in the model.
TEST_F(ModelReader, ThreeMemberRingAndFlagsWithoutComponents) {
  std::string text = Apply({{"GENERAL", "COMPONENTNUM", "0"},
                            {"MODEL1", "VIEWEXPLODE1", ""},
                            {"MATE1", "MODLE3", "cover"},
                            {"MODEL2", "DEPENDENCY", "COVER"}});
  // Three members need one set of dependencies: give all three the cover's.
  CIniFile ini;
  ini.ReadFromBytes(text);
  // This replaces the self-dependency set by the edit above. The bolt and nut normally depend on
  // the cover, which cannot hold once the cover joins their ring, so all three take HOUSING.
  ini.SetValue("MODEL2", "DEPENDENCY", "HOUSING");
  ini.SetValue("MODEL3", "DEPENDENCY", "HOUSING");
  ini.SetValue("MODEL4", "DEPENDENCY", "HOUSING");
  // The streamed text is evaluated only if the assertion fails, so at(0) is not reached on the
  // empty message list of a good read.
  ASSERT_TRUE(Read(ini.ToText())) << env.AllMessages().at(0).text;
  EXPECT_EQ(model.m_allComponentsDone, 1);
  EXPECT_EQ(model.m_hasExplodedView, 0);
  KVT::AssemblyObject* b = model.m_parts[2];
  // The ring follows the MODLE numbering: bolt, nut, cover and back to bolt.
  EXPECT_EQ(b->m_nextMate, model.m_parts[3]);
  EXPECT_EQ(model.m_parts[3]->m_nextMate, model.m_parts[1]);
  EXPECT_EQ(model.m_parts[1]->m_nextMate, b);
}

// COMP3 repeats the id of COMP2 in lower case, so it is taken as the same component and the count
// stays at two. The sections are combined unevenly: the name stays, the member list is replaced
// and the explode atoms add up.
TEST_F(ModelReader, RepeatedComponentSectionAddsToTheFirst) {
  CIniFile ini;
  ini.ReadFromBytes(kBaseModel);
  ini.SetValue("GENERAL", "COMPONENTNUM", "3");
  ini.SetValue("COMP3", "ID", "gearset");
  ini.SetValue("COMP3", "PARTNUM", "1");
  ini.SetValue("COMP3", "PART1", "SUB");
  ini.SetValue("COMP3", "VIEWEXPLODE1", "ROT 0 0 0 0 0 1 90");
  ASSERT_TRUE(Read(ini.ToText())) << env.AllMessages().at(0).text;
  ASSERT_EQ(model.m_components.size(), 2u);
  KVT::Component* gears = model.m_components[1];
  EXPECT_EQ(gears->m_name, "Gear set");              // the first section's name stays
  EXPECT_TRUE(gears->m_parts.empty());               // members replaced
  EXPECT_EQ(gears->m_explodePath.atoms.size(), 2u);  // atoms appended
  EXPECT_EQ(model.m_parts[4]->m_owner, gears);       // the first section made it the owner
}

// Each case breaks one rule of the valid model and must produce a single message, a false result
// and an emptied structure. One model object serves the whole table, so a case also depends on the
// failed read before it leaving the library intact.
TEST_F(ModelReader, EveryValidationEndsTheReadWithItsMessage) {
  struct Case {
    const char* name;
    std::vector<Edit> edits;
    // Texts starting with TIP show the key and then three arguments split by bars, with unused
    // ones left empty. This pins the order of the arguments as well as their values.
    std::string text;  // the expected message; "<pkg>" stands for the package folder
    const char* op;
  };
  // Empty ids and failed lookups of library parts, part references, tools and tool positions are
  // expected as normal messages, the other failures as warnings.
  const char* W = "AddWarningMessage";
  const char* N = "AddNormalMessage";
  // Some edits need tracing. "W1@3" gives position 0, because the character right after the @ is
  // skipped and no digit follows; "W1@x3" gives 3, above the limit of 2. The missing-dependency
  // path case also removes REF, since the reference would be reported instead. PIN* sits in SUB,
  // which sits in GEARSET, so depending on it counts as depending on a member. GEAR and HOUSING
  // both have no dependency, so their mate fails on the component check. The cycle runs HOUSING,
  // BOLT*1, COVER, HOUSING.
  const Case cases[] = {
      {"empty ID", {{"MODEL3", "ID", ""}}, "TIP42 MODEL3|<pkg>|", N},
      {"no library part", {{"MODEL3", "ID", "SCREW*2"}}, "TIP43 SCREW||", N},
      {"star first names the whole id", {{"MODEL3", "ID", "*X"}}, "TIP43 *X||", N},
      {"unknown part REF", {{"MODEL3", "REF", "R9"}}, "TIP44 R9||", N},
      {"unknown tool", {{"MODEL2", "TOOL", "W9"}}, "TIP45 W9|COVER|", N},
      {"@ first is a tool id", {{"MODEL2", "TOOL", "@2"}}, "TIP45 @2|COVER|", N},
      {"position 0", {{"MODEL2", "TOOL", "W1@3"}}, "TIP46 W1|COVER|", N},
      {"position past the count", {{"MODEL2", "TOOL", "W1@x3"}}, "TIP46 W1|COVER|", N},
      {"nothing after @", {{"MODEL2", "TOOL", "W1@"}}, "TIP46 W1|COVER|", N},
      {"unknown member", {{"COMP2", "PART1", "WHEEL"}}, "TIP36 WHEEL|COMP2|", W},
      {"unknown component REF", {{"COMP2", "REF", "R7"}}, "TIP37 R7||", W},
      {"part in two components", {{"COMP2", "PART1", "PIN*"}}, "TIP38 Pin|Sub|Gear set", W},
      {"unknown dependency", {{"MODEL3", "DEPENDENCY", "WHEEL"}}, "TIP47 WHEEL|BOLT*1|", W},
      {"dependency in other case", {{"MODEL3", "DEPENDENCY", "cover"}}, "TIP47 cover|BOLT*1|", W},
      {"part depends on itself", {{"MODEL2", "DEPENDENCY", "COVER"}}, "零件Cover的依赖零件不能指向自己", W},
      {"no dependency but a REF",
       {{"MODEL2", "DEPENDENCY", ""}},
       "零件\"Cover\"没有依赖零件或组件，它的装配基准应为空",
       W},
      {"no dependency but a path",
       {{"MODEL2", "DEPENDENCY", ""}, {"MODEL2", "REF", ""}},
       "零件\"Cover\"没有依赖零件或组件，它的装配方向应为空",
       W},
      {"component dependency unknown", {{"COMP2", "DEPENDENCY", "WHEEL"}}, "TIP39 WHEEL|COMP2|", W},
      {"component depends on a member",
       {{"COMP2", "DEPENDENCY", "PIN*"}},
       "组件\"Gear set\"的依赖零件或组件，不能指向自己或者自己包含的零件或组件\"Pin\"",
       W},
      {"component depends on itself",
       {{"COMP2", "DEPENDENCY", "GEARSET"}},
       "组件\"Gear set\"的依赖零件或组件，不能指向自己或者自己包含的零件或组件\"Gear set\"",
       W},
      {"component without dependency has a REF",
       {{"COMP2", "REF", "R1"}},
       "组件\"Gear set\"没有依赖零件或组件，它的装配基准应为空",
       W},
      {"unknown mate member", {{"MATE1", "MODLE2", "washer"}}, "[MATE1]中的[MODLE2]=\"washer\"装配件不存在", W},
      {"mate member twice", {{"MATE1", "MODLE2", "BOLT*1"}}, "[MATE1]中的装配件Bolt_1有重复", W},
      {"mate of one", {{"MATE1", "MODLE2", ""}}, "[MATE1]中的装配件数量应该在两个及两个以上", W},
      {"mate dependencies differ",
       {{"MODEL4", "DEPENDENCY", "HOUSING"}},
       "[MATE1]中的装配件Bolt_1与Nut_1的依赖零件或组件不一致",
       W},
      // Beyond the file's own rules: shapes of data that would loop or split.
      {"part in two mate groups",
       {{"MATE2", "MODLE1", "NUT*1"}, {"MATE2", "MODLE2", "BOLT*1"}},
       "[MATE2]中的装配件Nut_1已经属于另一个装配组",
       W},
      {"mate members of different components",
       {{"MATE1", "MODLE1", "GEAR"}, {"MATE1", "MODLE2", "HOUSING"}},
       "[MATE1]中的装配件Gear与Housing不属于同一个组件",
       W},
      {"component lists itself",
       {{"GENERAL", "COMPONENTNUM", "3"}, {"COMP3", "ID", "SUB"}, {"COMP3", "PARTNUM", "1"}, {"COMP3", "PART1", "SUB"}},
       "组件\"Sub\"不能包含自己",
       W},
      {"components list each other",
       {{"GENERAL", "COMPONENTNUM", "3"},
        {"COMP3", "ID", "SUB"},
        {"COMP3", "PARTNUM", "1"},
        {"COMP3", "PART1", "GEARSET"}},
       "组件\"Sub\"不能包含自己",
       W},
      {"sub-component listed twice",
       {{"COMP2", "PARTNUM", "3"}, {"COMP2", "PART3", "SUB"}},
       "组件\"Sub\"被多次列为子组件",
       W},
      {"dependency cycle",
       {{"MODEL1", "DEPENDENCY", "BOLT*1"}, {"MODEL1", "VIEWEXPLODE1", ""}},
       "零件或组件\"Housing\"的依赖关系形成循环",
       W},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the rows of the previous case, so that the count below covers this read alone.
    env.frame.Clear();
    EXPECT_FALSE(Read(Apply(c.edits)));
    auto rows = env.AllMessages();
    // Exactly one row shows that reading ends at the first broken rule and no follow-up messages
    // appear.
    ASSERT_EQ(rows.size(), 1u);
    std::string expected = c.text;
    size_t at = expected.find("<pkg>");
    // The package folder is known only at run time, so the five characters of the marker are
    // replaced here.
    if (at != std::string::npos) expected.replace(at, 5, env.Package());
    EXPECT_EQ(rows[0].text, expected);
    EXPECT_EQ(rows[0].op, c.op);
    // Parts and components read before the failure must not remain in the model.
    EXPECT_TRUE(model.m_parts.empty());
    EXPECT_TRUE(model.m_components.empty());
    EXPECT_EQ(model.m_libraryParts.size(), 6u);  // the library stays
    EXPECT_EQ(model.m_tools.size(), 2u);
  }
}

// Gives TIP5 a text with a placeholder to show that the reader passes it on without putting the
// path in.
TEST_F(ModelReader, UnreadableModelFileReportsUnfilledText) {
  LangText().SetValue("AssemblyDoc", "TIP5", "Cannot read %s");
  EXPECT_FALSE(ReadAssemblyStructure(model, env.root / "none"));
  auto rows = env.AllMessages();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].text, "Cannot read %s");
  EXPECT_EQ(rows[0].op, "AddNormalMessage");
}

// MODEL3 has MODELEXPLOSE1 and gains MODELEXPLOSE3, but no MODELEXPLOSE2, so reading ends after
// one atom. The two VIEWEXPLODE1 values also check that a translation means the same with and
// without the word TRANS.
TEST_F(ModelReader, NumberedKeysStopAtTheFirstGap) {
  CIniFile ini;
  ini.ReadFromBytes(kBaseModel);
  ini.SetValue("MODEL3", "MODELEXPLOSE3", "0 0 10");
  ini.SetValue("MODEL3", "VIEWEXPLODE1", "TRANS 0 0 10");
  ini.SetValue("MODEL4", "VIEWEXPLODE1", "0 0 10");
  ASSERT_TRUE(Read(ini.ToText()));
  EXPECT_EQ(model.m_parts[2]->m_assemblyPath.atoms.size(), 1u);
  ASSERT_EQ(model.m_parts[2]->m_explodePath.atoms.size(), 1u);
  ASSERT_EQ(model.m_parts[3]->m_explodePath.atoms.size(), 1u);
  EXPECT_TRUE(model.m_parts[2]->m_explodePath.atoms[0].translation.IsEqual(
      model.m_parts[3]->m_explodePath.atoms[0].translation, 1e-12, 1e-12));
}

// Tests the text split alone, with no tool library behind it: 0 stands for a position that could
// not be read, and the upper limit is not checked at this stage. In "@2" the @ comes first, so it
// does not separate anything and the whole text is the id.
TEST(ToolUse, TextForms) {
  struct Case {
    const char* text;
    const char* id;
    int position;
  };
  const Case cases[] = {{"W1@12", "W1", 2}, {"W1@x3", "W1", 3}, {"W1@3", "W1", 0},
                        {"W1", "W1", 1},    {"@2", "@2", 1},    {"W1@", "W1", 0}};
  for (const Case& c : cases) {
    ToolUseText t = ParseToolUse(c.text);
    EXPECT_EQ(t.toolId, c.id) << c.text;
    EXPECT_EQ(t.position, c.position) << c.text;
  }
}

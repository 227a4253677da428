// Document, shape binding and the tool, library and view-state readers on
// packages built in a temporary data root.
#include <gtest/gtest.h>

#include <AIS_ListOfInteractive.hxx>

#include <filesystem>

#include "PackageFixture.h"
#include "core/AssemblyDoc.h"
#include "core/KvtModel.h"
#include "core/PackageReaders.h"
#include "core/Shapes.h"
#include "platform/Paths.h"

using qmtest::Box;
using qmtest::CoreEnvironment;

namespace {

// Fixture with a real document, because the readers prepare shapes in its graphic context.
// Packages are written under the temporary root of env, and the readers fill the model that
// belongs to the document.
struct Readers : ::testing::Test {
  CoreEnvironment env;
  std::unique_ptr<CAssemblyDoc> doc;
  AssemblyModel* model = nullptr;

  void SetUp() override {
    doc = std::make_unique<CAssemblyDoc>();
    // Without a graphic context the test body does not run, as a fatal failure in SetUp skips it.
    ASSERT_FALSE(doc->GetContext().IsNull()) << "no graphic device (is DISPLAY set?)";
    model = &doc->m_model;
  }
  void TearDown() override { doc.reset(); }

  // Kind None together with signature -1 selects every object known to the context, including
  // erased ones. Prepared shapes that were never shown are therefore counted too, which the
  // cleanup checks need.
  int ContextObjects() const {
    AIS_ListOfInteractive all;
    doc->GetContext()->ObjectsInside(all, AIS_KindOfInteractive_None, -1);
    return all.Extent();
  }
};

}  // namespace

// Neither the parts nor the reference have a STEP file on disk, so every shape must come from
// model.bin. The index keys are in upper case while the library uses gear, Shaft and r1, so the
// lookup must ignore case.
TEST_F(Readers, LibraryFromShapeSetAloneBindsEveryIndexedShape) {
  std::vector<int> n =
      qmtest::WriteShapeSet(env.Package() + "/model.bin", {Box(10, 10, 10), Box(5, 5, 5), Box(1, 2, 3)});
  env.WritePackage("model.ini", "[MODEL]\nGEAR=" + std::to_string(n[0]) + "\nSHAFT=" + std::to_string(n[1]) +
                                    "\nR1=" + std::to_string(n[2]) + "\n");
  env.WritePackage("library.ini",
                   "[GENERAL]\nNUMMODEL=2\nNUMREF=1\n[MODEL1]\nFILE=missing/gear.step\nID=gear\nCOLOR=10,20,30\nMAT=8\n"
                   "[MODEL2]\nFILE=shaft.step\nID=Shaft\n[REF1]\nID=r1\nFILE=nothing.step\n");
  // The set has to be read before the library, because the reference shape is taken from it while
  // the library is being read.
  ASSERT_TRUE(ReadShapeSet());
  ASSERT_TRUE(ReadModelLibrary(*model, env.Package()));
  EXPECT_TRUE(env.AllMessages().empty());
  ASSERT_EQ(model->m_libraryParts.size(), 2u);
  ASSERT_EQ(model->m_libraryRefs.size(), 1u);
  EXPECT_FALSE(model->m_libraryRefs[0]->m_shape.IsNull());  // references load with the library
  EXPECT_TRUE(model->m_libraryParts[0]->m_shape.IsNull());  // parts only when first bound

  KVT::ModelPart part("gear*1", "Gear_1", "", nullptr, 0, 0, model->FindLibraryPartById("GEAR"));
  // Only the difference counts, as the counter runs on through the whole process.
  int imports = StepImportCount();
  EXPECT_TRUE(BindPartShape(&part));
  EXPECT_FALSE(part.m_shape.IsNull());
  EXPECT_EQ(StepImportCount(), imports);  // never touched the missing STEP file
  EXPECT_EQ(model->m_libraryParts[0]->m_color, RGB(10, 20, 30));
}

TEST_F(Readers, MissingIndexAndMissingStepGiveOneWarningAndRetryLater) {
  env.WritePackage("model.ini", "[MODEL]\n");
  // The library part and the part are made by hand, without a library.ini, so the name and path in
  // the warning are exactly the ones given here.
  KVT::LibraryPart lib("pin", "Pin", env.Package() + "/pin.step", "", TopoDS_Shape(), 0, 0);
  KVT::ModelPart part("pin", "Pin", "", nullptr, 0, 0, &lib);
  // Normally ReadModelLibrary reads the model file. This test calls BindPartShape directly and
  // must load the index itself; it is empty, so the bind has to turn to the STEP file.
  ModelFile().SetPath(env.Package() + "/model.ini");
  ModelFile().ReadFile();
  EXPECT_FALSE(BindPartShape(&part));
  auto rows = env.Messages("MP-ERR1");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].text, "MP-ERR1 Pin|" + env.Package() + "/pin.step");  // name, then FILE
  EXPECT_EQ(rows[0].op, "AddWarningMessage");
  // The next binder of the same source tries again and finds the file now.
  qmtest::WriteStep(env.Package() + "/pin.step", BRepPrimAPI_MakeCylinder(2, 10).Shape());
  // The earlier failure must not be remembered in the library part. The bind now succeeds, and the
  // number of warnings stays at one.
  EXPECT_TRUE(BindPartShape(&part));
  EXPECT_EQ(env.Messages("MP-ERR1").size(), 1u);
}

// The imported shape is kept in the shared library part, so the second part reuses it. Their
// different placements do not call for a second import.
TEST_F(Readers, TwoPartsOfOneLibraryPartImportTheStepFileOnce) {
  qmtest::WriteStep(env.Package() + "/bolt.step", BRepPrimAPI_MakeCylinder(3, 20).Shape());
  KVT::LibraryPart lib("bolt", "Bolt", env.Package() + "/bolt.step", "", TopoDS_Shape(), 0, 0);
  KVT::ModelPart a("bolt*1", "Bolt_1", "", nullptr, 0, 0, &lib);
  KVT::ModelPart b("bolt*2", "Bolt_2", "", nullptr, 0, 0, &lib);
  b.m_placement.SetTranslation(gp_Vec(50, 0, 0));
  int before = StepImportCount();
  EXPECT_TRUE(BindPartShape(&a));
  EXPECT_TRUE(BindPartShape(&b));
  EXPECT_EQ(StepImportCount() - before, 1);
}

// Whatever is wrong with model.bin, the read must return false, leave the set empty and give one
// warning. Half a file must not leave half a set, since the index numbers would then point at the
// wrong shapes or at none.
TEST_F(Readers, DamagedShapeSetFallsBackToStepFilesWithOneWarning) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string good;
  {
    // An intact set is written under another name and read back as bytes, so that the first case
    // can cut a real set in half.
    std::string path = env.Package() + "/good.bin";
    qmtest::WriteShapeSet(path, {Box(1, 1, 1), Box(2, 2, 2)});
    qm::ReadWholeFile(path, good);
  }
  const Case cases[] = {
      {"truncated", good.substr(0, good.size() / 2)},
      {"foreign", "This is not a shape set at all\n"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    env.frame.Clear();
    env.WritePackage("model.bin", c.bytes);
    EXPECT_FALSE(ReadShapeSet()) << c.name;
    EXPECT_EQ(ShapeSet().NbShapes(), 0) << c.name;
    EXPECT_EQ(env.AllMessages().size(), 1u) << c.name;
  }
  // With no shape set the library comes from its STEP files.
  qmtest::WriteStep(env.Package() + "/cover.step", Box(4, 4, 1));
  // The index still names shape 1, but the set is empty. The bind must notice this and import
  // cover.step instead of failing on the number.
  env.WritePackage("model.ini", "[MODEL]\ncover=1\n");
  env.WritePackage("library.ini", "[GENERAL]\nNUMMODEL=1\n[MODEL1]\nFILE=cover.step\nID=cover\n");
  ASSERT_TRUE(ReadModelLibrary(*model, env.Package()));
  KVT::ModelPart part("cover", "Cover", "", nullptr, 0, 0, model->m_libraryParts.at(0));
  EXPECT_TRUE(BindPartShape(&part));
}

// Entries that cannot be used are reported and left out, and reading goes on. Parts with no FILE
// or a missing one give TIP31. References give TIP34 for the same two reasons and TIP35 when the
// file exists but cannot be imported, which shows already here because references are loaded with
// the library.
TEST_F(Readers, LibraryMessagesAndSkippedEntries) {
  env.WritePackage("model.ini", "[MODEL]\n");
  qmtest::WriteStep(env.Package() + "/ok.step", Box(1, 1, 1));
  env.WritePackage("bad.step", "not a step file");
  env.WritePackage("library.ini",
                   "[GENERAL]\nNUMMODEL=3\nNUMREF=3\n[MODEL1]\nID=a\n[MODEL2]\nID=b\nFILE=gone.step\n"
                   "[MODEL3]\nID=c\nFILE=ok.step\n[REF1]\nID=r1\n[REF2]\nID=r2\nFILE=gone.step\n"
                   "[REF3]\nID=r3\nFILE=bad.step\n");
  env.Write("lang/m.ini", "[m1]\nPART_NAME3=Third\n");
  ModelText().SetPath(env.root / "lang/m.ini");
  ModelText().ReadFile();
  ASSERT_TRUE(ReadModelLibrary(*model, env.Package()));
  ASSERT_EQ(model->m_libraryParts.size(), 1u);
  EXPECT_EQ(model->m_libraryParts[0]->m_name, "Third");  // a skipped part keeps its number
  EXPECT_TRUE(model->m_libraryRefs.empty());
  auto tip31 = env.Messages("TIP31");
  ASSERT_EQ(tip31.size(), 2u);
  // The first field is the file path, which is empty because MODEL1 has no FILE at all.
  EXPECT_EQ(tip31[0].text, "TIP31 ||");
  EXPECT_EQ(tip31[1].text, "TIP31 " + env.Package() + "/gone.step||");
  auto tip34 = env.Messages("TIP34");
  ASSERT_EQ(tip34.size(), 2u);
  EXPECT_EQ(tip34[0].text, "TIP34 |r1|");
  EXPECT_EQ(tip34[1].text, "TIP34 " + env.Package() + "/gone.step|r2|");
  auto tip35 = env.Messages("TIP35");
  ASSERT_EQ(tip35.size(), 1u);
  EXPECT_EQ(tip35[0].text, "TIP35 " + env.Package() + "/bad.step|r3|");
}

// Three stages: no file at all, then only model.ini, then both. An empty library is valid, so
// NUMMODEL=0 succeeds, whereas a missing file does not.
TEST_F(Readers, UnreadableModelOrLibraryFileFailsTheLibrary) {
  EXPECT_FALSE(ReadModelLibrary(*model, env.Package()));
  env.WritePackage("model.ini", "[GENERAL]\n");
  EXPECT_FALSE(ReadModelLibrary(*model, env.Package()));
  env.WritePackage("library.ini", "[GENERAL]\nNUMMODEL=0\n");
  EXPECT_TRUE(ReadModelLibrary(*model, env.Package()));
}

// LoadAssemblyModel returns 1 as long as the library can be read, even if other files are missing
// or have errors. Callers therefore cannot take 1 to mean that parts or procedures were found.
TEST_F(Readers, LoadSequenceGoesOnPastEverythingButTheLibrary) {
  env.WritePackage("library.ini", "[GENERAL]\nNUMMODEL=0\n");
  env.WritePackage("step1.ini", "[GENERAL]\nSTEPNUM=0\n");
  // No tool file and no view-state file: nothing is reported for either.
  env.WritePackage("model.ini", "[GENERAL]\nNUMMODEL=0\n");
  EXPECT_EQ(doc->LoadAssemblyModel(), 1);
  EXPECT_TRUE(env.AllMessages().empty());
  EXPECT_TRUE(model->m_tools.empty());
  EXPECT_TRUE(model->m_viewStates.empty());
  EXPECT_EQ(model->m_procedures.size(), 1u);

  // A model file with an error still loads, without procedures.
  doc->ClearAssemblyModel();
  // The part entry cannot be resolved and gives TIP42. The step1.ini from above is still in the
  // package, so the empty list of procedures shows that they were skipped and not just absent.
  env.WritePackage("model.ini", "[GENERAL]\nNUMMODEL=1\n[MODEL1]\nREF=r\n");
  EXPECT_EQ(doc->LoadAssemblyModel(), 1);
  ASSERT_EQ(env.AllMessages().size(), 1u);
  EXPECT_EQ(env.AllMessages()[0].text.rfind("TIP42 ", 0), 0u);
  EXPECT_TRUE(model->m_parts.empty());
  EXPECT_TRUE(model->m_procedures.empty());

  // Only an unreadable library fails the load.
  doc->ClearAssemblyModel();
  std::filesystem::remove(env.Package() + "/library.ini");
  EXPECT_EQ(doc->LoadAssemblyModel(), 0);
}

TEST_F(Readers, PackedFormIsPreferred) {
  CIniFile packed(env.Package() + "/library.ini");
  packed.SetValue("GENERAL", "NUMMODEL", "0");
  packed.SetValue("GENERAL", "NUMREF", "0");
  packed.SetValue("GENERAL", "FROM", "dat");
  // The package folder must exist before WriteFileB can put library.dat into it. In most other
  // tests WritePackage or a similar helper comes first.
  qm::MakeDirectories(env.Package());
  ASSERT_TRUE(packed.WriteFileB());
  // An entry without FILE would give TIP31 if this file were read, so the absence of that message
  // proves that the packed one was used.
  env.WritePackage("library.ini", "[GENERAL]\nNUMMODEL=1\n[MODEL1]\nID=x\n");
  EXPECT_EQ(PackageFilePath(env.Package(), "library"), env.Package() + "/library.dat");
  env.WritePackage("model.ini", "[MODEL]\n");
  ASSERT_TRUE(ReadModelLibrary(*model, env.Package()));
  EXPECT_TRUE(env.Messages("TIP31").empty());  // the .ini with its bad entry was not read
}

TEST_F(Readers, ViewStates) {
  // Fourteen numbers are needed. The sixth is the last component of the normal 0 0 2, which is not
  // of unit length and must come out as 0 0 1.
  const std::string d14 = "1 2 3 0 0 2 0.5 -10 -20 30 40 7 8 9";
  // Seven views of which four are refused: VIEW2 has only 13 numbers, VIEW4 repeats the id v1 in
  // other case, VIEW5 has no id, and VIEW7 has the normal 0 0 0, which cannot be normalised. VIEW6
  // repeats a name, which is allowed, and VIEW3 merely has two numbers too many.
  env.WritePackage("viewstate.ini",
                   "[GENERAL]\nNUMVIEW=7\n"
                   "[VIEW1]\nNAME=Front\nID=v1\nDATA=" +
                       d14 +
                       "\n"
                       "[VIEW2]\nNAME=Short\nID=v2\nDATA=1 2 3 0 0 1 0 -1 -1 1 1 0 0\n"
                       "[VIEW3]\nNAME=Long\nID=v3\nDATA=" +
                       d14 +
                       " 99 100\n"
                       "[VIEW4]\nNAME=Dup\nID=V1\nDATA=" +
                       d14 +
                       "\n"
                       "[VIEW5]\nNAME=NoId\nDATA=" +
                       d14 +
                       "\n"
                       "[VIEW6]\nNAME=front\nID=v6\nDATA=" +
                       d14 +
                       "\n"
                       "[VIEW7]\nNAME=Flat\nID=v7\nDATA=1 2 3 0 0 0 0 -1 -1 1 1 0 0 5\n");
  ASSERT_TRUE(ReadViewStates(*model, env.Package()));
  ASSERT_EQ(model->m_viewStates.size(), 3u);  // Front, Long, front
  // The search ignores case, so both Front and front would match; the earlier one in the list is
  // returned.
  const KVT::ViewState* front = model->FindViewState("FRONT");
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(front->m_id, "v1");  // the first of two with one name
  auto numbers = front->GetNumbers();
  EXPECT_DOUBLE_EQ(numbers[5], 1.0);  // the normal is normalised
  EXPECT_DOUBLE_EQ(numbers[6], 0.5);
  EXPECT_DOUBLE_EQ(numbers[13], 9.0);
  EXPECT_EQ(model->FindViewState("long")->GetNumbers()[13], 9.0);  // numbers after the 14th ignored

  std::vector<std::string> texts;
  for (const auto& c : env.AllMessages()) texts.push_back(c.text);
  // The order of the messages follows the file, as a refused view does not stop the reading of
  // those after it.
  EXPECT_EQ(texts, (std::vector<std::string>{"视图VIEW2的DATA不正确", "视图VIEW4的ID与其他视图的ID重名",
                                             "视图VIEW5的ID不能为空", "视图VIEW7的DATA不正确"}));
  EXPECT_FALSE(ReadViewStates(*model, env.root / "none"));
}

// Shapes come from two sources here: the wrench from the shared shape set, as there is no
// wrench.step, and the hammer from its STEP file. The ghost model has neither and is skipped with
// TIP31, without harming the tools that do not use it.
TEST_F(Readers, ToolPackage) {
  std::vector<int> n = qmtest::WriteShapeSet(env.Package() + "/model.bin", {Box(100, 10, 5)});
  env.WritePackage("model.ini", "[MODEL]\nwrenchshape=" + std::to_string(n[0]) + "\n");
  ASSERT_TRUE(ReadShapeSet());
  qmtest::WriteStep(env.root / "model/tool/hammer.step", Box(20, 20, 200));
  const std::string tools =
      "[GENERAL]\nMODELNUM=3\nWRENCHNUM=1\nALLENKEYNUM=0\nHAMMERNUM=1\n"
      "[MODEL1]\nFILE=wrench.step\nID=wrenchshape\nCOLOR=200,0,0\nMAT=20\nWORKPOSNUM=2\n"
      "POS1TRANS1=TRANS 1 0 0\nPOS2TRANS1=TRANS 0 2 0\nPOS2TRANS2=ROT 0 0 0 0 0 1 90\n"
      "[MODEL2]\nFILE=hammer.step\nID=hammershape\nMAT=21\nWORKPOSNUM=0\n"
      "[MODEL3]\nFILE=missing.step\nID=ghost\n"
      "[WRENCH1]\nID=W17\nMODELID=WRENCHSHAPE\nTRANSFORM1=SCALE 0 0 0 2\n"
      "[HAMMER1]\nID=H1\nMODELID=hammershape\n";
  env.Write("model/tool/tool.ini", tools);
  env.Write("lang/m.ini", "[WRENCH1]\nNAME=Wrench 17\nTIP=Open$end\n[HAMMER1]\nNAME=Hammer\n");
  ModelText().SetPath(env.root / "lang/m.ini");
  ModelText().ReadFile();

  ASSERT_TRUE(ReadToolFile(*model, ToolPackageFolder()));
  ASSERT_EQ(model->m_toolModels.size(), 2u);  // the ghost model is skipped
  EXPECT_EQ(env.Messages("TIP31").size(), 1u);
  const KVT::ToolModel* wrenchModel = model->FindToolModelById("wrenchshape");
  ASSERT_NE(wrenchModel, nullptr);
  ASSERT_EQ(wrenchModel->m_workPositions.size(), 2u);
  // The second position moves the point 1 0 0 to 1 2 0 and then turns it by 90 degrees about Z,
  // which gives -2 1 0. In the opposite order the result would be 0 3 0, so the check fixes the
  // order of the TRANS entries.
  gp_Pnt p = gp_Pnt(1, 0, 0).Transformed(wrenchModel->m_workPositions[1]);  // translate, then turn
  EXPECT_NEAR(p.X(), -2.0, 1e-9);
  EXPECT_NEAR(p.Y(), 1.0, 1e-9);
  EXPECT_TRUE(model->FindToolModelById("hammershape")->m_workPositions.empty());

  ASSERT_EQ(model->m_tools.size(), 2u);
  KVT::ToolObject* wrench = model->FindToolById("w17");
  ASSERT_NE(wrench, nullptr);
  EXPECT_EQ(wrench->GetType(), KVT::ToolObject::kWrench);
  EXPECT_EQ(wrench->m_name, "Wrench 17");
  EXPECT_FALSE(wrench->m_shape.IsNull());
  // The factor 2 comes from the SCALE entry of the wrench itself, not from its tool model.
  EXPECT_NEAR(wrench->m_placement.ScaleFactor(), 2.0, 1e-12);
  EXPECT_EQ(model->FindToolByName("hammer")->GetType(), KVT::ToolObject::kHammer);
  // The hammer box measures 20 by 20 by 200, and the length matches its long side.
  EXPECT_DOUBLE_EQ(static_cast<KVT::ToolHammer*>(model->FindToolByName("hammer"))->m_length, 200.0);
  // Prepared in the context but not shown.
  EXPECT_TRUE(doc->GetContext()->IsDisplayed(wrench->m_shape) == Standard_False);

  // A second wrench whose model is unknown drops every tool and tool model.
  env.frame.Clear();
  doc->ClearAssemblyModel();
  // Clearing the model also emptied the shape set, so it must be read again. Without it the first
  // wrench would fail for want of a shape, and the test would not reach the fault it is after.
  ASSERT_TRUE(ReadShapeSet());
  std::string twoWrenches = tools + "[WRENCH2]\nID=W19\nMODELID=nothing\n";
  // The count has to rise along with the new section; 11 is the length of the text being replaced.
  twoWrenches.replace(twoWrenches.find("WRENCHNUM=1"), 11, "WRENCHNUM=2");
  env.Write("model/tool/tool.ini", twoWrenches);
  // Tools are taken all or none: an unknown MODELID in one of them also drops the good wrench, the
  // hammer and the tool models. This is stricter than a tool model without a file, which is merely
  // left out.
  EXPECT_FALSE(ReadToolFile(*model, ToolPackageFolder()));
  EXPECT_TRUE(model->m_tools.empty());
  EXPECT_TRUE(model->m_toolModels.empty());
  auto tip32 = env.Messages("TIP32");
  ASSERT_EQ(tip32.size(), 1u);
  EXPECT_EQ(tip32[0].text, "TIP32 WRENCH2|nothing|");
  EXPECT_EQ(tip32[0].op, "AddNormalMessage");
  EXPECT_EQ(ContextObjects(), 0);  // nothing of the dropped tools stays in the context

  // A tool whose shape cannot be made.
  env.frame.Clear();
  env.Write("model/tool/tool.ini",
            "[GENERAL]\nMODELNUM=1\nHAMMERNUM=1\n[MODEL1]\nFILE=bad.step\nID=bad\n[HAMMER1]\nID=H1\nMODELID=bad\n");
  // The file exists, so the fault shows only when the shape is imported. Two messages follow:
  // TO-ERR1 for the shape and TIP33 for the tool that needed it.
  env.Write("model/tool/bad.step", "garbage");
  EXPECT_FALSE(ReadToolFile(*model, ToolPackageFolder()));
  EXPECT_EQ(env.Messages("TO-ERR1").size(), 1u);
  ASSERT_EQ(env.Messages("TIP33").size(), 1u);
  EXPECT_EQ(env.Messages("TIP33")[0].text, "TIP33 Hammer||");
  EXPECT_TRUE(model->m_tools.empty());
  EXPECT_FALSE(ReadToolFile(*model, env.root / "no-tools"));
}

TEST_F(Readers, ClearAssemblyModelEmptiesTheContext) {
  std::vector<int> n = qmtest::WriteShapeSet(env.Package() + "/model.bin", {Box(10, 10, 10), Box(3, 3, 3)});
  env.WritePackage("model.ini", "[MODEL]\ngear=" + std::to_string(n[0]) + "\nr1=" + std::to_string(n[1]) + "\n");
  env.WritePackage("library.ini",
                   "[GENERAL]\nNUMMODEL=1\nNUMREF=1\n[MODEL1]\nFILE=g.step\nID=gear\n[REF1]\nID=r1\n"
                   "FILE=r.step\n");
  ASSERT_TRUE(ReadShapeSet());
  ASSERT_TRUE(ReadModelLibrary(*model, env.Package()));
  // The fourth argument is the reference shape of the part and the last one its library part. They
  // have different shapes, so the part can bring two objects into the context.
  auto* part = new KVT::ModelPart("gear", "Gear", "", model->m_libraryRefs[0], 0, 0, model->m_libraryParts[0]);
  model->m_parts.push_back(part);
  model->MarkCandidates("GEAR");  // prepares an erased candidate shape
  EXPECT_EQ(part->CandidateFlag, 1);
  ASSERT_TRUE(BindPartShape(part));
  doc->GetContext()->Display(part->m_shape, false);
  // The two objects are the erased candidate shape from MarkCandidates and the displayed part.
  // Clearing must remove both, although only one of them is visible.
  EXPECT_EQ(ContextObjects(), 2);
  doc->ClearAssemblyModel();
  EXPECT_EQ(ContextObjects(), 0);
  EXPECT_TRUE(model->m_parts.empty());
  EXPECT_TRUE(model->m_libraryParts.empty());
  // The shape set is emptied along with the model, so each new load has to call ReadShapeSet again
  // before it binds shapes.
  EXPECT_EQ(ShapeSet().NbShapes(), 0);
}

TEST_F(Readers, ProcedureSelection) {
  // With two procedures the valid indexes are 0 and 1, so -1 and 2 are the nearest wrong values on
  // either side. A refused selection must leave the current index as it was, here -1 for none.
  model->m_procedures.resize(2);
  model->m_procedures[1].name = "second";
  EXPECT_FALSE(model->SelectProcedure(-1));
  EXPECT_FALSE(model->SelectProcedure(2));
  EXPECT_EQ(model->m_currentProcedureIndex, -1);
  EXPECT_TRUE(model->SelectProcedure(1));
  EXPECT_EQ(model->m_currentProcedure.name, "second");
  // Clearing resets the current procedure as well as the list; otherwise its steps would outlive
  // the procedures they came from.
  model->ClearProcedures();
  EXPECT_EQ(model->m_currentProcedureIndex, -1);
  EXPECT_TRUE(model->m_currentProcedure.steps.empty());
}

// Publishing a model package into its fast form, on packages built in a
// temporary data root and on a copy of the generated sample package.
#include <gtest/gtest.h>

#include <BRepBndLib.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <filesystem>
#include <map>
#include <memory>

#include "PackageFixture.h"
#include "SampleEnvironment.h"
#include "core/AssemblyDoc.h"
#include "core/KvtModel.h"
#include "core/LanguageTexts.h"
#include "core/PackageReaders.h"
#include "core/Publishing.h"
#include "core/Shapes.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

namespace fs = std::filesystem;
using qmtest::Box;
using qmtest::CoreEnvironment;

namespace {

// Every file under a folder, by relative path, with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  // Keys are relative paths, so two snapshots of one folder compare equal only when the file names
  // and all bytes agree. Folders are not recorded, and an empty one makes no difference. The map
  // keeps the names sorted, which the step file test relies on when it compares its list.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) {
      std::ifstream in(e.path(), std::ios::binary);
      files[fs::relative(e.path(), folder).string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  return files;
}

std::vector<std::string> TempFilesUnder(const std::string& folder) {
  // The marks are searched in the whole path, not just the file name. This also catches files
  // inside a temporary folder, but requires that the path of the root itself contains neither
  // mark.
  std::vector<std::string> temps;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.path().string().find(".publishing") != std::string::npos ||
        e.path().string().find(".tmp") != std::string::npos)
      temps.push_back(e.path().string());
  return temps;
}

CIniFile ReadIni(const std::string& path) {
  // Serves the authored .ini files and the packed .dat files alike, since ReadFile takes both
  // forms.
  CIniFile file(path);
  file.ReadFile();
  return file;
}

void RemoveStepFiles(const std::string& folder) {
  // Once these files are gone, a shape can only come from model.bin, so a later successful bind
  // proves that the published set is complete. The ending is compared in lower case to catch .STEP
  // and .STP too.
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    std::string ext = qm::ToLowerAscii(e.path().extension().string());
    if (ext == ".step" || ext == ".stp") fs::remove(e.path());
  }
}

gp_Pnt BoxMin(const TopoDS_Shape& shape) {
  // Get includes the tolerance gap of the box, so callers compare with a margin of 1e-3. A shape
  // that adds nothing leaves the box void, and Get then throws instead of returning numbers.
  Bnd_Box box;
  BRepBndLib::Add(shape, box);
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  return gp_Pnt(x0, y0, z0);
}

double BoxSizeX(const TopoDS_Shape& shape) {
  // The width does not depend on where the shape is placed, so it identifies a shape even after a
  // translation.
  Bnd_Box box;
  BRepBndLib::Add(shape, box);
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  return x1 - x0;
}

bool EveryFaceTriangulated(const TopoDS_Shape& shape) {
  // Faces are counted so that a shape without any does not pass merely because the loop found
  // nothing to reject. The location is required by the Triangulation call, but its value is not
  // used.
  int faces = 0;
  for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
    TopLoc_Location loc;
    if (BRep_Tool::Triangulation(TopoDS::Face(ex.Current()), loc).IsNull()) return false;
    ++faces;
  }
  return faces > 0;
}

// A package of ".ini" and STEP files only: two library parts, one reference
// shape, one tool, one procedure and one view.
struct Publishing : ::testing::Test {
  CoreEnvironment env;
  std::unique_ptr<CAssemblyDoc> doc;
  AssemblyModel* model = nullptr;

  void SetUp() override {
    doc = std::make_unique<CAssemblyDoc>();
    // A fatal failure in SetUp keeps the test body from running, so the bodies may use the
    // document and its context without checking them again.
    ASSERT_FALSE(doc->GetContext().IsNull()) << "no graphic device (is DISPLAY set?)";
    model = &doc->m_model;
    // Each text becomes its own key followed by the argument. The tests can then find a message by
    // key and compare the argument exactly, whatever the wording of the real text.
    for (const char* key : {"PUBLISHSTOP", "PUBLISHIDCLASH", "PUBLISHWRITEERR", "PUBLISHREADERR"})
      LangText().SetValue("AssemblyDoc", key, std::string(key) + " %s");
  }
  // The shape set and the model file are shared by the whole process and would carry over into the
  // next test. The document goes first, while both are still in place.
  void TearDown() override {
    doc.reset();
    ClearShapeSet();
    ModelFile().Reset();
  }

  // Writes a package that has never been published. The boxes are 10, 4, 7 and 3 wide in X, so
  // after a reload the width alone tells which shape an id was given. The tool model W13 lies
  // outside the package, in model/tool, but its shape goes into the same set.
  void WriteIniPackage() {
    fs::create_directories(env.Package() + "/parts");
    qmtest::WriteStep(env.Package() + "/gear.step", Box(10, 20, 30));
    qmtest::WriteStep(env.Package() + "/parts/shaft.step", Box(4, 4, 50));
    qmtest::WriteStep(env.Package() + "/r1.step", Box(7, 1, 1));
    qmtest::WriteStep(env.root.path() + "/model/tool/wrench.step", Box(3, 60, 2));
    // The leading remark would be lost if publishing wrote the file anew, so comparing the text
    // later shows whether it was left alone.
    env.WritePackage("model.ini", "; authored by hand\n[GENERAL]\nPARTNUM=0\n");
    env.WritePackage("library.ini",
                     "[GENERAL]\nNUMMODEL=2\nNUMREF=1\n[MODEL1]\nFILE=gear.step\nID=gear\n"
                     "[MODEL2]\nFILE=parts\\shaft.step\nID=shaft\n[REF1]\nID=r1\nFILE=r1.step\n");
    env.WritePackage("viewstate.ini",
                     "[GENERAL]\nNUMVIEW=1\n[VIEW1]\nNAME=front\nID=v1\n"
                     "DATA=0 0 0 0 0 1 0 -1 1 -1 1 0 0 100\n");
    // A step file without steps is enough here: it still counts as a procedure and has to be
    // packed.
    env.WritePackage("step1.ini", "[GENERAL]\nSTEPNUM=0\n");
    env.Write("model/tool/tool.ini",
              "[GENERAL]\nMODELNUM=1\nWRENCHNUM=1\n[MODEL1]\nFILE=wrench.step\nID=W13\n"
              "[WRENCH1]\nID=w13\nMODELID=W13\n");
  }

  // The readers that bind shapes, as a model load runs them.
  void Load() {
    // Clearing comes first because it also empties the shape set. The set must then be filled
    // before the tool and library readers run, since they look up shapes in it and would otherwise
    // turn to the STEP files.
    doc->ClearAssemblyModel();
    ReadShapeSet();
    ReadToolFile(*model, ToolPackageFolder());
    ASSERT_TRUE(ReadModelLibrary(*model, env.Package()));
  }

  std::string Messages() const {
    // An empty result means that nothing was reported. The joined text also serves as the
    // explanation when a publish call fails.
    std::string out;
    for (const qmtest::FrameCall& c : env.AllMessages()) out += c.text + "\n";
    return out;
  }
};

// Publishes a package, deletes its STEP files and loads it again. The second load and every bind
// must manage with model.bin and the index in model.dat, without a message or an import.
TEST_F(Publishing, IniOnlyPackageReadsBackFromTheShapeSetAlone) {
  WriteIniPackage();
  Load();
  ASSERT_EQ(model->m_libraryParts.size(), 2u);
  // A shape that carries its own placement, as a STEP root can.
  gp_Trsf shift;
  // The shift of 100 must survive the round trip; it is checked on gear after the reload. Losing
  // the placement would move the box back without changing its size, so the width checks would not
  // notice.
  shift.SetTranslation(gp_Vec(100, 0, 0));
  model->m_libraryParts[0]->m_shape = Box(10, 20, 30).Moved(TopLoc_Location(shift));

  ASSERT_TRUE(PublishModel(*model)) << Messages();
  EXPECT_EQ(Messages(), "");

  std::string pkg = env.Package();
  for (const char* f : {"model.bin", "model.dat", "library.dat", "viewstate.dat", "step1.dat"})
    EXPECT_TRUE(fs::exists(pkg + "/" + f)) << f;
  EXPECT_TRUE(fs::exists(env.root.path() + "/model/tool/tool.dat"));
  EXPECT_FALSE(fs::exists(pkg + "/step.dat"));  // there is no step.ini
  EXPECT_TRUE(TempFilesUnder(env.root.path()).empty());

  CIniFile dat = ReadIni(pkg + "/model.dat");
  // Two library parts, one reference shape and one tool model make four index entries. The tool
  // wrench has no entry of its own, as it uses the shape of its model.
  EXPECT_EQ(dat.KeyNames("MODEL").size(), 4u);
  for (const char* id : {"gear", "shaft", "r1", "W13"}) EXPECT_GT(dat.GetValueI("MODEL", id), 0) << id;
  EXPECT_EQ(dat.GetValueI("GENERAL", "PARTNUM"), 0);
  // The value 0 alone would not settle whether the key was carried over, so its presence is
  // checked as well.
  EXPECT_TRUE(dat.HasValue("GENERAL", "PARTNUM"));
  // A model.ini without an index is left as authored.
  EXPECT_EQ(env.root.Read("model/m1/model.ini"), "; authored by hand\n[GENERAL]\nPARTNUM=0\n");

  RemoveStepFiles(env.root.path());
  Load();
  EXPECT_EQ(Messages(), "");
  // Taken after the load, so it covers the binding below. The load itself cannot have imported
  // anything successfully, because the STEP files are already deleted.
  int imports = StepImportCount();
  ASSERT_EQ(model->m_libraryParts.size(), 2u);
  ASSERT_EQ(model->m_libraryRefs.size(), 1u);
  ASSERT_EQ(model->m_tools.size(), 1u);
  for (KVT::LibraryPart* lib : model->m_libraryParts) {
    // Library parts get their shape only when a part is bound. This temporary part triggers that,
    // and the shape then sits in the library part, where the checks below read it.
    KVT::ModelPart part(lib->m_id, lib->m_id, "", nullptr, 0, 0, lib);
    EXPECT_TRUE(BindPartShape(&part)) << lib->m_id;
    EXPECT_TRUE(EveryFaceTriangulated(lib->m_shape)) << lib->m_id;
  }
  EXPECT_EQ(StepImportCount(), imports);
  EXPECT_FALSE(model->m_tools[0]->m_shape.IsNull());
  // Each name finds its own shape, placed as it was.
  EXPECT_NEAR(BoxMin(model->FindLibraryPartById("gear")->m_shape).X(), 100.0, 1e-3);
  EXPECT_NEAR(BoxSizeX(model->FindLibraryPartById("shaft")->m_shape), 4.0, 1e-3);
  EXPECT_NEAR(BoxSizeX(model->m_libraryRefs[0]->m_shape), 7.0, 1e-3);
  EXPECT_NEAR(BoxSizeX(model->m_toolModels[0]->m_shape), 3.0, 1e-3);
  EXPECT_TRUE(EveryFaceTriangulated(model->m_toolModels[0]->m_shape));
}

// The second publish starts from shapes that were themselves read from model.bin, because no STEP
// file is left. It must write the same four entries and not an empty or shorter index.
TEST_F(Publishing, RepublishingKeepsTheShapeIndex) {
  WriteIniPackage();
  Load();
  ASSERT_TRUE(PublishModel(*model)) << Messages();
  RemoveStepFiles(env.root.path());

  // Republished from the published package: the shapes come from its set.
  Load();
  ASSERT_TRUE(PublishModel(*model)) << Messages();
  // The key files alone, as after the shape set.
  ASSERT_TRUE(PublishModelFiles()) << Messages();
  EXPECT_EQ(Messages(), "");
  CIniFile dat = ReadIni(env.Package() + "/model.dat");
  EXPECT_EQ(dat.KeyNames("MODEL").size(), 4u);

  Load();
  EXPECT_EQ(Messages(), "");
  ASSERT_EQ(model->m_libraryParts.size(), 2u);
  for (KVT::LibraryPart* lib : model->m_libraryParts) {
    KVT::ModelPart part(lib->m_id, lib->m_id, "", nullptr, 0, 0, lib);
    EXPECT_TRUE(BindPartShape(&part)) << lib->m_id;
  }
  EXPECT_EQ(model->m_libraryRefs.size(), 1u);
  EXPECT_EQ(model->m_tools.size(), 1u);
}

TEST_F(Publishing, AnIndexAuthoredInModelIniMovesIntoModelDat) {
  WriteIniPackage();
  // WriteShapeSet returns the number of each shape within the set. The index has to use that
  // number instead of an assumed position.
  std::vector<int> n = qmtest::WriteShapeSet(env.Package() + "/model.bin", {Box(10, 20, 30)});
  env.WritePackage("model.ini", "[GENERAL]\nPARTNUM=0\n[MODEL]\ngear=" + std::to_string(n[0]) + "\n");
  ASSERT_TRUE(PublishModelFiles()) << Messages();
  EXPECT_EQ(ReadIni(env.Package() + "/model.dat").GetValueI("MODEL", "gear"), n[0]);
  CIniFile ini = ReadIni(env.Package() + "/model.ini");
  // A negative result means that the section is gone, not just emptied. The other sections of
  // model.ini must stay, as the PARTNUM checks show.
  EXPECT_LT(ini.FindKey("MODEL"), 0);
  EXPECT_EQ(ini.GetValueI("GENERAL", "PARTNUM"), 0);
  EXPECT_TRUE(ini.HasValue("GENERAL", "PARTNUM"));
}

TEST_F(Publishing, AFailedImportLeavesThePublishedPackageUntouched) {
  WriteIniPackage();
  Load();
  ASSERT_TRUE(PublishModel(*model)) << Messages();
  // A new library part whose STEP file is damaged.
  env.WritePackage("library.ini",
                   "[GENERAL]\nNUMMODEL=3\nNUMREF=1\n[MODEL1]\nFILE=gear.step\nID=gear\n"
                   "[MODEL2]\nFILE=parts\\shaft.step\nID=shaft\n[MODEL3]\nFILE=nut.step\nID=nut\n"
                   "[REF1]\nID=r1\nFILE=r1.step\n");
  std::string nut = env.WritePackage("nut.step", "not a STEP file");
  // The packed form wins over the .ini file, so without this removal the load would still see the
  // old library with two parts.
  fs::remove(env.Package() + "/library.dat");  // read the edited library
  env.WritePackage("step1.ini", "[GENERAL]\nSTEPNUM=1\n");
  // Brings the packed key files up to date with the new library and STEPNUM=1. What follows then
  // starts from a consistent published state.
  ASSERT_TRUE(PublishModelFiles());

  Load();
  ASSERT_EQ(model->m_libraryParts.size(), 3u);
  model->m_libraryParts[2]->m_name = "Nut";
  env.frame.calls.clear();
  // This edit comes after the last packing, so step1.dat is now out of date. If the failing
  // publish packed files before it checked the shapes, step1.dat would change and the snapshots
  // would differ.
  env.WritePackage("step1.ini", "[GENERAL]\nSTEPNUM=2\n");
  auto edited = Snapshot(env.root.path() + "/model");
  EXPECT_FALSE(PublishModel(*model));
  auto err = env.Messages("MP-ERR1");
  ASSERT_EQ(err.size(), 1u);
  // The argument holds the name of the part and then the path of its file. The separate
  // PUBLISHSTOP message tells that publishing as a whole was given up.
  EXPECT_EQ(err[0].text, "MP-ERR1 Nut|" + nut);
  EXPECT_EQ(err[0].op, "AddWarningMessage");
  EXPECT_EQ(env.Messages("PUBLISHSTOP").size(), 1u);
  EXPECT_EQ(Snapshot(env.root.path() + "/model"), edited);  // no packed step file either

  // The shape set alone stops the same way.
  EXPECT_FALSE(WriteShapeSetFile(*model));
  EXPECT_EQ(Snapshot(env.root.path() + "/model"), edited);
}

TEST_F(Publishing, AFileThatCannotBeWrittenLeavesTheOldPackageWhole) {
  WriteIniPackage();
  Load();
  // A folder with the name of the target blocks the write. The package was not published before,
  // so even files that could be written, such as model.bin, must not remain.
  fs::create_directories(env.Package() + "/viewstate.dat");  // in the way of the packed view states
  auto before = Snapshot(env.root.path());
  EXPECT_FALSE(PublishModel(*model));
  auto rows = env.Messages("PUBLISHWRITEERR");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].text, "PUBLISHWRITEERR " + env.Package() + "/viewstate.dat");
  EXPECT_EQ(Snapshot(env.root.path()), before);  // no model.bin, no packed file, no temporary file
}

// A rename that fails after others succeeded: the step file's target is a
// folder (which stops a rename for root too), and the files renamed before
// it get their published content back.
TEST_F(Publishing, AReplacementFailingPartWayPutsThePublishedFilesBack) {
  WriteIniPackage();
  Load();
  ASSERT_TRUE(PublishModel(*model)) << Messages();
  // The published file gives way to a folder of the same name, so replacing it must fail. Files
  // already replaced by then have to be restored, whereas the previous test had no published files
  // to restore.
  fs::remove(env.Package() + "/step1.dat");
  fs::create_directories(env.Package() + "/step1.dat");
  // With one library part fewer, the repacked library.dat would differ from the published one, so
  // a replacement left in place would show up in the snapshot.
  env.WritePackage("library.ini",
                   "[GENERAL]\nNUMMODEL=1\nNUMREF=1\n[MODEL1]\nFILE=gear.step\nID=gear\n[REF1]\nID=r1\nFILE=r1.step\n");
  Load();
  env.frame.calls.clear();
  auto before = Snapshot(env.root.path());
  EXPECT_FALSE(PublishModel(*model));
  EXPECT_EQ(Messages(), "PUBLISHWRITEERR " + env.Package() + "/step1.dat\n");
  EXPECT_EQ(Snapshot(env.root.path()), before);  // model.bin, tool.dat and model.dat as published before
  EXPECT_TRUE(TempFilesUnder(env.root.path()).empty());
}

// All shapes share one index, so an id may occur only once across library parts, references and
// tool models. Case is ignored: Gear clashes with gear and SHAFT with shaft. The message quotes
// the later of the two, in its own spelling.
TEST_F(Publishing, IdsOfPartsReferencesAndToolModelsMustNotClash) {
  struct Case {
    const char* name;
    const char* library;
    const char* toolId;
    const char* clash;
  };
  const Case cases[] = {
      {"part and reference", "[MODEL2]\nFILE=parts\\shaft.step\nID=shaft\n[REF1]\nID=Gear\nFILE=r1.step\n", "W13",
       "Gear"},
      {"part and tool model", "[MODEL2]\nFILE=parts\\shaft.step\nID=shaft\n[REF1]\nID=r1\nFILE=r1.step\n", "SHAFT",
       "SHAFT"},
      {"two parts", "[MODEL2]\nFILE=parts\\shaft.step\nID=gear\n[REF1]\nID=r1\nFILE=r1.step\n", "W13", "gear"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Writes the plain package again and then replaces the two files that the case changes. No
    // .dat file is left from an earlier case, because every publish in this loop is refused.
    WriteIniPackage();
    env.WritePackage("library.ini",
                     std::string("[GENERAL]\nNUMMODEL=2\nNUMREF=1\n[MODEL1]\nFILE=gear.step\nID=gear\n") + c.library);
    env.Write("model/tool/tool.ini", std::string("[GENERAL]\nMODELNUM=1\nWRENCHNUM=1\n[MODEL1]\nFILE=wrench.step\n"
                                                 "ID=") +
                                         c.toolId + "\n[WRENCH1]\nID=w13\nMODELID=" + c.toolId + "\n");
    Load();
    env.frame.calls.clear();
    EXPECT_FALSE(PublishModel(*model));
    EXPECT_EQ(Messages(), std::string("PUBLISHIDCLASH ") + c.clash + "\n");
    EXPECT_FALSE(fs::exists(env.Package() + "/model.bin"));
    EXPECT_FALSE(fs::exists(env.Package() + "/library.dat"));
    // Writing the shape set alone must make the same check, since it also writes the index into
    // model.dat.
    EXPECT_FALSE(WriteShapeSetFile(*model));
    EXPECT_FALSE(fs::exists(env.Package() + "/model.dat"));
  }
}

TEST_F(Publishing, NewMessagesHaveBuiltInEnglishTexts) {
  WriteIniPackage();
  env.WritePackage("library.ini",
                   "[GENERAL]\nNUMMODEL=1\nNUMREF=1\n[MODEL1]\nFILE=gear.step\nID=r1\n[REF1]\nID=r1\nFILE=r1.step\n");
  // SetUp replaced this text with a test pattern. Removing it leaves no entry under the key, so
  // the text built into the program has to appear.
  LangText().DeleteValue("AssemblyDoc", "PUBLISHIDCLASH");
  Load();
  EXPECT_FALSE(PublishModel(*model));
  EXPECT_EQ(Messages(),
            "Publishing stopped: the id r1 is used by more than one library part, reference shape or tool model.\n");
}

// Packing must cover the files the procedure reader would find: numbered files up to the first
// gap, with step.ini standing in for a missing step1. If step1.ini exists, step.ini is packed as
// well, though the reader does not use it then.
TEST_F(Publishing, StepFilesArePublishedAsTheProcedureReaderFindsThem) {
  struct Case {
    const char* name;
    std::vector<std::string> ini;     // step files present as ".ini"
    std::vector<std::string> dat;     // already packed, without their ".ini"
    std::vector<std::string> packed;  // ".dat" files publishing writes
  };
  // In the first case step3 is missing, so step4 is left unpacked. With only step2 there is no
  // first file and nothing is written. A step1.dat without its .ini still counts as the first
  // file, so step2 is reached and step1.dat itself stays as it was.
  const Case cases[] = {
      {"gap after 2", {"step1", "step2", "step4"}, {}, {"step1", "step2"}},
      {"unnumbered only", {"step"}, {}, {"step"}},
      {"unnumbered beside 1", {"step1", "step"}, {}, {"step1", "step"}},
      {"unnumbered for 1", {"step", "step2", "step3"}, {}, {"step", "step2", "step3"}},
      {"no first file", {"step2"}, {}, {}},
      {"packed 1 without ini", {"step2"}, {"step1"}, {"step2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the package so that no .ini or .dat file of an earlier case can fill a gap or hide a
    // newly written file.
    for (const auto& e : fs::directory_iterator(env.Package())) fs::remove_all(e.path());
    for (const std::string& f : c.ini) env.WritePackage(f + ".ini", "[GENERAL]\nSTEPNUM=0\n");
    for (const std::string& f : c.dat) {
      CIniFile packed(env.Package() + "/" + f + ".ini");
      packed.SetValueI("GENERAL", "STEPNUM", 0);
      ASSERT_TRUE(packed.WriteFileB());
    }
    auto before = Snapshot(env.Package());
    ASSERT_TRUE(PublishModelFiles()) << Messages();
    std::vector<std::string> written;
    // Only names that were absent before count as written. The snapshot yields them sorted, and
    // the expected list is sorted to match.
    for (const auto& [rel, bytes] : Snapshot(env.Package()))
      if (!before.count(rel)) written.push_back(fs::path(rel).stem().string());
    std::vector<std::string> expected = c.packed;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(written, expected);
    // The packed file had no .ini to be rebuilt from, so its bytes must be unchanged.
    for (const std::string& f : c.dat) EXPECT_EQ(env.root.Read("model/m1/" + f + ".dat"), before[f + ".dat"]);
  }
}

// The generated sample package, copied into a temporary data root.
struct PublishingSample : ::testing::Test {
  // Members are initialised in the order they are declared, and this order matters: the folder
  // exists first, then the copy is made into it, and env reads its settings from there last.
  // Moving env above copied would have it start on an empty root.
  qmtest::TempDir root;
  qmtest::RecordingFrame frame;
  // The copy is made before the settings read the root.
  bool copied = [this] {
    for (const char* item : {"general.ini", "lang", "model"})
      fs::copy(fs::path(QM_TEST_DATA_ROOT) / item, fs::path(root.path()) / item, fs::copy_options::recursive);
    return true;
  }();
  qmtest::SampleEnvironment env{&frame, root.path()};
  // A reference to the document held by env, so the tests can write doc as in the other fixture.
  // TearDown does not reset it, as it stays with env.
  std::unique_ptr<CAssemblyDoc>& doc = env.doc;

  void SetUp() override { ASSERT_TRUE(env.HasContext()) << "no graphic device (is DISPLAY set?)"; }
  void TearDown() override {
    ClearShapeSet();
    ModelFile().Reset();
  }
  std::string Messages() const {
    std::string out;
    for (const qmtest::FrameCall& c : frame.calls)
      if (c.op == "AddWarningMessage" || c.op == "AddNormalMessage") out += c.text + "\n";
    return out;
  }
};

TEST_F(PublishingSample, PublishedSampleReloadsWithoutStepFilesOrMessages) {
  ASSERT_EQ(doc->LoadAssemblyModel(), 1);
  ASSERT_EQ(Messages(), "");
  AssemblyModel& model = doc->m_model;
  // Counts from the load with STEP files; the load from the published form has to reproduce them.
  // The checks for more than zero keep an empty sample from passing.
  size_t parts = model.m_parts.size(), tools = model.m_tools.size(), procedures = model.m_procedures.size();
  ASSERT_GT(parts, 0u);
  ASSERT_GT(tools, 0u);

  ASSERT_TRUE(PublishModel(model)) << Messages();
  EXPECT_EQ(Messages(), "");
  std::string pkg = root.path() + "/model/gearpump";
  // The index must have left model.ini and stand in model.dat, with one entry for each library
  // part, reference and tool model.
  EXPECT_LT(ReadIni(pkg + "/model.ini").FindKey("MODEL"), 0);
  EXPECT_EQ(ReadIni(pkg + "/model.dat").KeyNames("MODEL").size(),
            model.m_libraryParts.size() + model.m_libraryRefs.size() + model.m_toolModels.size());

  RemoveStepFiles(root.path());
  doc->ClearAssemblyModel();
  // Taken before the load this time, so the comparison at the end covers both loading and binding.
  int imports = StepImportCount();
  ASSERT_EQ(doc->LoadAssemblyModel(), 1);
  EXPECT_EQ(Messages(), "");
  EXPECT_EQ(model.m_parts.size(), parts);
  EXPECT_EQ(model.m_tools.size(), tools);
  EXPECT_EQ(model.m_procedures.size(), procedures);
  // Some parts may already have a shape after loading. Only the others are bound here, so that in
  // the end each part of the sample has been provided with one.
  for (KVT::ModelPart* part : model.m_parts)
    if (part->m_shape.IsNull()) {
      EXPECT_TRUE(BindPartShape(part)) << part->m_id;
    }
  EXPECT_EQ(StepImportCount(), imports);
  EXPECT_EQ(Messages(), "");
}

}  // namespace

// Consistency of the generated sample data root (build/common): the model
// package, the tool package, the language files and the model list, read by
// the program's own package readers, must agree with each other.
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Common.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Ax1.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "RecordingFrame.h"
#include "SampleEnvironment.h"
#include "core/AssemblyModel.h"
#include "core/GlobalInfor.h"
#include "core/KvtModel.h"
#include "core/LanguageTexts.h"
#include "core/ModelReader.h"
#include "core/PackageReaders.h"
#include "core/PathFrames.h"
#include "core/Shapes.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Utility.h"

namespace {

const std::string kRoot = QM_TEST_DATA_ROOT;

// printf conversions of a text, in order ("%s", "%d", ...).
std::vector<std::string> Conversions(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    size_t j = i + 1;
    while (j < text.size() && std::strchr("-+ #0123456789.lh", text[j])) ++j;
    if (j < text.size() && text[j] != '%') out.push_back(text.substr(i, j - i + 1));
    i = j;
  }
  return out;
}

// The whole translation of a path: the sum of its atoms' moves.
gp_Vec PathTranslation(const KVT::ObjectPath& path) {
  gp_Vec total;
  for (const KVT::TrafsAtom& atom : path.atoms) total += atom.translation;
  return total;
}

// The objects the model makes of one package, read the way the document's
// load sequence reads them, without a display.
struct LoadedPackage {
  AssemblyModel model;
  bool Read(const std::string& package) {
    return ReadShapeSet() && ReadToolFile(model, ToolPackageFolder()) && ReadModelLibrary(model, package) &&
           ReadViewStates(model, package) && ReadAssemblyStructure(model, package) && ReadProcedures(package, model);
  }
};

struct Package : ::testing::Test {
  qmtest::RecordingFrame frame;
  qmtest::SampleEnvironment env{&frame, kRoot, false};
  std::string pkg;
  LoadedPackage loaded;
  AssemblyModel& m = loaded.model;

  void SetUp() override {
    pkg = CurrentPackageFolder();
    ASSERT_TRUE(loaded.Read(pkg)) << Messages();
    ASSERT_EQ(Messages(), "");
  }
  void TearDown() override { ClearShapeSet(); }

  std::string Messages() const { return frame.MessageText(); }
  // The value of the first `name="..."` of the model element (the one that
  // carries a name attribute) of the product's model list.
  static std::string Attribute(const std::string& xml, const std::string& name) {
    size_t element = xml.find(" name=\"");
    if (element == std::string::npos) return {};
    size_t tagStart = xml.rfind('<', element);
    size_t tagEnd = xml.find('>', element);
    std::string tag = xml.substr(tagStart, tagEnd - tagStart);
    size_t at = tag.find(" " + name + "=\"");
    if (at == std::string::npos) return {};
    at += name.size() + 3;
    return tag.substr(at, tag.find('"', at) - at);
  }
  // Every object that stands assembled before the object can be placed: its
  // dependencies, theirs, and the members of the components among them.
  static std::set<const KVT::AssemblyObject*> PlacedBefore(const KVT::AssemblyObject* object) {
    std::set<const KVT::AssemblyObject*> out;
    std::vector<const KVT::AssemblyObject*> todo = {object};
    while (!todo.empty()) {
      const KVT::AssemblyObject* cur = todo.back();
      todo.pop_back();
      std::vector<const KVT::AssemblyObject*> next(cur->m_dependencies.begin(), cur->m_dependencies.end());
      if (cur != object && cur->IsComponent()) {
        std::vector<KVT::ModelPart*> parts;
        static_cast<const KVT::Component*>(cur)->CollectParts(parts);
        next.insert(next.end(), parts.begin(), parts.end());
      }
      for (const KVT::AssemblyObject* d : next)
        if (out.insert(d).second) todo.push_back(d);
    }
    return out;
  }
};

// A shape and its sub-shapes as the shape set keeps them: each relative to
// its parent, its location kept apart.
void AddWithSubShapes(const TopoDS_Shape& shape, TopTools_IndexedMapOfShape& map) {
  TopoDS_Shape s = shape.Located(TopLoc_Location());
  if (map.Contains(s)) return;
  for (TopoDS_Iterator it(s, Standard_False, Standard_False); it.More(); it.Next()) AddWithSubShapes(it.Value(), map);
  map.Add(s);
}

}  // namespace

TEST_F(Package, ModelListAndGeneralIniNameThePackage) {
  EXPECT_EQ(env.settings->GetProductFolder(), "assembly");
  EXPECT_EQ(env.settings->m_oem, 0);
  // The model list of the product names the package the settings load.
  std::string xml;
  ASSERT_TRUE(qm::ReadWholeFile(qm::JoinPath(kRoot, "model/" + env.settings->GetProductFolder() + ".xml"), xml));
  EXPECT_EQ(Attribute(xml, "name"), env.settings->GetModelName());
  std::string folder = Attribute(xml, "pdir") + "\\" + Attribute(xml, "dir") + "\\";  // a top-level model
  EXPECT_EQ(qm::ResolvePath(qm::JoinPath(kRoot, "model/" + folder)), qm::ResolvePath(pkg));
  EXPECT_TRUE(qm::PathExists(qm::JoinPath(pkg, "model.bin")));
  // The readers take the generated text files: no packed form shadows them.
  for (const char* base : {"model", "library", "viewstate", "step1"})
    EXPECT_EQ(PackageFilePath(pkg, base), qm::ResolvePath(qm::JoinPath(pkg, std::string(base) + ".ini"))) << base;
}

TEST_F(Package, ShapeSetHoldsExactlyTheIndexedShapes) {
  ASSERT_GT(ShapeSet().NbShapes(), 0);
  std::vector<std::string> names = ModelFile().KeyNames("MODEL");
  ASSERT_FALSE(names.empty());
  std::set<int> numbers;
  TopTools_IndexedMapOfShape covered;
  for (const std::string& name : names) {
    int n = ShapeIndexOf(name);
    ASSERT_GE(n, 1) << name;
    ASSERT_LE(n, ShapeSet().NbShapes()) << name;
    EXPECT_TRUE(numbers.insert(n).second) << name << " shares its number";
    TopoDS_Shape s = ShapeOfIndex(name);
    ASSERT_FALSE(s.IsNull()) << name;
    EXPECT_TRUE(s.ShapeType() == TopAbs_SOLID || s.ShapeType() == TopAbs_COMPOUND) << name;
    AddWithSubShapes(s, covered);
  }
  // The set holds the indexed shapes with their own sub-shapes and nothing else.
  EXPECT_EQ(covered.Extent(), ShapeSet().NbShapes());

  // Every library part but the STEP-only one, every reference and every tool
  // model has its entry; the STEP-only part binds from its file.
  int stepOnly = 0;
  for (KVT::LibraryPart* lib : m.m_libraryParts) {
    if (ShapeIndexOf(lib->m_id) > 0) continue;
    ++stepOnly;
    KVT::ModelPart part(lib->m_id, lib->m_name, lib->m_tip, nullptr, 0, 0, lib);
    EXPECT_TRUE(BindPartShape(&part)) << lib->m_id << " has neither a shape number nor a readable file";
  }
  EXPECT_EQ(stepOnly, 1);
  for (const KVT::LibraryRef* ref : m.m_libraryRefs) EXPECT_GT(ShapeIndexOf(ref->m_id), 0) << ref->m_id;
  for (const KVT::ToolModel* tool : m.m_toolModels) EXPECT_GT(ShapeIndexOf(tool->m_id), 0) << tool->m_id;
}

TEST_F(Package, EveryIdOfTheModelFileResolves) {
  // The readers resolved every id (or the load would have failed); what is
  // left to check is the shape of the data.
  ASSERT_GE(m.m_parts.size(), 10u);
  std::set<const KVT::LibraryPart*> libraryUsed;
  int copies = 0;
  for (const KVT::ModelPart* part : m.m_parts) {
    libraryUsed.insert(part->m_libraryPart);
    if (part->m_id.find('*') != std::string::npos) ++copies;
    if (part->m_dependencies.empty()) {
      EXPECT_EQ(part->m_refSource, nullptr) << part->m_id << " has no dependencies, so it has no reference shape";
      EXPECT_TRUE(part->m_assemblyPath.atoms.empty()) << part->m_id << " has no dependencies, so no assembly path";
    } else {
      EXPECT_NE(part->m_refSource, nullptr) << part->m_id << " is placed by a click on its reference shape";
    }
  }
  EXPECT_GE(copies, 8);
  EXPECT_EQ(libraryUsed.size(), m.m_libraryParts.size()) << "every library part is used";

  bool nested = false;
  for (const KVT::Component* comp : m.m_components) {
    nested |= !comp->m_subComponents.empty();
    if (comp->m_dependencies.empty()) {
      EXPECT_EQ(comp->m_refSource, nullptr) << comp->m_id;
    }
    for (const KVT::AssemblyObject* d : comp->m_dependencies)
      EXPECT_FALSE(comp->Contains(d)) << comp->m_id << " depends on its own member " << d->m_id;
  }
  EXPECT_TRUE(nested) << "a component with a sub-component";

  // Mate rings: two or more members with the same dependencies.
  std::set<const KVT::AssemblyObject*> ringed;
  int rings = 0;
  for (KVT::ModelPart* part : m.m_parts) {
    if (!part->m_nextMate || ringed.count(part)) continue;
    ++rings;
    std::vector<KVT::AssemblyObject*> ring = KVT::MateRingOf(part);
    ASSERT_GE(ring.size(), 2u) << part->m_id;
    std::set<KVT::AssemblyObject*> first(part->m_dependencies.begin(), part->m_dependencies.end());
    for (KVT::AssemblyObject* member : ring) {
      ringed.insert(member);
      EXPECT_EQ(std::set<KVT::AssemblyObject*>(member->m_dependencies.begin(), member->m_dependencies.end()), first)
          << part->m_id << ": " << member->m_id;
    }
  }
  EXPECT_GE(rings, 1);
}

TEST_F(Package, ToolUsesNameToolsAndWorkPositions) {
  ASSERT_EQ(m.m_tools.size(), 3u);
  for (const KVT::ToolModel* model : m.m_toolModels)
    EXPECT_EQ(model->m_workPositions.size(), static_cast<size_t>(model->m_workPosNum)) << model->m_id;
  for (const KVT::ToolObject* tool : m.m_tools) {
    EXPECT_FALSE(tool->m_shape.IsNull()) << tool->m_id;
    ASSERT_NE(tool->m_toolModel, nullptr) << tool->m_id;
    EXPECT_GE(tool->m_toolModel->m_workPosNum, 1) << tool->m_id;
  }
  std::set<const KVT::ToolObject*> usedTools;
  std::set<std::pair<const KVT::ToolObject*, int>> usedPositions;
  for (const KVT::ModelPart* part : m.m_parts)
    for (const KVT::UseTool& use : part->m_toolUses) {
      usedTools.insert(use.tool);
      usedPositions.insert({use.tool, use.workPosition});
    }
  EXPECT_EQ(usedTools.size(), m.m_tools.size()) << "every hand tool is needed by some part";
  EXPECT_GE(usedPositions.size(), usedTools.size() + 1) << "some tool is used at two work positions";
}

TEST_F(Package, ViewsAreCamerasAndEveryViewIdNamesOne) {
  ASSERT_GE(m.m_viewStates.size(), 4u);
  std::set<std::string> names, ids;
  for (const KVT::ViewState* view : m.m_viewStates) {
    const std::string& s = view->m_name;
    EXPECT_TRUE(ids.insert(qm::ToLowerAscii(view->m_id)).second) << s;
    EXPECT_TRUE(names.insert(qm::ToLowerAscii(view->m_name)).second) << s;
    std::array<double, 14> d = view->GetNumbers();
    gp_Vec normal(d[3], d[4], d[5]), sight(d[11] - d[0], d[12] - d[1], d[13] - d[2]);
    ASSERT_GT(normal.Magnitude(), 0.9) << s;
    ASSERT_GT(sight.Magnitude(), 100) << s << ": the eye stands off the model";
    EXPECT_NEAR(normal.Normalized().Dot(sight.Normalized()), 1.0, 1e-4) << s << ": eye lies along the normal";
    // Twist: radians about the normal from world Z projected onto the view
    // plane (world Y when looking along Z). The pump's top (+Y) stays up.
    EXPECT_GE(d[6], 0.0) << s;
    EXPECT_LT(d[6], 2 * M_PI) << s;
    gp_Dir n(normal);
    if (std::fabs(n.Y()) < 0.9) {
      gp_Vec axis = std::fabs(n.Z()) > 0.999 ? gp_Vec(0, 1, 0) : gp_Vec(0, 0, 1);
      gp_Vec refUp = gp_Vec(n).Crossed(axis.Crossed(gp_Vec(n))).Normalized();
      gp_Trsf turn;
      turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), n), d[6]);
      EXPECT_GT(refUp.Transformed(turn).Y(), 0.5) << s << ": the pump stands on its head";
    }
    EXPECT_LT(d[7], d[9]) << s;
    EXPECT_LT(d[8], d[10]) << s;
  }
  // Every VIEWID of the model file found its view.
  for (size_t i = 0; i < m.m_parts.size(); ++i)
    if (!ModelFile().GetValue("MODEL" + std::to_string(i + 1), "VIEWID").empty()) {
      EXPECT_NE(m.m_parts[i]->m_viewState, nullptr) << m.m_parts[i]->m_id;
    }
  for (size_t i = 0; i < m.m_components.size(); ++i)
    if (!ModelFile().GetValue("COMP" + std::to_string(i + 1), "VIEWID").empty()) {
      EXPECT_NE(m.m_components[i]->m_viewState, nullptr) << m.m_components[i]->m_id;
    }
  // Every step of the sample flies to a view.
  for (const AssemblyProcedure& procedure : m.m_procedures)
    for (const KVT::AssemblyStep* step : procedure.steps) EXPECT_NE(step->m_viewState, nullptr) << step->m_name;
}

TEST_F(Package, ProceduresNameObjectsConsistently) {
  // The reader checked every id and every overlap of the lists.
  ASSERT_GE(m.m_procedures.size(), 2u);
  EXPECT_FALSE(qm::PathExists(qm::JoinPath(pkg, "step.ini"))) << "procedure 1 comes from step1.ini";
  for (const AssemblyProcedure& procedure : m.m_procedures) {
    EXPECT_GE(procedure.steps.size(), 3u) << procedure.name;
    for (const KVT::AssemblyStep* step : procedure.steps)
      EXPECT_FALSE(step->m_parts.empty() && step->m_show.empty()) << procedure.name << ": " << step->m_name;
  }
}

TEST_F(Package, LanguageFilesHoldEveryText) {
  // The number of values each core text is filled with.
  std::map<std::string, int> assemblyDoc = {
      {"TIP1", 0},    {"TIP2", 0},    {"TIP3", 0},  {"TIP4", 0},    {"TIP5", 0},  {"TIP6", 0},    {"TIP9", 1},
      {"TIP10", 1},   {"TIP11", 1},   {"TIP12", 2}, {"TIP13", 1},   {"TIP14", 2}, {"TIP15", 1},   {"TIP16", 1},
      {"TIP17", 2},   {"TIP18", 2},   {"TIP19", 2}, {"TIP20", 2},   {"TIP21", 2}, {"TIP22", 1},   {"TIP23", 1},
      {"TIP24", 3},   {"TIP24.5", 3}, {"TIP25", 1}, {"TIP25.5", 1}, {"TIP26", 2}, {"TIP26.5", 2}, {"TIP27", 1},
      {"TIP27.5", 1}, {"TIP28", 1},   {"TIP29", 1}, {"TIP30", 1},   {"TIP31", 1}, {"TIP32", 2},   {"TIP33", 1},
      {"TIP34", 2},   {"TIP35", 2},   {"TIP36", 2}, {"TIP37", 1},   {"TIP38", 3}, {"TIP39", 2},   {"TIP40", 0},
      {"TIP41", 2},   {"TIP42", 2},   {"TIP43", 1}, {"TIP44", 1},   {"TIP45", 2}, {"TIP46", 2},   {"TIP47", 2},
      {"TIP49", 1},   {"TIP50", 1},   {"TIP52", 2}, {"TIP53", 2},   {"TIP54", 0}, {"TIP55", 0},   {"TIP56", 0},
  };
  struct Key {
    const char* section;
    const char* key;
    int values;
  };
  std::vector<Key> keys = {
      {"GLOBALINFOR", "TITLE", 0},
      {"GLOBALINFOR", "COMPANY", 0},
      {"CQMAssemblyView", "AUTO", 0},
      {"CQMAssemblyView", "MANUAL", 0},
      {"CQMAssemblyView", "MYGLMENUMODE1", 0},
      {"CQMAssemblyView", "MYGLMENUMODE2", 0},
      {"AssemblyObject", "ERR1", 2},
      {"ModelPart", "ERR1", 2},
      {"ToolObject", "ERR1", 2},
      {"AssemblyView", "TIP1", 0},
      {"AssemblyView", "TIP5", 1},
      {"AssemblyView", "TIP6", 1},
      {"AssemblyView", "TIP7", 1},
      {"AssemblyView", "TIP8", 1},
      {"AssemblyView", "TIP9", 1},
      {"AssemblyDoc", "SHAPESETERR", 1},
      {"AssemblyDoc", "PUBLISHSTOP", 0},
      {"AssemblyDoc", "PUBLISHIDCLASH", 1},
      {"AssemblyDoc", "PUBLISHWRITEERR", 1},
      {"AssemblyDoc", "PUBLISHREADERR", 1},
      {"CLibEleSelectBar", "LAB1", 0},
      {"CLibEleSelectBar", "LAB2", 0},
      {"CLibEleSelectBar", "LAB3", 0},
      {"TOOLBAR", "TOOLBAR0", 0},
      {"TOOLBAR", "TOOLBAR1", 0},
      {"TOOLBAR", "TOOLBAR2", 0},
  };
  for (const auto& [k, n] : assemblyDoc) keys.push_back({"AssemblyDoc", k.c_str(), n});

  // Each language as the program loads it.
  CIniFile texts[2];
  for (int language = 0; language < 2; ++language) {
    SCOPED_TRACE(language);
    g_langIndex = language;
    LoadLanguageList();
    env.settings->SetCurrentModel(env.settings->GetModelName(), env.settings->GetModelFolder());
    texts[language] = LangText();
    EXPECT_FALSE(env.settings->GetModelTitle().empty());
    for (const Key& k : keys) {
      std::string text = LangText().GetValueNoMark(k.section, k.key);
      EXPECT_FALSE(text.empty()) << LangText().GetPath() << " [" << k.section << "] " << k.key;
      EXPECT_EQ(Conversions(text).size(), static_cast<size_t>(k.values)) << LangText().GetPath() << " " << k.key;
    }
    // Model texts: library parts, components, procedures and tools read
    // with their names and tips.
    ClearShapeSet();
    LoadedPackage again;
    ASSERT_TRUE(again.Read(pkg)) << Messages();
    for (const KVT::LibraryPart* lib : again.model.m_libraryParts) {
      EXPECT_FALSE(lib->m_name.empty()) << lib->m_id;
      EXPECT_FALSE(lib->m_tip.empty()) << lib->m_id;
    }
    for (const KVT::Component* comp : again.model.m_components) {
      EXPECT_FALSE(comp->m_name.empty()) << comp->m_id;
      EXPECT_FALSE(comp->m_tip.empty()) << comp->m_id;
    }
    for (const AssemblyProcedure& procedure : again.model.m_procedures) {
      EXPECT_FALSE(procedure.name.empty());
      for (size_t s = 0; s < procedure.steps.size(); ++s) {
        // "Step %d" stands in for a missing text.
        std::string fallback = "Step " + std::to_string(s + 1);
        const KVT::AssemblyStep* step = procedure.steps[s];
        for (const std::string* text : {&step->m_name, &step->m_tip, &step->m_disassemblyTip})
          EXPECT_NE(*text, fallback) << procedure.name << " step " << s + 1;
      }
    }
    for (const KVT::ToolObject* tool : again.model.m_tools) {
      EXPECT_FALSE(tool->m_name.empty()) << tool->m_id;
      EXPECT_FALSE(tool->m_tip.empty()) << tool->m_id;
    }
  }
  // Both languages have the same keys and fill them the same way.
  for (const std::string& section : texts[0].SectionNames())
    for (const std::string& key : texts[0].KeyNames(section)) {
      std::string a = texts[0].GetValueNoMark(section, key), b = texts[1].GetValueNoMark(section, key);
      EXPECT_FALSE(b.empty()) << section << " " << key;
      EXPECT_EQ(Conversions(a), Conversions(b)) << section << " " << key;
    }
  EXPECT_EQ(texts[0].SectionNames().size(), texts[1].SectionNames().size());
  // The closing blank of the hint prefixes survives the reader.
  EXPECT_EQ(texts[1].GetValueNoMark("AssemblyDoc", "TIP4").back(), ' ');
  EXPECT_EQ(env.settings->GetModelLanguageFile(), "lang_en_model.ini");
}

namespace {

// A model part at its place in the model, with its bounding box.
struct Placed {
  const KVT::ModelPart* part;
  TopoDS_Shape shape;
  Bnd_Box box;
};

TopoDS_Shape Moved(const TopoDS_Shape& shape, const gp_Trsf& where) {
  return BRepBuilderAPI_Transform(shape, where, true).Shape();
}

double Overlap(const TopoDS_Shape& a, const TopoDS_Shape& b) {
  BRepAlgoAPI_Common common(a, b);
  GProp_GProps props;
  BRepGProp::VolumeProperties(common.Shape(), props);
  return props.Mass();
}

}  // namespace

// The parts sit where they go: placed by their MODELTRANS lists no two of
// them overlap, each touches another, each reference shape marks its part,
// and the assembly and exploded paths lead visibly away.
TEST_F(Package, PlacedPartsFitTogether) {
  std::vector<Placed> placed;
  for (KVT::ModelPart* part : m.m_parts) {
    ASSERT_TRUE(BindPartShape(part)) << part->m_id;
    Placed p{part, Moved(part->m_libraryPart->m_shape, part->m_placement), {}};
    BRepBndLib::Add(p.shape, p.box);
    if (part->m_refSource) {
      ASSERT_TRUE(BindObjectShape(part)) << part->m_id;
      Bnd_Box refBox;
      BRepBndLib::Add(Moved(part->m_refSource->m_shape, part->m_targetPlacement), refBox);
      EXPECT_FALSE(refBox.IsOut(p.box)) << part->m_id << ": its reference shape lies elsewhere";
    }
    for (const KVT::ObjectPath* path : {&part->m_assemblyPath, &part->m_explodePath}) {
      if (!path->atoms.empty()) {
        EXPECT_GE(PathTranslation(*path).Magnitude(), 10.0) << part->m_id;
      }
    }
    placed.push_back(p);
  }
  int explodedParts = 0;
  for (const KVT::ModelPart* part : m.m_parts) explodedParts += !part->m_explodePath.atoms.empty();
  EXPECT_GE(explodedParts, static_cast<int>(placed.size()) - 1) << "all but the housing spread out";

  std::vector<bool> touches(placed.size(), false);
  for (size_t a = 0; a < placed.size(); ++a)
    for (size_t b = a + 1; b < placed.size(); ++b) {
      Bnd_Box grown = placed[a].box;
      grown.Enlarge(0.5);
      if (grown.IsOut(placed[b].box)) continue;
      touches[a] = touches[b] = true;
      EXPECT_LT(Overlap(placed[a].shape, placed[b].shape), 0.5)
          << placed[a].part->m_id << " and " << placed[b].part->m_id << " overlap";
    }
  for (size_t a = 0; a < placed.size(); ++a) EXPECT_TRUE(touches[a]) << placed[a].part->m_id << " floats free";

  // Each hand tool, held at its work position on the assembled part (as the
  // tool is drawn at the end of a placement), reaches the part and clears
  // it and everything placed before it.
  int toolChecks = 0;
  for (const Placed& p : placed) {
    std::set<const KVT::AssemblyObject*> before = PlacedBefore(p.part);
    for (const KVT::UseTool& use : p.part->m_toolUses) {
      gp_Trsf where = p.part->m_placement.Multiplied(p.part->m_libraryPart->m_toolTransform)
                          .Multiplied(KVT::ToolFrameTransform(use, 0, 1));
      TopoDS_Shape t = Moved(use.tool->m_shape->Shape(), where);
      Bnd_Box box;
      BRepBndLib::Add(t, box);
      box.Enlarge(0.5);
      EXPECT_FALSE(box.IsOut(p.box)) << use.tool->m_id << " does not reach " << p.part->m_id;
      for (const Placed& other : placed) {
        if (other.part != p.part && !before.count(other.part)) continue;
        if (box.IsOut(other.box)) continue;
        EXPECT_LT(Overlap(t, other.shape), 0.5)
            << use.tool->m_id << " on " << p.part->m_id << " runs into " << other.part->m_id;
      }
      ++toolChecks;
    }
  }
  EXPECT_GT(toolChecks, 0);

  // At the far end of its assembly path an object stands clear of what is
  // placed before it (a component moves with all its parts).
  auto clearAtStart = [&](const KVT::AssemblyObject* object, const std::vector<const Placed*>& moving) {
    std::set<const KVT::AssemblyObject*> before = PlacedBefore(object);
    gp_Trsf end = KVT::PathFrameAt(object, 1, 1);
    for (const Placed* mover : moving) {
      TopoDS_Shape far = Moved(mover->shape, end);
      Bnd_Box farBox;
      BRepBndLib::Add(far, farBox);
      for (const Placed& other : placed) {
        if (!before.count(other.part) || farBox.IsOut(other.box)) continue;
        bool movesAlong = false;
        for (const Placed* n : moving) movesAlong |= n->part == other.part;
        if (movesAlong) continue;
        EXPECT_LT(Overlap(far, other.shape), 0.5) << object->m_id << " starts inside " << other.part->m_id;
      }
    }
  };
  for (const Placed& p : placed)
    if (!p.part->m_assemblyPath.atoms.empty()) clearAtStart(p.part, {&p});
  for (const KVT::Component* comp : m.m_components) {
    if (comp->m_assemblyPath.atoms.empty()) continue;
    EXPECT_GE(PathTranslation(comp->m_assemblyPath).Magnitude(), 10.0) << comp->m_id;
    std::vector<const Placed*> moving;
    for (const Placed& p : placed)
      if (comp->Contains(p.part)) moving.push_back(&p);
    EXPECT_FALSE(moving.empty()) << comp->m_id;
    clearAtStart(comp, moving);
  }

  // Component reference shapes (model coordinates) mark their members.
  for (KVT::Component* comp : m.m_components) {
    if (!comp->m_refSource) continue;
    ASSERT_TRUE(BindObjectShape(comp)) << comp->m_id;
    Bnd_Box refBox;
    BRepBndLib::Add(Moved(comp->m_refSource->m_shape, comp->m_targetPlacement), refBox);
    bool marks = false;
    for (const Placed& p : placed)
      if (comp->Contains(p.part) && !refBox.IsOut(p.box)) marks = true;
    EXPECT_TRUE(marks) << comp->m_id;
  }
}

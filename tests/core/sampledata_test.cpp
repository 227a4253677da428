// Consistency of the generated sample data root (build/common): the model
// package, the tool package, the language files and the model list must
// agree with each other the way the package readers expect.
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Common.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <BinTools_ShapeSet.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Ax1.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/IniFile.h"
#include "platform/Paths.h"

namespace {

const std::string kRoot = QM_TEST_DATA_ROOT;

std::vector<std::string> SplitBlanks(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::vector<double> Numbers(const std::string& s) {
  std::vector<double> out;
  for (const std::string& w : SplitBlanks(s)) out.push_back(std::strtod(w.c_str(), nullptr));
  return out;
}

bool StartsWith(const std::string& s, const char* word) { return s.rfind(word, 0) == 0; }

// Values of "<prefix>1", "<prefix>2", ... up to the first missing or empty one.
std::vector<std::string> List(const CIniFile& ini, const std::string& section, const std::string& prefix) {
  std::vector<std::string> out;
  for (int i = 1;; ++i) {
    std::string v = ini.GetValue(section, prefix + std::to_string(i));
    if (v.empty()) return out;
    out.push_back(v);
  }
}

// A placement list: "TRANS x y z" or "ROT px py pz dx dy dz deg", the first
// step acting first.
gp_Trsf Placement(const std::vector<std::string>& steps) {
  gp_Trsf result;
  for (const std::string& s : steps) {
    gp_Trsf t;
    if (StartsWith(s, "TRANS")) {
      std::vector<double> n = Numbers(s.substr(5));
      EXPECT_EQ(n.size(), 3u) << s;
      if (n.size() < 3) continue;
      t.SetTranslation(gp_Vec(n[0], n[1], n[2]));
    } else if (StartsWith(s, "ROT")) {
      std::vector<double> n = Numbers(s.substr(3));
      EXPECT_EQ(n.size(), 7u) << s;
      if (n.size() < 7) continue;
      t.SetRotation(gp_Ax1(gp_Pnt(n[0], n[1], n[2]), gp_Dir(n[3], n[4], n[5])), n[6] * M_PI / 180.0);
    } else {
      ADD_FAILURE() << "not a placement step: " << s;
    }
    result = t * result;
  }
  return result;
}

// The whole translation of a path. Assembly paths know no "TRANS" word.
gp_Vec PathTranslation(const std::vector<std::string>& atoms, bool exploded) {
  gp_Vec total;
  for (const std::string& a : atoms) {
    std::vector<double> n;
    if (StartsWith(a, "ROTTRANS")) {
      n = Numbers(a.substr(8));
      EXPECT_EQ(n.size(), 10u) << a;
      if (n.size() == 10) total += gp_Vec(n[7], n[8], n[9]);
      EXPECT_GT(gp_Vec(n[3], n[4], n[5]).Magnitude(), 0.5) << a;
    } else if (StartsWith(a, "ROT")) {
      n = Numbers(a.substr(3));
      EXPECT_EQ(n.size(), 7u) << a;
    } else {
      EXPECT_TRUE(exploded || !StartsWith(a, "TRANS")) << "assembly paths write translations bare: " << a;
      n = Numbers(StartsWith(a, "TRANS") ? a.substr(5) : a);
      EXPECT_EQ(n.size(), 3u) << a;
      if (n.size() == 3) total += gp_Vec(n[0], n[1], n[2]);
    }
  }
  return total;
}

// The transform at the far end of an assembly path: each atom turns about
// its axis, then moves, after the atoms before it.
gp_Trsf PathEnd(const std::vector<std::string>& atoms) {
  gp_Trsf result;
  for (const std::string& a : atoms) {
    gp_Trsf r, t;
    std::vector<double> n;
    if (StartsWith(a, "ROTTRANS") && (n = Numbers(a.substr(8))).size() == 10) {
      r.SetRotation(gp_Ax1(gp_Pnt(n[0], n[1], n[2]), gp_Dir(n[3], n[4], n[5])), n[6] * M_PI / 180.0);
      t.SetTranslation(gp_Vec(n[7], n[8], n[9]));
    } else if (StartsWith(a, "ROT") && (n = Numbers(a.substr(3))).size() == 7) {
      r.SetRotation(gp_Ax1(gp_Pnt(n[0], n[1], n[2]), gp_Dir(n[3], n[4], n[5])), n[6] * M_PI / 180.0);
    } else if ((n = Numbers(a)).size() == 3) {
      t.SetTranslation(gp_Vec(n[0], n[1], n[2]));
    }
    result = t * r * result;
  }
  return result;
}

std::string ToolIdOf(const std::string& use, int& position) {
  size_t at = use.find('@');
  if (at == std::string::npos || at == 0) {
    position = 1;
    return use;
  }
  // The character right after '@' is skipped; the number follows it.
  position = at + 2 <= use.size() ? std::atoi(use.c_str() + at + 2) : 0;
  return use.substr(0, at);
}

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

struct Package : ::testing::Test {
  std::string productFolder, modelName, folder, pkg;
  CIniFile general, model, library, views, tools;

  void SetUp() override {
    general.SetPath(qm::JoinPath(kRoot, "general.ini"));
    ASSERT_TRUE(general.ReadFile()) << "the build generates " << kRoot;
    productFolder = general.GetValue("GENERAL", "PRODUCTFOLDERNAME");
    ASSERT_FALSE(productFolder.empty());
    std::string xml;
    ASSERT_TRUE(qm::ReadWholeFile(qm::JoinPath(kRoot, "model/" + productFolder + ".xml"), xml));
    modelName = Attribute(xml, "name");
    std::string dir = Attribute(xml, "dir"), pdir = Attribute(xml, "pdir");
    ASSERT_FALSE(modelName.empty());
    ASSERT_FALSE(dir.empty());
    folder = pdir + "\\" + dir + "\\";  // the chooser's folder of a top-level model
    pkg = qm::JoinPath(kRoot, "model/" + folder);
    model.SetPath(qm::JoinPath(pkg, "model.ini"));
    library.SetPath(qm::JoinPath(pkg, "library.ini"));
    views.SetPath(qm::JoinPath(pkg, "viewstate.ini"));
    tools.SetPath(qm::JoinPath(kRoot, "model/tool/tool.ini"));
    ASSERT_TRUE(model.ReadFile());
    ASSERT_TRUE(library.ReadFile());
    ASSERT_TRUE(views.ReadFile());
    ASSERT_TRUE(tools.ReadFile());
  }

  // The value of the first `name="..."` of the model element (the one that
  // carries a name attribute).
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

  int Count(const CIniFile& ini, const char* key) { return ini.GetValueI("GENERAL", key); }
  std::string PartSection(int i) { return "MODEL" + std::to_string(i); }
  std::string CompSection(int i) { return "COMP" + std::to_string(i); }

  std::vector<std::string> PartIds() {
    std::vector<std::string> ids;
    for (int i = 1; i <= Count(model, "NUMMODEL"); ++i) ids.push_back(model.GetValue(PartSection(i), "ID"));
    return ids;
  }
  std::vector<std::string> ComponentIds() {
    std::vector<std::string> ids;
    for (int i = 1; i <= Count(model, "COMPONENTNUM"); ++i) ids.push_back(model.GetValue(CompSection(i), "ID"));
    return ids;
  }
  // Exact ids of every part and component (DEPENDENCY and step lists match so).
  std::set<std::string> AllIds() {
    std::set<std::string> ids;
    for (const std::string& id : PartIds()) ids.insert(id);
    for (const std::string& id : ComponentIds()) ids.insert(id);
    return ids;
  }
  static std::string LibraryIdOf(const std::string& partId) {
    size_t star = partId.find('*');
    return star == std::string::npos || star == 0 ? partId : partId.substr(0, star);
  }
  int LibrarySection(const std::string& libraryId) {
    for (int i = 1; i <= Count(library, "NUMMODEL"); ++i)
      if (qm::EqualsNoCase(library.GetValue("MODEL" + std::to_string(i), "ID"), libraryId)) return i;
    return 0;
  }
  int RefSection(const std::string& refId) {
    for (int i = 1; i <= Count(library, "NUMREF"); ++i)
      if (qm::EqualsNoCase(library.GetValue("REF" + std::to_string(i), "ID"), refId)) return i;
    return 0;
  }
  // Member lists of every component, by component id.
  std::map<std::string, std::vector<std::string>> Members() {
    std::map<std::string, std::vector<std::string>> out;
    for (int i = 1; i <= Count(model, "COMPONENTNUM"); ++i) {
      std::string s = CompSection(i);
      std::vector<std::string>& m = out[model.GetValue(s, "ID")];
      for (int n = 1; n <= model.GetValueI(s, "PARTNUM"); ++n)
        m.push_back(model.GetValue(s, "PART" + std::to_string(n)));
    }
    return out;
  }
  bool Contains(const std::string& component, const std::string& id) {
    auto members = Members();
    auto it = members.find(component);
    if (it == members.end()) return false;
    for (const std::string& m : it->second)
      if (m == id || Contains(m, id)) return true;
    return false;
  }
  // Every part that stands assembled before the object can be placed: its
  // dependencies, their dependencies, and the members of dependent components.
  std::set<std::string> PlacedBefore(const std::string& id) {
    std::set<std::string> out;
    std::vector<std::string> todo = {id};
    auto members = Members();
    while (!todo.empty()) {
      std::string cur = todo.back();
      todo.pop_back();
      std::string deps;
      for (int i = 1; i <= Count(model, "NUMMODEL"); ++i)
        if (model.GetValue(PartSection(i), "ID") == cur) deps = model.GetValue(PartSection(i), "DEPENDENCY");
      for (int i = 1; i <= Count(model, "COMPONENTNUM"); ++i)
        if (model.GetValue(CompSection(i), "ID") == cur) deps = model.GetValue(CompSection(i), "DEPENDENCY");
      std::vector<std::string> next = SplitBlanks(deps);
      if (cur != id && members.count(cur)) next.insert(next.end(), members[cur].begin(), members[cur].end());
      for (const std::string& d : next)
        if (out.insert(d).second) todo.push_back(d);
    }
    return out;
  }
  std::vector<std::string> ProcedureFiles() {
    std::vector<std::string> files;
    for (int n = 1; n <= 49; ++n) {
      std::string f = qm::JoinPath(pkg, "step" + std::to_string(n) + ".ini");
      if (!qm::PathExists(f)) break;
      files.push_back(f);
    }
    return files;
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

TopoDS_Shape ReadStep(const std::string& path) {
  STEPControl_Reader reader;
  if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return {};
  for (int i = 1; i <= reader.NbRootsForTransfer(); ++i) reader.TransferRoot(i);
  return reader.OneShape();
}

TEST_F(Package, ModelListAndGeneralIniNameThePackage) {
  EXPECT_EQ(productFolder, "assembly");
  EXPECT_EQ(general.GetValueI("GENERAL", "OEM"), 0);
  EXPECT_TRUE(qm::PathExists(qm::JoinPath(pkg, "model.bin")));
  for (const char* f : {"model.ini", "library.ini", "viewstate.ini", "step1.ini"})
    EXPECT_TRUE(qm::PathExists(qm::JoinPath(pkg, f))) << f;
  // No packed form may shadow the generated text files.
  for (const char* f : {"model.dat", "library.dat", "viewstate.dat", "step1.dat"})
    EXPECT_FALSE(qm::PathExists(qm::JoinPath(pkg, f))) << f;
}

TEST_F(Package, ShapeSetHoldsExactlyTheIndexedShapes) {
  BinTools_ShapeSet set;
  {
    std::ifstream in(qm::JoinPath(pkg, "model.bin"), std::ios::binary);
    ASSERT_TRUE(in.good());
    try {
      set.Read(in);
    } catch (const Standard_Failure& e) {
      FAIL() << "model.bin: " << e.GetMessageString();
    }
  }
  ASSERT_GT(set.NbShapes(), 0);

  std::vector<std::string> names = model.KeyNames("MODEL");
  ASSERT_FALSE(names.empty());
  std::set<int> numbers;
  TopTools_IndexedMapOfShape covered;
  for (const std::string& name : names) {
    int n = model.GetValueI("MODEL", name);
    ASSERT_GE(n, 1) << name;
    ASSERT_LE(n, set.NbShapes()) << name;
    EXPECT_TRUE(numbers.insert(n).second) << name << " shares its number";
    const TopoDS_Shape& s = set.Shape(n);
    ASSERT_FALSE(s.IsNull()) << name;
    EXPECT_TRUE(s.ShapeType() == TopAbs_SOLID || s.ShapeType() == TopAbs_COMPOUND) << name;
    AddWithSubShapes(s, covered);
  }
  // The set holds the indexed shapes with their own sub-shapes and nothing else.
  EXPECT_EQ(covered.Extent(), set.NbShapes());

  // Every library part but the STEP-only one, every reference and every tool
  // model has its entry.
  int stepOnly = 0;
  for (int i = 1; i <= Count(library, "NUMMODEL"); ++i) {
    std::string s = "MODEL" + std::to_string(i);
    std::string id = library.GetValue(s, "ID"), file = library.GetValue(s, "FILE");
    EXPECT_FALSE(file.empty()) << s;
    if (model.HasValue("MODEL", id)) continue;
    ++stepOnly;
    std::string path = qm::JoinPath(pkg, file);
    ASSERT_TRUE(qm::PathExists(path)) << id << " has neither a shape number nor its file";
    TopoDS_Shape shape = ReadStep(path);
    EXPECT_FALSE(shape.IsNull()) << path;
  }
  EXPECT_EQ(stepOnly, 1);
  for (int i = 1; i <= Count(library, "NUMREF"); ++i)
    EXPECT_TRUE(model.HasValue("MODEL", library.GetValue("REF" + std::to_string(i), "ID"))) << i;
  for (int i = 1; i <= Count(tools, "MODELNUM"); ++i)
    EXPECT_TRUE(model.HasValue("MODEL", tools.GetValue("MODEL" + std::to_string(i), "ID"))) << i;
}

TEST_F(Package, EveryIdOfTheModelFileResolves) {
  std::set<std::string> ids = AllIds();
  std::vector<std::string> parts = PartIds();
  ASSERT_GE(parts.size(), 10u);
  std::set<std::string> libraryUsed;
  int copies = 0;
  for (int i = 1; i <= static_cast<int>(parts.size()); ++i) {
    std::string s = PartSection(i);
    const std::string& id = parts[i - 1];
    ASSERT_FALSE(id.empty()) << s;
    EXPECT_GT(LibrarySection(LibraryIdOf(id)), 0) << id;
    libraryUsed.insert(LibraryIdOf(id));
    if (id.find('*') != std::string::npos) ++copies;
    std::string ref = model.GetValue(s, "REF");
    if (!ref.empty()) {
      EXPECT_GT(RefSection(ref), 0) << id << ": " << ref;
    }
    std::vector<std::string> deps = SplitBlanks(model.GetValue(s, "DEPENDENCY"));
    if (deps.empty()) {
      EXPECT_TRUE(ref.empty()) << id << " has no dependencies, so it has no reference shape";
      EXPECT_TRUE(model.GetValue(s, "MODELEXPLOSE1").empty()) << id << " has no dependencies, so no assembly path";
    } else {
      EXPECT_FALSE(ref.empty()) << id << " is placed by a click on its reference shape";
    }
    for (const std::string& d : deps) {
      EXPECT_TRUE(ids.count(d)) << id << " depends on unknown " << d;
      EXPECT_NE(d, id);
    }
  }
  EXPECT_GE(copies, 8);
  EXPECT_EQ(static_cast<int>(libraryUsed.size()), Count(library, "NUMMODEL")) << "every library part is used";

  // Components: members are parts or earlier components, each owned once.
  std::set<std::string> owned;
  std::set<std::string> knownComponents;
  bool nested = false;
  for (int i = 1; i <= Count(model, "COMPONENTNUM"); ++i) {
    std::string s = CompSection(i), id = model.GetValue(s, "ID");
    for (int n = 1; n <= model.GetValueI(s, "PARTNUM"); ++n) {
      std::string m = model.GetValue(s, "PART" + std::to_string(n));
      bool isPart = std::find(parts.begin(), parts.end(), m) != parts.end();
      EXPECT_TRUE(isPart || knownComponents.count(m)) << s << " names " << m;
      nested |= !isPart;
      EXPECT_TRUE(owned.insert(m).second) << m << " belongs to two components";
    }
    knownComponents.insert(id);
    std::string ref = model.GetValue(s, "REF");
    if (!ref.empty()) {
      EXPECT_GT(RefSection(ref), 0) << ref;
    }
    std::vector<std::string> deps = SplitBlanks(model.GetValue(s, "DEPENDENCY"));
    if (deps.empty()) {
      EXPECT_TRUE(ref.empty()) << id;
    }
    for (const std::string& d : deps) {
      EXPECT_TRUE(ids.count(d)) << id << " depends on unknown " << d;
      EXPECT_NE(d, id);
      EXPECT_FALSE(Contains(id, d)) << id << " depends on its own member " << d;
    }
  }
  EXPECT_TRUE(nested) << "a component with a sub-component";

  // Mate groups: two or more distinct members with the same dependencies.
  int groups = 0;
  for (int g = 1; model.FindKey("MATE" + std::to_string(g)) >= 0; ++g, ++groups) {
    std::vector<std::string> members = List(model, "MATE" + std::to_string(g), "MODLE");
    ASSERT_GE(members.size(), 2u) << g;
    std::set<std::string> first;
    for (size_t k = 0; k < members.size(); ++k) {
      auto it = std::find(parts.begin(), parts.end(), members[k]);
      ASSERT_NE(it, parts.end()) << members[k];
      std::vector<std::string> d = SplitBlanks(model.GetValue(PartSection(it - parts.begin() + 1), "DEPENDENCY"));
      std::set<std::string> deps(d.begin(), d.end());
      if (k == 0) first = deps;
      EXPECT_EQ(deps, first) << "MATE" << g << ": " << members[k];
    }
    EXPECT_EQ(std::set<std::string>(members.begin(), members.end()).size(), members.size());
  }
  EXPECT_GE(groups, 1);
}

TEST_F(Package, ToolUsesNameToolsAndWorkPositions) {
  std::map<std::string, int> positions;  // tool model id -> WORKPOSNUM
  for (int i = 1; i <= Count(tools, "MODELNUM"); ++i) {
    std::string s = "MODEL" + std::to_string(i);
    positions[qm::ToLowerAscii(tools.GetValue(s, "ID"))] = tools.GetValueI(s, "WORKPOSNUM");
    std::string file = qm::JoinPath(kRoot, "model/tool/" + tools.GetValue(s, "FILE"));
    EXPECT_FALSE(ReadStep(file).IsNull()) << file;
    for (int p = 1; p <= tools.GetValueI(s, "WORKPOSNUM"); ++p)
      EXPECT_FALSE(List(tools, s, "POS" + std::to_string(p) + "TRANS").empty()) << s << " position " << p;
  }
  std::map<std::string, int> toolPositions;  // tool id -> WORKPOSNUM of its model
  for (const char* kind : {"WRENCH", "ALLENKEY", "HAMMER"}) {
    int num = tools.GetValueI("GENERAL", std::string(kind) + "NUM");
    EXPECT_GE(num, 1) << kind;
    for (int i = 1; i <= num; ++i) {
      std::string s = kind + std::to_string(i);
      auto it = positions.find(qm::ToLowerAscii(tools.GetValue(s, "MODELID")));
      ASSERT_NE(it, positions.end()) << s;
      toolPositions[qm::ToLowerAscii(tools.GetValue(s, "ID"))] = it->second;
    }
  }
  std::set<std::string> usedTools;
  std::set<std::pair<std::string, int>> usedPositions;
  for (int i = 1; i <= Count(model, "NUMMODEL"); ++i) {
    for (const std::string& use : SplitBlanks(model.GetValue(PartSection(i), "TOOL"))) {
      int position = 0;
      std::string tool = qm::ToLowerAscii(ToolIdOf(use, position));
      auto it = toolPositions.find(tool);
      ASSERT_NE(it, toolPositions.end()) << use;
      EXPECT_GE(position, 1) << use;
      EXPECT_LE(position, it->second) << use;
      usedTools.insert(tool);
      usedPositions.insert({tool, position});
    }
  }
  EXPECT_EQ(usedTools.size(), toolPositions.size()) << "every hand tool is needed by some part";
  EXPECT_GE(usedPositions.size(), usedTools.size() + 1) << "some tool is used at two work positions";
}

TEST_F(Package, ViewsAreCamerasAndEveryViewIdNamesOne) {
  int num = Count(views, "NUMVIEW");
  ASSERT_GE(num, 4);
  std::set<std::string> names, ids;
  for (int i = 1; i <= num; ++i) {
    std::string s = "VIEW" + std::to_string(i);
    EXPECT_TRUE(ids.insert(qm::ToLowerAscii(views.GetValue(s, "ID"))).second) << s;
    names.insert(qm::ToLowerAscii(views.GetValue(s, "NAME")));
    std::vector<double> d = Numbers(views.GetValue(s, "DATA"));
    ASSERT_EQ(d.size(), 14u) << s;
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
  EXPECT_EQ(names.size(), static_cast<size_t>(num));

  auto check = [&](const std::string& where, const std::string& viewId) {
    if (!viewId.empty()) {
      EXPECT_TRUE(names.count(qm::ToLowerAscii(viewId))) << where << ": " << viewId;
    }
  };
  for (int i = 1; i <= Count(model, "NUMMODEL"); ++i) check(PartSection(i), model.GetValue(PartSection(i), "VIEWID"));
  for (int i = 1; i <= Count(model, "COMPONENTNUM"); ++i)
    check(CompSection(i), model.GetValue(CompSection(i), "VIEWID"));
  for (const std::string& f : ProcedureFiles()) {
    CIniFile step(f);
    ASSERT_TRUE(step.ReadFile());
    for (int s = 1; s <= step.GetValueI("GENERAL", "STEPNUM"); ++s)
      check(f, step.GetValue("STEP" + std::to_string(s), "VIEWID"));
  }
}

TEST_F(Package, ProceduresNameObjectsConsistently) {
  std::vector<std::string> files = ProcedureFiles();
  ASSERT_GE(files.size(), 2u);
  EXPECT_FALSE(qm::PathExists(qm::JoinPath(pkg, "step.ini"))) << "procedure 1 comes from step1.ini";
  std::set<std::string> ids = AllIds();
  std::set<std::string> components;
  for (const std::string& c : ComponentIds()) components.insert(c);
  for (const std::string& f : files) {
    CIniFile step(f);
    ASSERT_TRUE(step.ReadFile());
    int frames = step.GetValueI("GENERAL", "FRAMENUM");
    EXPECT_GE(frames, 1);
    EXPECT_LE(frames, 100);
    int num = step.GetValueI("GENERAL", "STEPNUM");
    EXPECT_GE(num, 3) << f;
    std::vector<std::string> previous;
    for (int s = 1; s <= num; ++s) {
      std::string sec = "STEP" + std::to_string(s);
      std::vector<std::string> parts = SplitBlanks(step.GetValue(sec, "PARTS"));
      std::vector<std::string> show = SplitBlanks(step.GetValue(sec, "SHOW"));
      std::vector<std::string> hide = SplitBlanks(step.GetValue(sec, "HIDE"));
      EXPECT_FALSE(parts.empty() && show.empty()) << f << " " << sec;
      for (const auto* l : {&parts, &show, &hide})
        for (const std::string& id : *l) EXPECT_TRUE(ids.count(id)) << f << " " << sec << ": " << id;
      auto in = [](const std::vector<std::string>& l, const std::string& id) {
        return std::find(l.begin(), l.end(), id) != l.end();
      };
      for (const std::string& id : parts) {
        EXPECT_FALSE(in(show, id)) << sec << ": " << id;
        EXPECT_FALSE(in(hide, id)) << sec << ": " << id;
        if (components.count(id)) {
          for (const std::string& p : previous) EXPECT_FALSE(Contains(id, p)) << sec << ": " << id << " holds " << p;
        }
      }
      for (const std::string& id : hide) EXPECT_FALSE(in(show, id)) << sec << ": " << id;
      if (step.HasValue(sec, "FRAMENUM")) {
        EXPECT_GE(step.GetValueI(sec, "FRAMENUM"), 1);
        EXPECT_LE(step.GetValueI(sec, "FRAMENUM"), 100);
      }
      previous = parts;
    }
  }
}

TEST_F(Package, LanguageFilesHoldEveryText) {
  CIniFile list(qm::JoinPath(kRoot, "lang/lantool.ini"));
  ASSERT_TRUE(list.ReadFile());
  ASSERT_EQ(list.GetValueI("LANNUMS", "NUM"), 2);
  EXPECT_EQ(list.GetValueI("LANGIND", "NUM"), 2);
  CIniFile texts[2], modelTexts[2];
  for (int i = 0; i < 2; ++i) {
    std::string n = std::to_string(i + 1);
    texts[i].SetPath(qm::JoinPath(kRoot, "lang/lang_" + list.GetValue("LANNUMS", "ICON" + n) + ".ini"));
    ASSERT_TRUE(texts[i].ReadFile()) << texts[i].GetPath();
    std::string section = qm::ToUpperAscii(list.GetValue("LANNUMS", "NAME" + n));
    modelTexts[i].SetPath(qm::JoinPath(kRoot, "lang/" + list.GetValue(section, "FILENAME5")));
    ASSERT_TRUE(modelTexts[i].ReadFile()) << modelTexts[i].GetPath();
  }
  EXPECT_EQ(list.GetValue("CHINESE", "FILENAME5"), "lang_cn_model.ini");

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
  for (const Key& k : keys)
    for (const CIniFile& t : texts) {
      std::string text = t.GetValueNoMark(k.section, k.key);
      EXPECT_FALSE(text.empty()) << t.GetPath() << " [" << k.section << "] " << k.key;
      EXPECT_EQ(Conversions(text).size(), static_cast<size_t>(k.values)) << t.GetPath() << " " << k.key;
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

  // Model texts: title, library parts, components, procedures, tools.
  for (const CIniFile& t : modelTexts) {
    EXPECT_FALSE(t.GetValue("GENERAL", modelName).empty()) << t.GetPath();
    for (int i = 1; i <= Count(library, "NUMMODEL"); ++i) {
      EXPECT_FALSE(t.GetValue(modelName, "PART_NAME" + std::to_string(i)).empty()) << i;
      EXPECT_FALSE(t.GetValue(modelName, "PART_TIP" + std::to_string(i)).empty()) << i;
    }
    for (int i = 1; i <= Count(model, "COMPONENTNUM"); ++i) {
      EXPECT_FALSE(t.GetValue(modelName, "COMP_NAME" + std::to_string(i)).empty()) << i;
      EXPECT_FALSE(t.GetValue(modelName, "COMP_TIP" + std::to_string(i)).empty()) << i;
    }
    std::vector<std::string> files = ProcedureFiles();
    for (size_t n = 1; n <= files.size(); ++n) {
      CIniFile step(files[n - 1]);
      ASSERT_TRUE(step.ReadFile());
      std::string p = "STEP" + std::to_string(n) + "_";
      EXPECT_FALSE(t.GetValue(modelName, p + "NAME").empty()) << p;
      for (int s = 1; s <= step.GetValueI("GENERAL", "STEPNUM"); ++s)
        for (const char* k : {"NAME", "TIP", "DTIP"})
          EXPECT_FALSE(t.GetValue(modelName, p + k + std::to_string(s)).empty()) << p << k << s;
    }
    for (const char* kind : {"WRENCH", "ALLENKEY", "HAMMER"})
      for (int i = 1; i <= tools.GetValueI("GENERAL", std::string(kind) + "NUM"); ++i) {
        EXPECT_FALSE(t.GetValue(kind + std::to_string(i), "NAME").empty()) << kind << i;
        EXPECT_FALSE(t.GetValue(kind + std::to_string(i), "TIP").empty()) << kind << i;
      }
  }
}

// The parts sit where they go: placed by their MODELTRANS lists no two of
// them overlap, each touches another, each reference shape marks its part,
// and the assembly and exploded paths lead visibly away.
TEST_F(Package, PlacedPartsFitTogether) {
  BinTools_ShapeSet set;
  {
    std::ifstream in(qm::JoinPath(pkg, "model.bin"), std::ios::binary);
    set.Read(in);
  }
  auto shapeOf = [&](const std::string& id, const std::string& file) -> TopoDS_Shape {
    int n = model.GetValueI("MODEL", id);
    if (n >= 1 && n <= set.NbShapes()) return set.Shape(n);
    return ReadStep(qm::JoinPath(pkg, file));
  };
  struct Placed {
    std::string id;
    TopoDS_Shape shape;
    Bnd_Box box;
  };
  std::vector<Placed> placed;
  for (int i = 1; i <= Count(model, "NUMMODEL"); ++i) {
    std::string s = PartSection(i), id = model.GetValue(s, "ID");
    int lib = LibrarySection(LibraryIdOf(id));
    ASSERT_GT(lib, 0) << id;
    TopoDS_Shape shape = shapeOf(library.GetValue("MODEL" + std::to_string(lib), "ID"),
                                 library.GetValue("MODEL" + std::to_string(lib), "FILE"));
    ASSERT_FALSE(shape.IsNull()) << id;
    Placed p{id, BRepBuilderAPI_Transform(shape, Placement(List(model, s, "MODELTRANS")), true).Shape(), {}};
    BRepBndLib::Add(p.shape, p.box);
    std::string ref = model.GetValue(s, "REF");
    if (!ref.empty()) {
      TopoDS_Shape r = shapeOf(ref, "");
      ASSERT_FALSE(r.IsNull()) << ref;
      Bnd_Box refBox;
      BRepBndLib::Add(BRepBuilderAPI_Transform(r, Placement(List(model, s, "REFTRANS")), true).Shape(), refBox);
      EXPECT_FALSE(refBox.IsOut(p.box)) << id << ": its reference shape lies elsewhere";
    }
    std::vector<std::string> path = List(model, s, "MODELEXPLOSE");
    if (!path.empty()) {
      EXPECT_GE(PathTranslation(path, false).Magnitude(), 10.0) << id;
    }
    std::vector<std::string> exploded = List(model, s, "VIEWEXPLODE");
    if (!exploded.empty()) {
      EXPECT_GE(PathTranslation(exploded, true).Magnitude(), 10.0) << id;
    }
    placed.push_back(p);
  }
  int explodedParts = 0;
  for (int i = 1; i <= Count(model, "NUMMODEL"); ++i)
    explodedParts += !List(model, PartSection(i), "VIEWEXPLODE").empty();
  EXPECT_GE(explodedParts, static_cast<int>(placed.size()) - 1) << "all but the housing spread out";

  std::vector<bool> touches(placed.size(), false);
  for (size_t a = 0; a < placed.size(); ++a)
    for (size_t b = a + 1; b < placed.size(); ++b) {
      Bnd_Box grown = placed[a].box;
      grown.Enlarge(0.5);
      if (grown.IsOut(placed[b].box)) continue;
      touches[a] = touches[b] = true;
      BRepAlgoAPI_Common common(placed[a].shape, placed[b].shape);
      ASSERT_TRUE(common.IsDone()) << placed[a].id << " / " << placed[b].id;
      GProp_GProps props;
      BRepGProp::VolumeProperties(common.Shape(), props);
      EXPECT_LT(props.Mass(), 0.5) << placed[a].id << " and " << placed[b].id << " overlap";
    }
  for (size_t a = 0; a < placed.size(); ++a) EXPECT_TRUE(touches[a]) << placed[a].id << " floats free";

  // Each hand tool, held at its work position on the assembled part, reaches
  // the part and clears it and everything placed before it.
  std::map<std::string, std::string> toolModelOf;  // tool id -> its model's section
  for (const char* kind : {"WRENCH", "ALLENKEY", "HAMMER"})
    for (int i = 1; i <= tools.GetValueI("GENERAL", std::string(kind) + "NUM"); ++i) {
      std::string s = kind + std::to_string(i);
      for (int m = 1; m <= Count(tools, "MODELNUM"); ++m)
        if (qm::EqualsNoCase(tools.GetValue("MODEL" + std::to_string(m), "ID"), tools.GetValue(s, "MODELID")))
          toolModelOf[qm::ToLowerAscii(tools.GetValue(s, "ID"))] = "MODEL" + std::to_string(m);
      toolModelOf[qm::ToLowerAscii(tools.GetValue(s, "ID")) + "#transform"] = s;
    }
  auto overlap = [](const TopoDS_Shape& a, const TopoDS_Shape& b) {
    BRepAlgoAPI_Common common(a, b);
    GProp_GProps props;
    BRepGProp::VolumeProperties(common.Shape(), props);
    return props.Mass();
  };
  int toolChecks = 0;
  for (int i = 1; i <= Count(model, "NUMMODEL"); ++i) {
    std::string s = PartSection(i);
    std::vector<std::string> uses = SplitBlanks(model.GetValue(s, "TOOL"));
    if (uses.empty()) continue;
    const Placed& part = placed[i - 1];
    std::set<std::string> before = PlacedBefore(part.id);
    int lib = LibrarySection(LibraryIdOf(part.id));
    gp_Trsf toolTrans = Placement(List(library, "MODEL" + std::to_string(lib), "TOOLTRANS"));
    for (const std::string& use : uses) {
      int position = 0;
      std::string tool = qm::ToLowerAscii(ToolIdOf(use, position));
      ASSERT_TRUE(toolModelOf.count(tool)) << use;
      std::string ms = toolModelOf[tool];
      TopoDS_Shape shape = shapeOf(tools.GetValue(ms, "ID"), "");
      ASSERT_FALSE(shape.IsNull()) << ms;
      gp_Trsf held = Placement(List(tools, toolModelOf[tool + "#transform"], "TRANSFORM")) *
                     Placement(List(tools, ms, "POS" + std::to_string(position) + "TRANS"));
      gp_Trsf where = Placement(List(model, s, "MODELTRANS")) * toolTrans * held;
      TopoDS_Shape t = BRepBuilderAPI_Transform(shape, where, true).Shape();
      Bnd_Box box;
      BRepBndLib::Add(t, box);
      box.Enlarge(0.5);
      EXPECT_FALSE(box.IsOut(part.box)) << use << " does not reach " << part.id;
      for (const Placed& other : placed) {
        if (other.id != part.id && !before.count(other.id)) continue;
        if (box.IsOut(other.box)) continue;
        EXPECT_LT(overlap(t, other.shape), 0.5) << use << " on " << part.id << " runs into " << other.id;
      }
      ++toolChecks;
    }
  }
  EXPECT_GT(toolChecks, 0);

  // At the far end of its assembly path an object stands clear of what is
  // placed before it (a component moves with all its parts).
  auto clearAtStart = [&](const std::string& id, const std::vector<const Placed*>& moving, const gp_Trsf& end) {
    std::set<std::string> before = PlacedBefore(id);
    for (const Placed* m : moving) {
      TopoDS_Shape far = BRepBuilderAPI_Transform(m->shape, end, true).Shape();
      Bnd_Box farBox;
      BRepBndLib::Add(far, farBox);
      for (const Placed& other : placed) {
        if (!before.count(other.id) || farBox.IsOut(other.box)) continue;
        bool movesAlong = false;
        for (const Placed* n : moving) movesAlong |= n->id == other.id;
        if (movesAlong) continue;
        EXPECT_LT(overlap(far, other.shape), 0.5) << id << " starts inside " << other.id;
      }
    }
  };
  for (int i = 1; i <= Count(model, "NUMMODEL"); ++i) {
    std::vector<std::string> path = List(model, PartSection(i), "MODELEXPLOSE");
    if (!path.empty()) clearAtStart(placed[i - 1].id, {&placed[i - 1]}, PathEnd(path));
  }
  for (int i = 1; i <= Count(model, "COMPONENTNUM"); ++i) {
    std::string s = CompSection(i), id = model.GetValue(s, "ID");
    std::vector<std::string> path = List(model, s, "MODELEXPLOSE");
    if (path.empty()) continue;
    EXPECT_GE(PathTranslation(path, false).Magnitude(), 10.0) << id;
    std::vector<const Placed*> moving;
    for (const Placed& p : placed)
      if (Contains(id, p.id)) moving.push_back(&p);
    EXPECT_FALSE(moving.empty()) << id;
    clearAtStart(id, moving, PathEnd(path));
  }

  // Component reference shapes (model coordinates) mark their members.
  for (int i = 1; i <= Count(model, "COMPONENTNUM"); ++i) {
    std::string s = CompSection(i), ref = model.GetValue(s, "REF");
    if (ref.empty()) continue;
    Bnd_Box refBox;
    BRepBndLib::Add(shapeOf(ref, ""), refBox);
    bool marks = false;
    for (const Placed& p : placed)
      if (Contains(model.GetValue(s, "ID"), p.id) && !refBox.IsOut(p.box)) marks = true;
    EXPECT_TRUE(marks) << s;
  }
}

}  // namespace

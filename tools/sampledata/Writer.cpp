/*
 * Turns the definitions of one model and its hand tools into a complete data root: shapes, ini
 * files, language files and the XML model list. WriteDataRoot builds both definitions once and
 * passes them to one writer after another. Two orders matter: WriteShapeSet must precede
 * WriteModelFile, which stores the shape numbers it returns, and WriteLanguages must precede
 * WriteGeneral, which reads the model-text files back and extends them. Lists become sections and
 * keys numbered from 1, so several files refer to one another by position. A failed write throws
 * and ends the run.
 */
#include "tools/sampledata/Writer.h"

#include <BRepBuilderAPI_Transform.hxx>
#include <BinTools_ShapeSet.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Writer.hxx>
#include <gp_Vec.hxx>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "tools/sampledata/Product.h"

namespace sample {

namespace {

namespace fs = std::filesystem;

const std::string& In(const Text& t, bool chinese) { return chinese ? t.cn : t.en; }

// Two ids a and b give "a b"; an empty list gives an empty string. Nothing is quoted, so an id
// that held a blank would read as two.
std::string Join(const std::vector<std::string>& ids) {
  std::string out;
  for (const std::string& id : ids) {
    if (!out.empty()) out += ' ';
    out += id;
  }
  return out;
}

std::string RgbText(const Rgb& c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// Keeps six significant digits and drops trailing zeros: 1234.5678 becomes 1234.57. The longest
// number, such as -1.23457e-308, takes 13 characters, so the buffer cannot cut one short.
std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

void Save(CIniFile& ini, const std::string& path) {
  qm::MakeDirectories(fs::path(path).parent_path().string());
  ini.SetPath(path);
  if (!ini.WriteFile()) throw std::runtime_error("cannot write " + path);
}

// Numbered keys "<prefix>1", "<prefix>2", ... with the values in order.
void SetList(CIniFile& ini, const std::string& section, const std::string& prefix,
             const std::vector<std::string>& values) {
  // Values a and b under prefix PART become PART1=a and PART2=b. An empty list writes no key, and
  // no count is stored here; callers add one where it is wanted, such as PARTNUM.
  for (size_t i = 0; i < values.size(); ++i) ini.SetValue(section, prefix + std::to_string(i + 1), values[i]);
}

// Packed forms left by an earlier publish would hide the regenerated text
// files from the readers, and step files of procedures that are gone would
// still be read; remove both.
void RemoveStale(const std::string& folder, const std::vector<std::string>& names) {
  for (const std::string& n : names) {
    // Given an error_code, the removal does not throw. A name that is not there is the usual case;
    // other failures are passed over too.
    std::error_code ec;
    fs::remove(fs::path(folder) / n, ec);
  }
}

void WriteStep(const TopoDS_Shape& shape, const std::string& path) {
  qm::MakeDirectories(fs::path(path).parent_path().string());
  STEPControl_Writer writer;
  // A global setting that the conversion reads, so it has to be made before Transfer. It follows
  // the writer's construction because that initialises the STEP parameters, of which this is one.
  Interface_Static::SetCVal("write.step.unit", "MM");
  if (writer.Transfer(shape, STEPControl_AsIs) != IFSelect_RetDone) throw std::runtime_error("cannot convert " + path);
  // Written under a temporary name in the same folder and renamed once complete, so a failed write
  // leaves an earlier file at the path as it was.
  std::string tmp = path + ".tmp";
  if (writer.Write(tmp.c_str()) != IFSelect_RetDone) throw std::runtime_error("cannot write " + path);
  fs::rename(tmp, path);
}

struct IndexEntry {
  std::string name;
  int number;
};

// model.bin: library parts, reference shapes and tool models in this order,
// each entry numbered as the shape set numbers it.
std::vector<IndexEntry> WriteShapeSet(const ModelDef& m, const ToolPackageDef& tools, const std::string& path) {
  BinTools_ShapeSet set;
  std::vector<IndexEntry> index;
  auto add = [&](const std::string& name, TopoDS_Shape shape) {
    if (shape.IsNull()) throw std::runtime_error("empty shape " + name);
    // The set keeps a shape's own location apart from its number: move the
    // geometry instead, so that shape n is the shape as built.
    if (!shape.Location().IsIdentity())
      shape =
          BRepBuilderAPI_Transform(shape.Located(TopLoc_Location()), shape.Location().Transformation(), true).Shape();
    // Add also enters the sub-shapes and numbers them before the shape itself. A plain box added
    // first gets 34, after its 8 vertices, 12 edges, 6 wires, 6 faces and 1 shell. The number must
    // therefore be taken from Add; it is not the entry's position in the index.
    index.push_back({name, set.Add(shape)});
  };
  for (const LibraryPartDef& p : m.library)
    if (!p.stepOnly) add(p.id, p.build());
  for (const RefDef& r : m.refs) add(r.id, r.build());
  for (const ToolModelDef& t : tools.models) add(t.id, t.build());

  std::string tmp = path + ".tmp";
  {
    // The inner block closes the stream before the rename, since some systems refuse to rename a
    // file that is open.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    set.Write(out);
    // Pushes buffered bytes out now, so that the test below also notices a full disk.
    out.flush();
    if (!out) throw std::runtime_error("cannot write " + path);
  }
  fs::rename(tmp, path);
  return index;
}

void WriteLibrary(const ModelDef& m, const std::string& pkg) {
  CIniFile ini;
  ini.SetValueI("GENERAL", "NUMMODEL", static_cast<int>(m.library.size()));
  ini.SetValueI("GENERAL", "NUMREF", static_cast<int>(m.refs.size()));
  for (size_t i = 0; i < m.library.size(); ++i) {
    const LibraryPartDef& p = m.library[i];
    std::string s = "MODEL" + std::to_string(i + 1);
    ini.SetValue(s, "FILE", p.file);
    ini.SetValue(s, "ID", p.id);
    ini.SetValue(s, "COLOR", RgbText(p.color));
    ini.SetValueI(s, "MAT", p.material);
    SetList(ini, s, "TOOLTRANS", p.toolTrans);
  }
  for (size_t i = 0; i < m.refs.size(); ++i) {
    std::string s = "REF" + std::to_string(i + 1);
    ini.SetValue(s, "ID", m.refs[i].id);
    ini.SetValue(s, "FILE", m.refs[i].file);
  }
  Save(ini, pkg + "/library.ini");
}

// The numbered MODEL sections here are the placed parts, while those of library.ini are library
// parts. Optional values are left out when empty, so an absent key means that the definition gave
// none.
void WriteModelFile(const ModelDef& m, const std::vector<IndexEntry>& index, const std::string& pkg) {
  CIniFile ini;
  ini.SetValueI("GENERAL", "NUMMODEL", static_cast<int>(m.parts.size()));
  ini.SetValueI("GENERAL", "COMPONENTNUM", static_cast<int>(m.components.size()));
  for (size_t i = 0; i < m.parts.size(); ++i) {
    const PartDef& p = m.parts[i];
    std::string s = "MODEL" + std::to_string(i + 1);
    ini.SetValue(s, "ID", p.id);
    if (!p.ref.empty()) ini.SetValue(s, "REF", p.ref);
    if (!p.color.empty()) ini.SetValue(s, "COLOR", p.color);
    if (!p.viewId.empty()) ini.SetValue(s, "VIEWID", p.viewId);
    SetList(ini, s, "MODELEXPLOSE", p.assemblyPath);
    SetList(ini, s, "MODELTRANS", p.modelTrans);
    SetList(ini, s, "REFTRANS", p.refTrans);
    SetList(ini, s, "VIEWEXPLODE", p.explodePath);
    if (!p.tool.empty()) ini.SetValue(s, "TOOL", p.tool);
    if (!p.dependencies.empty()) ini.SetValue(s, "DEPENDENCY", Join(p.dependencies));
  }
  for (size_t i = 0; i < m.components.size(); ++i) {
    const ComponentDef& c = m.components[i];
    std::string s = "COMP" + std::to_string(i + 1);
    ini.SetValue(s, "ID", c.id);
    ini.SetValueI(s, "PARTNUM", static_cast<int>(c.members.size()));
    SetList(ini, s, "PART", c.members);
    if (!c.ref.empty()) ini.SetValue(s, "REF", c.ref);
    if (!c.viewId.empty()) ini.SetValue(s, "VIEWID", c.viewId);
    SetList(ini, s, "MODELEXPLOSE", c.assemblyPath);
    if (!c.dependencies.empty()) ini.SetValue(s, "DEPENDENCY", Join(c.dependencies));
  }
  // GENERAL holds no count of these groups. An empty group writes no key, so with group 2 of 3
  // empty only MATE1 and MATE3 appear.
  for (size_t g = 0; g < m.mates.size(); ++g) SetList(ini, "MATE" + std::to_string(g + 1), "MODLE", m.mates[g]);
  // Section MODEL without a number maps each shape id to its number in model.bin. Library parts,
  // reference shapes and tool models share it, so their ids must differ across all three lists.
  for (const IndexEntry& e : index) ini.SetValueI("MODEL", e.name, e.number);
  Save(ini, pkg + "/model.ini");
}

// The twist of a view: the angle about the view-plane normal from the
// reference up direction (world Z projected onto the view plane; world Y,
// then X, when looking along it) to the wanted up direction, in [0, 2 pi).
double TwistFor(const ViewDef& v) {
  gp_Vec n(v.normal[0], v.normal[1], v.normal[2]);
  n.Normalize();
  gp_Vec ref;
  // An axis parallel to the normal gives a cross product of no length and is passed over. For
  // normal Z, the axis Z drops out, Y crossed with Z gives X, and the reference becomes Z crossed
  // with X, which is Y.
  for (const gp_Vec& axis : {gp_Vec(0, 0, 1), gp_Vec(0, 1, 0), gp_Vec(1, 0, 0)}) {
    gp_Vec x = axis.Crossed(n);
    if (x.Magnitude() > 1e-9) {
      ref = n.Crossed(x.Normalized()).Normalized();
      break;
    }
  }
  gp_Vec up(v.up[0], v.up[1], v.up[2]);
  // The wanted up direction need not be exactly perpendicular to the normal, but it must not be
  // parallel to it: nothing would be left to normalise, and Normalized throws on a zero vector.
  up = (up - n * up.Dot(n)).Normalized();  // onto the view plane
  // The cross product measured along the normal gives the sine with its sign, the dot product the
  // cosine. With normal Z, reference Y and up X they are -1 and 0, so the angle is -pi/2, which
  // the next step turns into 3 pi/2, about 4.712.
  double a = std::atan2(ref.Crossed(up).Dot(n), ref.Dot(up));
  const double twoPi = 2 * 3.14159265358979323846;
  if (a < 0) a += twoPi;
  // Rounding can leave a tiny negative angle, which the line above makes almost a full turn.
  // Taking that as 0 keeps 6.28319 out of the file for an untwisted view.
  return a >= twoPi - 1e-9 ? 0.0 : a;
}

// DATA packs a view into one string whose numbers carry no labels, so their order is the format:
// at, normal, twist, window, then the point that lies at the distance along the normal.
void WriteViews(const ModelDef& m, const std::string& pkg) {
  CIniFile ini;
  ini.SetValueI("GENERAL", "NUMVIEW", static_cast<int>(m.views.size()));
  for (size_t i = 0; i < m.views.size(); ++i) {
    const ViewDef& v = m.views[i];
    std::string s = "VIEW" + std::to_string(i + 1);
    std::string data;
    auto put = [&](double x) {
      if (!data.empty()) data += ' ';
      data += Num(x);
    };
    for (double x : v.at) put(x);
    for (double x : v.normal) put(x);
    put(TwistFor(v));
    for (double x : v.window) put(x);
    // The normal is used as given, whereas TwistFor normalises its copy, so distance is a true
    // length only with a unit normal: at 0 0 0, normal 0 0 1 and distance 500 give 0 0 500.
    for (int k = 0; k < 3; ++k) put(v.at[k] + v.distance * v.normal[k]);
    ini.SetValue(s, "NAME", v.name);
    ini.SetValue(s, "ID", v.id);
    ini.SetValue(s, "DATA", data);
  }
  Save(ini, pkg + "/viewstate.ini");
}

void WriteProcedures(const ModelDef& m, const std::string& pkg) {
  for (size_t n = 0; n < m.procedures.size(); ++n) {
    const ProcedureDef& proc = m.procedures[n];
    CIniFile ini;
    ini.SetValueI("GENERAL", "STEPNUM", static_cast<int>(proc.steps.size()));
    ini.SetValueI("GENERAL", "FRAMENUM", proc.frames);
    for (size_t k = 0; k < proc.steps.size(); ++k) {
      const StepDef& st = proc.steps[k];
      std::string s = "STEP" + std::to_string(k + 1);
      // With 0 or less the step gets no FRAMENUM of its own, and the one in GENERAL is the only
      // frame count the file gives.
      if (st.frames > 0) ini.SetValueI(s, "FRAMENUM", st.frames);
      if (!st.parts.empty()) ini.SetValue(s, "PARTS", Join(st.parts));
      if (!st.show.empty()) ini.SetValue(s, "SHOW", Join(st.show));
      if (!st.hide.empty()) ini.SetValue(s, "HIDE", Join(st.hide));
      if (!st.viewId.empty()) ini.SetValue(s, "VIEWID", st.viewId);
    }
    Save(ini, pkg + "/step" + std::to_string(n + 1) + ".ini");
  }
}

void WriteToolPackage(const ToolPackageDef& t, const std::string& folder) {
  CIniFile ini;
  ini.SetValueI("GENERAL", "MODELNUM", static_cast<int>(t.models.size()));
  int counts[3] = {0, 0, 0};
  const char* kinds[3] = {"WRENCH", "ALLENKEY", "HAMMER"};
  // A tool of an unknown kind is not counted here; the second pass over the tools throws for it,
  // before tool.ini is saved.
  for (const ToolDef& tool : t.tools)
    for (int k = 0; k < 3; ++k)
      if (tool.section == kinds[k]) ++counts[k];
  ini.SetValueI("GENERAL", "WRENCHNUM", counts[0]);
  ini.SetValueI("GENERAL", "ALLENKEYNUM", counts[1]);
  ini.SetValueI("GENERAL", "HAMMERNUM", counts[2]);
  for (size_t i = 0; i < t.models.size(); ++i) {
    const ToolModelDef& tm = t.models[i];
    std::string s = "MODEL" + std::to_string(i + 1);
    ini.SetValue(s, "FILE", tm.file);
    ini.SetValue(s, "ID", tm.id);
    ini.SetValue(s, "COLOR", RgbText(tm.color));
    ini.SetValueI(s, "MAT", tm.material);
    ini.SetValueI(s, "WORKPOSNUM", static_cast<int>(tm.workPositions.size()));
    // The position number stands inside the key and the entry number at its end: the third value
    // of position 2 becomes POS2TRANS3.
    for (size_t p = 0; p < tm.workPositions.size(); ++p)
      SetList(ini, s, "POS" + std::to_string(p + 1) + "TRANS", tm.workPositions[p]);
    WriteStep(tm.build(), folder + "/" + tm.file);
  }
  int seen[3] = {0, 0, 0};
  for (const ToolDef& tool : t.tools) {
    int k = 0;
    while (k < 3 && tool.section != kinds[k]) ++k;
    if (k == 3) throw std::runtime_error("unknown tool kind " + tool.section);
    // Each kind counts on its own: tools of kind WRENCH, HAMMER, WRENCH become WRENCH1, HAMMER1,
    // WRENCH2. ToolSections repeats this numbering for the text files, so the two must be changed
    // together.
    std::string s = tool.section + std::to_string(++seen[k]);
    ini.SetValue(s, "ID", tool.id);
    ini.SetValue(s, "MODELID", tool.modelId);
    SetList(ini, s, "TRANSFORM", tool.transforms);
  }
  Save(ini, folder + "/tool.ini");
}

// Section name of every tool in the tool file: "WRENCH1", "ALLENKEY1", ...
std::vector<std::string> ToolSections(const ToolPackageDef& t) {
  std::vector<std::string> out;
  std::vector<std::pair<std::string, int>> seen;
  for (const ToolDef& tool : t.tools) {
    int n = 1;
    // Binding by reference lets ++count update the stored entry. The first tool of a kind finds no
    // entry and keeps n at 1, the second gets 2, so n is 1 exactly when the kind is new.
    for (auto& [kind, count] : seen)
      if (kind == tool.section) n = ++count;
    if (n == 1) seen.push_back({tool.section, 1});
    out.push_back(tool.section + std::to_string(n));
  }
  return out;
}

void WriteModelTexts(const ModelDef& m, const ToolPackageDef& t, bool chinese, const std::string& path) {
  CIniFile ini;
  ini.SetValue("GENERAL", m.name, In(m.title, chinese));
  const std::string& s = m.name;
  for (size_t i = 0; i < m.library.size(); ++i) {
    ini.SetValue(s, "PART_NAME" + std::to_string(i + 1), In(m.library[i].name, chinese));
    ini.SetValue(s, "PART_TIP" + std::to_string(i + 1), In(m.library[i].tip, chinese));
  }
  for (size_t i = 0; i < m.components.size(); ++i) {
    ini.SetValue(s, "COMP_NAME" + std::to_string(i + 1), In(m.components[i].name, chinese));
    ini.SetValue(s, "COMP_TIP" + std::to_string(i + 1), In(m.components[i].tip, chinese));
  }
  for (size_t n = 0; n < m.procedures.size(); ++n) {
    // For procedure 1, STEP1_NAME is the name of the procedure itself, while STEP1_NAME2,
    // STEP1_TIP2 and STEP1_DTIP2 belong to its second step.
    std::string p = "STEP" + std::to_string(n + 1) + "_";
    ini.SetValue(s, p + "NAME", In(m.procedures[n].name, chinese));
    for (size_t k = 0; k < m.procedures[n].steps.size(); ++k) {
      const StepDef& st = m.procedures[n].steps[k];
      std::string num = std::to_string(k + 1);
      ini.SetValue(s, p + "NAME" + num, In(st.name, chinese));
      ini.SetValue(s, p + "TIP" + num, In(st.tip, chinese));
      ini.SetValue(s, p + "DTIP" + num, In(st.disassemblyTip, chinese));
    }
  }
  std::vector<std::string> sections = ToolSections(t);
  for (size_t i = 0; i < t.tools.size(); ++i) {
    ini.SetValue(sections[i], "NAME", In(t.tools[i].name, chinese));
    ini.SetValue(sections[i], "TIP", In(t.tools[i].tip, chinese));
  }
  Save(ini, path);
}

void WriteLanguages(const ModelDef& m, const ToolPackageDef& t, const std::string& root) {
  const std::string lang = root + "/lang";
  struct Language {
    const char* name;
    const char* code;
    const char* modelFile;
    bool chinese;
  };
  const Language languages[] = {{"Chinese", "cn", "lang_cn_model.ini", true},
                                {"English", "en", "lang_en_model.ini", false}};
  CIniFile list;
  list.SetValueI("LANNUMS", "NUM", 2);
  for (int i = 0; i < 2; ++i) {
    list.SetValue("LANNUMS", "NAME" + std::to_string(i + 1), languages[i].name);
    list.SetValue("LANNUMS", "ICON" + std::to_string(i + 1), languages[i].code);
  }
  list.SetValueI("LANGIND", "NUM", 2);
  list.SetValueI("LANGIND", "LAN1", 0);
  list.SetValueI("LANGIND", "LAN2", 1);
  for (const Language& l : languages)
    for (int key = 5; key <= 9; ++key)  // one model-text file for every edition
      list.SetValue(qm::ToUpperAscii(l.name), "FILENAME" + std::to_string(key), l.modelFile);
  Save(list, lang + "/lantool.ini");

  // Fetched once ahead of the loop, so both languages are written from the same rows in the same
  // order.
  const std::vector<InterfaceText> texts = InterfaceTexts();
  for (const Language& l : languages) {
    CIniFile ini;
    for (const InterfaceText& e : texts) ini.SetValue(e.section, e.key, In(e.text, l.chinese));
    Save(ini, lang + "/lang_" + l.code + ".ini");
    // The exam texts of the classroom server's papers.
    CIniFile server;
    server.SetValue("CExamLibDlg", "TRUE", l.chinese ? "对" : "True");
    server.SetValue("CExamLibDlg", "FALSE", l.chinese ? "错" : "False");
    Save(server, lang + "/lang_" + l.code + "_server.ini");
    WriteModelTexts(m, t, l.chinese, lang + "/" + l.modelFile);
  }
}

// Title keys of the model list's folders.
constexpr const char* kTrainingFolderKey = "FOLDER_TRAINING";
// Used both as a name attribute in the model list and as the key of the folder's title in the
// model-text files; sharing the constant keeps the two equal.
constexpr const char* kPumpsFolderKey = "FOLDER_PUMPS";

void WriteGeneral(const ModelDef& m, const std::string& root) {
  CIniFile ini;
  ini.SetValue("GENERAL", "PRODUCTFOLDERNAME", kProductFolder);
  ini.SetValueI("GENERAL", "OEM", 0);
  Save(ini, root + "/general.ini");

  // Model list of the product, as the model chooser shows it: the gear pump
  // at the top level, and again in a folder of training models holding a
  // folder of pumps. Each entry's folder is the top-level entry's "pdir" and
  // "dir" followed by the "dir" of every entry below it, under <root>/model;
  // the folders use ".", so both entries lead to the same package. The
  // nested entry is written over several lines.
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- models of the assembly product -->\n<models>\n";
  // Values go in without escaping, and the model's name doubles as the element name. It must
  // therefore be a valid XML name, and the folder must hold no quote, ampersand or less-than sign.
  xml += "  <" + m.name + " name=\"" + m.name + "\" dir=\"" + m.folder + "\" img=\"0\" pdir=\".\"/>\n";
  xml += "  <training name=\"" + std::string(kTrainingFolderKey) + "\" pdir=\".\" dir=\".\">\n";
  xml += "    <pumps name=\"" + std::string(kPumpsFolderKey) + "\" dir=\".\">\n";
  xml += "      <" + m.name + "\n          name=\"" + m.name + "\" img=\"0\"\n          dir=\"" + m.folder + "\"/>\n";
  xml += "    </pumps>\n  </training>\n</models>\n";
  std::string path = root + "/model/" + kProductFolder + ".xml";
  if (!qm::WriteWholeFileAtomic(path, xml)) throw std::runtime_error("cannot write " + path);

  // The folders' titles beside the model's in section GENERAL of each
  // model-text file.
  for (const char* file : {"lang_cn_model.ini", "lang_en_model.ini"}) {
    const bool chinese = std::string(file) == "lang_cn_model.ini";
    // Loads what WriteLanguages saved and adds to it; saving an object that started empty would
    // leave the two folder titles and lose all other texts.
    CIniFile texts(root + "/lang/" + file);
    if (!texts.ReadFile()) throw std::runtime_error(std::string("cannot read ") + file);
    texts.SetValue("GENERAL", kTrainingFolderKey, chinese ? "实训模型" : "Training models");
    texts.SetValue("GENERAL", kPumpsFolderKey, chinese ? "泵" : "Pumps");
    Save(texts, texts.GetPath());
  }

  // The about window's texts of each language ("lang_<code>_dll.ini"): the
  // words before the support address.
  for (const char* code : {"cn", "en"}) {
    CIniFile about;
    about.SetValue("ABOUTDLG", "IDC_STATIC_SUPPORT", std::string(code) == "cn" ? "技术支持：" : "Technical support:");
    Save(about, root + "/lang/lang_" + code + "_dll.ini");
  }
}

}  // namespace

// Nothing is rolled back: an exception leaves the files written so far in place, beside older ones
// that their writers had not reached yet.
void WriteDataRoot(const std::string& root) {
  const ModelDef model = GearPumpModel();
  const ToolPackageDef tools = HandTools();
  const std::string pkg = root + "/model/" + model.folder;
  const std::string toolFolder = root + "/model/tool";
  if (!qm::MakeDirectories(pkg) || !qm::MakeDirectories(toolFolder) || !qm::MakeDirectories(root + "/lang"))
    throw std::runtime_error("cannot create the folders under " + root);

  std::vector<std::string> stale = {"model.dat", "library.dat", "viewstate.dat", "step.ini", "step.dat"};
  // Text step files of present procedures stay, as WriteProcedures overwrites them. With 2
  // procedures, step3.ini to step49.ini are listed for removal, but the packed files from
  // step1.dat to step49.dat all are.
  for (int n = 1; n <= 49; ++n) {
    stale.push_back("step" + std::to_string(n) + ".dat");
    if (n > static_cast<int>(model.procedures.size())) stale.push_back("step" + std::to_string(n) + ".ini");
  }
  RemoveStale(pkg, stale);
  RemoveStale(toolFolder, {"tool.dat"});

  std::vector<IndexEntry> index = WriteShapeSet(model, tools, pkg + "/model.bin");
  for (const LibraryPartDef& p : model.library)
    if (p.stepOnly) WriteStep(p.build(), pkg + "/" + p.file);
  WriteLibrary(model, pkg);
  WriteModelFile(model, index, pkg);
  WriteViews(model, pkg);
  WriteProcedures(model, pkg);
  WriteToolPackage(tools, toolFolder);
  WriteLanguages(model, tools, root);
  WriteGeneral(model, root);
}

}  // namespace sample

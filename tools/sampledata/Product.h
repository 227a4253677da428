#pragma once
// The sample data root as tables: one model package (parts, components,
// mates, views, procedures and their texts), the shared tool package and the
// interface texts. Writer.cpp turns these tables into the package files.
#include <TopoDS_Shape.hxx>

#include <functional>
#include <string>
#include <vector>

namespace sample {

// A text in both shipped languages.
struct Text {
  std::string en;
  std::string cn;
};

using ShapeBuilder = std::function<TopoDS_Shape()>;

struct Rgb {
  int r, g, b;
};

// One library part (section "MODEL%d" of library.ini). Its shape goes into
// model.bin under its ID unless stepOnly is set: then it is shipped as the
// STEP file FILE and has no shape index entry.
struct LibraryPartDef {
  std::string id;
  Text name;
  Text tip;  // "$" marks a line break
  std::string file;
  Rgb color;
  int material;
  std::vector<std::string> toolTrans;
  ShapeBuilder build;
  bool stepOnly = false;
};

// One reference shape (section "REF%d" of library.ini), always in model.bin.
struct RefDef {
  std::string id;
  std::string file;
  ShapeBuilder build;
};

// One part of the model (section "MODEL%d" of model.ini). The tables name
// only the fields a part needs; the others start empty.
struct PartDef {
  std::string id;  // library part ID, optionally "*" and a copy suffix
  std::string ref{};
  std::string viewId{};
  std::vector<std::string> modelTrans{};
  std::vector<std::string> refTrans{};
  std::vector<std::string> assemblyPath{};  // "MODELEXPLOSE%d"
  std::vector<std::string> explodePath{};   // "VIEWEXPLODE%d"
  std::string tool{};                       // "TOOL"
  std::vector<std::string> dependencies{};
  std::string color{};  // overrides the library colour when not empty
};

// One component (section "COMP%d" of model.ini).
struct ComponentDef {
  std::string id;
  Text name;
  Text tip;
  std::vector<std::string> members;  // parts and sub-components
  std::string ref;
  std::string viewId;
  std::vector<std::string> assemblyPath;
  std::vector<std::string> dependencies;
};

// A stored camera (section "VIEW%d" of viewstate.ini).
struct ViewDef {
  std::string name;  // what VIEWID keys refer to
  std::string id;
  double at[3];
  double normal[3];  // from the reference point towards the eye
  double distance;   // eye = at + distance * normal
  double up[3];      // wanted screen-up direction; written as the twist
  double window[4];  // umin, vmin, umax, vmax
};

struct StepDef {
  Text name;
  Text tip;
  Text disassemblyTip;
  std::vector<std::string> parts;
  std::vector<std::string> show;
  std::vector<std::string> hide;
  std::string viewId;
  int frames;  // 0: the procedure's value
};

struct ProcedureDef {
  Text name;
  int frames;
  std::vector<StepDef> steps;
};

// One entry of a picture catalogue of the library bar ("ENT%d" of
// pictures/<model folder>/<kind folder>/model.ini): a library part or a
// component, the name of its picture files and its picture id (unique over
// all catalogues of the model).
struct PictureDef {
  std::string id;
  std::string pictureName;
  int pictureId;
};

struct PictureCatalogueDef {
  std::string kindFolder;  // "parts", "connections" or "components"
  std::vector<PictureDef> entries;
};

struct ModelDef {
  std::string name;    // model name: key of its title, section of its texts
  std::string folder;  // folder under <root>/model
  Text title;
  std::vector<LibraryPartDef> library;
  std::vector<RefDef> refs;
  std::vector<PartDef> parts;
  std::vector<ComponentDef> components;
  std::vector<std::vector<std::string>> mates;
  std::vector<ViewDef> views;
  std::vector<ProcedureDef> procedures;  // written as step1.ini, step2.ini, ...
  std::vector<PictureCatalogueDef> pictures;
};

// The shared tool package (model/tool/tool.ini).
struct ToolModelDef {
  std::string id;
  std::string file;
  Rgb color;
  int material;
  std::vector<std::vector<std::string>> workPositions;  // "POS%dTRANS%d"
  ShapeBuilder build;
};

struct ToolDef {
  std::string section;  // "WRENCH", "ALLENKEY" or "HAMMER"
  std::string id;
  std::string modelId;
  Text name;
  Text tip;
  std::vector<std::string> transforms;  // "TRANSFORM%d"
};

struct ToolPackageDef {
  std::vector<ToolModelDef> models;
  std::vector<ToolDef> tools;
  // The tool bars of the library bar (pic/toolbar.ini): tool ids of each
  // bar. A tool's bitmaps are named after its tool model; the bars'
  // captions are interface texts ("TOOLBAR", "TOOLBAR%d").
  std::vector<std::vector<std::string>> toolBars;
};

// Interface texts: section, key, text.
struct InterfaceText {
  std::string section;
  std::string key;
  Text text;
};

// The texts of one part of the program, kept in a file of its own under
// texts/; each such file registers its group with a static object of this
// type.
struct InterfaceTextGroup {
  explicit InterfaceTextGroup(std::vector<InterfaceText> (*texts)());
};

ModelDef GearPumpModel();
ToolPackageDef HandTools();
// Every interface text: those of Texts.cpp, then the registered groups in
// the order of their names' sections; a key given twice is an error.
std::vector<InterfaceText> InterfaceTexts();

// Product folder named by general.ini; the model list is model/<it>.xml.
constexpr const char* kProductFolder = "assembly";

}  // namespace sample

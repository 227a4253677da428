#include "tools/sampledata/Pictures.h"

#include <gp_Ax1.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <stdexcept>

#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "tools/sampledata/Image.h"
#include "tools/sampledata/Pictograms.h"
#include "tools/sampledata/Product.h"
#include "tools/sampledata/Render.h"

namespace sample {

namespace {

// Library bar pictures and their drag icons; both are drawn twice as large
// and reduced.
constexpr int kPictureSize = 128;
constexpr int kIconSize = 48;
constexpr int kToolIconSize = 24;  // drawn over the lower half of an element icon
constexpr int kLogoSize = 128;
constexpr Rgb kPictureBackground = {236, 240, 245};

// Front, left and above, the top of the pump up.
constexpr Camera kDefaultCamera = {{-1.0, 0.8, 1.4}, {0, 1, 0}};

struct Placed {
  const LibraryPartDef* library;
  const PartDef* part;  // null: the library part in its own frame
};

const LibraryPartDef& FindLibrary(const ModelDef& m, const std::string& id) {
  for (const LibraryPartDef& p : m.library)
    if (p.id == id) return p;
  throw std::runtime_error("no library part " + id);
}

std::string LibraryIdOf(const std::string& partId) { return partId.substr(0, partId.find('*')); }

// A placement list of the model file, the first step acting first.
gp_Trsf Placement(const std::vector<std::string>& steps) {
  gp_Trsf result;
  for (const std::string& s : steps) {
    std::istringstream in(s);
    std::string word;
    in >> word;
    std::vector<double> n;
    for (double v; in >> v;) n.push_back(v);
    gp_Trsf t;
    if (word == "TRANS" && n.size() == 3) {
      t.SetTranslation(gp_Vec(n[0], n[1], n[2]));
    } else if (word == "ROT" && n.size() == 7) {
      t.SetRotation(gp_Ax1(gp_Pnt(n[0], n[1], n[2]), gp_Dir(n[3], n[4], n[5])), n[6] * std::numbers::pi / 180.0);
    } else {
      throw std::runtime_error("not a placement: " + s);
    }
    result = t * result;
  }
  return result;
}

// Every part of a component, sub-components included, as placed in the model.
void CollectMembers(const ModelDef& m, const std::string& id, std::vector<RenderItem>& out) {
  for (const ComponentDef& c : m.components)
    if (c.id == id) {
      for (const std::string& member : c.members) CollectMembers(m, member, out);
      return;
    }
  for (const PartDef& p : m.parts)
    if (p.id == id) {
      const LibraryPartDef& lib = FindLibrary(m, LibraryIdOf(p.id));
      out.push_back({lib.build(), lib.color, Placement(p.modelTrans)});
      return;
    }
  throw std::runtime_error("no part or component " + id);
}

std::vector<RenderItem> ItemsOf(const ModelDef& m, const std::string& id, bool component) {
  std::vector<RenderItem> items;
  if (component) {
    CollectMembers(m, id, items);
  } else {
    const LibraryPartDef& lib = FindLibrary(m, id);
    items.push_back({lib.build(), lib.color, gp_Trsf()});
  }
  return items;
}

// The library bar picture (opaque PNG) and the drag icon (keyed bitmap) of
// the same shapes.
void WriteElementPictures(ShapeRenderer& r, const std::vector<RenderItem>& items, const Camera& cam,
                          const std::string& png, const std::string& bmp) {
  WritePng(Reduce(r.Render(items, cam, kPictureSize * 2, kPictureBackground), 2, false), png);
  WriteBmp(Reduce(r.Render(items, cam, kIconSize * 2, kKey), 2, true), bmp);
}

void Save(CIniFile& ini, const std::string& path) {
  qm::MakeDirectories(std::filesystem::path(path).parent_path().string());
  ini.SetPath(path);
  if (!ini.WriteFile()) throw std::runtime_error("cannot write " + path);
}

void WriteCatalogues(ShapeRenderer& r, const ModelDef& m, const std::string& root) {
  for (const PictureCatalogueDef& cat : m.pictures) {
    const std::string folder = root + "/pictures/" + m.folder + "/" + cat.kindFolder;
    // A packed catalogue left by an earlier publish would be read instead.
    std::error_code ec;
    std::filesystem::remove(folder + "/model.dat", ec);
    const bool components = cat.kindFolder == "components";
    CIniFile ini;
    ini.SetValueI("GENERAL", "NUM", static_cast<int>(cat.entries.size()));
    for (size_t e = 0; e < cat.entries.size(); ++e) {
      const PictureDef& p = cat.entries[e];
      std::string s = "ENT" + std::to_string(e);
      ini.SetValue(s, "ID", p.id);
      ini.SetValue(s, "PICNAME", p.pictureName);
      ini.SetValueI(s, "PICID", p.pictureId);
      WriteElementPictures(r, ItemsOf(m, p.id, components), kDefaultCamera, folder + "/" + p.pictureName + ".png",
                           folder + "/icon/" + p.pictureName + ".bmp");
    }
    Save(ini, folder + "/model.ini");
  }
}

// How each hand tool is seen best: the wrench lies flat, the key and the
// hammer stand in the XZ plane.
Camera ToolCamera(const std::string& modelId) {
  if (modelId.rfind("wrench", 0) == 0) return {{0.2, -0.3, 1}, {-1, 1, 0}};
  return {{0.35, -1, 0.3}, {-0.5, 0, 1}};
}

void WriteToolBars(ShapeRenderer& r, const ToolPackageDef& t, const std::string& root) {
  CIniFile ini;
  ini.SetValueI("GENERAL", "TOOLBAENUM", static_cast<int>(t.toolBars.size()));
  for (size_t b = 0; b < t.toolBars.size(); ++b) {
    std::string s = "TOOLBAR" + std::to_string(b);
    ini.SetValueI(s, "NUM", static_cast<int>(t.toolBars[b].size()));
    for (size_t k = 0; k < t.toolBars[b].size(); ++k) {
      const std::string& id = t.toolBars[b][k];
      const ToolDef* tool = nullptr;
      for (const ToolDef& d : t.tools)
        if (d.id == id) tool = &d;
      if (!tool) throw std::runtime_error("no tool " + id);
      ini.SetValue(s, "ID" + std::to_string(k), id);
      ini.SetValue(s, id, tool->modelId);
    }
  }
  Save(ini, root + "/pic/toolbar.ini");

  const std::string folder = root + "/pictures/tools";
  for (const ToolModelDef& tm : t.models) {
    std::vector<RenderItem> items = {{tm.build(), tm.color, gp_Trsf()}};
    Camera cam = ToolCamera(tm.id);
    WriteBmp(Reduce(r.Render(items, cam, kIconSize * 2, kKey), 2, true), folder + "/" + tm.id + ".bmp");
    WriteBmp(Reduce(r.Render(items, cam, kToolIconSize * 2, kKey), 2, true), folder + "/Icon/" + tm.id + ".bmp");
  }
}

// Every part of the model where it sits in the assembled pump.
std::vector<RenderItem> Assembled(const ModelDef& m) {
  std::vector<RenderItem> items;
  for (const PartDef& p : m.parts) {
    const LibraryPartDef& lib = FindLibrary(m, LibraryIdOf(p.id));
    items.push_back({lib.build(), lib.color, Placement(p.modelTrans)});
  }
  return items;
}

void WriteOverlays(ShapeRenderer& r, const ModelDef& m, const std::string& root) {
  const std::string pic = root + "/pic";
  // The main view's logo: the meshing gear pair; the preview's: the pump.
  std::vector<RenderItem> gears;
  CollectMembers(m, "gear_set", gears);
  WriteBmp(Reduce(r.Render(gears, {{0.5, 0.4, 1}, {0, 1, 0}}, kLogoSize * 2, kKey), 2, true), pic + "/logo.bmp");
  WriteBmp(Reduce(r.Render(Assembled(m), kDefaultCamera, kLogoSize * 2, kKey), 2, true), pic + "/previewicon.bmp");
  for (const Strip& s : ButtonStrips()) {
    WriteBmp(StripImage(s, ButtonLook::kNormal), pic + "/" + s.name + ".bmp");
    WriteBmp(StripImage(s, ButtonLook::kChecked), pic + "/" + s.name + "_check.bmp");
    WriteBmp(StripImage(s, ButtonLook::kDisabled), pic + "/" + s.name + "_disable.bmp");
  }
}

// The bar's fallback picture: the outline of an empty place.
void WriteDefaultPicture(const std::string& root) {
  Canvas c(kPictureSize, kPictureSize, 2, kPictureBackground);
  const Rgb line = {168, 178, 192};
  for (int i = 0; i < 10; ++i) {
    double a = 20 + i * 9;
    c.Rect(a, 20, a + 5, 23, line);
    c.Rect(a, 105, a + 5, 108, line);
    c.Rect(20, a, 23, a + 5, line);
    c.Rect(105, a, 108, a + 5, line);
  }
  c.Disc(64, 64, 14, {206, 212, 222});
  WritePng(c.Result(false), root + "/pictures/default.png");
}

// The mark of a question the examinee marked in the exam paper's grid: an
// amber disc with a white exclamation mark, on the grid's white.
void WriteMarkPicture(const std::string& root) {
  Canvas c(14, 14, 4, {255, 255, 255});
  c.Disc(7, 7, 6.5, {214, 140, 20});
  c.Rect(6, 2.5, 8, 8.5, {255, 255, 255});
  c.Rect(6, 9.5, 8, 11.5, {255, 255, 255});
  WritePng(c.Result(false), root + "/pic/exclamation_mark.png");
}

}  // namespace

void WritePictures(const std::string& root) {
  const ModelDef model = GearPumpModel();
  const ToolPackageDef tools = HandTools();
  ShapeRenderer renderer;
  WriteCatalogues(renderer, model, root);
  WriteToolBars(renderer, tools, root);
  WriteOverlays(renderer, model, root);
  WriteMarkPicture(root);
  WriteDefaultPicture(root);  // last: the build takes it as the sign of a complete run
}

}  // namespace sample

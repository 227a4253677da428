#pragma once
// Builds small model packages in a temporary data root: shape sets, STEP
// files and key files, with interface texts whose message keys can be told
// apart in the recorded frame calls.
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BinTools_ShapeSet.hxx>
#include <STEPControl_Writer.hxx>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RecordingFrame.h"
#include "TempDir.h"
#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"
#include "core/ScopedOverride.h"
#include "platform/Utility.h"

namespace qmtest {

// Interface texts in which every message names its key first, so a test
// reads the key and the filled arguments from the recorded text.
inline std::string KeyedInterfaceTexts() {
  std::string t = "[AssemblyDoc]\n";
  for (int i = 1; i <= 56; ++i) {
    std::string k = "TIP" + std::to_string(i);
    t += k + "=" + k + " %s|%s|%s\n";
  }
  for (const char* k : {"TIP19.5", "TIP24.5", "TIP25.5", "TIP26.5", "TIP27.5"})
    t += std::string(k) + "=" + k + " %s|%s|%s\n";
  t += "[AssemblyView]\n";
  for (int i = 1; i <= 12; ++i) t += "TIP" + std::to_string(i) + "=VIEW-TIP" + std::to_string(i) + " %s|%s\n";
  t += "[AssemblyObject]\nERR1=AO-ERR1 %s|%s\n[ModelPart]\nERR1=MP-ERR1 %s|%s\n[ToolObject]\nERR1=TO-ERR1 %s|%s\n";
  return t;
}

inline void WriteStep(const std::string& path, const TopoDS_Shape& shape) {
  STEPControl_Writer writer;
  writer.Transfer(shape, STEPControl_AsIs);
  writer.Write(path.c_str());
}

// Writes shapes to a shape-set file and returns each one's number.
inline std::vector<int> WriteShapeSet(const std::string& path, const std::vector<TopoDS_Shape>& shapes) {
  BinTools_ShapeSet set;
  std::vector<int> numbers;
  for (const TopoDS_Shape& s : shapes) numbers.push_back(set.Add(s));
  std::ofstream out(path, std::ios::binary);
  set.Write(out);
  return numbers;
}

inline TopoDS_Shape Box(double x, double y, double z) { return BRepPrimAPI_MakeBox(x, y, z).Shape(); }

// A data root with settings, texts and a frame double, set up as the
// program-wide objects for the life of the fixture.
class CoreEnvironment {
 public:
  TempDir root;
  TempDir program;
  TempDir user;
  ScopedEnv xdg{"XDG_DATA_HOME", user.path()};
  CIniFile langText, modelText;
  qm::ScopedOverride<CIniFile> langSlot{g_pLangText, &langText};
  qm::ScopedOverride<CIniFile> modelSlot{g_pModelText, &modelText};
  std::unique_ptr<CGlobalInfor> settings;
  std::optional<qm::ScopedOverride<CGlobalInfor>> settingsSlot;
  RecordingFrame frame;
  qm::ScopedOverride<CAssemblyFrame> frameSlot{g_pAssemblyFrame, &frame};

  explicit CoreEnvironment(const std::string& modelFolder = "m1", const std::string& modelName = "m1") {
    SetLanIniPath(root.path());
    settings = std::make_unique<CGlobalInfor>(program.path());
    settingsSlot.emplace(g_pGlobalInfor, settings.get());
    LangText().ReadFromBytes(KeyedInterfaceTexts());
    settings->m_modelName = modelName;
    settings->m_modelFolder = modelFolder;
    std::filesystem::create_directories(Package());
    std::filesystem::create_directories(root.path() + "/model/tool");
  }

  std::string Package() const { return root.path() + "/model/" + settings->m_modelFolder; }
  std::string Write(const std::string& rel, const std::string& text) { return root.Write(rel, text); }
  std::string WritePackage(const std::string& rel, const std::string& text) {
    return root.Write("model/" + settings->m_modelFolder + "/" + rel, text);
  }
  // Message rows recorded so far whose text starts with the key.
  std::vector<FrameCall> Messages(const std::string& key) const {
    std::vector<FrameCall> out;
    for (const FrameCall& c : frame.calls)
      if ((c.op == "AddWarningMessage" || c.op == "AddNormalMessage") && c.text.rfind(key + " ", 0) == 0)
        out.push_back(c);
    return out;
  }
  std::vector<FrameCall> AllMessages() const {
    std::vector<FrameCall> out;
    for (const FrameCall& c : frame.calls)
      if (c.op == "AddWarningMessage" || c.op == "AddNormalMessage") out.push_back(c);
    return out;
  }
};

}  // namespace qmtest

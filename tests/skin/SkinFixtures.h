#pragma once
// Include once per test program. Test doubles for the skin engine: zip archives written into temporary
// folders, a recording control type, a recording script host and a fixture
// that starts every test with a fresh manager.
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/win/Application.h"
#include "skin/Dispatch.h"
#include "skin/Exports.h"
#include "skin/Plugin.h"
#include "skin/Window.h"
#include "skin/WindowManager.h"

namespace skintest {

// Writes a zip archive holding the given entries (name to bytes).
inline bool WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  zipFile z = zipOpen64(path.c_str(), 0);
  if (!z) return false;
  for (const auto& [name, bytes] : entries) {
    zip_fileinfo info{};
    if (zipOpenNewFileInZip64(z, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0) != ZIP_OK)
      return false;
    zipWriteInFileInZip(z, bytes.data(), static_cast<unsigned>(bytes.size()));
    zipCloseFileInZip(z);
  }
  return zipClose(z, nullptr) == ZIP_OK;
}

// A description with the given theme, plugin list and control trees.
inline std::string Description(const std::string& controls, const std::string& plugins = "",
                               const std::string& theme = "<theme />") {
  return "<?xml version=\"1.0\"?><ruriveri>" + theme + "<dsplugin>" + plugins + "</dsplugin><ducontrol>" + controls +
         "</ducontrol></ruriveri>";
}

// The plugin list entries of the built-in window and of the test types.
inline std::string StandardPlugins() {
  return "<p type=\"duwindow\" dll=\"qmasm\" proc=\"duCreateObject\" />"
         "<p type=\"layout\" dll=\"qmasm\" proc=\"skintest_CreateObject\" />"
         "<p type=\"button\" dll=\"qmasm\" proc=\"skintest_CreateObject\" />"
         "<p type=\"static\" dll=\"qmasm\" proc=\"skintest_CreateObject\" />";
}

// What a recording control saw.
struct Seen {
  std::string control;
  std::string what;
  int id = 0;
  std::string source;
};

std::vector<Seen>& Journal();

// A control that records what the engine tells it and declares one event
// (id 1, "Click") and a few attributes of each type code.
class RecordingPlugin : public duPlugin {
 public:
  ~RecordingPlugin() override;
  LRESULT OnNotify(duPlugin* source, HWND hwnd, UINT msg, WPARAM first, LPARAM second, BOOL* goOn) override;
  void OnCreate() override;
  void OnTimer(UINT id) override;
  void OnMouseLUp(POINT pt) override;
  void RegisterControlProperty() override;
  // Journals "resize" and lays out as every control does.
  void Resize(const RECT* parentArea) override;
  // Draws the control's style group in its rectangle.
  void DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) override;

  std::int32_t m_count = 7;
  float m_ratio = 0.5f;
  double m_precise = 0.25;
  COLORREF m_colour = RGB(1, 2, 3);
  std::string m_caption = "default";
  int m_flag = 1;
  std::string m_image;
  // A hooked message this control swallows (clears the continue flag).
  UINT m_swallow = 0;
  // A handler the test sets: called from OnMouseLUp and OnTimer.
  std::function<void(RecordingPlugin*)> onAction;
};

// The recording script host: every call is journalled.
struct ScriptCall {
  std::string function;
  std::vector<duScriptArg> args;
};
std::vector<ScriptCall>& ScriptCalls();
std::vector<std::string>& ScriptNamedItems();
// What the recording script does when any function is called (the script
// calling back into the engine).
std::function<void(const std::string&)>& ScriptAction();
std::unique_ptr<duScriptHost> MakeRecordingScript();

class SkinTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes an archive of entries into the temporary folder.
  std::string Archive(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries);
  // Opens an archive that holds just this description.
  duWindowManager* OpenDescription(const std::string& xml);
  qmtest::TempDir m_dir;
};

// The sample skin archive built into the data root.
std::string SampleArchive();

}  // namespace skintest

extern "C" BOOL skintest_CreateObject(const char* type, duPlugin** out);
extern "C" BOOL skintest_OtherCreateObject(const char* type, duPlugin** out);

// ---------------------------------------------------------------------------
// Definitions (each test program is one file that includes this header once).

namespace skintest {

std::vector<Seen>& Journal() {
  static std::vector<Seen> j;
  return j;
}

std::vector<ScriptCall>& ScriptCalls() {
  static std::vector<ScriptCall> c;
  return c;
}

std::function<void(const std::string&)>& ScriptAction() {
  static std::function<void(const std::string&)> a;
  return a;
}

std::vector<std::string>& ScriptNamedItems() {
  static std::vector<std::string> n;
  return n;
}

namespace {
class RecordingScript : public duScriptHost {
 public:
  ~RecordingScript() override {
    if (m_inCall) ADD_FAILURE() << "script host destroyed inside its own call";
  }
  bool Start(const std::string& text) override {
    m_running = true;
    return true;
  }
  bool IsRunning() const override { return m_running; }
  bool AddNamedItem(duDispatch*, const std::string& name) override {
    ScriptNamedItems().push_back(name);
    return true;
  }
  bool CallFunction(const std::string& name, const std::vector<duScriptArg>& args) override {
    ScriptCalls().push_back(ScriptCall{name, args});
    if (ScriptAction()) {
      m_inCall = true;
      auto fn = ScriptAction();
      fn(name);
      m_inCall = false;
    }
    return true;
  }

 private:
  bool m_running = false;
  bool m_inCall = false;
};
}  // namespace

std::unique_ptr<duScriptHost> MakeRecordingScript() { return std::make_unique<RecordingScript>(); }

RecordingPlugin::~RecordingPlugin() { Journal().push_back({get_name() ? get_name() : "", "destroyed", 0, ""}); }

LRESULT RecordingPlugin::OnNotify(duPlugin* source, HWND, UINT msg, WPARAM, LPARAM, BOOL* goOn) {
  Journal().push_back({get_name(), "notify", static_cast<int>(msg), source ? source->get_name() : ""});
  if (m_swallow && msg == m_swallow && goOn) {
    *goOn = FALSE;
    return 77;
  }
  return 0;
}

void RecordingPlugin::DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) {
  RECT r;
  GetRect(&r);
  duDrawByStyle(get_style(), dc, area, bits, &r, get_state(), get_text());
}

void RecordingPlugin::Resize(const RECT* parentArea) {
  Journal().push_back({get_name(), "resize", 0, ""});
  duPlugin::Resize(parentArea);
}

void RecordingPlugin::OnCreate() { Journal().push_back({get_name(), "create", 0, ""}); }

void RecordingPlugin::OnTimer(UINT id) {
  Journal().push_back({get_name(), "timer", static_cast<int>(id), ""});
  // The handler may destroy this control: call a copy, touch nothing after.
  if (auto fn = onAction) fn(this);
}

void RecordingPlugin::OnMouseLUp(POINT) {
  Journal().push_back({get_name(), "lup", 0, ""});
  if (auto fn = onAction) fn(this);
}

void RecordingPlugin::RegisterControlProperty() {
  RegisterProperty("count", DU_PROPERTY_LONG, &m_count);
  RegisterProperty("ratio", DU_PROPERTY_FLOAT, &m_ratio);
  RegisterProperty("precise", DU_PROPERTY_DOUBLE, &m_precise);
  RegisterProperty("colour", DU_PROPERTY_COLOR, &m_colour);
  RegisterProperty("caption", DU_PROPERTY_STRING, &m_caption);
  RegisterProperty("flag", DU_PROPERTY_BOOL, &m_flag);
  RegisterProperty("image", DU_PROPERTY_IMAGE, &m_image);
  RegisterEvent(1, "Click", DU_SCRIPT_INT, DU_SCRIPT_BOOL);
}

// The window layer runs on a Qt application (offscreen in these tests).
inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "skin_test";
  static char* argv[] = {name, nullptr};
  qm::win::StartApplication(argc, argv);
}

void SkinTest::SetUp() {
  EnsureApplication();
  duWindowManager::DestroyInstance();
  Journal().clear();
  ScriptCalls().clear();
  ScriptNamedItems().clear();
  ScriptAction() = nullptr;
  duSetScriptHostFactory(MakeRecordingScript);
  duWindowManager::SetMessageFunction([](const char*, const char*) {});
}

void SkinTest::TearDown() {
  ScriptAction() = nullptr;
  duWindowManager::DestroyInstance();
  duSetScriptHostFactory(nullptr);
}

std::string SkinTest::Archive(const std::string& name, const std::vector<std::pair<std::string, std::string>>& e) {
  std::string path = m_dir / name;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  EXPECT_TRUE(WriteZip(path, e));
  return path;
}

duWindowManager* SkinTest::OpenDescription(const std::string& xml) {
  return duWindowManager::Instance()->duOpenSkin(Archive("skin.zip", {{"config.xml", xml}}).c_str());
}

std::string SampleArchive() { return std::string(QM_TEST_DATA_ROOT) + "/bin/gui.dll"; }

}  // namespace skintest

extern "C" __attribute__((visibility("default"), used)) BOOL skintest_CreateObject(const char* type, duPlugin** out) {
  if (!type || !out) return FALSE;
  *out = new skintest::RecordingPlugin;
  return TRUE;
}

// A second factory: registered after the first for the same type, it must
// never be used.
extern "C" __attribute__((visibility("default"), used)) BOOL skintest_OtherCreateObject(const char* type,
                                                                                        duPlugin** out) {
  if (!out) return FALSE;
  *out = new duPlugin;
  return TRUE;
}

#pragma once
// The one object through which the skin engine is reached: the skin archive
// and its description, the resource manager, the registries of attached
// windows, control types, plugin modules and named script objects, the
// script host and the engine lock.
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "skin/Dispatch.h"
#include "skin/Plugin.h"
#include "skin/SkinArchive.h"

class duResManager;
class duWindow;
class TiXmlDocument;
class TiXmlElement;

// The signature of a control factory (duCreateObject and the procedures
// that "dsplugin" entries name): type name in, new plugin out.
using duCreateObjectProc = BOOL (*)(const char* type, duPlugin** out);

class duWindowManager : public duIDispatchImpl {
 public:
  // The singleton, created on first use.
  static duWindowManager* Instance();
  // Whether the singleton exists (without creating it).
  static bool Exists();
  // Destroys the singleton (at program end; tests use it to start afresh).
  static void DestroyInstance();

  duWindowManager* duOpenSkin(const char* path);
  BOOL duAttach(HWND hwnd, const char* windowName);
  BOOL duDetach(HWND hwnd) { return duDeleteWindow(hwnd); }
  const char* duGetSkinPath() const { return m_skinPath.c_str(); }
  // The whole entry, or false; the archive lookup ignores case.
  bool duReadSkinFile(const char* entry, std::string& out) const;
  BOOL duAddWindow(HWND hwnd, duWindow* window);
  BOOL duDeleteWindow(HWND hwnd);
  duWindow* duGetWindow(HWND hwnd) const;
  void duGlobalLock() { m_lock.lock(); }
  void duReleaseLock() { m_lock.unlock(); }
  std::recursive_mutex& Lock() { return m_lock; }
  duResManager* duGetResManager() const { return m_resManager.get(); }
  // Replaces the resource manager (taking ownership); null is ignored. The
  // old one is handed back to the caller.
  std::unique_ptr<duResManager> duSetResManager(std::unique_ptr<duResManager> res);
  BOOL CheckName(const char* text) const { return text && *text; }
  BOOL duAddPlugin(const char* type, duCreateObjectProc proc);
  BOOL duRemovePlugin(const char* type);
  duCreateObjectProc duGetPluginProc(const char* type) const;
  duPlugin* duCreatePlugin(const char* type);
  BOOL duAddModule(const char* name, void* module);
  duPlugin* duClone(duPlugin* source, duPlugin* parent, int suffix);
  // Calls a script function (arguments in the script's order).
  BOOL duCallScript(const char* function, const std::vector<duScriptArg>& args);
  void OutputDebugString(const char* text);
  BOOL ShowWindow(HWND hwnd, int cmd);
  BOOL DestroyWindow(HWND hwnd);
  void PostQuitMessage(int code);
  BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags);
  int GetRed(COLORREF c) const { return GetRValue(c); }
  int GetGreen(COLORREF c) const { return GetGValue(c); }
  int GetBlue(COLORREF c) const { return GetBValue(c); }
  BOOL ChangeSkin(const char* path, BOOL flag);
  int GetWindowCount() const { return static_cast<int>(m_windows.size()); }
  duWindow* GetWindowAt(int index) const;
  BOOL duAddNamedObject(const char* name, duDispatch* object);
  duPlugin* duCreatePluginInWindow(const char* type, const char* name, duPlugin* parent, BOOL sort);

  // --- other operations ---------------------------------------------------
  bool OpenSkinArchive(const char* path) { return m_archive.Open(path ? path : ""); }
  bool IsArchiveOpen() const { return m_archive.IsOpen(); }
  bool SetSkinPath(const char* path);
  bool LoadPlugins(TiXmlElement* pluginList);
  void* FindModule(const char* name) const;
  TiXmlElement* FindWindowElement(const char* name) const;
  // Starts the skin's script (RuriveRI.js of the archive) and hands it the
  // named objects; true also when the archive has no script.
  bool StartScript();
  bool AddNamedObjectsToScript();
  duDispatch* FindNamedObject(const char* name) const;
  void CloneTree(duPlugin* root, int suffix, std::vector<duPlugin*>& renamed);
  void InvalidateAllWindows();
  duScriptHost* GetScriptHost() const { return m_script.get(); }
  TiXmlDocument* GetSkinDocument() const { return m_document.get(); }
  int GetModuleCount() const { return static_cast<int>(m_modules.size()); }
  int GetPluginTypeCount() const { return static_cast<int>(m_plugins.size()); }
  // Destroys what was kept alive while it was still in use (windows deleted
  // from their own events, a script host replaced from its own call).
  void FlushDeferred();
  // Destroys a replaced script host or resource manager, or keeps it until
  // the running script call returns.
  void RetireScript(std::unique_ptr<duScriptHost> host);
  void RetireResources(std::unique_ptr<duResManager> res);
  // The script call of "%s_%s_OnCreate" for a control.
  void CallOnCreateScript(duPlugin* plugin);

  // Shows the archive failure; tests replace it to record it.
  using MessageFn = void (*)(const char* text, const char* caption);
  static void SetMessageFunction(MessageFn fn);

  ~duWindowManager() override;
  const duDispTable* GetDispTable() const override;

 private:
  duWindowManager();
  // Reads "config.xml" of the archive into a new document, parsed from a
  // terminated copy; null when it is missing, empty or nested too deeply
  // (which is shown).
  static std::unique_ptr<TiXmlDocument> ReadDescription(const du::SkinArchive& archive);
  // Starts the script engine on the archive's script in a thread of its
  // own; the future tells whether it runs (none when there is no script).
  std::future<bool> BeginScriptStart();
  // Hands the manager, the resources and the named objects to the script.
  void AddScriptObjects();
  // Keeps a replaced document while windows built from it may be attached.
  void RetireDocument(std::unique_ptr<TiXmlDocument> doc);
  void ReleaseRetiredDocuments();

  std::string m_skinPath;
  std::unique_ptr<TiXmlDocument> m_document;
  std::vector<std::unique_ptr<TiXmlDocument>> m_retiredDocuments;
  std::map<std::string, duCreateObjectProc> m_plugins;
  std::map<std::string, void*> m_modules;
  std::map<std::intptr_t, duWindow*> m_windows;
  std::vector<std::pair<std::string, duDispatch*>> m_namedObjects;
  std::unique_ptr<duResManager> m_resManager;
  std::unique_ptr<duScriptHost> m_script;
  du::SkinArchive m_archive;
  std::recursive_mutex m_lock;
  int m_scriptDepth = 0;
  std::vector<duWindow*> m_deferredWindows;
  std::vector<std::unique_ptr<duScriptHost>> m_deferredScripts;
  std::vector<std::unique_ptr<duResManager>> m_deferredResources;
};

/*
 * Keeps the one manager that ties a skin to its host windows. duOpenSkin reads the archive's
 * description, loads the theme and the control factories and starts the script; after that
 * duAttach can find a window's element and build its tree. Windows are kept by handle, factories
 * by type name and modules by library name. A running script or a busy window may still use what
 * is being replaced or deleted, so such objects go into deferred lists that FlushDeferred empties
 * later. Parsed descriptions live as long as windows built from them may need them.
 */
#include "skin/WindowManager.h"

#include <dlfcn.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <fstream>
#include <future>
#include <utility>

#include "skin/Description.h"
#include "skin/Exports.h"
#include "skin/Resources.h"
#include "skin/ScriptHost.h"
#include "skin/Window.h"

namespace {

duWindowManager* g_manager = nullptr;
duScriptHostFactory g_scriptFactory = duMakeJavaScript;

void ShowMessageBox(const char* text, const char* caption) { MessageBox(nullptr, text, caption, MB_OK); }
duWindowManager::MessageFn g_messageFn = ShowMessageBox;

// The result may be null, and the rest of the code accepts a manager without a script. A newly set
// factory takes effect when the next host is made; the present one stays.
std::unique_ptr<duScriptHost> MakeScriptHost() { return g_scriptFactory ? g_scriptFactory() : nullptr; }

// Keeps the script-call depth for a scope.
struct DepthGuard {
  int& depth;
  // The count drops again even when the guarded call throws. Above 0 it means a script call is
  // still on the stack.
  explicit DepthGuard(int& d) : depth(d) { ++depth; }
  ~DepthGuard() { --depth; }
};

}  // namespace

void duSetScriptHostFactory(duScriptHostFactory factory) { g_scriptFactory = factory; }
duScriptHostFactory duGetScriptHostFactory() { return g_scriptFactory; }

// Null brings back the message box, so g_messageFn can be called without a check.
void duWindowManager::SetMessageFunction(MessageFn fn) { g_messageFn = fn ? fn : ShowMessageBox; }

// Anything that uses the manager links the exported entry points too, so a
// program linked with -rdynamic always exports them.
__attribute__((used)) void* const g_keepExports[] = {reinterpret_cast<void*>(&duCreateObject)};

duWindowManager* duWindowManager::Instance() {
  (void)g_keepExports;
  if (!g_manager) g_manager = new duWindowManager;
  return g_manager;
}

bool duWindowManager::Exists() { return g_manager != nullptr; }

void duWindowManager::DestroyInstance() {
  duWindowManager* m = g_manager;
  if (!m) return;
  delete m;
  // Cleared after the delete, because windows being destroyed may still call Instance(); with a
  // null pointer that would create a second manager.
  g_manager = nullptr;
}

duWindowManager::duWindowManager() : m_document(std::make_unique<TiXmlDocument>()), m_script(MakeScriptHost()) {}

duWindowManager::~duWindowManager() {
  // The script goes first: it may hold any engine object.
  m_script.reset();
  m_deferredScripts.clear();
  // Windows go before the modules are closed: a control's code, its destructor included, may live
  // in one of those libraries. Unsubclassing comes first so that the host stops sending messages
  // to the dying window.
  for (auto& [h, w] : m_windows) {
    w->Unsubclass();
    duDestroyPlugin(w);
  }
  m_windows.clear();
  for (duWindow* w : m_deferredWindows) duDestroyPlugin(w);
  m_deferredWindows.clear();
  for (auto& [name, module] : m_modules)
    if (module) dlclose(module);
  m_modules.clear();
  m_plugins.clear();
  m_namedObjects.clear();
  m_resManager.reset();
  m_deferredResources.clear();
  m_archive.Close();
}

// ---------------------------------------------------------------------------
// Skin

bool duWindowManager::SetSkinPath(const char* path) {
  if (!path) return false;
  std::string p = path;
  // The folder ends at the last separator ('\' as the description's paths
  // have it, or '/').
  std::size_t cut = p.find_last_of("\\/");
  if (cut == std::string::npos) return false;
  // Keeps the separator: "skins/blue.zip" gives "skins/". A bare file name is refused, leaves the
  // old path in place and makes duOpenSkin return null.
  m_skinPath = p.substr(0, cut + 1);
  return true;
}

bool duWindowManager::duReadSkinFile(const char* entry, std::string& out) const {
  out.clear();
  if (!entry) return false;
  return m_archive.Read(entry, out);
}

// Takes the archive as an argument so that ChangeSkin can read a new skin before it replaces the
// open one. Null means a missing, empty or too deeply nested entry; whether the needed elements
// are present is for the caller to test.
std::unique_ptr<TiXmlDocument> duWindowManager::ReadDescription(const du::SkinArchive& archive) {
  std::string text;
  if (!archive.Read("config.xml", text) || text.empty()) return nullptr;
  // The parser recurses once per level: a description nested beyond any
  // layout is refused before it can exhaust the stack.
  if (du::ElementDepth(text) > du::kMaxDescriptionDepth) {
    g_messageFn(
        ("config.xml: elements nested deeper than " + std::to_string(du::kMaxDescriptionDepth) + " levels\r\n").c_str(),
        "zivad");
    return nullptr;
  }
  auto doc = std::make_unique<TiXmlDocument>();
  // std::string keeps a terminating zero behind the bytes, so the parser
  // never reads past the entry.
  doc->Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  return doc;
}

void duWindowManager::RetireDocument(std::unique_ptr<TiXmlDocument> doc) {
  // Attached controls keep their elements: the document goes only when no
  // window is left that was built from it.
  if (doc && (!m_windows.empty() || !m_deferredWindows.empty())) m_retiredDocuments.push_back(std::move(doc));
}

// Both lists must be empty, since a deferred window also still points into its document.
void duWindowManager::ReleaseRetiredDocuments() {
  if (m_windows.empty() && m_deferredWindows.empty()) m_retiredDocuments.clear();
}

duWindowManager* duWindowManager::duOpenSkin(const char* path) {
  if (!path || !*path) return nullptr;
  // An archive that is already open stays in use; the path then only sets the skin folder.
  if (!m_archive.IsOpen() && !OpenSkinArchive(path)) {
    g_messageFn("Zip File Open Failed\r\n", "zivad");
    return nullptr;
  }
  if (!SetSkinPath(path)) return nullptr;
  // A script that runs already is replaced by a fresh one of this skin. The
  // new script engine starts on a thread of its own while the description
  // and the theme are read here: the two share nothing until the named
  // objects are handed to the script.
  if (m_script && m_script->IsRunning()) RetireScript(std::exchange(m_script, MakeScriptHost()));
  std::future<bool> started = BeginScriptStart();
  // get() waits for the starting thread, which works on a raw pointer to the host, so the host
  // can't be dropped under it.
  auto fail = [&]() -> duWindowManager* {
    // Without a skin there is no script either.
    if (started.valid() && started.get()) RetireScript(std::exchange(m_script, MakeScriptHost()));
    return nullptr;
  };
  // The old resources are handed over before the new theme is read: they die at once, or after the
  // running script call returns.
  RetireResources(std::exchange(m_resManager, std::make_unique<duResManager>()));
  std::unique_ptr<TiXmlDocument> doc = ReadDescription(m_archive);
  if (!doc) return fail();
  // The old document is given up only once the new one has been parsed; attached windows may keep
  // it alive in the retired list.
  RetireDocument(std::exchange(m_document, std::move(doc)));
  TiXmlElement* root = m_document->FirstChildElement("ruriveri");
  if (!root) return fail();
  TiXmlElement* theme = root->FirstChildElement("theme");
  if (!theme || !m_resManager->LoadTheme(theme)) return fail();
  TiXmlElement* plugins = root->FirstChildElement("dsplugin");
  if (!plugins) return fail();
  LoadPlugins(plugins);
  // Waits for the script to finish starting and only then hands it the named objects, so the two
  // threads don't touch them together.
  if (started.valid() && started.get()) AddScriptObjects();
  return this;
}

// An entry that lacks an attribute or can't be loaded is skipped and the rest go on, so true
// doesn't mean that each factory was found.
bool duWindowManager::LoadPlugins(TiXmlElement* list) {
  if (!list) return false;
  for (TiXmlElement* e = list->FirstChildElement(); e; e = e->NextSiblingElement()) {
    const char* type = e->Attribute("type");
    const char* dll = e->Attribute("dll");
    const char* proc = e->Attribute("proc");
    if (!dll || !proc) continue;
    // Several types may come from one library; it is opened once and found here afterwards.
    void* module = FindModule(dll);
    if (!module) {
      // "qmasm" is the program itself, which exports the built-in factory.
      module = std::strcmp(dll, "qmasm") == 0 ? dlopen(nullptr, RTLD_NOW) : dlopen(dll, RTLD_NOW | RTLD_LOCAL);
      if (!module) continue;
      // The registry owns the handle from here on and the destructor closes it. If it is refused,
      // it has to be closed here.
      if (!duAddModule(dll, module)) {
        dlclose(module);
        continue;
      }
    }
    auto fn = reinterpret_cast<duCreateObjectProc>(dlsym(module, proc));
    // A type that is missing or already registered is refused by duAddPlugin, so the first entry
    // for a type wins.
    if (fn) duAddPlugin(type, fn);
  }
  return true;
}

void* duWindowManager::FindModule(const char* name) const {
  if (!name) return nullptr;
  auto it = m_modules.find(name);
  return it == m_modules.end() ? nullptr : it->second;
}

// Has three outcomes: no host gives false, a host without script text counts as success, and
// otherwise the result is that of the start.
bool duWindowManager::StartScript() {
  std::future<bool> started = BeginScriptStart();
  if (!started.valid()) return m_script != nullptr;  // no script is no failure
  if (!started.get()) return false;
  AddScriptObjects();
  return true;
}

// Returns an invalid future when there is nothing to start, so callers must test valid() before
// get(). Until the future is done, m_script must not be replaced, because the thread holds a plain
// pointer to it.
std::future<bool> duWindowManager::BeginScriptStart() {
  if (!m_script) return {};
  std::string text;
  if (!m_archive.Read("RuriveRI.js", text) || text.empty()) return {};
  // Appended behind the skin's own code, so a collection runs once its top level has finished.
  text += "\r\n\r\n\r\nCollectGarbage();\r\n\r\n\r\n";
  duScriptHost* host = m_script.get();
  return std::async(std::launch::async, [host, text = std::move(text)] {
    try {
      return host->Start(text);
    } catch (...) {
      // An exception becomes a plain failure; otherwise get() would throw it again in the caller.
      return false;
    }
  });
}

void duWindowManager::AddScriptObjects() {
  // A script object that can't be added doesn't stop the skin from opening.
  try {
    m_script->AddNamedItem(this, "winManager");
    if (m_resManager) m_script->AddNamedItem(m_resManager.get(), "resManager");
    AddNamedObjectsToScript();
  } catch (...) {
  }
}

bool duWindowManager::AddNamedObjectsToScript() {
  if (!m_script) return false;
  bool ok = true;
  // The call stands before && ok, so the remaining objects are still added after one has failed.
  for (auto& [name, obj] : m_namedObjects) ok = m_script->AddNamedItem(obj, name) && ok;
  return ok;
}

duDispatch* duWindowManager::FindNamedObject(const char* name) const {
  if (!name) return nullptr;
  for (auto& [n, obj] : m_namedObjects)
    if (n == name) return obj;
  return nullptr;
}

BOOL duWindowManager::duAddNamedObject(const char* name, duDispatch* object) {
  if (!name || !*name || !object || !m_script || !m_script->IsRunning() || FindNamedObject(name)) return FALSE;
  // Recorded before it is handed to the script, so it stays on the list even if that fails, and a
  // script started later receives it too. Just the pointer is kept; the caller has to keep the
  // object alive.
  m_namedObjects.emplace_back(name, object);
  return m_script->AddNamedItem(object, name) ? TRUE : FALSE;
}

BOOL duWindowManager::duCallScript(const char* function, const std::vector<duScriptArg>& args) {
  if (!function || !*function || !m_script) return FALSE;
  BOOL r;
  {
    DepthGuard guard(m_scriptDepth);
    // The host is held by a local pointer: a skin change from inside the
    // call keeps it alive (deferred) until the call returns.
    duScriptHost* host = m_script.get();
    r = host->CallFunction(function, args) ? TRUE : FALSE;
  }
  // Only the outermost call cleans up. With a call inside a call the depth falls from 2 to 1 and
  // nothing is freed; at 0 no script is on the stack any more. The guard's block must end before
  // this test.
  if (m_scriptDepth == 0) FlushDeferred();
  return r;
}

// ---------------------------------------------------------------------------
// Registries

BOOL duWindowManager::duAddWindow(HWND hwnd, duWindow* window) {
  if (!window || !hwnd) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  auto key = HandleToInt(hwnd);
  // A handle that already has a window keeps it, and the caller still owns the refused one.
  if (m_windows.count(key)) return FALSE;
  m_windows[key] = window;
  return TRUE;
}

BOOL duWindowManager::duDeleteWindow(HWND hwnd) {
  duWindow* w;
  {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto it = m_windows.find(HandleToInt(hwnd));
    if (it == m_windows.end()) return FALSE;
    w = it->second;
    // Erased under the lock; the detaching and destroying below run without this function holding
    // it.
    m_windows.erase(it);
  }
  // The host gets its own procedure back at once; the object itself waits
  // while one of its own messages or events is still being handled.
  w->Unsubclass();
  // A script at any depth also delays the destruction, since it may be working with this window's
  // controls. FlushDeferred picks the window up later, from duWindowBusy or duCallScript.
  if (w->IsBusy() || m_scriptDepth > 0) {
    m_deferredWindows.push_back(w);
  } else {
    duDestroyPlugin(w);
    ReleaseRetiredDocuments();
  }
  return TRUE;
}

duWindow* duWindowManager::duGetWindow(HWND hwnd) const {
  std::lock_guard<std::recursive_mutex> lock(const_cast<std::recursive_mutex&>(m_lock));
  auto it = m_windows.find(HandleToInt(hwnd));
  return it == m_windows.end() ? nullptr : it->second;
}

// Windows are counted in the order of their handle values, not in the order they were attached, so
// a new window can shift the indexes.
duWindow* duWindowManager::GetWindowAt(int index) const {
  if (index < 0 || index >= GetWindowCount()) return nullptr;
  auto it = m_windows.begin();
  std::advance(it, index);
  return it->second;
}

void duWindowManager::RetireScript(std::unique_ptr<duScriptHost> host) {
  // Called from the script itself, the host stays alive until that call
  // returns.
  if (host && m_scriptDepth > 0) m_deferredScripts.push_back(std::move(host));
}

// With no script running the resources are destroyed when this returns; otherwise the script may
// still hold a reference to them.
void duWindowManager::RetireResources(std::unique_ptr<duResManager> res) {
  if (res && m_scriptDepth > 0) m_deferredResources.push_back(std::move(res));
}

void duWindowManager::FlushDeferred() {
  if (m_scriptDepth > 0) return;
  std::vector<duWindow*> windows;
  for (duWindow* w : m_deferredWindows) {
    // A window that is still busy stays on the list for a later flush.
    if (w->IsBusy())
      windows.push_back(w);
    else
      duDestroyPlugin(w);
  }
  m_deferredWindows = std::move(windows);
  m_deferredScripts.clear();
  m_deferredResources.clear();
  // Comes last, because destroying the windows above may have removed the final users of the
  // retired documents.
  ReleaseRetiredDocuments();
}

BOOL duWindowManager::duAddPlugin(const char* type, duCreateObjectProc proc) {
  // A registered type isn't overwritten; it has to be removed with duRemovePlugin first.
  if (!type || !*type || !proc || m_plugins.count(type)) return FALSE;
  m_plugins[type] = proc;
  return TRUE;
}

BOOL duWindowManager::duRemovePlugin(const char* type) {
  if (!type) return FALSE;
  return m_plugins.erase(type) ? TRUE : FALSE;
}

duCreateObjectProc duWindowManager::duGetPluginProc(const char* type) const {
  if (!type) return nullptr;
  auto it = m_plugins.find(type);
  return it == m_plugins.end() ? nullptr : it->second;
}

BOOL duWindowManager::duAddModule(const char* name, void* module) {
  if (!name || !*name || !module || m_modules.count(name)) return FALSE;
  m_modules[name] = module;
  return TRUE;
}

// Returns the previous resources, which the caller then owns. A null argument changes nothing and
// also returns null.
std::unique_ptr<duResManager> duWindowManager::duSetResManager(std::unique_ptr<duResManager> res) {
  if (!res) return nullptr;
  std::swap(res, m_resManager);
  return res;
}

duPlugin* duWindowManager::duCreatePlugin(const char* type) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  duCreateObjectProc proc = duGetPluginProc(type);
  if (!proc) return nullptr;
  duPlugin* plugin = nullptr;
  // The factory must both report success and fill in the pointer.
  if (!proc(type, &plugin) || !plugin) return nullptr;
  auto* item = new duItemBase(plugin);
  // The item is attached here because callers such as duAttach use GetItem() without testing it.
  plugin->SetItem(item);
  return plugin;
}

// ---------------------------------------------------------------------------
// Windows

TiXmlElement* duWindowManager::FindWindowElement(const char* name) const {
  if (!name || !m_document) return nullptr;
  TiXmlElement* root = m_document->FirstChildElement("ruriveri");
  TiXmlElement* controls = root ? root->FirstChildElement("ducontrol") : nullptr;
  if (!controls) return nullptr;
  for (TiXmlElement* e = controls->FirstChildElement("duwindow"); e; e = e->NextSiblingElement("duwindow")) {
    const char* n = e->Attribute("name");
    // The comparison is exact and case-sensitive, and the first match wins.
    if (n && std::strcmp(n, name) == 0) return e;
  }
  return nullptr;
}

// Builds the control tree for an existing window. The style changes come first and stay in place
// even if a later step returns FALSE.
BOOL duWindowManager::duAttach(HWND hwnd, const char* windowName) {
  if (!IsWindow(hwnd)) return FALSE;
  SetWindowLongPtr(hwnd, GWL_STYLE, GetWindowLongPtr(hwnd, GWL_STYLE) & static_cast<LONG_PTR>(0xF93BFFFF));
  SetWindowLongPtr(hwnd, GWL_EXSTYLE, GetWindowLongPtr(hwnd, GWL_EXSTYLE) & static_cast<LONG_PTR>(0xFFFDFCFE));
  // This changes the class, so it also affects other windows of that class. Without CS_DBLCLKS the
  // system sends no double-click messages; the redraw flags repaint the whole client area on a
  // size change.
  SetClassLongPtr(hwnd, GCL_STYLE,
                  static_cast<LONG_PTR>(GetClassLongPtr(hwnd, GCL_STYLE) | CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS));
  TiXmlElement* element = FindWindowElement(windowName);
  if (!element) return FALSE;
  duPlugin* plugin = duCreatePlugin("duwindow");
  // The factory registered under this type name may produce some other control, which can't serve
  // as a root.
  auto* window = dynamic_cast<duWindow*>(plugin);
  if (!window) {
    duDestroyPlugin(plugin);
    return FALSE;
  }
  // Registered before parsing, so code that looks the window up by its handle while the tree is
  // built or created can find it.
  if (!duAddWindow(hwnd, window)) {
    duDestroyPlugin(window);
    return FALSE;
  }
  window->SetParent(nullptr);
  window->put_hwnd(hwnd);
  ParseXmlElement(window->GetItem(), element);
  window->OnCreate();
  return TRUE;
}

void duWindowManager::CallOnCreateScript(duPlugin* plugin) {
  if (!plugin) return;
  duWindow* w = duFindWindow(plugin->get_hwnd());
  if (!w) return;
  // A window "main" with a control "ok" calls main_ok_OnCreate. The result isn't used, so a script
  // without that function is fine.
  std::string fn = std::string(w->get_name()) + "_" + plugin->get_name() + "_OnCreate";
  duCallScript(fn.c_str(), {duScriptArg::Object(plugin)});
}

// Clones a control with its subtree from a copy of its description element; a source without an
// element can't be cloned. The copy goes under parent, but takes its window handle from source.
duPlugin* duWindowManager::duClone(duPlugin* source, duPlugin* parent, int suffix) {
  if (!source || !parent || !source->GetItem() || !parent->GetItem()) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  TiXmlElement* element = source->GetItem()->GetElement();
  if (!element) return nullptr;
  auto copy = std::unique_ptr<TiXmlElement>(static_cast<TiXmlElement*>(element->Clone()));
  if (!copy) return nullptr;
  duPlugin* plugin = duCreatePlugin(source->GetType());
  if (!plugin) return nullptr;
  plugin->SetParent(parent);
  duItemBase* item = plugin->GetItem();
  item->m_cloneFrom = du::CutText(source->get_name());
  plugin->put_hwnd(source->get_hwnd());
  TiXmlElement* el = copy.get();
  // No document holds the copied element, so the new item owns it. The move leaves its address
  // unchanged, so el stays valid.
  item->m_ownedElement = std::move(copy);
  ParseXmlElement(item, el);
  // ParseXmlElement reads "clonefrom" from the element; the source wins.
  item->m_cloneFrom = du::CutText(source->get_name());
  std::vector<duPlugin*> renamed;
  CloneTree(plugin, suffix, renamed);
  std::stable_sort(renamed.begin(), renamed.end(),
                   [](duPlugin* a, duPlugin* b) { return a->GetZorder() > b->GetZorder(); });
  std::vector<duPluginRef> refs(renamed.begin(), renamed.end());
  duPluginRef result(plugin);
  // Named controls are initialised from the highest z-order down. Any of these calls may remove
  // another clone, hence the handles.
  for (duPluginRef& r : refs) {
    if (duPlugin* p = r.get()) p->OnCreate();
    if (duPlugin* p = r.get()) CallOnCreateScript(p);
  }
  // Null if the clone was removed during its own creation.
  return result.get();
}

void duWindowManager::CloneTree(duPlugin* root, int suffix, std::vector<duPlugin*>& renamed) {
  duWindow* window = duFindWindow(root->get_hwnd());
  std::deque<duPlugin*> queue{root};
  while (!queue.empty()) {
    duPlugin* p = queue.front();
    queue.pop_front();
    // Children are queued before the name test, so named controls below an unnamed one are still
    // renamed and listed.
    for (duPlugin* c = p->GetFirstChild(); c; c = c->GetNextSibling()) queue.push_back(c);
    const char* name = p->get_name();
    if (!name || !*name) continue;
    // With suffix 3, "btn" becomes "btn3".
    std::string newName = du::CutText(std::string(name) + std::to_string(suffix));
    p->put_name(newName.c_str());
    // The element gets the new name too, so a clone made from this clone starts out from "btn3".
    if (TiXmlElement* e = p->GetItem()->GetElement()) e->SetAttribute("name", newName.c_str());
    if (window) window->InsertPlugin(p);
    renamed.push_back(p);
  }
}

duPlugin* duWindowManager::duCreatePluginInWindow(const char* type, const char* name, duPlugin* parent, BOOL sort) {
  if (!type || !*type || !name || !*name || !parent) return nullptr;
  duWindow* window = duFindWindow(parent->get_hwnd());
  if (!window || window->FindPlugin(name)) return nullptr;
  duPlugin* plugin = duCreatePlugin(type);
  if (!plugin) return nullptr;
  // Parent, name and handle are set before InsertPlugin, which registers the control under the
  // name it has at that moment.
  plugin->SetParent(parent);
  plugin->put_name(name);
  plugin->put_hwnd(parent->get_hwnd());
  window->InsertPlugin(plugin);
  if (sort) window->SortPluginsByZorder();
  duPluginRef ref(plugin);
  // Only the control's own OnCreate runs here; unlike duClone, no script function is called for
  // it. The control may remove itself meanwhile, hence the handle.
  plugin->OnCreate();
  return ref.get();
}

// ---------------------------------------------------------------------------
// Window helpers

void duWindowManager::OutputDebugString(const char* text) { du::DebugOutput(std::string(text ? text : "") + "\r\n"); }

BOOL duWindowManager::ShowWindow(HWND hwnd, int cmd) {
  if (cmd == SW_SHOWMINIMIZED || cmd == SW_MINIMIZE) {
    // Posted, so the code that asked finishes before the window is minimised, and the request
    // arrives like a click on the minimise button.
    PostMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    return TRUE;
  }
  return ::ShowWindow(hwnd, cmd);
}

// TRUE means just that the request was posted; the host's handling of WM_CLOSE decides whether the
// window goes.
BOOL duWindowManager::DestroyWindow(HWND hwnd) { return PostMessage(hwnd, WM_CLOSE, 0, 0); }

void duWindowManager::PostQuitMessage(int code) { ::PostQuitMessage(code); }

BOOL duWindowManager::SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  // The leading :: reaches the system function; without it the method would call itself.
  return ::SetWindowPos(hwnd, after, x, y, cx, cy, flags);
}

void duWindowManager::InvalidateAllWindows() {
  for (auto& [h, w] : m_windows) {
    HWND hwnd = HandleFromInt(h);
    // The map may still hold the handle of a window that the host has already destroyed.
    if (IsWindow(hwnd)) InvalidateRect(hwnd, nullptr, TRUE);
  }
}

BOOL duWindowManager::ChangeSkin(const char* path, BOOL) {
  if (!path || !*path) return FALSE;
  {
    std::ifstream probe(path, std::ios::binary);
    if (!probe) return FALSE;
  }
  // Everything new is built aside; only a complete skin replaces the old
  // one, so a failure leaves the old archive, resources and script in use.
  du::SkinArchive archive;
  if (!archive.Open(path)) return FALSE;
  // The new description is read just for its theme and ends with this function; attached windows
  // keep the layout they were built from.
  std::unique_ptr<TiXmlDocument> doc = ReadDescription(archive);
  TiXmlElement* root = doc ? doc->FirstChildElement("ruriveri") : nullptr;
  TiXmlElement* theme = root ? root->FirstChildElement("theme") : nullptr;
  if (!theme) return FALSE;
  // Resources read their entries through the manager: the new archive is
  // swapped in for the load, and the old one, still open, back on failure.
  std::string savedPath = m_skinPath;
  // After the swap the local variable holds the old archive, so a second swap undoes the change,
  // and on success the old one goes with the local.
  m_archive.Swap(archive);
  SetSkinPath(path);
  auto res = std::make_unique<duResManager>();
  if (!res->LoadTheme(theme)) {
    m_skinPath = savedPath;
    m_archive.Swap(archive);
    return FALSE;
  }
  std::unique_ptr<duResManager> old = duSetResManager(std::move(res));
  // A change requested by the running script keeps the old host until that call returns.
  RetireScript(std::exchange(m_script, MakeScriptHost()));
  StartScript();
  if (m_script) {
    DepthGuard guard(m_scriptDepth);
    // The old resources are passed to the new script and so must live until this call is over;
    // they are retired only after it.
    m_script->CallFunction("OnSkinChange", {duScriptArg::Object(old.get())});
  }
  RetireResources(std::move(old));
  InvalidateAllWindows();
  return TRUE;
}

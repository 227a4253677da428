#pragma once
// What the script sees of the engine: every object that the script can hold
// derives from duDispatch; the manager, the resource manager, resources and
// styles from duIDispatchImpl, controls through their item core. The script
// host itself lives behind duScriptHost, which the script bridge implements;
// without one every script call is a silent no-op.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "skin/SkinCommon.h"

struct duDispTable;  // the member tables of the script bridge

class duDispatch {
 public:
  duDispatch() = default;
  // A copy is another object: it gets its own life token.
  duDispatch(const duDispatch&) {}
  duDispatch& operator=(const duDispatch&) { return *this; }
  virtual ~duDispatch() = default;
  // The class's script member table (ScriptTables.cpp); null: nothing.
  virtual const duDispTable* GetDispTable() const { return nullptr; }
  // Reference counting for the script; engine objects are never freed by it.
  int AddRef() { return ++m_refs; }
  int Release() { return m_refs > 0 ? --m_refs : 0; }
  // Expires when the object is destroyed: the script's references to the
  // object hold this, never the object.
  std::weak_ptr<char> LifeToken() const { return m_alive; }

 private:
  int m_refs = 0;
  std::shared_ptr<char> m_alive = std::make_shared<char>(0);
};

class duIDispatchImpl : public duDispatch {
 public:
  // The object on which the table's members run: the object itself.
  virtual duDispatch* GetDispObject() { return this; }
  // The table without rows that the chains of these classes end in.
  const duDispTable* GetDispTable() const override;
};

// One argument of a script call, tagged with its script type code.
struct duScriptArg {
  int type = DU_SCRIPT_NONE;
  std::int32_t i = 0;
  float f = 0.0f;
  duDispatch* object = nullptr;
  std::string text;

  static duScriptArg Int(std::int32_t v) {
    duScriptArg a;
    a.type = DU_SCRIPT_INT;
    a.i = v;
    return a;
  }
  static duScriptArg Bool(bool v) {
    duScriptArg a;
    a.type = DU_SCRIPT_BOOL;
    a.i = v ? 1 : 0;
    return a;
  }
  static duScriptArg Object(duDispatch* o) {
    duScriptArg a;
    a.type = DU_SCRIPT_OBJECT;
    a.object = o;
    return a;
  }
  // The 32-bit value carried under the given type code (as events pass it).
  static duScriptArg Typed(int type, std::intptr_t value) {
    duScriptArg a;
    a.type = type;
    if (type == DU_SCRIPT_OBJECT)
      a.object = reinterpret_cast<duDispatch*>(value);
    else
      a.i = static_cast<std::int32_t>(value);
    return a;
  }
};

class duScriptHost {
 public:
  virtual ~duScriptHost() = default;
  // Runs the script text; true when it started.
  virtual bool Start(const std::string& text) = 0;
  virtual bool IsRunning() const = 0;
  // Exposes an object under a name (its members also as global names).
  virtual bool AddNamedItem(duDispatch* object, const std::string& name) = 0;
  // Calls a global function with the arguments in the script's order (first
  // argument first). A function the script lacks is skipped: false.
  virtual bool CallFunction(const std::string& name, const std::vector<duScriptArg>& args) = 0;
};

// The maker of script hosts; the manager makes one at construction and at
// every skin change. The default makes the script bridge's host (ScriptHost.h);
// null means no script.
using duScriptHostFactory = std::unique_ptr<duScriptHost> (*)();
void duSetScriptHostFactory(duScriptHostFactory factory);
duScriptHostFactory duGetScriptHostFactory();

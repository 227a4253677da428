#pragma once
// The skin script's host on duktape: one heap per started script. Engine
// objects reach the script as wrappers that hold a weak handle (the object's
// life token), so a wrapper of a destroyed object does nothing. Every entry
// into the heap is a protected call; a fatal error of the engine ends this
// script (its heap is abandoned) and is reported, the program goes on.
#include <csetjmp>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "skin/Dispatch.h"
#include "skin/ScriptHeap.h"

struct duk_hthread;

class duJavaScript : public duScriptHost {
 public:
  duJavaScript() = default;
  ~duJavaScript() override;
  duJavaScript(const duJavaScript&) = delete;
  duJavaScript& operator=(const duJavaScript&) = delete;

  // Defines the native CollectGarbage, compiles and runs the text. A syntax
  // error fails the start; an error thrown by the top-level code is
  // reported and swallowed.
  bool Start(const std::string& text) override;
  bool IsRunning() const override { return m_ctx && !m_dead; }
  // A non-empty name shorter than 1024 bytes, not yet given: the object
  // becomes a global of that name and its members global names (where the
  // script has no global of the name yet).
  bool AddNamedItem(duDispatch* object, const std::string& name) override;
  // Calls a global function (a missing one is skipped silently), then the
  // script's CollectGarbage. True when both ran without an error.
  bool CallFunction(const std::string& name, const std::vector<duScriptArg>& args) override;

  // The script references to engine objects that are alive in all heaps.
  static int LiveReferences();

  // Used by the engine's native functions.
  void AbandonIfDead();
  [[noreturn]] void Fatal(const char* message);
  du::ScriptHeap& Memory() { return m_memory; }

 private:
  using Job = int (*)(duk_hthread* ctx, void* data);
  // Runs the job as a protected call; false when it failed or the engine
  // hit a fatal error.
  bool Run(Job job, void* data);

  // Where the heap takes its memory from; freed after the heap.
  du::ScriptHeap m_memory;
  duk_hthread* m_ctx = nullptr;
  bool m_dead = false;
  std::jmp_buf* m_jump = nullptr;
  std::mutex m_itemsLock;
  std::map<std::string, duDispatch*> m_items;
};

std::unique_ptr<duScriptHost> duMakeJavaScript();

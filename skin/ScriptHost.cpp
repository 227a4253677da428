#include "skin/ScriptHost.h"

#include <duktape.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "skin/ScriptTable.h"

// duktape unwinds with longjmp. The functions below that run inside the heap
// (jobs and native functions) hold no C++ object with a destructor across a
// call into duktape that can throw: values are plain, texts stay on the
// value stack, and every C++ call made from them catches what it throws.

namespace {

std::atomic<int> g_liveRefs{0};

// What a wrapper holds: the engine object and its life token.
struct ScriptRef {
  duDispatch* object;
  std::weak_ptr<char> token;
};

constexpr const char* kRefKey = DUK_HIDDEN_SYMBOL("ref");
constexpr const char* kIdKey = DUK_HIDDEN_SYMBOL("id");
constexpr const char* kTargetKey = DUK_HIDDEN_SYMBOL("target");
constexpr const char* kHostKey = DUK_HIDDEN_SYMBOL("host");

void Report(const char* what, const char* message) noexcept {
  try {
    du::DebugOutput(std::string("RuriveRI.js: ") + what + ": " + (message ? message : "") + "\r\n");
  } catch (...) {
  }
}

// Reports the error value on the stack top (left there).
void ReportTop(duk_context* ctx, const char* what) { Report(what, duk_safe_to_string(ctx, -1)); }

duJavaScript* HostOf(duk_context* ctx) {
  duk_push_global_stash(ctx);
  duk_get_prop_string(ctx, -1, kHostKey);
  auto* host = static_cast<duJavaScript*>(duk_get_pointer(ctx, -1));
  duk_pop_2(ctx);
  return host;
}

duk_ret_t FinalizeRef(duk_context* ctx) {
  duk_get_prop_string(ctx, 0, kRefKey);
  auto* ref = static_cast<ScriptRef*>(duk_get_pointer(ctx, -1));
  duk_pop(ctx);
  if (ref) {
    delete ref;
    --g_liveRefs;
    duk_push_pointer(ctx, nullptr);
    duk_put_prop_string(ctx, 0, kRefKey);
  }
  return 0;
}

duk_ret_t CollectGarbage(duk_context* ctx) {
  duk_gc(ctx, 0);
  return 0;
}

// The live reference of the wrapper at `idx`, null for anything else or a
// wrapper whose object is gone.
ScriptRef* RefAt(duk_context* ctx, duk_idx_t idx, bool* isWrapper = nullptr) {
  if (isWrapper) *isWrapper = false;
  if (!duk_is_object(ctx, idx)) return nullptr;
  duk_get_prop_string(ctx, idx, kRefKey);
  auto* ref = static_cast<ScriptRef*>(duk_get_pointer(ctx, -1));
  duk_pop(ctx);
  if (!ref) return nullptr;
  if (isWrapper) *isWrapper = true;
  return ref->token.expired() ? nullptr : ref;
}

void PushObject(duk_context* ctx, duDispatch* object);

// The prototype shared by the wrappers of one table chain: methods and
// accessors for every name of the chain (the most derived row of a name).
duk_ret_t MemberCall(duk_context* ctx);

void PushMember(duk_context* ctx, int id, int kind) {
  duk_push_c_function(ctx, MemberCall, kind == DU_DISP_METHOD ? DUK_VARARGS : (kind == DU_DISP_PUT ? 1 : 0));
  duk_push_int(ctx, id * 8 + kind);
  duk_put_prop_string(ctx, -2, kIdKey);
}

// Defines the members of `table`'s chain on the object at `objIdx`, skipping
// names it already has; with `target` (a stack index, or DUK_INVALID_INDEX
// for none) the functions run on that wrapper instead of their `this`.
void DefineMembers(duk_context* ctx, duk_idx_t objIdx, const duDispTable* table, duk_idx_t target) {
  objIdx = duk_normalize_index(ctx, objIdx);
  if (target != DUK_INVALID_INDEX) target = duk_normalize_index(ctx, target);
  auto bind = [&]() {
    if (target == DUK_INVALID_INDEX) return;
    duk_dup(ctx, target);
    duk_put_prop_string(ctx, -2, kTargetKey);
  };
  for (const duDispTable* t = table; t; t = t->next ? t->next() : nullptr) {
    for (const duDispRow* r = t->rows; r && r->name; ++r) {
      if (r->kind == DU_DISP_PUT || duk_has_prop_string(ctx, objIdx, r->name)) continue;
      if (r->kind == DU_DISP_METHOD) {
        PushMember(ctx, r->id, DU_DISP_METHOD);
        bind();
        duk_put_prop_string(ctx, objIdx, r->name);
        continue;
      }
      duk_push_string(ctx, r->name);
      PushMember(ctx, r->id, DU_DISP_GET);
      bind();
      duk_uint_t flags = DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_SET_ENUMERABLE;
      const duDispRow* next = r + 1;
      if (next->name && next->id == r->id && next->kind == DU_DISP_PUT) {
        PushMember(ctx, r->id, DU_DISP_PUT);
        bind();
        flags |= DUK_DEFPROP_HAVE_SETTER;
      }
      duk_def_prop(ctx, objIdx, flags);
    }
  }
}

void PushPrototype(duk_context* ctx, const duDispTable* table) {
  char key[40];
  std::snprintf(key, sizeof key, "proto:%p", static_cast<const void*>(table));
  duk_push_heap_stash(ctx);
  if (duk_get_prop_string(ctx, -1, key)) {
    duk_remove(ctx, -2);
    return;
  }
  duk_pop(ctx);
  duk_push_object(ctx);
  DefineMembers(ctx, -1, table, DUK_INVALID_INDEX);
  duk_dup_top(ctx);
  duk_put_prop_string(ctx, -3, key);
  duk_remove(ctx, -2);
}

void PushObject(duk_context* ctx, duDispatch* object) {
  if (!object) {
    duk_push_null(ctx);
    return;
  }
  duk_push_object(ctx);
  PushPrototype(ctx, object->GetDispTable());
  duk_set_prototype(ctx, -2);
  duk_push_c_function(ctx, FinalizeRef, 1);
  duk_set_finalizer(ctx, -2);
  auto* ref = new (std::nothrow) ScriptRef{object, object->LifeToken()};
  if (!ref) duk_error(ctx, DUK_ERR_ERROR, "out of memory");
  ++g_liveRefs;
  duk_push_pointer(ctx, ref);
  duk_put_prop_string(ctx, -2, kRefKey);
}

// Pushes a value of a script type code; other codes push undefined.
void PushTyped(duk_context* ctx, int code, std::int32_t i, float f, const char* text, std::size_t size,
               duDispatch* object) {
  switch (code) {
    case DU_SCRIPT_INT:
      duk_push_int(ctx, i);
      break;
    case DU_SCRIPT_FLOAT:
      duk_push_number(ctx, f);
      break;
    case DU_SCRIPT_BOOL:
      duk_push_boolean(ctx, i != 0);
      break;
    case DU_SCRIPT_STRING:
      duk_push_lstring(ctx, text, size);
      break;
    case DU_SCRIPT_OBJECT:
      PushObject(ctx, object);
      break;
    default:
      duk_push_undefined(ctx);
  }
}

void PushArg(duk_context* ctx, const duScriptArg& a) {
  PushTyped(ctx, a.type, a.i, a.f, a.text.data(), a.text.size(), a.object);
}

// Converts the script value at `idx` by the declared code; false when the
// value cannot be one (an object for a number or text, anything but a live
// wrapper for an object).
bool ConvertArg(duk_context* ctx, duk_idx_t idx, std::uint16_t code, duScriptValue& out) {
  out.type = code;
  bool none = duk_is_null_or_undefined(ctx, idx);
  bool object = duk_is_object(ctx, idx);
  switch (code) {
    case DU_SCRIPT_INT:
      if (object) return false;
      out.i = duk_to_int32(ctx, idx);
      return true;
    case DU_SCRIPT_FLOAT:
      if (object) return false;
      out.f = static_cast<float>(duk_to_number(ctx, idx));
      return true;
    case DU_SCRIPT_BOOL:
      out.i = duk_to_boolean(ctx, idx) ? 1 : 0;
      return true;
    case DU_SCRIPT_STRING:
      if (object) return false;
      out.text = none ? nullptr : duk_safe_to_string(ctx, idx);
      return true;
    case DU_SCRIPT_OBJECT: {
      if (none) return true;
      ScriptRef* ref = RefAt(ctx, idx);
      if (!ref) return false;
      out.object = ref->object;
      return true;
    }
    default:
      return false;
  }
}

// A null text result is the empty string.
void PushResult(duk_context* ctx, std::uint16_t code, const duScriptValue& v) {
  PushTyped(ctx, code, v.i, v.f, v.text ? v.text : "", v.text ? std::strlen(v.text) : 0, v.object);
}

const char* ErrorText(duDispResult r) {
  switch (r) {
    case duDispResult::kBadParamCount:
      return "wrong number of arguments";
    case duDispResult::kTypeMismatch:
      return "argument of the wrong type";
    case duDispResult::kException:
      return "the engine failed";
    default:
      return "no such member";
  }
}

// Every method, getter and setter of a wrapper: the identifier and kind are
// kept on the function, the object is its bound target or `this`.
duk_ret_t MemberCall(duk_context* ctx) {
  duk_idx_t argc = duk_get_top(ctx);
  duk_push_current_function(ctx);
  duk_get_prop_string(ctx, -1, kIdKey);
  int code = duk_get_int(ctx, -1);
  duk_pop(ctx);
  if (!duk_get_prop_string(ctx, -1, kTargetKey)) {
    duk_pop(ctx);
    duk_push_this(ctx);
  }
  bool isWrapper = false;
  ScriptRef* ref = RefAt(ctx, -1, &isWrapper);
  duk_pop_2(ctx);
  if (!isWrapper) duk_error(ctx, DUK_ERR_TYPE_ERROR, "not an engine object");
  // The object is gone: the reference does nothing.
  if (!ref) return 0;
  int id = code / 8;
  int kind = code % 8;
  const duDispRow* row = duDispFindRow(ref->object->GetDispTable(), id, kind);
  if (!row) duk_error(ctx, DUK_ERR_TYPE_ERROR, "no such member");
  int count = duDispParamCount(row->params);
  if (argc != count || count > kDispMaxArgs)
    duk_error(ctx, DUK_ERR_RANGE_ERROR, "%s: %d arguments expected", row->name, count);
  duScriptValue args[kDispMaxArgs];
  for (int k = 0; k < count; ++k)
    if (!ConvertArg(ctx, k, row->params[k], args[k]))
      duk_error(ctx, DUK_ERR_TYPE_ERROR, "%s: argument %d of the wrong type", row->name, k + 1);
  // Converting may have run script code (a proxy's trap) that destroyed
  // the object or an argument.
  if (ref->token.expired()) return 0;
  for (int k = 0; k < count; ++k)
    if (row->params[k] == DU_SCRIPT_OBJECT && args[k].object && !RefAt(ctx, k))
      duk_error(ctx, DUK_ERR_TYPE_ERROR, "%s: argument %d of the wrong type", row->name, k + 1);
  duScriptValue result;
  duDispResult r = duDispCall(row, duDispTarget(ref->object), args, count, &result);
  HostOf(ctx)->AbandonIfDead();
  if (r != duDispResult::kOk) duk_error(ctx, DUK_ERR_TYPE_ERROR, "%s: %s", row->name, ErrorText(r));
  if (kind == DU_DISP_PUT || row->result == DU_SCRIPT_NONE) return 0;
  PushResult(ctx, row->result, result);
  return 1;
}

void FatalHandler(void* data, const char* message) { static_cast<duJavaScript*>(data)->Fatal(message); }

void* HeapAlloc(void* data, duk_size_t size) { return static_cast<duJavaScript*>(data)->Memory().Alloc(size); }
void* HeapRealloc(void* data, void* block, duk_size_t size) {
  return static_cast<duJavaScript*>(data)->Memory().Realloc(block, size);
}
void HeapFree(void* data, void* block) { static_cast<duJavaScript*>(data)->Memory().Free(block); }

// --- jobs run as protected calls -------------------------------------------

struct StartJob {
  const char* text;
  std::size_t size;
  duJavaScript* host;
  bool compiled;
};

duk_ret_t RunStart(duk_context* ctx, void* data) {
  auto* job = static_cast<StartJob*>(data);
  duk_push_global_stash(ctx);
  duk_push_pointer(ctx, job->host);
  duk_put_prop_string(ctx, -2, kHostKey);
  duk_pop(ctx);
  duk_push_c_function(ctx, CollectGarbage, 0);
  duk_put_global_string(ctx, "CollectGarbage");
  duk_push_string(ctx, "RuriveRI.js");
  if (duk_pcompile_lstring_filename(ctx, 0, job->text, job->size) != 0) {
    ReportTop(ctx, "syntax error");
    return 0;
  }
  job->compiled = true;
  if (duk_pcall(ctx, 0) != DUK_EXEC_SUCCESS) ReportTop(ctx, "error");
  return 0;
}

struct NamedJob {
  const char* name;
  duDispatch* object;
};

duk_ret_t RunAddNamed(duk_context* ctx, void* data) {
  auto* job = static_cast<NamedJob*>(data);
  PushObject(ctx, job->object);
  duk_push_global_object(ctx);
  duk_dup(ctx, -2);
  duk_put_prop_string(ctx, -2, job->name);
  DefineMembers(ctx, -1, job->object->GetDispTable(), -2);
  return 0;
}

struct CallJob {
  const char* name;
  const duScriptArg* args;
  std::size_t count;
  bool ok;
};

duk_ret_t RunCall(duk_context* ctx, void* data) {
  auto* job = static_cast<CallJob*>(data);
  if (!duk_get_global_string(ctx, job->name) || !duk_is_function(ctx, -1)) return 0;
  for (std::size_t k = 0; k < job->count; ++k) PushArg(ctx, job->args[k]);
  bool ok = duk_pcall(ctx, static_cast<duk_idx_t>(job->count)) == DUK_EXEC_SUCCESS;
  if (!ok) ReportTop(ctx, job->name);
  duk_pop(ctx);
  if (duk_get_global_string(ctx, "CollectGarbage") && duk_is_function(ctx, -1)) {
    if (duk_pcall(ctx, 0) != DUK_EXEC_SUCCESS) {
      ReportTop(ctx, "CollectGarbage");
      ok = false;
    }
  } else {
    ok = false;
  }
  job->ok = ok;
  return 0;
}

}  // namespace

int duJavaScript::LiveReferences() { return g_liveRefs.load(); }

duJavaScript::~duJavaScript() {
  // A heap that hit a fatal error is left as it is.
  if (m_ctx && !m_dead) duk_destroy_heap(m_ctx);
}

void duJavaScript::Fatal(const char* message) {
  Report("fatal error, the script stops", message);
  m_dead = true;
  if (m_jump) std::longjmp(*m_jump, 1);
  // Every entry into the heap is a protected call that sets the jump; a
  // fatal error outside one cannot go on.
  std::abort();
}

void duJavaScript::AbandonIfDead() {
  if (m_dead && m_jump) std::longjmp(*m_jump, 1);
}

bool duJavaScript::Run(Job job, void* data) {
  if (!m_ctx || m_dead) return false;
  std::jmp_buf here;
  std::jmp_buf* outer = m_jump;
  m_jump = &here;
  volatile bool ok = false;
  if (setjmp(here) == 0) {
    ok = duk_safe_call(m_ctx, job, data, 0, 1) == DUK_EXEC_SUCCESS;
    if (!ok) ReportTop(m_ctx, "engine");
    duk_pop(m_ctx);
  }
  m_jump = outer;
  return ok && !m_dead;
}

bool duJavaScript::Start(const std::string& text) {
  if (m_ctx) return false;
  m_ctx = duk_create_heap(HeapAlloc, HeapRealloc, HeapFree, this, FatalHandler);
  if (!m_ctx) return false;
  StartJob job{text.data(), text.size(), this, false};
  if (Run(RunStart, &job) && job.compiled) return true;
  if (!m_dead) duk_destroy_heap(m_ctx);
  m_ctx = nullptr;
  return false;
}

bool duJavaScript::AddNamedItem(duDispatch* object, const std::string& name) {
  if (!object || name.empty() || name.size() >= 1024 || !IsRunning()) return false;
  {
    std::lock_guard<std::mutex> lock(m_itemsLock);
    if (!m_items.emplace(name, object).second) return false;
  }
  NamedJob job{name.c_str(), object};
  if (Run(RunAddNamed, &job)) return true;
  std::lock_guard<std::mutex> lock(m_itemsLock);
  m_items.erase(name);
  return false;
}

bool duJavaScript::CallFunction(const std::string& name, const std::vector<duScriptArg>& args) {
  if (name.empty() || name.size() >= 1024 || !IsRunning()) return false;
  CallJob job{name.c_str(), args.data(), args.size(), false};
  return Run(RunCall, &job) && job.ok;
}

std::unique_ptr<duScriptHost> duMakeJavaScript() { return std::make_unique<duJavaScript>(); }

/*
 * Resolves script members through chained tables and calls them. A name gives an identifier,
 * identifier and kind give a row, and the row's thunk runs the member. Each search starts at the
 * given table and follows next, so a derived row hides a base row with the same name or
 * identifier.
 */
#include "skin/ScriptTable.h"

#include <cstring>

int duDispParamCount(const char16_t* params) {
  int n = 0;
  while (params && params[n]) ++n;
  return n;
}

int duDispGetIdOfName(const duDispTable* table, const char* name) {
  if (!name) return -1;
  for (const duDispTable* t = table; t; t = t->next ? t->next() : nullptr)
    for (const duDispRow* r = t->rows; r && r->name; ++r)
      if (std::strcmp(r->name, name) == 0) return r->id;
  return -1;
}

const duDispRow* duDispFindRow(const duDispTable* table, int id, int kind) {
  if (id == -1) return nullptr;
  for (const duDispTable* t = table; t; t = t->next ? t->next() : nullptr) {
    for (const duDispRow* r = t->rows; r && r->name; ++r) {
      if (r->id != id) continue;
      // The row's own kind is not compared here: a get on a property finds its get row because
      // that row stands before the put row.
      if (kind != DU_DISP_PUT) return r;
      // A put reaches only the put row of the same property; a get row
      // without one is read-only.
      if (r->kind == DU_DISP_PUT) return r;
      const duDispRow* next = r + 1;
      // Reading one row ahead stays inside the array, as a null name ends it.
      return r->kind == DU_DISP_GET && next->name && next->id == id && next->kind == DU_DISP_PUT ? next : nullptr;
    }
  }
  return nullptr;
}

duDispResult duDispCall(const duDispRow* row, duDispatch* self, const duScriptValue* args, int count,
                        duScriptValue* result) {
  if (!row || !self) return duDispResult::kMemberNotFound;
  // The thunk reads its arguments without a count, so a mismatch must stop here.
  if (count != duDispParamCount(row->params) || count > kDispMaxArgs) return duDispResult::kBadParamCount;
  if (result) {
    *result = duScriptValue{};
    // Set before the call, because the thunk's conversion fills in only the value.
    result->type = row->result;
  }
  return row->member(self, args, result);
}

duDispatch* duDispTarget(duDispatch* object) {
  if (auto* impl = dynamic_cast<duIDispatchImpl*>(object)) return impl->GetDispObject();
  return object;
}

duDispResult duDispInvoke(duDispatch* object, int id, int kind, const duScriptValue* args, int count,
                          duScriptValue* result) {
  if (!object) return duDispResult::kMemberNotFound;
  const duDispRow* row = duDispFindRow(object->GetDispTable(), id, kind);
  if (!row) return duDispResult::kMemberNotFound;
  return duDispCall(row, duDispTarget(object), args, count, result);
}

#pragma once
// The host side of the skin notification: every skinned host window class
// keeps one static table of {control name, event id, handler} rows, ended by
// a row whose name is null, and hands message 0x588 to duDispatchSkinNotify.
#include <cstdint>
#include <cstring>

#include "skin/Plugin.h"

template <class Host>
struct duEventRow {
  const char* name;
  int id;
  void (Host::*handler)(duPlugin* source, std::intptr_t first, std::intptr_t second);
};

// Calls the handler of the first row whose name equals the source control's
// name (exactly) and whose id equals the record's; returns 0 either way.
template <class Host>
LRESULT duDispatchSkinNotify(Host* host, const duEventRow<Host>* table, WPARAM wParam, LPARAM lParam) {
  auto* source = reinterpret_cast<duPlugin*>(wParam);
  auto* record = reinterpret_cast<const duNotifyRecord*>(lParam);
  if (!host || !table || !source || !record) return 0;
  const char* name = source->get_name();
  if (!name) return 0;
  for (const duEventRow<Host>* row = table; row->name; ++row) {
    if (row->id == record->id && std::strcmp(row->name, name) == 0) {
      if (row->handler) (host->*(row->handler))(source, record->first, record->second);
      break;
    }
  }
  return 0;
}

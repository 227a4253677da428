// The string table.
#include "resources/ResourceData.h"

namespace qm::res {
namespace {

struct Entry {
  UINT id;
  const char* text;
};

constexpr Entry kStrings[] = {
    {100, "OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
    {57344, "Quillmar"},
    // The framework's own texts.
    {0xF110, "Please enter an integer."},
};

}  // namespace

const char* FindString(UINT id) {
  for (const auto& e : kStrings)
    if (e.id == id) return e.text;
  return nullptr;
}

}  // namespace qm::res

// Interface texts of the skinned message box, the about window and the
// splash window.
#include "../Product.h"

namespace sample {
namespace {

std::vector<InterfaceText> Texts() {
  return {
      {"MESSAGEBOX", "TITLE", {"Assembly training", "装配实训"}},
      {"MESSAGEBOX", "OK", {"OK", "确定"}},
      {"MESSAGEBOX", "CANCEL", {"Cancel", "取消"}},
      // The about window's version block: "<VERSION>:<number>" and
      // "<BUILDTIME>:<date and time>".
      {"APPMSG", "VERSION", {"Version", "版本"}},
      {"APPMSG", "BUILDTIME", {"Built", "编译时间"}},
  };
}

const InterfaceTextGroup group(Texts);

}  // namespace
}  // namespace sample

// Interface texts of the application object: File Save of an assembly
// state.
#include "../Product.h"

namespace sample {
namespace {

std::vector<InterfaceText> Texts() {
  return {
      {"CQMAssemblyApp", "SAVEFAILED", {"The file %s could not be written.", "无法写入文件 %s。"}},
  };
}

const InterfaceTextGroup group(Texts);

}  // namespace
}  // namespace sample

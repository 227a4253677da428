// Interface texts of the message list: its column headings.
#include "../Product.h"

namespace sample {
namespace {

std::vector<InterfaceText> Texts() {
  return {
      {"CMessageBar", "LIST_COL1", {"Time", "时间"}},
      {"CMessageBar", "LIST_COL2", {"Library item", "库元素"}},
      {"CMessageBar", "LIST_COL3", {"Tool", "工具"}},
      {"CMessageBar", "LIST_COL4", {"Message", "信息"}},
  };
}

const InterfaceTextGroup group(Texts);

}  // namespace
}  // namespace sample

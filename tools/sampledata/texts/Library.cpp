// Interface texts of the library bar's preview and of the part list.
#include "../Product.h"

namespace sample {
namespace {

std::vector<InterfaceText> Texts() {
  return {
      {"CMainFrm", "ERRORMSG1", {"\"%s\" is both a part and a component", "“%s”既是零件又是组件"}},
      {"CMainFrm", "ERRORMSG2", {"The model has no object named \"%s\"", "模型中没有名为“%s”的对象"}},
      {"CLibOperateStepDlg", "LISTCTRLCOL1", {"Name", "名称"}},
      {"CLibOperateStepDlg", "LISTCTRLCOL2", {"Fitted", "已安装"}},
      {"CLibOperateStepDlg", "LISTCTRLCOL3", {"Clear", "透明"}},
      {"CLibOperateStepDlg", "CHKYES", {"Yes", "是"}},
      {"CLibOperateStepDlg", "CHKNO", {"No", "否"}},
  };
}

const InterfaceTextGroup group(Texts);

}  // namespace
}  // namespace sample

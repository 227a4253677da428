// Interface texts of the login window and of the model display behind the
// splash.
#include "../Product.h"

namespace sample {
namespace {

// Builds the list anew at each call, with the English text before the Chinese one in each pair.
std::vector<InterfaceText> Texts() {
  // The CQMAssemblyApp section is shared with the application and main window texts, so a new key
  // must not repeat one of theirs. LOADPART needs its single %s in both languages.
  return {
      {"CCCSTARTDLG", "TITLE", {"Quillmar Assembly - Sign in", "Quillmar 装配仿真 - 登录"}},
      {"CCCSTARTDLG", "IDC_CNC_PC", {"Stand-alone", "单机练习"}},
      {"CCCSTARTDLG", "IDC_CNC_NETWORK", {"Classroom", "网络课堂"}},
      {"CCCSTARTDLG", "SELECTLANG", {"Language", "语言"}},
      {"CCCSTARTDLG", "IDC_TXT_MODEL", {"Model", "模型"}},
      {"CCCSTARTDLG", "IDC_TXT_USER", {"User name", "用户名"}},
      {"CCCSTARTDLG", "IDC_TXT_PW", {"Password", "密码"}},
      {"CCCSTARTDLG", "IDC_TXT_SERVER", {"Server", "服务器"}},
      {"CCCSTARTDLG", "ID_FORGET_ME", {"Forget me", "忘记我"}},
      {"CCCSTARTDLG", "IDC_CHECK_REMEMBERME", {"Remember me", "记住用户名"}},
      {"CCCSTARTDLG", "IDC_CHECK_REMEMBERMYPW", {"Remember my password", "记住密码"}},
      {"CCCSTARTDLG", "IDOK", {"Start", "开始"}},
      {"CQMAssemblyApp", "SELECTMODEL", {"Please choose a model first.", "请先选择一个模型。"}},
      {"CQMAssemblyApp", "LOADPART", {"Loading part %s", "正在加载零件 %s"}},
  };
}

// Constructed during static initialisation from the function, not from a finished list.
const InterfaceTextGroup group(Texts);

}  // namespace
}  // namespace sample

// Interface texts of the settings window.
#include "../Product.h"

namespace sample {
namespace {

// Gives the settings texts as section, key and an English and Chinese pair. The window itself and
// its four pages have a section each, so the pages can be edited apart, and IDOK can read "OK"
// here while the login window's IDOK reads "Start".
std::vector<InterfaceText> Texts() {
  // ID_TREE_ITEM1 to ID_TREE_ITEM4 follow the order of the page sections below: general, 3-D view,
  // animation, messages. On the animation page each of the four speeds has its own pair of end
  // labels, the even number for "Fast" and the odd one for "Slow": 10 and 11 belong to assembling
  // a part, 16 and 17 to taking off a component. A reworded end label has to be changed in all
  // four pairs.
  return {
      {"IDD_CONFIG", "TITILE", {"Settings", "系统设置"}},
      {"IDD_CONFIG", "ID_TREE_ITEM1", {"General", "常规设置"}},
      {"IDD_CONFIG", "ID_TREE_ITEM2", {"3-D view", "三维视图"}},
      {"IDD_CONFIG", "ID_TREE_ITEM3", {"Animation", "动画设置"}},
      {"IDD_CONFIG", "ID_TREE_ITEM4", {"Messages", "信息设置"}},
      {"IDD_CONFIG", "IDC_CONFIG_DEFAULT", {"Defaults", "恢复默认"}},
      {"IDD_CONFIG", "IDOK", {"OK", "确定"}},
      {"IDD_CONFIG", "IDCANCEL", {"Cancel", "取消"}},
      {"IDD_CONFIG_COMPAGE", "IDC_CONFIG_COMPAGE_TIP", {"General settings", "常规设置"}},
      {"IDD_CONFIG_COMPAGE",
       "IDC_CONFIG_COMPAGE_CHK1",
       {"Show the model part by part when it opens", "打开模型时逐个显示零件"}},
      {"IDD_CONFIG_COMPAGE",
       "IDC_CONFIG_COMPAGE_CHK2",
       {"Name the part under the pointer in the 3-D view", "在三维视图中提示鼠标下的零件"}},
      {"IDD_CONFIG_COMPAGE", "IDC_CONFIG_COMPAGE_CHK3", {"Animate assembly", "装配时显示动画"}},
      {"IDD_CONFIG_COMPAGE", "IDC_CONFIG_COMPAGE_CHK4", {"Show the hand tool during assembly", "装配时显示所用工具"}},
      {"IDD_CONFIG_3DVPAGE", "IDC_CONFIG_3DVPAGE_TIP", {"Background of the 3-D view", "三维视图背景"}},
      {"IDD_CONFIG_3DVPAGE",
       "IDC_CONFIG_3DVPAGE_TIP1",
       {"Click the upper or lower half to choose its colour", "单击上半部或下半部选择其颜色"}},
      {"IDD_CONFIG_ANMPAGE", "IDC_CONFIG_ANMPAGE_TIP", {"Animation speed", "动画速度"}},
      {"IDD_CONFIG_ANMPAGE", "IDC_CONFIG_ANMPAGE_ASSPARTS", {"Assembling a part", "装配零件"}},
      {"IDD_CONFIG_ANMPAGE", "IDC_CONFIG_STATIC10", {"Fast", "快"}},
      {"IDD_CONFIG_ANMPAGE", "IDC_CONFIG_STATIC11", {"Slow", "慢"}},
      {"IDD_CONFIG_ANMPAGE", "IDC_CONFIG_ANMPAGE_DISASSPARTS", {"Taking off a part", "拆卸零件"}},
      {"IDD_CONFIG_ANMPAGE", "IDC_CONFIG_STATIC12", {"Fast", "快"}},
      {"IDD_CONFIG_ANMPAGE", "IDC_CONFIG_STATIC13", {"Slow", "慢"}},
      {"IDD_CONFIG_ANMPAGE", "IDC_CONFIG_ANMPAGE_ASSCOMPS", {"Assembling a component", "装配部件"}},
      {"IDD_CONFIG_ANMPAGE", "IDC_CONFIG_STATIC14", {"Fast", "快"}},
      {"IDD_CONFIG_ANMPAGE", "IDC_CONFIG_STATIC15", {"Slow", "慢"}},
      {"IDD_CONFIG_ANMPAGE", "IDC_CONFIG_ANMPAGE_DISASSCOMPS", {"Taking off a component", "拆卸部件"}},
      {"IDD_CONFIG_ANMPAGE", "IDC_CONFIG_STATIC16", {"Fast", "快"}},
      {"IDD_CONFIG_ANMPAGE", "IDC_CONFIG_STATIC17", {"Slow", "慢"}},
      {"IDD_CONFIG_MSGPAGE", "IDC_CONFIG_MSGPAGE_TIP", {"Colours of the message list", "信息列表颜色"}},
      {"IDD_CONFIG_MSGPAGE", "IDC_CONFIG_MSGPAGE_NORMALS", {"Normal messages", "普通信息"}},
      {"IDD_CONFIG_MSGPAGE", "IDC_CONFIG_MSGPAGE_COMERRS", {"Warnings", "警告信息"}},
      {"IDD_CONFIG_MSGPAGE", "IDC_CONFIG_MSGPAGE_COMERR1S", {"Errors", "错误信息"}},
  };
}

// Static initialisation constructs this object with the address of the function above, so the file
// needs no call from outside to take effect.
const InterfaceTextGroup group(Texts);

}  // namespace
}  // namespace sample

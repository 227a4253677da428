// Interface texts of the main window: mode tips, caption button tips, the
// message bar's filter buttons, the frame's pop-up menus and the model switch.
#include "../Product.h"

namespace sample {
namespace {

// Returns a new list at each call; the position in the inner pair decides the language, English
// before Chinese, so the two must not be swapped.
std::vector<InterfaceText> Texts() {
  // Sections here are continued in other files: CMessageBar also holds the list headings, CMainFrm
  // the library error texts and CQMAssemblyApp the login and save texts. A key added here must
  // therefore differ from theirs as well. None of these texts has a printf conversion, unlike
  // those library errors with their %s.
  return {
      {"CMainFrm", "TEACHINGTIP", {"Teaching", "教学"}},
      {"CMainFrm", "TEACHINGMODE", {"Teaching mode: the course pages", "教学模式：课程页面"}},
      {"CMainFrm", "PRACTICEMODE", {"Practice mode: assemble and take apart", "练习模式：装配与拆卸"}},
      {"CMainFrm", "EXPLODEMODE", {"Exploded view", "爆炸视图"}},
      {"CMainFrm", "MESSAGEBAR_CLOSE", {"Close", "关闭"}},
      {"CMainFrm", "MAXINUM", {"Maximise", "最大化"}},
      {"CMainFrm", "MININUM", {"Minimise", "最小化"}},
      {"CMainFrm", "RAPIDLOADCOMP", {"Rapid load", "快速装配"}},
      {"CMainFrm", "RAPIDUNLOADCOMP", {"Rapid unload", "快速拆卸"}},
      {"CMessageBar", "BUTTON_NORMAL", {"Normal", "一般"}},
      {"CMessageBar", "BUTTON_WARNING", {"Warnings", "警告"}},
      {"CMessageBar", "BUTTON_ERROR", {"Errors", "错误"}},
      {"CMessageBar", "BUTTON_ALL", {"All", "全部"}},
      {"CMessageBar", "BUTTON_CLEAR", {"Clear", "清除"}},
      {"CQMAssemblyApp", "LOADMODEL", {"Model loaded", "已加载模型"}},
      {"MENU", "STAREC", {"Start recording", "开始录制"}},
      {"MENU", "STPREC", {"Stop recording", "停止录制"}},
      {"MENU", "RECSET", {"Recording area", "录制区域"}},
      {"MENU", "FIXEDRECT", {"Fixed rectangle", "固定区域"}},
      {"MENU", "WINRECT", {"Chosen region", "选定区域"}},
      {"MENU", "FULLSCREEN", {"Full screen", "全屏"}},
      {"MENU", "OTHERPARAM", {"Recording settings...", "录制设置..."}},
      {"MENU", "EXERCISES", {"Exercises (network mode)", "练习（网络版）"}},
      {"MENU", "TEST", {"Tests (network mode)", "考试（网络版）"}},
      {"CLibThTabBnDlg", "MENU1", {"Settings", "设置"}},
      {"CLibThTabBnDlg", "MENU3", {"About", "关于"}},
      {"CLibThTabBnDlg", "MENU4", {"Record the screen", "屏幕录制"}},
      {"CLibThTabBnDlg", "MENU5", {"Exercises and tests", "练习与考试"}},
  };
}

// Internal linkage keeps this object apart from the equally named ones in the other text files; it
// is constructed at static initialisation.
const InterfaceTextGroup group(Texts);

}  // namespace
}  // namespace sample

// Interface texts of the shipped languages. Texts with placeholders are
// printf formats; their arguments are listed in the comment of each key and
// both languages use them in the same order. A text that must keep a blank
// at its end is written in quotes (the readers of shown texts drop one pair).
#include "tools/sampledata/Product.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace sample {

namespace {

// Gives access to the one list of group functions that the InterfaceTextGroup constructor fills
// and InterfaceTexts reads. It holds function pointers, not texts, so registering costs one
// push_back and no table is built until the texts are asked for. Nothing here removes an entry: a
// registration lasts until the program ends.
std::vector<std::vector<InterfaceText> (*)()>& Groups() {
  // A function-local static is constructed when control first reaches it, so a static object in
  // another source file can register before the namespace-scope objects of this file are set up. A
  // vector at namespace scope might not be constructed yet at that moment, and the push_back would
  // work on raw memory.
  static std::vector<std::vector<InterfaceText> (*)()> groups;
  // Returned by value, the list would reach the constructor as a copy, and the registration would
  // be lost with it.
  return groups;
}

// Builds the texts that belong to no registered group, one row per text: section, key, then the
// English wording before the Chinese one. Only the place in the pair tells the language, so a
// swapped pair still compiles and puts each wording into the other language's file. TIP4 quotes
// just its English wording because that one ends in a blank; the Chinese one ends in a full-width
// colon.
std::vector<InterfaceText> CommonTexts() {
  // Section and key together identify a row, so a key may recur under another section: ERR1 stands
  // under AssemblyObject, ModelPart, ToolObject and CTeachTreeView. Equal wordings under different
  // keys are fine too, as with TIP24 and TIP24.5. A reworded sentence must keep its placeholders
  // in number, type and order: TIP12 takes the component first and then its dependant, and a
  // translation that turned them round would name the wrong object.
  return {
      {"GLOBALINFOR", "TITLE", {"Quillmar Assembly Simulation", "Quillmar 装配仿真"}},
      {"GLOBALINFOR", "COMPANY", {"Quillmar Technology", "Quillmar 科技"}},

      {"CQMAssemblyView", "AUTO", {"Automatic", "自动"}},
      {"CQMAssemblyView", "MANUAL", {"Manual", "手动"}},
      {"CQMAssemblyView", "MYGLMENUMODE0", {"Automatic mode", "自动模式"}},
      {"CQMAssemblyView", "MYGLMENUMODE01", {"Manual mode", "手动模式"}},
      {"CQMAssemblyView", "MYGLMENUMODE1", {"Assembly", "装配"}},
      {"CQMAssemblyView", "MYGLMENUMODE2", {"Disassembly", "拆卸"}},
      {"CQMAssemblyView", "MYGLMENUVIEW0", {"Select", "选择"}},
      {"CQMAssemblyView", "MYGLMENUVIEW1", {"Window zoom", "窗口缩放"}},
      {"CQMAssemblyView", "MYGLMENUVIEW2", {"Zoom", "缩放"}},
      {"CQMAssemblyView", "MYGLMENUVIEW3", {"Pan", "平移"}},
      {"CQMAssemblyView", "MYGLMENUVIEW4", {"Rotate", "旋转"}},
      {"CQMAssemblyView", "MYGLMENUVIEW5", {"Fit all", "全部显示"}},
      {"CQMAssemblyView", "MYGLMENUVIEW6", {"Transparency", "透明"}},
      {"CQMAssemblyView", "MYGLMENUVIEW7", {"Top view", "俯视图"}},
      {"CQMAssemblyView", "MYGLMENUVIEW8", {"Front view", "主视图"}},
      {"CQMAssemblyView", "MYGLMENUVIEW9", {"Left view", "左视图"}},
      {"CQMAssemblyView", "MYGLMENUVIEW10", {"Play", "播放"}},
      {"CQMAssemblyView", "MYGLMENUVIEW11", {"Pause", "暂停"}},
      {"CQMAssemblyView", "MYGLMENUVIEW12", {"Stop", "停止"}},
      {"CQMAssemblyView", "MYGLMENUVIEW13", {"Previous step", "上一步"}},
      {"CQMAssemblyView", "MYGLMENUVIEW14", {"Next step", "下一步"}},
      {"CQMAssemblyView", "MYGLMENUEXPLODE0", {"Animated explosion", "动画爆炸"}},
      {"CQMAssemblyView", "MYGLMENUEXPLODE1", {"Static explosion", "静态爆炸"}},
      {"CQMAssemblyView",
       "MSG_QUERY_QUIT_CUR_ASS",
       {"Stop the assembly procedure that is playing?", "要停止正在播放的装配过程吗？"}},
      {"CQMAssemblyView",
       "MSG_QUERY_QUIT_CUR_DISASS",
       {"Stop the disassembly procedure that is playing?", "要停止正在播放的拆卸过程吗？"}},

      // Hints after a placement or take-off; TIP4 and TIP54 are followed by names.
      {"AssemblyDoc", "TIP1", {"The whole model is assembled.", "整个模型已装配完成。"}},
      {"AssemblyDoc",
       "TIP2",
       {"nothing more fits at this level; parts are still to be placed", "本层已无可装配的对象，还有零件未装配"}},
      {"AssemblyDoc",
       "TIP3",
       {"nothing more fits at this level; components are still to be built", "本层已无可装配的对象，还有组件未完成"}},
      {"AssemblyDoc", "TIP4", {"\"Can be placed now: \"", "现在可以装配："}},
      {"AssemblyDoc", "TIP5", {"The model file cannot be read.", "无法读取模型文件。"}},
      {"AssemblyDoc", "TIP6", {"The procedure file cannot be read.", "无法读取装配过程文件。"}},
      {"AssemblyDoc", "TIP7", {"This object cannot be placed now.", "现在不能装配此对象。"}},
      {"AssemblyDoc", "TIP8", {"This object cannot be taken off now.", "现在不能拆卸此对象。"}},
      // component
      {"AssemblyDoc",
       "TIP9",
       {"Component %s is built; every component is complete.", "组件%s已完成，所有组件均已完成。"}},
      {"AssemblyDoc", "TIP10", {"Component %s is built.", "组件%s已完成。"}},
      {"AssemblyDoc",
       "TIP11",
       {"Component %s can be opened only when nothing else is shown.", "只有在没有显示其他对象时才能打开组件%s。"}},
      // component, dependant
      {"AssemblyDoc", "TIP12", {"Component %s cannot come off: %s depends on it.", "组件%s不能拆卸：%s依赖于它。"}},
      {"AssemblyDoc", "TIP13", {"Component %s taken off.", "组件%s已拆下。"}},
      // part, dependant
      {"AssemblyDoc", "TIP14", {"Part %s cannot come off: %s depends on it.", "零件%s不能拆卸：%s依赖于它。"}},
      {"AssemblyDoc", "TIP15", {"Part %s taken off.", "零件%s已拆下。"}},
      {"AssemblyDoc", "TIP16", {"%s is handled without a tool; put the tool down.", "%s不需要工具，请放下工具。"}},
      // object, tool list
      {"AssemblyDoc", "TIP17", {"%s is placed with one of these tools: %s", "装配%s需要以下工具之一：%s"}},
      {"AssemblyDoc", "TIP18", {"%s is placed with this tool: %s", "装配%s需要此工具：%s"}},
      // dependency or sub-component, component
      {"AssemblyDoc", "TIP19", {"%s must be finished before %s.", "必须先完成%s，才能装配%s。"}},
      {"AssemblyDoc", "TIP19.5", {"Finish the sub-components first.", "请先完成子组件。"}},
      {"AssemblyDoc",
       "TIP20",
       {"Part %s must be assembled before component %s.", "必须先装配零件%s，才能装配组件%s。"}},
      // part, dependency
      {"AssemblyDoc", "TIP21", {"%s cannot be placed yet: assemble %s first.", "还不能装配%s：请先装配%s。"}},
      // element name
      {"AssemblyDoc", "TIP22", {"No loose %s fits the place you clicked.", "所点位置没有可装配的%s。"}},
      // element id
      {"AssemblyDoc", "TIP23", {"No part of the model is made from %s.", "模型中没有由%s构成的零件。"}},
      // current component, part, the part's component
      {"AssemblyDoc",
       "TIP24",
       {"Finish component %s first; %s belongs to component %s.", "请先完成组件%s；%s属于组件%s。"}},
      // current component, component, its owner
      {"AssemblyDoc",
       "TIP24.5",
       {"Finish component %s first; %s belongs to component %s.", "请先完成组件%s；%s属于组件%s。"}},
      // part
      {"AssemblyDoc",
       "TIP25",
       {"A component cannot be started with %s: it needs other parts first.",
        "不能以%s开始组件的装配：它需要先装配其他零件。"}},
      // component
      {"AssemblyDoc",
       "TIP25.5",
       {"A component cannot be started with %s: it needs other objects first.",
        "不能以%s开始组件的装配：它需要先装配其他对象。"}},
      // current component, part
      {"AssemblyDoc", "TIP26", {"Finish component %s before placing %s.", "请先完成组件%s，再装配%s。"}},
      // current component, component
      {"AssemblyDoc", "TIP26.5", {"Finish component %s before placing %s.", "请先完成组件%s，再装配%s。"}},
      // element name
      {"AssemblyDoc", "TIP27", {"Build every component before placing %s.", "请先完成所有组件，再装配%s。"}},
      // component
      {"AssemblyDoc", "TIP27.5", {"Build every component before placing %s.", "请先完成所有组件，再装配%s。"}},
      // part
      {"AssemblyDoc", "TIP28", {"%s cannot be displayed.", "无法显示%s。"}},
      // component
      {"AssemblyDoc",
       "TIP29",
       {"Component %s is built; every component is complete.", "组件%s已完成，所有组件均已完成。"}},
      {"AssemblyDoc", "TIP30", {"Component %s is built.", "组件%s已完成。"}},
      // file name or path
      {"AssemblyDoc", "TIP31", {"The shape file %s is missing.", "缺少形状文件%s。"}},
      // section, MODELID
      {"AssemblyDoc", "TIP32", {"[%s]: there is no tool model %s.", "[%s]：没有工具模型%s。"}},
      // tool name
      {"AssemblyDoc", "TIP33", {"The shape of the tool %s cannot be made.", "无法生成工具%s的形状。"}},
      // path, reference ID
      {"AssemblyDoc", "TIP34", {"The file %s of the reference shape %s is missing.", "参考形状文件%s（%s）缺失。"}},
      {"AssemblyDoc",
       "TIP35",
       {"The file %s of the reference shape %s cannot be read.", "无法读取参考形状文件%s（%s）。"}},
      // value, section
      {"AssemblyDoc", "TIP36", {"%s in [%s] names no part or component.", "%s（在[%s]中）不是零件或组件。"}},
      // REF value
      {"AssemblyDoc", "TIP37", {"There is no reference shape %s for the component.", "没有组件的参考形状%s。"}},
      // part, owning component, this component
      {"AssemblyDoc",
       "TIP38",
       {"Part %s already belongs to component %s and cannot join %s.", "零件%s已属于组件%s，不能再属于%s。"}},
      // id, section
      {"AssemblyDoc",
       "TIP39",
       {"The dependency %s of [%s] names no part or component.", "依赖对象%s（在[%s]中）不是零件或组件。"}},
      {"AssemblyDoc",
       "TIP40",
       {"The frame count of the procedure must lie between 1 and 100.", "装配过程的帧数必须在1到100之间。"}},
      // section, id
      {"AssemblyDoc", "TIP41", {"[%s]: %s names no part or component.", "[%s]：%s不是零件或组件。"}},
      // section, package folder
      {"AssemblyDoc", "TIP42", {"[%s] of the model file in %s has no ID.", "模型文件的[%s]（%s）没有ID。"}},
      // library part id
      {"AssemblyDoc", "TIP43", {"There is no library part %s.", "没有库零件%s。"}},
      // REF value
      {"AssemblyDoc", "TIP44", {"There is no reference shape %s.", "没有参考形状%s。"}},
      // tool id, part ID
      {"AssemblyDoc", "TIP45", {"There is no tool %s (needed by %s).", "没有工具%s（%s需要）。"}},
      {"AssemblyDoc",
       "TIP46",
       {"The tool %s has no such work position (needed by %s).", "工具%s没有%s所需的工作位置。"}},
      // id, part ID
      {"AssemblyDoc",
       "TIP47",
       {"The dependency %s of %s names no part or component.", "%s是%s的依赖对象，但它不是零件或组件。"}},
      {"AssemblyDoc", "TIP48", {"The model data are inconsistent.", "模型数据不一致。"}},
      // part ID
      {"AssemblyDoc",
       "TIP49",
       {"The saved state names the part %s, which this model does not have.", "保存的状态中的零件%s不在此模型中。"}},
      // component ID
      {"AssemblyDoc",
       "TIP50",
       {"The saved state names the component %s, which this model does not have.",
        "保存的状态中的组件%s不在此模型中。"}},
      {"AssemblyDoc", "TIP51", {"The saved state does not belong to this model.", "保存的状态不属于此模型。"}},
      // object, tool list
      {"AssemblyDoc", "TIP52", {"%s is taken off with one of these tools: %s", "拆卸%s需要以下工具之一：%s"}},
      {"AssemblyDoc", "TIP53", {"%s is taken off with this tool: %s", "拆卸%s需要此工具：%s"}},
      {"AssemblyDoc", "TIP54", {"\"Can be taken off now: \"", "现在可以拆卸："}},
      {"AssemblyDoc", "TIP55", {"Nothing is assembled any more.", "已没有装配好的对象。"}},
      {"AssemblyDoc",
       "TIP56",
       {"No part of this kind can be placed yet: assemble what it depends on first.",
        "还不能装配此类零件：请先装配它所依赖的对象。"}},
      // path
      {"AssemblyDoc",
       "SHAPESETERR",
       {"The shape set %s cannot be read; shapes come from the STEP files.",
        "无法读取形状集%s；形状将从STEP文件载入。"}},
      // Publishing the package.
      {"AssemblyDoc",
       "PUBLISHSTOP",
       {"Publishing stopped; the package was left as it was.", "发布已停止；模型包保持原样。"}},
      // id
      {"AssemblyDoc",
       "PUBLISHIDCLASH",
       {"Publishing stopped: the id %s is used by more than one library part, reference shape or tool model.",
        "发布已停止：ID %s 被多个库零件、参考形状或工具模型使用。"}},
      // full path
      {"AssemblyDoc",
       "PUBLISHWRITEERR",
       {"Publishing stopped: %s could not be written; the package was left as it was.",
        "发布已停止：无法写入%s；模型包保持原样。"}},
      // path of model.ini
      {"AssemblyDoc",
       "PUBLISHREADERR",
       {"Publishing stopped: the model file %s cannot be read.", "发布已停止：无法读取模型文件%s。"}},

      // Click placement; each filled with the pending element id.
      {"AssemblyView", "TIP1", {"Unknown navigation mode.", "未知的操作模式。"}},
      {"AssemblyView", "TIP5", {"%s is neither a library part nor a component.", "%s既不是库零件也不是组件。"}},
      {"AssemblyView", "TIP6", {"%s names both a library part and a component.", "%s同时是库零件和组件的名称。"}},
      {"AssemblyView", "TIP7", {"Component %s is already placed.", "组件%s已经装配。"}},
      {"AssemblyView",
       "TIP8",
       {"Component %s can be placed only when every component is built.", "只有所有组件都完成后才能装配组件%s。"}},
      {"AssemblyView",
       "TIP9",
       {"%s is a sub-component: place it while its component is built.", "%s是子组件，应在装配其所属组件时装配。"}},
      {"AssemblyView", "ANIMFAST", {"Fast", "快速"}},
      {"AssemblyView", "ANIMNORMAL", {"Normal", "正常"}},
      {"AssemblyView", "ANIMSLOW", {"Slow", "慢速"}},
      {"AssemblyView", "SAVEVIEW", {"Save view", "保存视图"}},
      {"AssemblyView", "LOADVIEW", {"Load view", "载入视图"}},

      // Library bar: the tabs of the catalogue kinds and the tool bars' captions.
      {"CLibEleSelectBar", "LAB1", {"Parts", "零件"}},
      {"CLibEleSelectBar", "LAB2", {"Connections", "连接件"}},
      {"CLibEleSelectBar", "LAB3", {"Components", "组件"}},
      {"TOOLBAR", "TOOLBAR0", {"Wrenches", "扳手"}},
      {"TOOLBAR", "TOOLBAR1", {"Allen keys", "内六角扳手"}},
      {"TOOLBAR", "TOOLBAR2", {"Hammers", "锤子"}},

      // Shapes that cannot be bound.
      {"AssemblyObject",
       "ERR1",
       {"The reference shape %s of %s cannot be loaded.", "无法载入参考形状%s（%s）。"}},                // FILE, name
      {"ModelPart", "ERR1", {"The shape of %s cannot be loaded from %s.", "无法载入%s的形状（%s）。"}},  // name, FILE
      {"ToolObject",
       "ERR1",
       {"The shape of the tool %s cannot be loaded from %s.", "无法载入工具%s的形状（%s）。"}},  // NAME, FILE

      // Classroom network mode. LOGIN and LOGOUT are sent to the classroom
      // server, followed by a blank and the product word.
      {"APPMSG",
       "TRYCONSERVER",
       {"The classroom server cannot be reached. Try again?", "无法连接教室服务器。要重试吗？"}},
      {"APPMSG", "LOGIN", {"Logged in:", "已登录："}},
      {"APPMSG", "LOGOUT", {"Logged out:", "已退出："}},
      {"APPMSG",
       "NETWORKVERSION",
       {"Exercises and tests are available in the network version only.", "练习和考试仅在网络版中提供。"}},
      {"APPMSG", "IDOK", {"OK", "确定"}},
      {"APPMSG", "IDCANCEL", {"Cancel", "取消"}},

      // Screen recorder.
      {"RECORDWND", "SAVE", {"Save the recording", "保存录像"}},
      {"RECORDWND", "OPENERR", {"The recording cannot be played.", "无法播放录像文件。"}},
      {"CAMSETTINGDLG", "TITLE", {"Recording settings", "录制参数"}},
      {"CAMSETTINGDLG", "IDC_RECPARAM_STATIC", {"Recording area", "录制区域"}},
      {"CAMSETTINGDLG", "IDC_RECPARAM_WIDTH_STATIC", {"Width", "宽"}},
      {"CAMSETTINGDLG", "IDC_RECPARAM_HEIGHT_STATIC", {"Height", "高"}},
      {"CAMSETTINGDLG", "IDC_VSCAP_RECT_SEL", {"Pick", "拾取"}},
      {"CAMSETTINGDLG", "IDC_VSCAP_PLAY_AVI", {"Play the file after saving it", "保存文件后，播放此文件"}},
      {"CAMSETTINGDLG", "IDC_VSCAP_FLASH_RECT", {"Flash the area while recording", "录制中，录制区域闪烁"}},
      // The rectangle of the window under the finder: left, right, top, bottom.
      {"CAMSETTINGDLG", "FORMAT", {"Left %d, right %d, top %d, bottom %d", "左 %d，右 %d，上 %d，下 %d"}},

      // Teaching page.
      {"CTeachTreeView",
       "ERR1",
       {"The teaching package did not finish in time and was stopped.", "教学包未能按时结束，已被终止。"}},
  };
}

}  // namespace

// Stores the pointer only; the function runs later, each time InterfaceTexts is called, and so
// must give the same rows every time. A static object of this type adds the texts of its own
// source file without any central list having to name the group. Registering one function twice
// makes InterfaceTexts throw, unless it gives no rows, since its keys then come up twice.
InterfaceTextGroup::InterfaceTextGroup(std::vector<InterfaceText> (*texts)()) { Groups().push_back(texts); }

// Merges the common texts with those of every registered group and checks that no section and key
// pair occurs twice. Groups are read afresh on each call, so one registered after a call shows up
// in the next. The caller gets the complete list or an exception, never a partial list.
std::vector<InterfaceText> InterfaceTexts() {
  // The common rows go in first and take no part in the sort, so they keep the order of their
  // table and stay ahead of every group.
  std::vector<InterfaceText> all = CommonTexts();
  std::vector<std::vector<InterfaceText>> groups;
  // The functions run in registration order, and their results stay in separate vectors because
  // the sort compares what a group contains. Sorting the pointers instead would order the groups
  // by address, which can differ from build to build.
  for (auto* texts : Groups()) groups.push_back(texts());
  // Static registration runs in no fixed order: sort the groups by their
  // first key so that the files come out the same on every build.
  std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
    // An empty group has no front() to compare, so the sizes decide as soon as one side is empty.
    // With sizes 0 and 5 the empty group goes first; two empty groups count as equal. This keeps
    // the ordering consistent, as std::sort requires, and an empty group adds nothing to the
    // merged list wherever it stands.
    if (a.empty() || b.empty()) return a.size() < b.size();
    // Section decides before key, both compared as strings, so TIP10 comes before TIP2. Two groups
    // that start with the same pair compare equal and std::sort may leave them either way round,
    // but the duplicate check below then throws, so that order never reaches a caller.
    return std::tie(a.front().section, a.front().key) < std::tie(b.front().section, b.front().key);
  });
  // Each group goes in as one block, its rows in the order its function gave them; the sort moved
  // whole groups only.
  for (auto& group : groups) all.insert(all.end(), group.begin(), group.end());
  // Covers the whole merged list, so a clash is found within the common table, within one group,
  // and between any two of them. The comparison is exact: pairs that differ only in upper and
  // lower case count as different.
  std::set<std::pair<std::string, std::string>> seen;
  // The second member of emplace's result is false when the pair is already in the set, so the
  // message names the later of the two rows. WriteLanguages and WriteDataRoot do not catch the
  // exception. By then the model and tool packages and lantool.ini have been written, but the
  // interface texts of this run have not.
  for (const InterfaceText& t : all)
    if (!seen.emplace(t.section, t.key).second)
      throw std::runtime_error("interface text given twice: [" + t.section + "] " + t.key);
  return all;
}

}  // namespace sample

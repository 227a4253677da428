// Interface texts of the exam paper window, the examinee window beside it
// and the exercise window.
#include "../Product.h"

namespace sample {
namespace {

// The exam texts come from a function so that the list is built when it is called; each call
// returns a fresh vector. An entry is a section, a key and a pair of texts, English first and
// Chinese second. A key is unique only within its section: TITLE stands under both PAPERDLG and
// CEXEDISPLAYDLG.
std::vector<InterfaceText> Texts() {
  // Several texts are printf formats, so both languages must keep the same conversions in the same
  // order. SUMMARY takes an integer, a floating value, an integer and a string in both;
  // TIMEREMANING pads its second number, so 5 and 7 give "5:07". The range 1 to 240 in TIMESET is
  // plain text, so a changed limit means editing both languages. Long texts are split into
  // adjacent literals that the compiler joins, which is why the first half of PAPERREFUSED ends in
  // a space.
  return {
      {"PAPERDLG", "TITLE", {"Exam paper", "试卷"}},
      {"PAPERDLG", "IDC_EXAM_PAPER_EXT1", {"Examinee", "考生信息"}},
      {"PAPERDLG", "IDC_QELEM_TITLE", {"Question:", "题号："}},
      {"PAPERDLG", "IDC_QELEM_SCALE", {"Score:", "分值："}},
      {"PAPERDLG", "IDC_QELEM_TITLE1", {"Answer:", "答案："}},
      {"PAPERDLG", "IDC_QELEM_TITLE2", {"Time left", "剩余时间"}},
      {"PAPERDLG", "IDC_QELEM_PREV", {"Previous", "上一题"}},
      {"PAPERDLG", "IDC_QELEM_NEXT", {"Next", "下一题"}},
      {"PAPERDLG", "IDC_QELEM_ENTRANCE", {"Enter", "进入考试"}},
      {"PAPERDLG", "IDC_QELEM_SUBMIT", {"Submit", "交卷"}},
      {"PAPERDLG", "IDC_QELEM_EXIT", {"Exit", "退出"}},
      {"PAPERDLG", "WAITTING", {"Waiting for the start: %d minutes", "等待开考：%d 分钟"}},
      {"PAPERDLG", "TIMEREMANING", {"Time left %d:%02d", "剩余时间 %d:%02d"}},
      {"PAPERDLG", "TESTOVER", {"Time is over", "考试结束"}},
      {"PAPERDLG",
       "SUMMARY",
       {"%d questions, %g points in all. Question %d: %s", "共 %d 题，总分 %g 分。第 %d 题：%s"}},
      {"PAPERDLG", "TITLE1", {"single choice", "单选题"}},
      {"PAPERDLG", "TITLE2", {"multiple choice", "多选题"}},
      {"PAPERDLG", "TITLE3", {"true or false", "判断题"}},
      {"PAPERDLG", "TITLE4", {"fill in the blank", "填空题"}},
      {"PAPERDLG", "TITLE5", {"short answer", "简答题"}},
      {"PAPERDLG", "TITLE6", {"calculation", "计算题"}},
      {"PAPERDLG", "ID", {"No.", "题号"}},
      {"PAPERDLG", "SCALE", {"Score:", "分值："}},
      {"PAPERDLG", "NAME", {"Please enter your name in the examinee window.", "请在考生信息中填写姓名。"}},
      {"PAPERDLG", "UNIT", {"Please enter your unit.", "请填写单位。"}},
      {"PAPERDLG", "NUMBER", {"Please enter your examination number.", "请填写准考证号。"}},
      {"PAPERDLG", "SEATNO", {"Please enter your seat number.", "请填写座位号。"}},
      {"PAPERDLG",
       "INFOEXIST",
       {"Are your name, unit, examination number and seat entered correctly?",
        "姓名、单位、准考证号和座位号填写正确吗？"}},
      {"PAPERDLG", "TIMESET", {"The time limit must be 1 to 240 minutes.", "考试时间应为 1 至 240 分钟。"}},
      {"PAPERDLG",
       "UPLOADFAILED",
       {"The answers could not be sent to the server. They are kept in %s; press Submit to send them again.",
        "答卷未能发送到服务器，已保存在 %s；请再按“交卷”重新发送。"}},
      {"PAPERDLG",
       "ANSWERNOTWRITTEN",
       {"The answers could not be saved in %s. The exam goes on; please submit again.",
        "答卷未能保存到 %s。考试继续，请再次交卷。"}},
      {"PAPERDLG",
       "PAPERREFUSED",
       {"A new exam paper arrived while your exam runs. Submit your answers first; the teacher can then send the "
        "paper again.",
        "考试进行中收到新的试卷。请先交卷，然后老师可以重新发送试卷。"}},
      {"PAPERDLGEXT", "IDC_EXAM_PAPER_NAME_STATIC", {"Name", "姓名"}},
      {"PAPERDLGEXT", "IDC_EXAM_PAPER_UNIT_STATIC", {"Unit", "单位"}},
      {"PAPERDLGEXT", "IDC_EXAM_PAPER_NO_STATIC", {"Exam No.", "准考证号"}},
      {"PAPERDLGEXT", "IDC_EXAM_PAPER_SEAT_STATIC", {"Seat", "座位号"}},
      {"CEXEDISPLAYDLG", "TITLE", {"Exercise", "习题"}},
      {"CEXEDISPLAYDLG", "IDC_EXE_TXT", {"No exercise has arrived yet.", "还没有收到习题。"}},
      {"CEXEDISPLAYDLG", "IDC_LOAD_CLFBUFFER", {"Load", "载入"}},
      {"CEXEDISPLAYDLG", "IDC_SUBMIT", {"Send", "发送"}},
      {"CEXEDISPLAYDLG", "IDC_EXE_HIDE", {"Hide", "隐藏"}},
  };
}

// The object lives at namespace scope, so it is constructed during static initialisation, without
// a call from elsewhere. The unnamed namespace lets the other text files use the names Texts and
// group too.
const InterfaceTextGroup group(Texts);

}  // namespace
}  // namespace sample

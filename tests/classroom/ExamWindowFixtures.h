#pragma once
// What the exam window tests share: the interface texts they read, system
// message boxes answered from a list, and settings of their own.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"
#include "core/ScopedOverride.h"
#include "platform/IniFile.h"
#include "platform/win/WinApi.h"

namespace qmtest {

inline const char* kExamTexts =
    "[PAPERDLG]\n"
    "TITLE=Paper\nIDC_EXAM_PAPER_EXT1=Examinee\nIDC_QELEM_TITLE=Question:\nIDC_QELEM_SCALE=Score:\n"
    "IDC_QELEM_TITLE1=Answer:\nIDC_QELEM_TITLE2=Time\nIDC_QELEM_PREV=Previous\nIDC_QELEM_NEXT=Next\n"
    "IDC_QELEM_ENTRANCE=Enter\nIDC_QELEM_SUBMIT=Submit\nIDC_QELEM_EXIT=Exit\n"
    "WAITTING=Waiting %d min\nTIMEREMANING=%d:%02d\nTESTOVER=Over\n"
    "SUMMARY=%d questions %g points, number %d %s\n"
    "TITLE1=single\nTITLE2=multiple\nTITLE3=true-false\nTITLE4=fill-in\nTITLE5=short\nTITLE6=calc\n"
    "ID=ID\nSCALE=Score\nNAME=Name?\nUNIT=Unit?\nNUMBER=Number?\nSEATNO=Seat?\nINFOEXIST=Details right?\n"
    "TIMESET=Limit 1-240\nUPLOADFAILED=Not sent, kept in %s\nANSWERNOTWRITTEN=Not saved in %s\n"
    "PAPERREFUSED=Submit first\n"
    "[PAPERDLGEXT]\nIDC_EXAM_PAPER_NAME_STATIC=Name\nIDC_EXAM_PAPER_UNIT_STATIC=Unit\n"
    "IDC_EXAM_PAPER_NO_STATIC=No.\nIDC_EXAM_PAPER_SEAT_STATIC=Seat\n"
    "[CEXEDISPLAYDLG]\nTITLE=Exercise\nIDC_EXE_TXT=No exercise\nIDC_LOAD_CLFBUFFER=Load\nIDC_SUBMIT=Send\n"
    "IDC_EXE_HIDE=Hide\n";

// System message boxes: each is recorded and answered with the next answer
// queued (OK, or No for a question, when none is).
struct MessageBoxes {
  static MessageBoxes*& Current() {
    static MessageBoxes* current = nullptr;
    return current;
  }
  static int Answer(HWND, const char* text, const char*, UINT type) {
    MessageBoxes* self = Current();
    if (!self) return IDOK;
    self->shown.push_back(text);
    if (!self->answers.empty()) {
      const int a = self->answers.front();
      self->answers.pop_front();
      return a;
    }
    return (type & 0xF) == MB_YESNO ? IDNO : IDOK;
  }
  MessageBoxes() {
    Current() = this;
    qm::win::SetMessageBoxHandler(&Answer);
  }
  ~MessageBoxes() {
    qm::win::SetMessageBoxHandler(nullptr);
    Current() = nullptr;
  }
  std::vector<std::string> shown;
  std::deque<int> answers;
};

// Texts, settings with a logged-in user and a user data folder of their own.
struct ExamWindowRig {
  TempDir program;
  TempDir dataRoot;
  TempDir userData;
  ScopedEnv xdg{"XDG_DATA_HOME", userData.path()};
  CIniFile texts;
  qm::ScopedOverride<CIniFile> textsSlot{g_pLangText, &texts};
  std::unique_ptr<CGlobalInfor> settings = std::make_unique<CGlobalInfor>(program.path());
  qm::ScopedOverride<CGlobalInfor> settingsSlot{g_pGlobalInfor, settings.get()};
  MessageBoxes boxes;

  ExamWindowRig() {
    texts.ReadFromBytes(kExamTexts);
    settings->m_user = "alice";
    settings->m_password = "secret";
    settings->m_server = "127.0.0.1";
  }
};

}  // namespace qmtest

#pragma once
// What the classroom server's messages change in the program's windows.
// Every call comes on the main thread, in the order the messages arrived.
#include <string>

#include "classroom/ExamData.h"

namespace classroom {

class ClassroomObserver {
 public:
  virtual ~ClassroomObserver() = default;
  // An exercise arrived (types 2 and 164); the answer is to be shown with it
  // for type 2 only.
  virtual void ExerciseArrived(const CKtcncExeElem& exercise, bool showAnswer) = 0;
  // A paper was read into the exam state (type 121): the paper window
  // starts its timer.
  virtual void PaperLoaded() = 0;
  // A paper arrived while an exam runs: it is not read, so the running
  // exam's answers stay.
  virtual void PaperRefused() {}
  // Types 126 and 150: the time limit and the start time as the server wrote them.
  virtual void TimeLimitText(const std::string& text) = 0;
  virtual void StartTimeText(const std::string& text) = 0;
  // Types 151 and 152: the countdown starts; the exam ends.
  virtual void CountdownStarted() = 0;
  virtual void ExamEnded() = 0;
  // Type 255: a message box with the server's text.
  virtual void ShowServerNotice(const std::string& text) = 0;
  // The main window is asked to close (posted).
  virtual void RequestClose() = 0;
};

}  // namespace classroom

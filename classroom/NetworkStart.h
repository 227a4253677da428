#pragma once
// The network mode: its start after the login, the commands that show the
// exercise and exam windows, the logout and the upload of answers. The
// program's shell owns one session and implements NetworkWindows and the
// observer; it stops the session before it destroys those windows.
#include <cstdint>
#include <memory>
#include <string>

#include "classroom/ClassroomClient.h"
#include "classroom/Dispatcher.h"
#include "classroom/ExamData.h"
#include "classroom/FileServices.h"

namespace classroom {

// The windows of the network mode as the start and the commands use them.
class NetworkWindows {
 public:
  virtual ~NetworkWindows() = default;
  virtual bool ExerciseWindowExists() const = 0;
  // Creates the exercise window (template 210), hidden.
  virtual void CreateExerciseWindow() = 0;
  virtual void ShowExerciseWindow() = 0;
  virtual bool PaperWindowExists() const = 0;
  // Creates the exam paper window (template 480) with its texts, hidden.
  virtual void CreatePaperWindow() = 0;
  virtual bool PaperWindowVisible() const = 0;
  virtual void EnableAndShowPaperWindow() = 0;
  // Shows the paper window, enters the exam and starts the countdown.
  virtual void ContinueExam(std::int32_t secondsRemaining) = 0;
  // A system message box with Yes and No and a question icon; Yes: true.
  virtual bool AskYesNo(const std::string& text) = 0;
  virtual void ShowNotice(const std::string& text) = 0;
};

// The question offering an unfinished examination, by language index.
std::string ContinueExamQuestion(int languageIndex);

class ClassroomSession {
 public:
  ClassroomSession(std::string dataRoot, MainThreadPoster poster, ClassroomObserver& observer);
  // Stops the client first.
  ~ClassroomSession();
  ClassroomSession(const ClassroomSession&) = delete;
  ClassroomSession& operator=(const ClassroomSession&) = delete;

  // Removes "~temp.pap" of the user data folder, takes the server address of
  // the settings and connects, asking through the windows whether to retry;
  // false when the user gives up (the program ends).
  bool StartNetworkExam(NetworkWindows& windows);
  // After a successful start: the hidden windows and the offer to continue
  // an unfinished examination.
  void CompleteNetworkStart(NetworkWindows& windows);
  // Commands "Exercises" and "Tests" (both exist in every mode).
  void OnExercises(NetworkWindows& windows);
  void OnTests(NetworkWindows& windows);
  // In the network mode, tells the server the user leaves.
  void SendLogout();
  // The exercise window's answer: a plain message of type 2.
  void SendExerciseAnswer(const std::string& text);
  // Uploads an answer file to "Exam\Answer\<name>" of the server.
  bool UploadAnswer(const std::string& localPath, const std::string& answerName);
  // Closes the connection and joins its thread; nothing reaches the
  // observer afterwards.
  void Stop();

  CExamState& Exam() { return m_exam; }
  const std::string& ServerAddress() const { return m_server; }
  std::string ProgressFilePath() const;
  const Dispatcher& GetDispatcher() const { return m_dispatcher; }

 private:
  std::string m_dataRoot;
  std::string m_server;
  CExamState m_exam;
  HttpDownloader m_downloader;
  Dispatcher m_dispatcher;
  ClassroomClient m_client;
};

// The settings' run mode of the network mode.
constexpr int kNetworkRunMode = 1;

}  // namespace classroom

#pragma once
// Handles the classroom server's messages. The relay client's thread decodes
// each message and downloads the files it names, one message at a time in
// the order of arrival; what the message changes is then handed to the main
// thread through the poster, which keeps that order.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "classroom/ClassroomObserver.h"
#include "classroom/ExamData.h"
#include "classroom/FileServices.h"

namespace classroom {

// Message types of the server.
enum ServerType : std::uint8_t {
  kExerciseWithAnswer = 2,
  kServerAnswer22 = 22,
  kShuffleFlag = 119,
  kExamPaper = 121,
  kExamTitle = 124,
  kExamDescription = 125,
  kTimeLimit = 126,
  kStartTime = 150,
  kCountdownStart = 151,
  kExamEnd = 152,
  kAnswerProgramFile = 163,
  kExerciseWithoutAnswer = 164,
  kServerNotice = 255,
};

// Runs a task on the main thread, after the tasks posted before it.
using MainThreadPoster = std::function<void(std::function<void()>)>;

class Dispatcher {
 public:
  // The exam state and the observer are used on the main thread only.
  Dispatcher(Downloader& downloader, MainThreadPoster poster, CExamState& exam, ClassroomObserver& observer);
  ~Dispatcher();

  // On the relay client's thread: one server message on subchannel 0.
  void OnServerMessage(std::string_view payload);
  // On the relay client's thread: the server closed the connection.
  void OnDisconnect();
  // Nothing posted afterwards reaches the observer; called before the
  // windows it reports to are destroyed.
  void Detach();

  // Main thread.
  bool Closing() const { return m_closing; }
  const std::string& ServerAnswer22() const { return m_answer22; }

 private:
  void Post(std::function<void()> task);
  void Handle(std::uint8_t type, const std::string& text);
  void PaperDownloaded(const std::string& path);
  void ExerciseDownloaded(const std::string& path, bool showAnswer);

  Downloader& m_downloader;
  MainThreadPoster m_poster;
  CExamState& m_exam;
  ClassroomObserver& m_observer;
  std::mutex m_messageLock;
  std::shared_ptr<std::atomic<bool>> m_attached;
  bool m_closing = false;
  std::string m_answer22;
};

}  // namespace classroom

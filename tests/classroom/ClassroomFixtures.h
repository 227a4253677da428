/*
 * Runs the classroom code in a test without windows or a network: calls meant for the main thread
 * wait in a queue until the test drains it, observer calls become lines of text, and downloads
 * come from a map. A test hands the queue's poster, the observer and the downloader to a
 * dispatcher, feeds it a frame, drains the queue and compares the lines. The queue and the
 * downloader's calls take a lock, while the recorded events have none, so they belong to the
 * thread that drains the queue.
 */
#pragma once
// Stand-ins for the main thread, the windows and the downloads of the
// classroom code.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "classroom/ClassroomObserver.h"
#include "classroom/Dispatcher.h"
#include "classroom/FileServices.h"

namespace qmtest {

// The main thread's queue: tasks posted from any thread run when the test
// drains it.
class TaskQueue {
 public:
  // The returned function keeps a pointer to this queue, so the queue must outlive every holder of
  // it.
  classroom::MainThreadPoster Poster() {
    return [this](std::function<void()> task) {
      std::lock_guard lock(m_mutex);
      m_tasks.push_back(std::move(task));
      m_cv.notify_all();
    };
  }
  // Runs tasks as they arrive until the condition holds (checked after each).
  bool RunUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is looked at on entry and after a task only: a change made by another thread
    // that posts no task goes unseen until the next task, or ends in false at the deadline.
    while (!done()) {
      std::function<void()> task;
      {
        std::unique_lock lock(m_mutex);
        if (!m_cv.wait_until(lock, end, [this] { return !m_tasks.empty(); })) return false;
        task = std::move(m_tasks.front());
        m_tasks.pop_front();
      }
      // Run with the lock released, so a task may post another one without a deadlock.
      task();
    }
    return true;
  }
  void RunPending() {
    for (;;) {
      std::function<void()> task;
      {
        std::lock_guard lock(m_mutex);
        if (m_tasks.empty()) return;
        task = std::move(m_tasks.front());
        m_tasks.pop_front();
      }
      task();
    }
  }
  std::size_t Pending() {
    std::lock_guard lock(m_mutex);
    return m_tasks.size();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_cv;
  std::deque<std::function<void()>> m_tasks;
};

// Records every call as one line.
class RecordingObserver : public classroom::ClassroomObserver {
 public:
  void ExerciseArrived(const classroom::CKtcncExeElem& e, bool showAnswer) override {
    events.push_back("exercise " + e.m_text1 + (showAnswer ? " with answer" : " without answer"));
  }
  void PaperLoaded() override { events.push_back("paper"); }
  void TimeLimitText(const std::string& text) override { events.push_back("limit " + text); }
  void StartTimeText(const std::string& text) override { events.push_back("start " + text); }
  void CountdownStarted() override { events.push_back("countdown"); }
  void ExamEnded() override { events.push_back("end"); }
  void ShowServerNotice(const std::string& text) override { events.push_back("notice " + text); }
  void RequestClose() override { events.push_back("close"); }

  std::vector<std::string> events;
};

// Serves downloads from a table of names, writing them into a folder.
class FakeDownloader : public classroom::Downloader {
 public:
  explicit FakeDownloader(const TempDir& dir) : m_dir(dir) {}
  std::optional<std::string> Download(const std::string& name) override {
    std::lock_guard lock(m_mutex);
    requested.push_back(name);
    auto it = files.find(name);
    if (it == files.end()) return std::nullopt;
    // The running number gives dl/0, dl/1 and so on, so a name asked for twice yields two files.
    return m_dir.Write("dl/" + std::to_string(m_next++), it->second);
  }
  bool RunAnswerProgram(const std::string& filePath) override {
    std::lock_guard lock(m_mutex);
    answerPrograms.push_back(filePath);
    return true;
  }

  std::map<std::string, std::string> files;
  std::vector<std::string> requested;
  std::vector<std::string> answerPrograms;

 private:
  const TempDir& m_dir;
  std::mutex m_mutex;
  int m_next = 0;
};

}  // namespace qmtest

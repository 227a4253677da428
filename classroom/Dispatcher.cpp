#include "classroom/Dispatcher.h"

#include <cstdio>

#include "classroom/Frames.h"
#include "platform/Paths.h"

namespace classroom {

Dispatcher::Dispatcher(Downloader& downloader, MainThreadPoster poster, CExamState& exam, ClassroomObserver& observer)
    : m_downloader(downloader),
      m_poster(std::move(poster)),
      m_exam(exam),
      m_observer(observer),
      m_attached(std::make_shared<std::atomic<bool>>(true)) {}

Dispatcher::~Dispatcher() { Detach(); }

void Dispatcher::Detach() { *m_attached = false; }

void Dispatcher::Post(std::function<void()> task) {
  if (!*m_attached) return;
  m_poster([attached = m_attached, task = std::move(task)] {
    if (*attached) task();
  });
}

void Dispatcher::OnDisconnect() {
  Post([this] { m_observer.RequestClose(); });
}

void Dispatcher::OnServerMessage(std::string_view payload) {
  std::lock_guard lock(m_messageLock);
  auto frame = DecodeFrame(payload);
  if (frame) Handle(frame->type, frame->text);
}

void Dispatcher::Handle(std::uint8_t type, const std::string& text) {
  switch (type) {
    case kExerciseWithAnswer:
    case kExerciseWithoutAnswer:
      if (auto path = m_downloader.Download(text))
        Post([this, path = *path, showAnswer = type == kExerciseWithAnswer] { ExerciseDownloaded(path, showAnswer); });
      break;
    case kExamPaper:
      if (auto path = m_downloader.Download(text)) Post([this, path = *path] { PaperDownloaded(path); });
      break;
    case kAnswerProgramFile:
      if (auto path = m_downloader.Download(text)) m_downloader.RunAnswerProgram(*path);
      break;
    case kShuffleFlag:
      Post([this, on = text.starts_with('1')] { m_exam.m_shuffle = on; });
      break;
    case kServerAnswer22:
      Post([this, text] { m_answer22 = text; });
      break;
    case kExamTitle:
      Post([this, text] { m_exam.m_title = text; });
      break;
    case kExamDescription:
      Post([this, text] { m_exam.m_description = text; });
      break;
    case kTimeLimit:
      Post([this, text] { m_observer.TimeLimitText(text); });
      break;
    case kStartTime:
      Post([this, text] { m_observer.StartTimeText(text); });
      break;
    case kCountdownStart:
      Post([this] { m_observer.CountdownStarted(); });
      break;
    case kExamEnd:
      Post([this] { m_observer.ExamEnded(); });
      break;
    case kServerNotice:
      Post([this, text] {
        m_observer.ShowServerNotice(text);
        if (!m_closing) {
          m_closing = true;
          m_observer.RequestClose();
        }
      });
      break;
    default:  // the server's other types have no effect here
      break;
  }
}

void Dispatcher::PaperDownloaded(const std::string& path) {
  std::string bytes;
  const bool opened = qm::ReadWholeFile(path, bytes);
  std::remove(path.c_str());
  if (!opened || bytes.size() > kMaxExamFileBytes) return;
  if (m_exam.m_running) {
    m_observer.PaperRefused();
    return;
  }
  m_exam.ReadPaperFile(bytes);
  m_observer.PaperLoaded();
}

void Dispatcher::ExerciseDownloaded(const std::string& path, bool showAnswer) {
  std::string bytes;
  const bool opened = qm::ReadWholeFile(path, bytes);
  std::remove(path.c_str());
  CKtcncExeElem exercise;
  ByteReader in(bytes);
  if (opened && bytes.size() <= kMaxExamFileBytes && exercise.Read(in))
    m_observer.ExerciseArrived(exercise, showAnswer);
}

}  // namespace classroom

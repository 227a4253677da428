// The program qmasm started as a user starts it, on the sample data root,
// with its user folders pointed at temporary ones: the login window comes
// up (a picture of it is kept in the build's screenshots folder), and a
// second start while the first runs ends at once without showing or
// writing anything.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "XPointer.h"
#include "app_fixtures.h"
#include "platform/IniFile.h"
#include "program_session.h"
#include "startup_xwindows.h"

namespace fs = std::filesystem;

namespace {

// Every file below the folders with its size and time of last change.
using FileState = std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>>;
FileState FilesIn(const std::vector<std::string>& folders) {
  FileState state;
  for (const std::string& folder : folders) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (!it->is_regular_file()) continue;
      state[it->path().string()] = {it->file_size(), it->last_write_time()};
    }
  }
  return state;
}

using qmprog::Grab;
using qmprog::Installation;
using qmprog::WaitUntil;

// The files of the installation's program folder and user folders.
FileState FilesOf(const Installation& installation) {
  return FilesIn({installation.prefix / "bin", installation.dataHome.path(), installation.runtime.path(),
                  installation.configHome.path()});
}

// Whether a picture shows a painted window: more than a few colours, and
// no one colour (the black of an unpainted window) over most of it.
bool Drawn(const QImage& image) {
  std::map<QRgb, int> colours;
  int samples = 0;
  for (int y = 0; y < image.height(); y += 4)
    for (int x = 0; x < image.width(); x += 4, ++samples) ++colours[image.pixel(x, y)];
  int most = 0;
  for (const auto& [colour, count] : colours) most = std::max(most, count);
  return colours.size() > 8 && most * 10 < samples * 9;
}

void Keep(const QImage& shot, const std::string& name) {
  const std::string folder = std::string(QM_BINARY_DIR) + "/screenshots";
  fs::create_directories(folder);
  EXPECT_TRUE(shot.save(QString::fromStdString(folder + "/" + name)));
}

// Waits until the window is drawn and keeps its picture in the build's
// screenshots folder.
void Screenshot(const qmtest::ShownWindow& window, const std::string& name) {
  QImage shot;
  EXPECT_TRUE(WaitUntil([&] { return Drawn(shot = Grab(window)); }));
  Keep(shot, name);
}

// Waits for the process to show the login window (titled as the program)
// at its place and gives it first, then every other window it shows; empty
// when it ended first.
std::vector<qmtest::ShownWindow> WaitForLogin(QProcess& program) {
  const std::optional<qmtest::ShownWindow> login = qmprog::WaitForPlacedWindowOf(
      program, [](const qmtest::ShownWindow& w) { return w.title == "Quillmar Assembly"; });
  if (!login || program.state() != QProcess::Running) return {};
  std::vector<qmtest::ShownWindow> shown{*login};
  for (const qmtest::ShownWindow& w : qmtest::ShownWindowsOf(static_cast<int>(program.processId())))
    if (w.id != login->id) shown.push_back(w);
  return shown;
}

TEST(Startup, ShowsTheLoginWindowAndASecondStartEndsAtOnce) {
  qmtest::StartWindowLayer();
  Installation installation;
  QProcess first;
  installation.Start(first);
  ASSERT_TRUE(first.waitForStarted());
  const int pid = static_cast<int>(first.processId());

  const std::vector<qmtest::ShownWindow> shown = WaitForLogin(first);
  ASSERT_EQ(shown.size(), 1u) << "qmasm ended with "
                              << first.exitCode();  // the login window; the main frame stays hidden
  EXPECT_GT(shown[0].width, 200);
  EXPECT_GT(shown[0].height, 150);
  EXPECT_EQ(shown[0].title, "Quillmar Assembly");
  Screenshot(shown[0], "startup_login.png");

  const FileState before = FilesOf(installation);
  QProcess second;
  installation.Start(second);
  ASSERT_TRUE(second.waitForStarted());
  const int secondPid = static_cast<int>(second.processId());
  bool secondShowed = false;
  ASSERT_TRUE(WaitUntil([&] {
    secondShowed = secondShowed || !qmtest::ShownWindowsOf(secondPid).empty();
    return second.state() == QProcess::NotRunning;
  }));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_FALSE(secondShowed);
  EXPECT_EQ(FilesOf(installation), before);
  EXPECT_EQ(qmtest::ShownWindowsOf(pid).size(), 1u);

  // Closing the login window ends the program, and the settings are
  // written on the way out.
  ASSERT_TRUE(qmtest::AskToClose(shown[0].id));
  ASSERT_TRUE(WaitUntil([&] { return first.state() == QProcess::NotRunning; }));
  EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first.exitCode(), 0);
  EXPECT_TRUE(fs::exists(installation.prefix / "bin/config.ini"));
}

// How far the splash's progress bar is filled: the run of its fill colour
// along the bar's middle row, in pixels.
int ProgressFill(const QImage& splash) {
  constexpr int kLeft = 24, kMiddle = 185, kWidth = 432;
  const QRgb fill = qRgb(32, 64, 192);
  if (splash.width() < kLeft + kWidth || splash.height() <= kMiddle) return 0;
  int filled = 0;
  while (filled < kWidth && splash.pixel(kLeft + filled, kMiddle) == fill) ++filled;
  return filled;
}

// Whether the picture is of the drawn splash: its band under the caption
// and its bar's frame.
bool ShowsProgressBar(const QImage& shot) {
  return shot.width() > 240 && shot.height() > 185 && shot.pixel(240, 100) == qRgb(30, 42, 110) &&
         shot.pixel(24, 180) == qRgb(200, 205, 214);
}

// Follows a start from the login window to the main frame: the splash
// shows the parts loading (its best picture is kept, and one picture of
// each state of its progress bar), then the main frame comes up; closing
// it ends the program. The login window is the window given, or the first
// one shown.
class RoadToTheMainFrame {
 public:
  RoadToTheMainFrame(QProcess& program, unsigned long login = 0)
      : m_program(program), m_pid(static_cast<int>(program.processId())), m_login(login) {}

  // Waits for the main frame; false when the program ended first.
  bool Follow(const std::string& pictureName) {
    QImage splash;
    const bool reached = WaitUntil([&] {
      for (const qmtest::ShownWindow& window : qmtest::ShownWindowsOf(m_pid)) {
        if (!m_login) m_login = window.id;
        if (window.title == "Quillmar Assembly" && window.width >= 800) {
          m_frame = window;
        } else if (window.id != m_login) {
          m_splashSeen = true;
          QImage shot = Grab(window);
          if (splash.isNull() || Drawn(shot)) splash = shot;
          // Watched closely while it shows its bar, each state is seen.
          for (; ShowsProgressBar(shot); shot = Grab(window)) NoteProgress(shot);
        }
      }
      return m_frame || m_program.state() == QProcess::NotRunning;
    });
    if (!splash.isNull()) Keep(splash, pictureName + "_splash.png");
    if (!reached || !m_frame || m_program.state() != QProcess::Running) return false;
    Screenshot(*m_frame, pictureName + "_mainframe.png");
    return true;
  }
  bool SplashSeen() const { return m_splashSeen; }
  // The fills of the splash's progress bar in the order they were seen,
  // each once.
  const std::vector<int>& ProgressFills() const { return m_fills; }
  // Keeps a picture of each state of the progress bar seen, numbered in
  // the order they came.
  void KeepProgress(const std::string& pictureName) const {
    for (size_t i = 0; i < m_fillShots.size(); ++i)
      Keep(m_fillShots[i], pictureName + "_" + std::to_string(i + 1) + ".png");
  }

  // Closes the main frame as the window manager's close button does; the
  // program's exit code, -1 when it does not end.
  int Close() {
    if (!m_frame || !qmtest::AskToClose(m_frame->id)) return -1;
    if (!WaitUntil([&] { return m_program.state() == QProcess::NotRunning; })) return -1;
    return m_program.exitStatus() == QProcess::NormalExit ? m_program.exitCode() : -1;
  }

 private:
  QProcess& m_program;
  int m_pid;
  unsigned long m_login;
  void NoteProgress(const QImage& shot) {
    const int fill = ProgressFill(shot);
    if (!m_fills.empty() && m_fills.back() == fill) return;
    m_fills.push_back(fill);
    m_fillShots.push_back(shot);
  }

  std::optional<qmtest::ShownWindow> m_frame;
  bool m_splashSeen = false;
  std::vector<int> m_fills;
  std::vector<QImage> m_fillShots;
};

TEST(Startup, ALessonFileOpensItsModelBehindTheSplashInTheMainFrame) {
  qmtest::StartWindowLayer();
  Installation installation;
  const std::string lesson = installation.prefix.Write("lessons/pump.qmasm", "[GENERAL]\nMODEL=gearpump\n");
  QProcess program;
  installation.Start(program, {lesson});
  ASSERT_TRUE(program.waitForStarted());

  // The login window closes by itself.
  RoadToTheMainFrame road(program);
  ASSERT_TRUE(road.Follow("startup_lesson")) << "qmasm ended with " << program.exitCode();
  EXPECT_TRUE(road.SplashSeen());
  EXPECT_EQ(road.Close(), 0);
  CIniFile config(installation.prefix / "bin/config.ini");
  ASSERT_TRUE(config.ReadFile());
  // A lesson file opens in the first language.
  EXPECT_EQ(config.GetValue("GENERAL", "LANG"), "0");
}

// The first window of the process besides the one given, once one shows
// at its place.
std::optional<qmtest::ShownWindow> WaitForPopup(QProcess& program, unsigned long besides) {
  return qmprog::WaitForPlacedWindowOf(program, [&](const qmtest::ShownWindow& w) { return w.id != besides; });
}

bool WaitForPopupGone(QProcess& program, unsigned long popup) {
  return WaitUntil([&] {
    for (const qmtest::ShownWindow& window : qmtest::ShownWindowsOf(static_cast<int>(program.processId())))
      if (window.id == popup) return false;
    return true;
  });
}

TEST(Startup, StandAloneInEnglishWithTheGearPumpReachesTheMainFrame) {
  qmtest::StartWindowLayer();
  Installation installation;
  QProcess program;
  installation.Start(program);
  ASSERT_TRUE(program.waitForStarted());
  const std::vector<qmtest::ShownWindow> shown = WaitForLogin(program);
  ASSERT_FALSE(shown.empty()) << "qmasm ended with " << program.exitCode();
  const qmtest::ShownWindow login = shown[0];

  // The language box drops its list; English is its second entry.
  ASSERT_TRUE(qmtest::ClickOnScreen(login.x + 420, login.y + 61));
  const std::optional<qmtest::ShownWindow> languages = WaitForPopup(program, login.id);
  ASSERT_TRUE(languages);
  // The login window's picture with the list drawn over it.
  QImage withList;
  ASSERT_TRUE(WaitUntil([&] { return Grab(*languages).pixel(languages->width / 2, 36) != qRgb(0, 0, 0); }));
  withList = Grab(login);
  ASSERT_TRUE(qmtest::ClickOnScreen(languages->x + 30, languages->y + 36));
  ASSERT_TRUE(WaitForPopupGone(program, languages->id));
  // The login window drawn again in English.
  QImage english;
  EXPECT_TRUE(WaitUntil([&] { return (english = Grab(login)) != withList && Drawn(english); }));
  Keep(english, "startup_login_english.png");

  // The model box drops the chooser; the gear pump is its first row.
  const auto modelBox = [&] { return Grab(login).copy(304, 140, 232, 28); };
  const QImage noModel = modelBox();
  ASSERT_TRUE(qmtest::ClickOnScreen(login.x + 420, login.y + 154));
  const std::optional<qmtest::ShownWindow> chooser = WaitForPopup(program, login.id);
  ASSERT_TRUE(chooser);
  ASSERT_TRUE(WaitUntil([&] { return Drawn(Grab(*chooser)); }));
  Keep(Grab(login), "startup_login_chooser.png");
  ASSERT_TRUE(qmtest::DoubleClickOnScreen(chooser->x + 50, chooser->y + 10));
  ASSERT_TRUE(WaitForPopupGone(program, chooser->id));
  // The box shows the model picked.
  EXPECT_TRUE(WaitUntil([&] { return modelBox() != noModel; }));
  Keep(Grab(login), "startup_login_model.png");

  // Start, in the login window's lower right corner.
  ASSERT_TRUE(qmtest::ClickOnScreen(login.x + login.width - 64, login.y + login.height - 31));
  RoadToTheMainFrame road(program, login.id);
  ASSERT_TRUE(road.Follow("startup_standalone")) << "qmasm ended with " << program.exitCode();
  EXPECT_TRUE(road.SplashSeen());
  road.KeepProgress("startup_splash_progress");
  // The bar only fills: each state seen is further along than the last.
  const std::vector<int>& fills = road.ProgressFills();
  EXPECT_FALSE(fills.empty());
  EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end())) << ::testing::PrintToString(fills);
  EXPECT_EQ(road.Close(), 0);

  CIniFile config(installation.prefix / "bin/config.ini");
  ASSERT_TRUE(config.ReadFile());
  EXPECT_EQ(config.GetValue("GENERAL", "LANG"), "1");
  CIniFile user(installation.dataHome / "QMASM/user.ini");
  ASSERT_TRUE(user.ReadFile());
  EXPECT_EQ(user.GetValue("SETTINGS", "LANGUAGE"), "1");
  EXPECT_EQ(user.GetValue("SETTINGS", "MODEL"), "gearpump");
  EXPECT_EQ(user.GetValue("SETTINGS", "VERSIONMODE"), "0");
}

}  // namespace

#pragma once
// The whole program as a user runs it, seen from outside: qmasm installed
// beside a copy of the sample data root with its user folders in temporary
// places, its windows found on the X server by its process id, and the
// places of their controls taken from the sample skin itself, laid out by
// the skin engine in the test's own process at the size the program's
// window has. Driven by real pointer and key input on the X display only.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QThread>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "XPointer.h"
#include "app_fixtures.h"
#include "login_xkeys.h"
#include "platform/win/WinApi.h"
#include "program_xinput.h"
#include "skin/Window.h"
#include "skin/WindowManager.h"
#include "startup_xwindows.h"

namespace qmprog {

namespace fs = std::filesystem;

// Polls the condition until it holds (at most `seconds`), with the test's own
// event loop running.
inline bool WaitUntil(const std::function<bool()>& done, int seconds = 60) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The value of a key in a section of an ini text, or nothing.
inline std::optional<std::string> IniValue(const std::string& text, const std::string& section,
                                           const std::string& key) {
  std::istringstream in(text);
  std::string line, current;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 1 && line.front() == '[' && line.back() == ']') {
      current = line.substr(1, line.size() - 2);
    } else if (current == section && line.rfind(key + "=", 0) == 0) {
      return line.substr(key.size() + 1);
    }
  }
  return std::nullopt;
}

// A program folder of its own: a copy of qmasm in "bin" beside a copy of
// the sample data root, and the user's folders in temporary places.
struct Installation {
  qmtest::TempDir prefix, dataHome, runtime, configHome;
  fs::path program;

  Installation() {
    fs::create_directories(prefix / "bin");
    program = prefix / "bin/qmasm";
    fs::copy_file(QM_QMASM_PATH, program);
    fs::copy(QM_TEST_DATA_ROOT, prefix / "common", fs::copy_options::recursive);
  }
  fs::path ConfigIni() const { return prefix / "bin/config.ini"; }
  fs::path UserIni() const { return fs::path(dataHome.path()) / "QMASM/user.ini"; }

  void Start(QProcess& process, const std::vector<std::string>& args = {}) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", QString::fromStdString(dataHome.path()));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.path()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(configHome.path()));
    // No keyring in the test's session: remembered passwords stay in files.
    env.insert("DBUS_SESSION_BUS_ADDRESS", "");
    env.remove("QT_QPA_PLATFORM");
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QStringList list;
    for (const std::string& arg : args) list << QString::fromStdString(arg);
    process.start(QString::fromStdString(program.string()), list);
  }
};

// The control rectangles of one skin layout, in its window's client
// coordinates, at a given size: the sample skin laid out by the skin engine
// in a hidden window of this process.
class SkinLayout {
 public:
  SkinLayout(const char* layout, int width, int height) {
    static const bool registered = [] {
      WNDCLASSEX wc{};
      wc.lpfnWndProc = DefWindowProc;
      wc.lpszClassName = "ProgramLayoutProbe";
      return RegisterClassEx(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    duWindowManager* skin = duWindowManager::Instance();
    if (!opened_) opened_ = skin->duOpenSkin(QM_TEST_DATA_ROOT "/bin/gui.dll") != nullptr;
    EXPECT_TRUE(opened_);
    m_hwnd = CreateWindowEx(WS_EX_TOOLWINDOW, "ProgramLayoutProbe", "", WS_POPUP, -4000, -4000, width, height, nullptr,
                            nullptr, nullptr, nullptr);
    EXPECT_TRUE(skin->duAttach(m_hwnd, layout)) << layout;
    ShowWindow(m_hwnd, SW_HIDE);
    SetWindowPos(m_hwnd, nullptr, -4000, -4000, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    m_window = skin->duGetWindow(m_hwnd);
    EXPECT_NE(m_window, nullptr) << layout;
  }
  ~SkinLayout() {
    duWindowManager::Instance()->duDetach(m_hwnd);
    DestroyWindow(m_hwnd);
  }
  SkinLayout(const SkinLayout&) = delete;
  SkinLayout& operator=(const SkinLayout&) = delete;

  // The point at fractions `fx`, `fy` of the control, on the screen, in
  // the program's window of this layout.
  POINT At(const qmtest::ShownWindow& window, const char* control, double fx = 0.5, double fy = 0.5) const {
    const RECT r = Rect(control);
    return POINT{window.x + r.left + static_cast<LONG>((r.right - r.left) * fx),
                 window.y + r.top + static_cast<LONG>((r.bottom - r.top) * fy)};
  }
  // The control's area on the screen, in the program's window.
  QRect Area(const qmtest::ShownWindow& window, const char* control) const {
    const RECT r = Rect(control);
    return QRect(window.x + r.left, window.y + r.top, r.right - r.left, r.bottom - r.top);
  }

 private:
  RECT Rect(const char* control) const {
    RECT r{};
    duPlugin* plugin = m_window ? m_window->FindPlugin(control) : nullptr;
    EXPECT_NE(plugin, nullptr) << control;
    if (plugin) plugin->GetRect(&r);
    return r;
  }

  static inline bool opened_ = false;
  HWND m_hwnd = nullptr;
  duWindow* m_window = nullptr;
};

// The picture of an area of the screen.
inline QImage Grab(const QRect& area) {
  return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

// A part of the screen watched for a change: its picture when the watch
// began, compared with the screen until they differ.
class Watch {
 public:
  explicit Watch(QRect area) : m_area(area), m_before(Grab(area)) {}
  bool Changed(int seconds = 30) const {
    return WaitUntil([&] { return Grab(m_area) != m_before; }, seconds);
  }

 private:
  QRect m_area;
  QImage m_before;
};

// Waits until the area shows the same picture over three looks a second
// apart (an animation has ended).
inline bool ComesToRest(const QRect& area, int seconds = 240) {
  QImage last;
  int same = 0;
  return WaitUntil(
      [&] {
        const QImage now = Grab(area);
        same = now == last ? same + 1 : 0;
        last = now;
        if (same >= 3) return true;
        QThread::msleep(1000);
        return false;
      },
      seconds);
}

// The window's picture on the screen.
inline QImage Grab(const qmtest::ShownWindow& window) {
  return Grab(QRect(window.x, window.y, window.width, window.height));
}

// Whether a picture shows something drawn (more than a few colours).
inline bool Drawn(const QImage& image) {
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); y += 4)
    for (int x = 0; x < image.width(); x += 4) colours.insert(image.pixel(x, y));
  return colours.size() > 8;
}

inline fs::path ScreenshotFolder() { return fs::path(QM_BINARY_DIR) / "screenshots"; }

// Waits until the window is drawn and has come to rest (the same picture
// twice in a row), and keeps its picture in the build's screenshots folder.
inline QImage Screenshot(const qmtest::ShownWindow& window, const std::string& name) {
  QImage shot, last;
  EXPECT_TRUE(WaitUntil([&] {
    last = shot;
    shot = Grab(window);
    if (Drawn(shot) && shot == last) return true;
    QThread::msleep(200);
    return false;
  })) << name;
  fs::create_directories(ScreenshotFolder());
  EXPECT_TRUE(shot.save(QString::fromStdString((ScreenshotFolder() / name).string()))) << name;
  return shot;
}

// Waits for a shown window of the program that the test picks; null when
// none came or the program ended.
inline std::optional<qmtest::ShownWindow> WaitForWindowOf(const QProcess& program,
                                                          const std::function<bool(const qmtest::ShownWindow&)>& which,
                                                          int seconds = 60) {
  const int pid = static_cast<int>(program.processId());
  std::optional<qmtest::ShownWindow> found;
  WaitUntil(
      [&] {
        for (const auto& w : qmtest::ShownWindowsOf(pid))
          if (which(w)) found = w;
        return found || program.state() != QProcess::Running;
      },
      seconds);
  return found;
}

// The same, once the window has found its place: the toolkit may show a
// window first where it was made and move it soon after, so the window
// counts as placed when it is found at the same place twice in a row.
inline std::optional<qmtest::ShownWindow> WaitForPlacedWindowOf(
    const QProcess& program, const std::function<bool(const qmtest::ShownWindow&)>& which, int seconds = 60) {
  std::optional<qmtest::ShownWindow> last;
  return WaitForWindowOf(
      program,
      [&](const qmtest::ShownWindow& w) {
        if (!which(w)) return false;
        const bool same = last && last->id == w.id && last->x == w.x && last->y == w.y && last->width == w.width &&
                          last->height == w.height;
        last = w;
        if (!same) QThread::msleep(100);
        return same;
      },
      seconds);
}

// One run of the program, seen from outside: its windows on the X server.
class Session {
 public:
  explicit Session(const Installation& installation) {
    installation.Start(m_process);
    EXPECT_TRUE(m_process.waitForStarted());
    m_pid = static_cast<int>(m_process.processId());
  }
  ~Session() {
    if (m_process.state() != QProcess::NotRunning) {
      m_process.terminate();
      if (!m_process.waitForFinished(30000)) m_process.kill();
    }
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool Running() const { return m_process.state() == QProcess::Running; }
  std::vector<qmtest::ShownWindow> Windows() const { return qmtest::ShownWindowsOf(m_pid); }

  // Waits for a shown window that the test picks; null when none came or
  // the program ended.
  std::optional<qmtest::ShownWindow> WaitForWindow(const std::function<bool(const qmtest::ShownWindow&)>& which,
                                                   int seconds = 60) const {
    return WaitForWindowOf(m_process, which, seconds);
  }
  // The same, once the window has found its place.
  std::optional<qmtest::ShownWindow> WaitForPlacedWindow(const std::function<bool(const qmtest::ShownWindow&)>& which,
                                                         int seconds = 60) const {
    return WaitForPlacedWindowOf(m_process, which, seconds);
  }
  // Waits until the window is no longer shown.
  bool WaitUntilGone(unsigned long id) const {
    return WaitUntil([&] {
      for (const auto& w : Windows())
        if (w.id == id) return false;
      return true;
    });
  }
  // Waits for the program's end; its exit code, or -1 when it did not end.
  int WaitForEnd() {
    if (!WaitUntil([&] { return !Running(); })) return -1;
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
  }

 private:
  QProcess m_process;
  int m_pid = 0;
};

inline constexpr int kLoginWidth = 560, kLoginHeight = 428;

inline QImage GrabAround(POINT pt) { return Grab(QRect(pt.x - 40, pt.y - 12, 80, 24)); }

// Moves the pointer over the point and clicks there once the control under
// it has drawn itself hovered (a skin control takes a press only after the
// pointer came in).
inline bool Click(POINT pt) {
  const QImage before = GrabAround(pt);
  if (!qmtest::MovePointerOnScreen(pt.x, pt.y)) return false;
  WaitUntil([&] { return GrabAround(pt) != before; }, 3);
  return qmtest::ClickOnScreen(pt.x, pt.y);
}

// Gives the window the input focus as a user does, by a click on its
// caption band, and waits until it has it: the program's first click in a
// window that is not active only activates it.
inline bool Activate(const qmtest::ShownWindow& window) {
  if (qmtest::HasInputFocus(window.id)) return true;
  if (!qmtest::ClickOnScreen(window.x + window.width / 2, window.y + 8)) return false;
  return WaitUntil([&] { return qmtest::HasInputFocus(window.id); }, 10);
}

// The main frame: the program's largest shown window once the login window
// and the splash are gone.
inline bool IsMainFrame(const qmtest::ShownWindow& w) { return w.width >= 1000 && w.height >= 600; }

// The main 3-D view on the screen: the largest native child window of the
// frame under a point of the layout's 3-D view slot.
inline std::optional<QRect> MainViewArea(const qmtest::ShownWindow& frame, const SkinLayout& layout) {
  const POINT probe = layout.At(frame, "center_panel_preview", 0.5, 0.3);
  std::optional<QRect> view;
  for (const qmtest::ScreenRect& r : qmtest::MappedChildrenOf(frame.id)) {
    const QRect area(r.x, r.y, r.width, r.height);
    if (area.contains(probe.x, probe.y) && (!view || area.width() * area.height() > view->width() * view->height()))
      view = area;
  }
  return view;
}

// Switches the frame to the practice mode by its button and waits for the
// library bar; the main 3-D view's area then, or nothing.
inline std::optional<QRect> EnterPracticeMode(const qmtest::ShownWindow& frame, const SkinLayout& layout) {
  Watch bar(layout.Area(frame, "left_layout"));
  if (!Click(layout.At(frame, "peixun_btn")) || !bar.Changed()) {
    ADD_FAILURE() << "the practice mode did not show the library bar";
    return std::nullopt;
  }
  std::optional<QRect> view = MainViewArea(frame, layout);
  if (!view) ADD_FAILURE() << "no 3-D view on the screen";
  return view;
}

// A click in the library bar picks an element; the camera then flies to
// the element's view, and the view takes clicks again once it is at rest.
inline void PickAndWaitForTheFlight(const SkinLayout& layout, const qmtest::ShownWindow& frame, const char* button,
                                    const QRect& view) {
  Watch flight(view);
  ASSERT_TRUE(Click(layout.At(frame, button))) << button;
  flight.Changed(10);  // an element whose view is the current one does not fly
  ASSERT_TRUE(ComesToRest(view)) << "the flight after " << button << " did not end";
}

// Rests the pointer on the point until the view is still: the view
// highlights what lies under the pointer, which is no change made by a
// click.
inline bool HoverUntilStill(const QRect& view, QPoint at) {
  return qmtest::MovePointerOnScreen(at.x(), at.y()) && ComesToRest(view);
}

// A left click in the view at the point places the pending element: the
// view changes and comes to rest.
inline bool PlacedBy(const QRect& view, QPoint at) {
  if (!HoverUntilStill(view, at)) return false;
  Watch placed(view);
  if (!qmtest::ClickOnScreen(at.x(), at.y())) return false;
  if (!placed.Changed(10)) return false;
  return ComesToRest(view);
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qmtest::StartWindowLayer();
    // The model remembered from an earlier run: the gear pump.
    fs::create_directories(installation.UserIni().parent_path());
    std::ofstream(installation.UserIni()) << "[SETTINGS]\nMODEL=gearpump\n";
  }

  // Signs in stand-alone with the model the login window shows; the main
  // frame once it is shown and placed.
  std::optional<qmtest::ShownWindow> SignIn(Session& session, bool chooseEnglish, const std::string& picture = {}) {
    auto login = session.WaitForPlacedWindow(
        [](const qmtest::ShownWindow& w) { return w.width == kLoginWidth && w.height == kLoginHeight; });
    EXPECT_TRUE(login) << "no login window";
    if (!login) return std::nullopt;
    if (!picture.empty()) Screenshot(*login, picture);
    EXPECT_TRUE(Activate(*login));
    const SkinLayout layout("start_window", login->width, login->height);
    if (chooseEnglish) {
      // The second line of the language list (its lines are 24 pixels high).
      Watch language(layout.Area(*login, "combobox_language"));
      EXPECT_TRUE(Click(layout.At(*login, "combobox_language", 0.95)));
      auto list = session.WaitForPlacedWindow([&](const qmtest::ShownWindow& w) { return w.id != login->id; }, 20);
      EXPECT_TRUE(list) << "no language list";
      if (!list) return std::nullopt;
      EXPECT_TRUE(Click({list->x + list->width / 4, list->y + 36}));
      EXPECT_TRUE(session.WaitUntilGone(list->id));
      EXPECT_TRUE(language.Changed());
      Screenshot(*login, "program_login_english.png");
    }
    EXPECT_TRUE(Click(layout.At(*login, "button_next")));
    EXPECT_TRUE(session.WaitUntilGone(login->id));
    auto frame = session.WaitForPlacedWindow(IsMainFrame, 120);
    EXPECT_TRUE(frame) << "no main frame";
    if (frame) {
      EXPECT_TRUE(Activate(*frame));
    }
    return frame;
  }

  // Quits by the close button of the main frame; the program's exit code.
  static int Quit(Session& session, const qmtest::ShownWindow& frame, const SkinLayout& layout) {
    EXPECT_TRUE(Click(layout.At(frame, "sysClose")));
    return session.WaitForEnd();
  }

  Installation installation;
};

}  // namespace qmprog

// The skin viewer on the real display, run as a user runs it: its demo
// window found on the X server and its caption buttons clicked with real
// pointer input, so that the sample skin's script maximises, restores and
// minimises the window the viewer shows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "XPointer.h"
#include "XWindows.h"

extern char** environ;

namespace {

// The viewer started on the sample skin's demo window, stopped when the
// test ends.
class ViewerProcess {
 public:
  // The viewer's standard output can be read back with Output().
  explicit ViewerProcess(const std::string& layout) {
    const std::string program = std::string(QM_BINARY_DIR) + "/bin/skinviewer";
    std::vector<std::string> args{program, std::string(QM_TEST_DATA_ROOT) + "/bin/gui.dll", layout};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (pipe(out) == 0) {
      posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
      posix_spawn_file_actions_addclose(&actions, out[0]);
    }
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (out[1] >= 0) close(out[1]);
    output_ = out[0];
    if (output_ >= 0) fcntl(output_, F_SETFL, O_NONBLOCK);
  }
  ~ViewerProcess() {
    if (output_ >= 0) close(output_);
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  // What the viewer has written so far.
  const std::string& Output() {
    char buffer[512];
    ssize_t n;
    while (output_ >= 0 && (n = read(output_, buffer, sizeof buffer)) > 0) text_.append(buffer, static_cast<size_t>(n));
    return text_;
  }
  ViewerProcess(const ViewerProcess&) = delete;
  ViewerProcess& operator=(const ViewerProcess&) = delete;

  pid_t Pid() const { return pid_; }
  // Whether the viewer has ended (for a test that waits on its window).
  bool Ended() {
    int status = 0;
    if (pid_ <= 0 || waitpid(pid_, &status, WNOHANG) != pid_) return pid_ <= 0;
    pid_ = -1;
    return true;
  }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  std::string text_;
};

// Looks at the condition every few milliseconds until it holds, at most ten
// seconds.
bool WaitUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Clicks the middle of a caption button given by its place in the layout:
// its left edge counted from the window's right edge, and its top.
bool ClickCaptionButton(const skintest::XGeometry& g, int fromRight, int top) {
  const int width = 28, height = 24;
  return qmtest::ClickOnScreen(g.x + g.width - fromRight + width / 2, g.y + top + height / 2);
}

// A picture in the build's screenshots folder: of the window, or with
// `area` ("WxH+X+Y") of that part of the screen.
void Screenshot(unsigned long window, const std::string& name, const std::string& area = "") {
  const std::string dir = std::string(QM_BINARY_DIR) + "/screenshots";
  std::filesystem::create_directories(dir);
  std::vector<std::string> args{"import", "-window", area.empty() ? std::to_string(window) : "root"};
  if (!area.empty()) args.insert(args.end(), {"-crop", area});
  args.push_back(dir + "/" + name + ".png");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawnp(&pid, "import", nullptr, nullptr, argv.data(), environ), 0);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << args.back();
}

bool SameGeometry(const skintest::XGeometry& a, const skintest::XGeometry& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Waits for the viewer's window to show at the layout's own size.
void WaitForLayout(const skintest::XWindows& screen, ViewerProcess& viewer, int width, int height,
                   unsigned long* window, skintest::XGeometry* g) {
  ASSERT_GT(viewer.Pid(), 0);
  ASSERT_TRUE(WaitUntil([&] { return viewer.Ended() || (*window = screen.FindTopLevel(viewer.Pid())) != 0; }))
      << "the viewer shows no window";
  ASSERT_NE(*window, 0UL) << "the viewer ended";
  ASSERT_TRUE(WaitUntil([&] {
    *g = screen.Geometry(*window);
    return g->width == width && g->height == height;
  })) << g->width
      << "x" << g->height;
}

TEST(SkinViewerOnScreen, TheDemosCaptionButtonsMaximiseRestoreAndMinimiseTheViewersWindow) {
  // The demo layout's caption buttons: sysMin 100 and sysMax 68 pixels left
  // of the right edge, both 8 pixels below the top.
  const int minFromRight = 100, maxFromRight = 68, top = 8;
  skintest::XWindows screen;
  ASSERT_TRUE(screen.Open());
  ViewerProcess viewer("demo_window");
  unsigned long window = 0;
  skintest::XGeometry normal;
  ASSERT_NO_FATAL_FAILURE(WaitForLayout(screen, viewer, 460, 260, &window, &normal));

  // The caption left of the buttons, once painted.
  unsigned long caption = 0;
  ASSERT_TRUE(WaitUntil([&] { return (caption = screen.Pixel(window, normal.width - 120, 20)) != 0; }));

  ASSERT_TRUE(ClickCaptionButton(normal, maxFromRight, top));
  skintest::XGeometry g;
  EXPECT_TRUE(WaitUntil([&] {
    g = screen.Geometry(window);
    return g.x == 0 && g.y == 0 && g.width == screen.ScreenWidth() && g.height == screen.ScreenHeight();
  })) << "maximised to "
      << g.x << "," << g.y << " " << g.width << "x" << g.height;
  // The caption, left of the buttons, painted across the new width.
  EXPECT_TRUE(WaitUntil([&] { return screen.Pixel(window, g.width - 120, 20) == caption; }));
  Screenshot(window, "skinviewer_demo_window_maximised");

  ASSERT_TRUE(ClickCaptionButton(g, maxFromRight, top));
  EXPECT_TRUE(WaitUntil([&] { return SameGeometry(g = screen.Geometry(window), normal); }))
      << "restored to " << g.x << "," << g.y << " " << g.width << "x" << g.height;

  // Without a window manager the window stays on the screen: what shows it
  // minimised is its hints asking the window manager for the icon.
  EXPECT_FALSE(screen.AskedToBeIconic(window));
  ASSERT_TRUE(ClickCaptionButton(screen.Geometry(window), minFromRight, top));
  EXPECT_TRUE(WaitUntil([&] { return screen.AskedToBeIconic(window); }));
  EXPECT_FALSE(viewer.Ended());
}

TEST(SkinViewerOnScreen, ShowsMenusFieldsAndANativeWindowAndTheBarsCommandsReachTheHost) {
  skintest::XWindows screen;
  ASSERT_TRUE(screen.Open());
  ViewerProcess viewer("controls_natives");
  unsigned long window = 0;
  skintest::XGeometry g;
  ASSERT_NO_FATAL_FAILURE(WaitForLayout(screen, viewer, 460, 320, &window, &g));
  EXPECT_TRUE(WaitUntil([&] { return viewer.Output().find("native window in \"natives_view\"") != std::string::npos; }))
      << viewer.Output();
  // The native child window in its slot (168, 136) - (448, 308) shows what
  // its owner draws into it.
  EXPECT_TRUE(WaitUntil([&] { return screen.Pixel(window, 190, 150) == 0x3A4A60; }))
      << std::hex << screen.Pixel(window, 190, 150);
  // The combo box's drop-down strip, right of its text.
  EXPECT_TRUE(WaitUntil([&] { return screen.Pixel(window, 202, 86) == 0x1E2A6E; }))
      << std::hex << screen.Pixel(window, 202, 86);
  Screenshot(window, "skinviewer_controls_natives");

  // The bar's first item opens its popup below it; its first command
  // reaches the viewer's window.
  ASSERT_TRUE(qmtest::ClickOnScreen(g.x + 32, g.y + 52));
  unsigned long popup = 0;
  ASSERT_TRUE(WaitUntil([&] {
    for (unsigned long w : screen.TopLevels(viewer.Pid()))
      if (w != window) popup = w;
    return popup != 0;
  })) << "no popup opened";
  const skintest::XGeometry p = screen.Geometry(popup);
  EXPECT_NEAR(p.x, g.x + 13, 2) << "below the item's left edge";
  EXPECT_NEAR(p.y, g.y + 64, 2);
  // The window with its popup open.
  Screenshot(window, "skinviewer_controls_natives_menu",
             std::to_string(g.width + 40) + "x" + std::to_string(g.height + 40) + "+" + std::to_string(g.x) + "+" +
                 std::to_string(g.y));
  ASSERT_TRUE(qmtest::ClickOnScreen(p.x + 30, p.y + 14));
  const bool chosen = WaitUntil([&] { return viewer.Output().find("command 40001") != std::string::npos; });
  EXPECT_TRUE(chosen) << viewer.Output();

  // With a popup open, moving onto the next item of the bar switches to
  // that item's popup; its first command is the Edit menu's.
  ASSERT_TRUE(qmtest::ClickOnScreen(g.x + 32, g.y + 52));
  ASSERT_TRUE(WaitUntil([&] {
    for (unsigned long w : screen.TopLevels(viewer.Pid())) {
      const skintest::XGeometry pg = screen.Geometry(w);
      if (w != window && pg.viewable && pg.x < g.x + 20) return true;
    }
    return false;
  })) << "no popup under the first item: "
      << viewer.Output();
  ASSERT_TRUE(screen.MovePointer(g.x + 75, g.y + 52));
  skintest::XGeometry switched;
  EXPECT_TRUE(WaitUntil([&] {
    for (unsigned long w : screen.TopLevels(viewer.Pid()))
      if (w != window && (switched = screen.Geometry(w)).viewable && switched.x > g.x + 40) return true;
    return false;
  })) << "the popup did not move to the second item";
  ASSERT_TRUE(qmtest::ClickOnScreen(switched.x + 30, switched.y + 14));
  EXPECT_TRUE(WaitUntil([&] { return viewer.Output().find("command 40004") != std::string::npos; })) << viewer.Output();
}

}  // namespace

// The skin viewer on the real display, run as a user runs it: its demo
// window found on the X server and its caption buttons clicked with real
// pointer input, so that the sample skin's script maximises, restores and
// minimises the window the viewer shows.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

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
  explicit ViewerProcess(const std::string& layout) {
    const std::string program = std::string(QM_BINARY_DIR) + "/bin/skinviewer";
    std::vector<std::string> args{program, std::string(QM_TEST_DATA_ROOT) + "/bin/gui.dll", layout};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
  }
  ~ViewerProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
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

// A picture of the window in the build's screenshots folder.
void Screenshot(unsigned long window, const std::string& name) {
  const std::string dir = std::string(QM_BINARY_DIR) + "/screenshots";
  std::filesystem::create_directories(dir);
  std::vector<std::string> args{"import", "-window", std::to_string(window), dir + "/" + name + ".png"};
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

TEST(SkinViewerOnScreen, TheDemosCaptionButtonsMaximiseRestoreAndMinimiseTheViewersWindow) {
  // The demo layout's caption buttons: sysMin 100 and sysMax 68 pixels left
  // of the right edge, both 8 pixels below the top.
  const int minFromRight = 100, maxFromRight = 68, top = 8;
  skintest::XWindows screen;
  ASSERT_TRUE(screen.Open());
  ViewerProcess viewer("demo_window");
  ASSERT_GT(viewer.Pid(), 0);
  unsigned long window = 0;
  ASSERT_TRUE(WaitUntil([&] { return viewer.Ended() || (window = screen.FindTopLevel(viewer.Pid())) != 0; }))
      << "the viewer shows no window";
  ASSERT_NE(window, 0UL) << "the viewer ended";
  // The layout's own size.
  skintest::XGeometry normal;
  ASSERT_TRUE(WaitUntil([&] {
    normal = screen.Geometry(window);
    return normal.width == 460 && normal.height == 260;
  })) << normal.width
      << "x" << normal.height;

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

}  // namespace

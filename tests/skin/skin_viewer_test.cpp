// The skin viewer as a user runs it: what it says on standard error and how
// it exits, for archives and layouts that will not open and for the skin's
// script.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "SkinFixtures.h"
#include "TempDir.h"

// Runs the built viewer as a separate process and checks its exit code and what it wrote to
// standard error. One helper starts the program, collects that output through a pipe and reaps the
// process; the tests differ in the archive, layout and script they hand it. An archive or layout
// that will not open must end the viewer with 1, while an error in the skin's script is reported
// but still leaves an exit code of 0.
extern char** environ;

namespace {

// The exit code keeps its -1 unless the viewer ended by itself, so check `finished` first.
struct ViewerRun {
  bool finished = false;
  int exitCode = -1;
  std::string errors;
};

// Runs the viewer with the arguments; a viewer that is still waiting after
// a minute (on a message box, say) is stopped and counts as not finished.
ViewerRun RunViewer(const std::vector<std::string>& args) {
  ViewerRun run;
  const std::string program = std::string(QM_BINARY_DIR) + "/bin/skinviewer";
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers refer into the strings of `all`, which must stay unchanged until the process is
  // started. The list has to end with a null pointer.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // Standard error becomes the write end of the pipe; the child has no use for the read end.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to give up its own write end. While it stays open, the read below would never
  // see the end of the output.
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    return run;
  }
  // Standard error closes when the viewer ends.
  pollfd fd{pipeFds[0], POLLIN, 0};
  char buf[4096];
  bool open = true;
  while (open) {
    // The minute bounds each wait for output, not the whole run. A timeout or a failed poll leaves
    // `open` true, which marks the viewer as one to be stopped.
    if (poll(&fd, 1, 60000) <= 0) break;
    ssize_t n = read(pipeFds[0], buf, sizeof buf);
    if (n <= 0)
      open = false;
    else
      run.errors.append(buf, static_cast<std::size_t>(n));
  }
  close(pipeFds[0]);
  if (open) kill(pid, SIGKILL);
  int status = 0;
  // Waiting after the kill as well as after a normal end leaves no dead process behind.
  waitpid(pid, &status, 0);
  // A viewer ended by a signal, such as a crash, does not count as finished even though its
  // standard error closed.
  run.finished = !open && WIFEXITED(status);
  if (run.finished) run.exitCode = WEXITSTATUS(status);
  return run;
}

TEST(SkinViewer, ReportsWhatWillNotOpenOnStandardErrorAndExitsOne) {
  qmtest::TempDir dir;
  const std::string sample = std::string(QM_TEST_DATA_ROOT) + "/bin/gui.dll";
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> said;
  } cases[] = {
      {"a missing archive",
       {dir / "none.dll", "demo_window"},
       {"Zip File Open Failed", "cannot open the skin " + dir / "none.dll"}},
      {"a file that is no archive",
       {dir.Write("plain.dll", "not a zip archive"), "demo_window"},
       {"Zip File Open Failed", "cannot open the skin"}},
      {"a layout the skin lacks", {sample, "no_such_window"}, {"the skin has no window \"no_such_window\""}},
  };
  // The first two cases fail on the archive itself; the third uses the real sample, so only the
  // layout's name is wrong. The expected texts are searched for anywhere in the output, so other
  // lines may surround them.
  for (const auto& c : cases) {
    ViewerRun run = RunViewer(c.args);
    ASSERT_TRUE(run.finished) << c.what << ": the viewer is still waiting";
    EXPECT_EQ(run.exitCode, 1) << c.what;
    for (const std::string& s : c.said)
      EXPECT_NE(run.errors.find(s), std::string::npos) << c.what << ": " << run.errors;
  }
}

TEST(SkinViewer, ShowsEachLayoutUntilTheTimeIsUp) {
  for (const char* layout :
       {"demo_window", "controls_buttons", "controls_simple", "controls_scroll", "controls_lists"}) {
    // The option makes the viewer end on its own, which has to count as success with exit code 0.
    ViewerRun run = RunViewer({std::string(QM_TEST_DATA_ROOT) + "/bin/gui.dll", layout, "--quit-after", "50"});
    ASSERT_TRUE(run.finished) << layout;
    EXPECT_EQ(run.exitCode, 0) << layout << ": " << run.errors;
    // The sample skin's script starts and creates the controls without an
    // error.
    EXPECT_EQ(run.errors.find("RuriveRI.js"), std::string::npos) << layout << ": " << run.errors;
  }
}

TEST(SkinViewer, RunsTheSkinsScriptAndReportsItsErrors) {
  qmtest::TempDir dir;
  // The smallest skin that opens: one empty window named w, so the output under test comes from
  // the script.
  const std::string config = skintest::Description("<duwindow name=\"w\" width=\"50\" height=\"40\" />",
                                                   "<p type=\"duwindow\" dll=\"qmasm\" proc=\"duCreateObject\" />");
  const struct {
    const char* what;
    const char* script;
    const char* said;
  } cases[] = {
      {"a syntax error", "function (", "RuriveRI.js: syntax error"},
      {"a throw at the top level", "throw new Error('top');", "RuriveRI.js: error: Error: top"},
      // The engine's names are added after the top-level code has run.
      {"the manager at the top level", "function f() {}\nwinManager.GetWindowCount();\n",
       "RuriveRI.js: error: ReferenceError: identifier 'winManager' undefined"},
  };
  for (const auto& c : cases) {
    // The case's name, spaces included, becomes the file name. That works because the arguments go
    // to the process directly and not through a shell.
    std::string path = dir / (std::string(c.what) + ".dll");
    ASSERT_TRUE(skintest::WriteZip(path, {{"config.xml", config}, {"RuriveRI.js", c.script}}));
    ViewerRun run = RunViewer({path, "w", "--quit-after", "50"});
    ASSERT_TRUE(run.finished) << c.what;
    // A script that fails does not stop the window from opening, so the exit code is still 0 and
    // only the output tells of the error.
    EXPECT_EQ(run.exitCode, 0) << c.what << ": " << run.errors;
    EXPECT_NE(run.errors.find(c.said), std::string::npos) << c.what << ": " << run.errors;
  }
}

}  // namespace

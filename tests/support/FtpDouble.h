/*
 * Runs a Python script as a child process whose standard output is a pipe back to the test. The
 * constructor blocks until the child reports its port on that pipe or the pipe ends, so the port
 * is settled before the object can be used. The destructor terminates the child and reaps it.
 */
#pragma once
// Starts the FTP double (ftp_double.py with Debian's python3) for the life
// of the object and tells its port; Port() is 0 when it did not start.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace qmtest {

class FtpDouble {
 public:
  FtpDouble(const std::string& root, const std::string& user, const std::string& password) {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string script = std::string(QM_SOURCE_DIR) + "/tests/support/ftp_double.py";
    std::string python = "/usr/bin/python3";
    std::vector<char*> argv = {python.data(),
                               script.data(),
                               const_cast<char*>(root.c_str()),
                               const_cast<char*>(user.c_str()),
                               const_cast<char*>(password.c_str()),
                               nullptr};
    // On failure the pid is set back to 0, which the destructor takes as no child; kill with 0
    // would signal the test's own process group.
    if (::posix_spawn(&m_pid, python.c_str(), &actions, nullptr, argv.data(), environ) != 0) m_pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (FILE* in = ::fdopen(out[0], "r")) {
      char word[16] = {};
      // A line "ready 2121" gives port 2121; a child that exits without writing ends the pipe and
      // leaves 0.
      if (std::fscanf(in, "%15s %d", word, &m_port) != 2 || std::string(word) != "ready") m_port = 0;
      std::fclose(in);
    } else {
      ::close(out[0]);
    }
  }
  ~FtpDouble() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      ::waitpid(m_pid, nullptr, 0);
    }
  }
  FtpDouble(const FtpDouble&) = delete;
  FtpDouble& operator=(const FtpDouble&) = delete;

  int Port() const { return m_port; }

 private:
  pid_t m_pid = 0;
  int m_port = 0;
};

}  // namespace qmtest

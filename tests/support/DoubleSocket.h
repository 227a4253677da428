#pragma once
// Listening sockets and waiting helpers shared by the test servers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace qmtest {

// A TCP socket listening on 127.0.0.1: on the port named by the environment
// variable when it is set, else on a free port; Port() tells which.
class Listener {
 public:
  explicit Listener(const char* portVariable) {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const char* fixed = portVariable ? std::getenv(portVariable) : nullptr;
    address.sin_port = htons(static_cast<uint16_t>(fixed ? std::atoi(fixed) : 0));
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_fd, 8) != 0) {
      ::close(m_fd);
      m_fd = -1;
      return;
    }
    socklen_t len = sizeof address;
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &len);
    m_port = ntohs(address.sin_port);
  }
  ~Listener() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  int Fd() const { return m_fd; }
  int Port() const { return m_port; }

 private:
  int m_fd = -1;
  int m_port = 0;
};

// The serving thread of a test server. It runs until the object is
// destroyed; the stop descriptor becomes readable then, ending every wait
// that watches it. Declared as the server's last member, it stops before the
// rest of the server goes.
class ServingThread {
 public:
  template <class F>
  void Start(F serve) {
    if (::pipe(m_stop) == 0) m_thread = std::thread(std::move(serve));
  }
  ~ServingThread() {
    if (m_thread.joinable()) {
      char byte = 0;
      [[maybe_unused]] auto n = ::write(m_stop[1], &byte, 1);
      m_thread.join();
    }
    for (int fd : m_stop)
      if (fd >= 0) ::close(fd);
  }
  int StopFd() const { return m_stop[0]; }

 private:
  int m_stop[2] = {-1, -1};
  std::thread m_thread;
};

// Waits up to the time-out on poll for readability of fd or of the stop pipe;
// true when fd is readable.
inline bool WaitReadable(int fd, int stopFd, int timeoutMs) {
  pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
  if (::poll(fds, 2, timeoutMs) <= 0) return false;
  return (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) && !(fds[1].revents & POLLIN);
}

// Waits on the condition variable until the predicate holds or the time-out passes.
template <class Pred>
bool WaitUntil(std::mutex& mutex, std::condition_variable& cv, Pred pred, int timeoutMs = 10000) {
  std::unique_lock lock(mutex);
  return cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), pred);
}

}  // namespace qmtest

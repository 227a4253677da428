/*
 * Answers HTTP requests on one background thread, one connection at a time, with a single response
 * before each close. Tests change files, mode and delay from their own thread meanwhile, so the
 * file map and path list are guarded by the mutex, while mode and delay are atomics. Waits for a
 * connection, for request bytes, for the delay and during a stall also watch the stop descriptor,
 * so destruction need not sit out their time-outs.
 */
#pragma once
// The classroom server's HTTP service for tests, bound to 127.0.0.1: serves
// files by name, or answers 404, or stalls after the headers, optionally
// after a delay. It records every requested path as it arrived.
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DoubleSocket.h"

namespace qmtest {

class HttpDouble {
 public:
  enum class Mode { Serve, NotFound, Stall };

  explicit HttpDouble(const char* portVariable = nullptr) : m_listener(portVariable) {
    m_serving.Start([this] { Serve(); });
  }

  int Port() const { return m_listener.Port(); }
  // A file served under the name (the path without its leading "/", decoded).
  void AddFile(const std::string& name, const std::string& content) {
    std::lock_guard lock(m_mutex);
    m_files[name] = content;
  }
  void SetMode(Mode mode) { m_mode = mode; }
  void SetDelayMs(int ms) { m_delayMs = ms; }
  std::vector<std::string> RequestedPaths() {
    std::lock_guard lock(m_mutex);
    return m_paths;
  }

  static std::string Decode(const std::string& path) {
    std::string out;
    for (std::size_t i = 0; i < path.size(); ++i) {
      // "a%20b" becomes "a b"; a "%" with fewer than two characters after it is copied unchanged.
      if (path[i] == '%' && i + 2 < path.size()) {
        out.push_back(static_cast<char>(std::stoi(path.substr(i + 1, 2), nullptr, 16)));
        i += 2;
      } else {
        out.push_back(path[i]);
      }
    }
    return out;
  }

 private:
  void Serve() {
    while (WaitReadable(m_listener.Fd(), m_serving.StopFd(), -1)) {
      int fd = ::accept4(m_listener.Fd(), nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      Answer(fd);
      ::close(fd);
    }
  }

  void Send(int fd, const std::string& bytes) { ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

  void Answer(int fd) {
    std::string request;
    char buffer[4096];
    // The request may arrive in several pieces, so reading goes on until the blank line that ends
    // the headers.
    while (request.find("\r\n\r\n") == std::string::npos) {
      if (!WaitReadable(fd, m_serving.StopFd(), 10000)) return;
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.append(buffer, std::size_t(n));
    }
    // For "GET /a%20b HTTP/1.0" start is 4 and the next space is at 10, giving "/a%20b".
    const auto start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    std::string content;
    bool found = false;
    {
      // Recorded before the delay, so a test can see the request while its answer is pending; the
      // content is copied to send it without the lock.
      std::lock_guard lock(m_mutex);
      m_paths.push_back(path);
      auto it = m_files.find(Decode(path.substr(1)));
      found = it != m_files.end();
      if (found) content = it->second;
    }
    pollfd stop{m_serving.StopFd(), POLLIN, 0};
    // Serves as a sleep that the stop descriptor cuts short.
    if (m_delayMs > 0 && ::poll(&stop, 1, m_delayMs) > 0) return;
    if (m_mode == Mode::NotFound || (!found && m_mode == Mode::Serve)) {
      Send(fd, "HTTP/1.0 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found");
      return;
    }
    // A stall announces 100 bytes more than the content and sends no body, so the client keeps
    // waiting; an unknown name also gets 200 here, with length 100.
    Send(fd, "HTTP/1.0 200 OK\r\nContent-Length: " +
                 std::to_string(content.size() + (m_mode == Mode::Stall ? 100 : 0)) + "\r\n\r\n");
    if (m_mode == Mode::Stall) {
      // Holds the connection until the client gives up or the double ends.
      while (WaitReadable(fd, m_serving.StopFd(), 30000) && ::recv(fd, buffer, sizeof buffer, 0) > 0) {
      }
      return;
    }
    Send(fd, content);
    ::shutdown(fd, SHUT_WR);
  }

  Listener m_listener;
  std::mutex m_mutex;
  std::map<std::string, std::string> m_files;
  std::vector<std::string> m_paths;
  std::atomic<Mode> m_mode{Mode::Serve};
  std::atomic<int> m_delayMs{0};
  ServingThread m_serving;  // last: stops first
};

}  // namespace qmtest

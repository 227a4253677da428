#pragma once
// A classroom relay server for tests, bound to 127.0.0.1. It behaves as a
// standard relay server does where the client depends on it: it skips the
// opening byte, accepts only "revision 3", pings every few seconds and drops
// a client that has not answered the previous ping. It can also deny, stay
// silent, record what arrives, send any bytes and drop the connection.
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DoubleSocket.h"
#include "platform/net/RelayCodec.h"

namespace qmtest {

class RelayDouble {
 public:
  enum class Mode { Accept, Deny, Silent };

  // A message as it arrived, with its server-message fields when it is one.
  struct Received {
    std::uint8_t type = 0;
    std::uint8_t variant = 0;
    std::string body;
    int sizeForm = 1;  // bytes of the size field: 1, 3 or 5
    int subchannel = -1;
    std::string payload;
  };

  explicit RelayDouble(const char* portVariable = nullptr, int pingIntervalMs = 5000)
      : m_listener(portVariable), m_pingMs(pingIntervalMs) {
    m_serving.Start([this] { Serve(); });
  }

  int Port() const { return m_listener.Port(); }
  void SetMode(Mode mode, std::string denyReason = "denied") {
    std::lock_guard lock(m_mutex);
    m_mode = mode;
    m_denyReason = std::move(denyReason);
  }
  // Stop answering pings from the client's side: the double stops counting
  // pongs, so the next ping finds none and the client is dropped.
  void IgnorePongs(bool ignore) { m_ignorePongs = ignore; }
  // In the silent mode: accept the connect request held so far.
  void ReleaseHeld() { m_release = true; }
  bool Holding() const { return m_holding; }

  bool SendRaw(const std::string& bytes) {
    std::lock_guard lock(m_writeMutex);
    return m_client >= 0 && ::send(m_client, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
  }
  bool SendServerMessage(const std::string& payload, std::uint8_t subchannel = 0) {
    return SendRaw(qm::relay::EncodeServerMessage(subchannel, payload));
  }
  void DropClient() {
    std::lock_guard lock(m_writeMutex);
    if (m_client >= 0) ::shutdown(m_client, SHUT_RDWR);
  }

  std::vector<Received> Messages() {
    std::lock_guard lock(m_mutex);
    return m_received;
  }
  // Server messages' payloads in the order of arrival.
  std::vector<std::string> Payloads() {
    std::vector<std::string> out;
    for (const Received& r : Messages())
      if (r.subchannel >= 0) out.push_back(r.payload);
    return out;
  }
  int PingsSent() const { return m_pings; }
  int PongsReceived() const { return m_pongs; }
  int Accepted() const { return m_accepted; }
  bool ClientDropped() const { return m_dropped; }
  int OpeningByte() const { return m_openingByte; }

  template <class Pred>
  bool WaitFor(Pred pred, int timeoutMs = 10000) {
    return WaitUntil(
        m_mutex, m_cv, [&] { return pred(*this); }, timeoutMs);
  }
  bool WaitForPayloads(std::size_t count, int timeoutMs = 10000) {
    return WaitFor([count](RelayDouble& d) { return d.PayloadCountLocked() >= count; }, timeoutMs);
  }
  bool WaitForConnection(int timeoutMs = 10000) {
    return WaitFor([](RelayDouble& d) { return d.m_client >= 0; }, timeoutMs);
  }

 private:
  std::size_t PayloadCountLocked() const {
    std::size_t n = 0;
    for (const Received& r : m_received) n += r.subchannel >= 0;
    return n;
  }

  void Notify() {
    std::lock_guard lock(m_mutex);
    m_cv.notify_all();
  }

  void Serve() {
    while (WaitReadable(m_listener.Fd(), m_serving.StopFd(), -1)) {
      int fd = ::accept4(m_listener.Fd(), nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      {
        std::lock_guard lock(m_writeMutex);
        m_client = fd;
      }
      m_dropped = false;
      Notify();
      ServeClient(fd);
      {
        std::lock_guard lock(m_writeMutex);
        ::close(fd);
        m_client = -1;
      }
      Notify();
    }
  }

  static int SizeForm(const std::string& raw) {
    const auto first = static_cast<unsigned char>(raw[1]);
    return first == 254 ? 3 : first == 255 ? 5 : 1;
  }

  void Record(const qm::relay::Message& m, int sizeForm) {
    Received r{m.type, m.variant, m.body, sizeForm, -1, {}};
    if (m.type == static_cast<int>(qm::relay::Type::ServerMessage) && !m.body.empty()) {
      r.subchannel = static_cast<unsigned char>(m.body[0]);
      r.payload = m.body.substr(1);
    }
    std::lock_guard lock(m_mutex);
    m_received.push_back(std::move(r));
    m_cv.notify_all();
  }

  // Answers the connect request; false ends the connection.
  bool Answer(const qm::relay::Message& m, bool& accepted) {
    using namespace qm::relay;
    if (m.type != static_cast<int>(Type::Request) || m.body.empty() || m.body[0] != 0 || accepted) return true;
    Mode mode;
    std::string reason;
    {
      std::lock_guard lock(m_mutex);
      mode = m_mode;
      reason = m_denyReason;
    }
    if (mode == Mode::Silent) {
      m_holding = true;
      Notify();
      return true;
    }
    if (m.body.substr(1) != kRevision) {
      SendRaw(EncodeConnectResponse(false, 0, "unsupported revision"));
      return false;
    }
    if (mode == Mode::Deny) {
      SendRaw(EncodeConnectResponse(false, 0, reason));
      return false;
    }
    accepted = true;
    ++m_accepted;
    return SendRaw(EncodeConnectResponse(true, 7, "welcome"));
  }

  void ServeClient(int fd) {
    using namespace qm::relay;
    std::string pending;
    bool skippedOpening = false;
    bool accepted = false;
    bool pongSinceLastPing = true;
    auto nextPing = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_pingMs);
    char buffer[16384];
    for (;;) {
      auto now = std::chrono::steady_clock::now();
      if (m_holding && m_release) {
        m_holding = false;
        accepted = true;
        ++m_accepted;
        SendRaw(EncodeConnectResponse(true, 7, "welcome"));
        Notify();
        nextPing = now + std::chrono::milliseconds(m_pingMs);
      }
      if (accepted && now >= nextPing) {
        if (!pongSinceLastPing) {
          m_dropped = true;
          Notify();
          return;
        }
        pongSinceLastPing = false;
        SendRaw(EncodeMessage(Type::Ping, 0, {}));
        ++m_pings;
        Notify();
        nextPing = now + std::chrono::milliseconds(m_pingMs);
        continue;
      }
      const int wait =
          accepted ? int(std::chrono::duration_cast<std::chrono::milliseconds>(nextPing - now).count()) + 1 : 100;
      if (!WaitReadable(fd, m_serving.StopFd(), wait)) {
        pollfd stop{m_serving.StopFd(), POLLIN, 0};
        if (::poll(&stop, 1, 0) > 0) return;
        continue;
      }
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      pending.append(buffer, std::size_t(n));
      if (!skippedOpening) {
        m_openingByte = static_cast<unsigned char>(pending[0]);
        pending.erase(0, 1);
        skippedOpening = true;
      }
      // Take whole messages off the front, keeping their raw size form.
      for (;;) {
        MessageReader reader;
        reader.Feed(pending);
        auto m = reader.Next();
        if (reader.Failed()) return;
        if (!m) break;
        const int form = SizeForm(pending);
        pending.erase(0, 1 + std::size_t(form) + m->body.size());
        Record(*m, form);
        if (m->type == static_cast<int>(Type::Pong) && !m_ignorePongs) pongSinceLastPing = true;
        if (m->type == static_cast<int>(Type::Pong)) ++m_pongs;
        if (!Answer(*m, accepted)) return;
      }
    }
  }

  Listener m_listener;
  int m_pingMs;
  std::mutex m_mutex;
  std::condition_variable m_cv;
  std::mutex m_writeMutex;
  std::atomic<int> m_client{-1};
  Mode m_mode = Mode::Accept;
  std::string m_denyReason;
  std::vector<Received> m_received;
  std::atomic<int> m_pings{0};
  std::atomic<int> m_pongs{0};
  std::atomic<int> m_accepted{0};
  std::atomic<int> m_openingByte{-1};
  std::atomic<bool> m_dropped{false};
  std::atomic<bool> m_ignorePongs{false};
  std::atomic<bool> m_holding{false};
  std::atomic<bool> m_release{false};
  ServingThread m_serving;  // last: stops first
};

}  // namespace qmtest

#pragma once
// A client of a Lacewing Relay server over TCP. Connect() starts a thread of
// the client's own that makes the connection, sends the opening byte and the
// connect request, answers every Ping with a Pong and calls the handlers.
// The handlers run on that thread; sending is allowed from any thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace qm::relay {

struct Message;

class RelayClient {
 public:
  struct Handlers {
    std::function<void(std::uint16_t peerId, const std::string& welcome)> onConnect;
    std::function<void(const std::string& reason)> onDenied;
    // The server closed an accepted connection.
    std::function<void()> onDisconnect;
    std::function<void(std::uint8_t subchannel, std::uint8_t variant, const std::string& payload)> onServerMessage;
    // The connection could not be made or broke before it was accepted.
    std::function<void(const std::string& error)> onError;
    // Any other message of the server (channels, peers, names).
    std::function<void(std::uint8_t type)> onOther;
  };

  enum class State { Idle, Connecting, Connected, Closed };

  RelayClient() = default;
  // Stops the thread and waits for it; no handler runs afterwards.
  ~RelayClient();
  RelayClient(const RelayClient&) = delete;
  RelayClient& operator=(const RelayClient&) = delete;

  // Handlers are set before Connect.
  void SetHandlers(Handlers handlers);
  // Starts an attempt unless one is running or the client is connected;
  // false when nothing was started.
  bool Connect(const std::string& host, int port, int connectTimeoutMs = 5000);
  bool Connected() const { return m_state == State::Connected; }
  State GetState() const { return m_state; }
  std::uint16_t PeerId() const { return m_peerId; }
  // A server message on the subchannel; false when not connected or the
  // write failed.
  bool SendServer(std::uint8_t subchannel, std::string_view payload, std::uint8_t variant = 0);
  // Closes the connection and joins the thread without calling a handler.
  void Disconnect();

 private:
  void Run(std::string host, int port, int timeoutMs);
  bool OpenSocket(const std::string& host, int port, int timeoutMs, std::string& error);
  bool WriteAll(std::string_view bytes);
  // Handles one message; false ends the connection.
  bool Handle(const Message& message);
  void Stop();

  Handlers m_handlers;
  std::thread m_thread;
  std::mutex m_writeMutex;
  std::atomic<int> m_socket{-1};
  int m_wake[2] = {-1, -1};
  std::atomic<State> m_state{State::Idle};
  std::atomic<std::uint16_t> m_peerId{0};
  std::atomic<bool> m_stopping{false};
};

}  // namespace qm::relay

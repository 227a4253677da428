#pragma once
// The connection to the classroom server: the connection attempt with its
// retry question, the login, the messages the program sends and the hand-off
// of the server's messages to the dispatcher.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "classroom/Dispatcher.h"
#include "platform/net/RelayClient.h"

namespace classroom {

// The texts the login sends.
struct LoginData {
  std::string user;
  std::string password;
  std::string loginText;  // interface text "APPMSG"/"LOGIN"
};

// User names and passwords are cut, at a character boundary, to what the
// login window accepts.
constexpr std::size_t kMaxLoginField = 255;
std::string CapLoginField(std::string_view text);
// "%03d%s%03d%s%s": the user name's length, the name, the password's
// length, the password and "QMASM".
std::string LoginCredentials(const LoginData& login);

// One connection attempt's wait. The connect handler sends the login only
// while the attempt is being waited for; after the time-out the main thread
// decides.
class ConnectWait {
 public:
  void Begin();
  // True when signalled within the time; the wait is closed afterwards.
  bool WaitFor(int timeoutMs);
  // Runs the action and signals, only while a wait is open.
  bool SignalIfWaiting(const std::function<void()>& action = {});

 private:
  std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_waiting = false;
  bool m_signalled = false;
};

class ClassroomClient {
 public:
  // Asks the user whether to try again (Yes: true).
  using RetryQuestion = std::function<bool()>;

  explicit ClassroomClient(Dispatcher& dispatcher);
  // Stops and joins the client's thread.
  ~ClassroomClient();
  ClassroomClient(const ClassroomClient&) = delete;
  ClassroomClient& operator=(const ClassroomClient&) = delete;

  // Connects and logs in, asking whether to retry after each failed attempt
  // of at most waitMs; false when the user gives up.
  bool ConnectToServer(const std::string& server, int port, const LoginData& login, const RetryQuestion& retry,
                       int waitMs = 5000);
  void SendPlainMessage(std::string_view text, std::uint8_t type);
  void SendFramedMessage(std::string_view cipher, std::string_view text, std::uint8_t type);
  bool Connected() const { return m_relay.Connected(); }
  // Closes the connection and joins the thread; no handler runs afterwards.
  void Stop();

 private:
  void SendLoginOnce();

  Dispatcher& m_dispatcher;
  qm::relay::RelayClient m_relay;
  ConnectWait m_wait;
  LoginData m_login;
  std::mutex m_loginMutex;
  bool m_loginSent = false;
};

}  // namespace classroom

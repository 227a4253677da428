#include "classroom/ClassroomClient.h"

#include <chrono>

#include "classroom/Cipher.h"
#include "classroom/Frames.h"

namespace classroom {

namespace {

constexpr std::string_view kProduct = "QMASM";
constexpr std::uint8_t kLoginCredentials = 30;
constexpr std::uint8_t kLoginAnnounce = 0;
constexpr std::uint8_t kLoginRequests[] = {21, 22, 23};

// The text cut to at most max bytes without splitting a UTF-8 sequence.
std::string CutAtCharacter(std::string_view text, std::size_t max) {
  if (text.size() <= max) return std::string(text);
  std::size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

std::string ThreeDigits(std::size_t n) {
  std::string digits = std::to_string(n);
  return std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
}

}  // namespace

std::string CapLoginField(std::string_view text) { return CutAtCharacter(text, kMaxLoginField); }

std::string LoginCredentials(const LoginData& login) {
  const std::string user = CapLoginField(login.user);
  const std::string password = CapLoginField(login.password);
  return ThreeDigits(user.size()) + user + ThreeDigits(password.size()) + password + std::string(kProduct);
}

void ConnectWait::Begin() {
  std::lock_guard lock(m_mutex);
  m_waiting = true;
  m_signalled = false;
}

bool ConnectWait::WaitFor(int timeoutMs) {
  std::unique_lock lock(m_mutex);
  m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_signalled; });
  m_waiting = false;
  return m_signalled;
}

bool ConnectWait::SignalIfWaiting(const std::function<void()>& action) {
  std::lock_guard lock(m_mutex);
  if (!m_waiting || m_signalled) return false;
  if (action) action();
  m_signalled = true;
  m_cv.notify_all();
  return true;
}

ClassroomClient::ClassroomClient(Dispatcher& dispatcher) : m_dispatcher(dispatcher) {
  qm::relay::RelayClient::Handlers handlers;
  handlers.onConnect = [this](std::uint16_t, const std::string&) {
    m_wait.SignalIfWaiting([this] { SendLoginOnce(); });
  };
  handlers.onDenied = [this](const std::string&) { m_wait.SignalIfWaiting(); };
  handlers.onError = [this](const std::string&) { m_wait.SignalIfWaiting(); };
  handlers.onDisconnect = [this] { m_dispatcher.OnDisconnect(); };
  handlers.onServerMessage = [this](std::uint8_t subchannel, std::uint8_t, const std::string& payload) {
    if (subchannel == 0) m_dispatcher.OnServerMessage(payload);
  };
  m_relay.SetHandlers(std::move(handlers));
}

ClassroomClient::~ClassroomClient() { Stop(); }

void ClassroomClient::Stop() { m_relay.Disconnect(); }

bool ClassroomClient::ConnectToServer(const std::string& server, int port, const LoginData& login,
                                      const RetryQuestion& retry, int waitMs) {
  {
    std::lock_guard lock(m_loginMutex);
    m_login = login;
  }
  for (;;) {
    if (m_relay.Connected()) {
      SendLoginOnce();
      return true;
    }
    m_wait.Begin();
    if (m_relay.GetState() != qm::relay::RelayClient::State::Connecting) m_relay.Connect(server, port, waitMs);
    m_wait.WaitFor(waitMs);
    if (m_relay.Connected()) {
      SendLoginOnce();
      return true;
    }
    if (!retry || !retry()) {
      m_relay.Disconnect();
      return false;
    }
  }
}

void ClassroomClient::SendLoginOnce() {
  std::lock_guard lock(m_loginMutex);
  if (m_loginSent) return;
  m_loginSent = true;
  CipherKey key;
  std::string cipher;
  if (EncryptQMCNCStringReturnKey(LoginCredentials(m_login), key, cipher))
    SendFramedMessage(cipher, {}, kLoginCredentials);
  const std::string announce = CutAtCharacter(m_login.loginText + " " + std::string(kProduct), kMaxCipherText);
  if (EncryptQMCNCStringReturnKey(announce, key, cipher)) SendFramedMessage(cipher, announce, kLoginAnnounce);
  for (std::uint8_t type : kLoginRequests) SendPlainMessage({}, type);
}

void ClassroomClient::SendPlainMessage(std::string_view text, std::uint8_t type) {
  m_relay.SendServer(0, EncodePlainFrame(type, text));
}

void ClassroomClient::SendFramedMessage(std::string_view cipher, std::string_view text, std::uint8_t type) {
  m_relay.SendServer(0, EncodeEncipheredFrame(type, cipher, text));
}

}  // namespace classroom

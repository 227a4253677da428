/*
 * Keeps one TCP connection to a relay server on a worker thread. Connect starts the thread, which
 * resolves the host, connects, sends the request and then feeds received bytes to a MessageReader;
 * Handle turns its messages into handler calls, so handlers run on that thread. m_state moves from
 * Connecting through Connected to Closed and decides which handler hears of the end. A pipe wakes
 * the thread so that Stop can join it, and m_writeMutex guards sending against other senders and
 * against the closing of the socket.
 */
#include "platform/net/RelayClient.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/net/RelayCodec.h"

namespace qm::relay {

namespace {

std::string ErrnoText(int err) { return std::strerror(err); }

// Connects a non-blocking socket within the time-out; the socket is left
// blocking. -1 on failure with the reason in error.
int ConnectWithin(const addrinfo* address, int timeoutMs, int wakeFd, std::string& error) {
  int fd = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
  if (fd < 0) {
    error = ErrnoText(errno);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  // EINPROGRESS is the normal answer of a non-blocking socket: the attempt goes on and poll
  // reports its end.
  if (::connect(fd, address->ai_addr, address->ai_addrlen) != 0 && errno != EINPROGRESS) {
    error = ErrnoText(errno);
    ::close(fd);
    return -1;
  }
  // Watching the pipe as well lets Stop break off an attempt without waiting for the time-out.
  pollfd fds[2] = {{fd, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
  int ready = ::poll(fds, 2, timeoutMs);
  // A writable socket only says that the attempt is over; SO_ERROR tells whether it succeeded.
  int soError = 0;
  socklen_t len = sizeof soError;
  if (ready <= 0 || (fds[1].revents & POLLIN)) {
    error = ready == 0 ? "connection timed out" : "connection cancelled";
  } else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0 || soError != 0) {
    error = ErrnoText(soError ? soError : errno);
  } else {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Small messages go out at once instead of being held back to be joined with later ones.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
  }
  ::close(fd);
  return -1;
}

}  // namespace

RelayClient::~RelayClient() { Disconnect(); }

void RelayClient::SetHandlers(Handlers handlers) { m_handlers = std::move(handlers); }

// True means only that the thread has started; the outcome comes through the handlers. False when
// a connection is already up or being made, or when no pipe can be had.
bool RelayClient::Connect(const std::string& host, int port, int connectTimeoutMs) {
  const State state = m_state;
  if (state == State::Connecting || state == State::Connected) return false;
  // A thread that ended by itself must still be joined, because assigning to a joinable
  // std::thread ends the program.
  Stop();
  if (::pipe2(m_wake, O_CLOEXEC) != 0) return false;
  m_stopping = false;
  m_state = State::Connecting;
  m_thread = std::thread(&RelayClient::Run, this, host, port, connectTimeoutMs);
  return true;
}

void RelayClient::Disconnect() {
  Stop();
  // Set after the join, so that the worker's last Closed cannot overwrite it.
  m_state = State::Idle;
}

// Must not run on the worker thread, and so not from a handler, because a thread cannot join
// itself. The flag is set before the byte is written, so the woken thread finds it; the pipe is
// closed only after the join, as the thread polls it.
void RelayClient::Stop() {
  if (m_thread.joinable()) {
    m_stopping = true;
    char byte = 0;
    [[maybe_unused]] auto written = ::write(m_wake[1], &byte, 1);
    m_thread.join();
  }
  for (int& fd : m_wake) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

bool RelayClient::OpenSocket(const std::string& host, int port, int timeoutMs, std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
    error = ::gai_strerror(rc);
    return false;
  }
  int fd = -1;
  // Each address gets the full time-out: two addresses at 5000 ms can take 10 seconds. The error
  // kept is that of the last one tried.
  for (const addrinfo* a = found; a && fd < 0 && !m_stopping; a = a->ai_next)
    fd = ConnectWithin(a, timeoutMs, m_wake[0], error);
  ::freeaddrinfo(found);
  m_socket = fd;
  return fd >= 0;
}

bool RelayClient::WriteAll(std::string_view bytes) {
  // Held for the whole message, so that a Pong from the worker and a SendServer from another
  // thread cannot mix their bytes.
  std::lock_guard lock(m_writeMutex);
  const int fd = m_socket;
  while (fd >= 0 && !bytes.empty()) {
    // Without MSG_NOSIGNAL, sending to a closed connection would raise SIGPIPE and by default end
    // the process.
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return fd >= 0;
}

bool RelayClient::SendServer(std::uint8_t subchannel, std::string_view payload, std::uint8_t variant) {
  if (m_state != State::Connected) return false;
  return WriteAll(EncodeServerMessage(subchannel, payload, variant));
}

// Returns whether the connection should go on. A connect response counts only while Connecting; a
// later or unreadable one goes to onOther.
bool RelayClient::Handle(const Message& message) {
  switch (static_cast<Type>(message.type)) {
    case Type::Request: {
      auto response = DecodeConnectResponse(message.body);
      if (!response || m_state != State::Connecting) {
        if (m_handlers.onOther) m_handlers.onOther(message.type);
        return true;
      }
      if (!response->accepted) {
        // Run then finds neither Connecting nor Connected and reports no second event for the
        // refusal.
        m_state = State::Closed;
        if (m_handlers.onDenied) m_handlers.onDenied(response->text);
        return false;
      }
      m_peerId = response->peerId;
      // Set before the handler is called, so that onConnect can already use SendServer.
      m_state = State::Connected;
      if (m_handlers.onConnect) m_handlers.onConnect(response->peerId, response->text);
      return true;
    }
    case Type::ServerMessage:
      if (!message.body.empty() && m_handlers.onServerMessage)
        m_handlers.onServerMessage(static_cast<std::uint8_t>(message.body[0]), message.variant, message.body.substr(1));
      return true;
    case Type::Ping:
      return WriteAll(EncodeMessage(Type::Pong, 0, {}));
    default:
      if (m_handlers.onOther) m_handlers.onOther(message.type);
      return true;
  }
}

void RelayClient::Run(std::string host, int port, int timeoutMs) {
  std::string error;
  // The zero byte precedes the connect request only, not later messages.
  if (!OpenSocket(host, port, timeoutMs, error) || !WriteAll(std::string(1, '\0') + EncodeConnectRequest())) {
    m_state = State::Closed;
    if (!m_stopping && m_handlers.onError) m_handlers.onError(error.empty() ? "connection failed" : error);
  } else {
    MessageReader reader;
    bool open = true;
    char buffer[16384];
    while (open && !m_stopping) {
      pollfd fds[2] = {{m_socket, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (fds[1].revents & POLLIN) break;
      ssize_t n = ::recv(m_socket, buffer, sizeof buffer, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      reader.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
      // One recv may bring several messages or just a part of one; the reader keeps the rest for
      // the next round.
      while (open) {
        auto message = reader.Next();
        if (!message) break;
        open = Handle(*message);
      }
      open = open && !reader.Failed();
    }
    // Reads the old state and closes in one step; the old one selects onDisconnect or onError.
    // After Stop neither is called.
    const State was = m_state.exchange(State::Closed);
    if (!m_stopping) {
      if (was == State::Connected && m_handlers.onDisconnect)
        m_handlers.onDisconnect();
      else if (was == State::Connecting && m_handlers.onError)
        m_handlers.onError("connection closed by the server");
    }
  }
  // Waits for a send in progress, so the descriptor is not closed under it; with -1 in place later
  // sends fail.
  std::lock_guard lock(m_writeMutex);
  if (m_socket >= 0) ::close(m_socket);
  m_socket = -1;
}

}  // namespace qm::relay

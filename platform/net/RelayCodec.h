#pragma once
// The Lacewing Relay wire: every message is a header byte (type in the high
// nibble, variant in the low), a size and the body. Sizes below 254 take one
// byte; larger ones 254 and a 16-bit size, or 255 and a 32-bit size
// (little-endian). Relay servers read the 16-bit size as signed, so bodies of
// 32,768 bytes or more always use the 32-bit form. The client and the test
// server double share this codec.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm::relay {

// Message types of the wire (high nibble of the header byte).
enum class Type : std::uint8_t {
  Request = 0,        // client to server; Response in the other direction
  ServerMessage = 1,  // [subchannel][payload] both ways
  Pong = 9,
  Ping = 11,
};

// Sub-type of the connect request and its response.
constexpr std::uint8_t kConnectSubtype = 0;
constexpr std::string_view kRevision = "revision 3";
// Bodies larger than this are refused by the reader as malformed.
constexpr std::size_t kMaxBody = 64u << 20;

struct Message {
  std::uint8_t type = 0;
  std::uint8_t variant = 0;
  std::string body;
};

// Header, size and body of one message.
std::string EncodeMessage(std::uint8_t type, std::uint8_t variant, std::string_view body);
inline std::string EncodeMessage(Type type, std::uint8_t variant, std::string_view body) {
  return EncodeMessage(static_cast<std::uint8_t>(type), variant, body);
}

// The client's connect request: Request of sub-type 0 with "revision 3".
std::string EncodeConnectRequest();
// The server's answer to it: [0][1][16-bit peer id][welcome] or [0][0][reason].
std::string EncodeConnectResponse(bool accepted, std::uint16_t peerId, std::string_view text);
// A server message on a subchannel.
std::string EncodeServerMessage(std::uint8_t subchannel, std::string_view payload, std::uint8_t variant = 0);

struct ConnectResponse {
  bool accepted = false;
  std::uint16_t peerId = 0;
  std::string text;  // welcome text or the reason of a refusal
};
// A Response body of the connect sub-type; nothing for other bodies.
std::optional<ConnectResponse> DecodeConnectResponse(std::string_view body);

// Splits a byte stream into messages. Bytes may arrive in any pieces.
class MessageReader {
 public:
  void Feed(std::string_view bytes) { m_buffer.append(bytes); }
  // The next whole message, or nothing while more bytes are needed. After a
  // malformed size (above kMaxBody) Failed() is true and nothing follows.
  std::optional<Message> Next();
  bool Failed() const { return m_failed; }
  // Drops the first bytes of the stream unread (the server skips the
  // client's opening byte).
  bool SkipByte();

 private:
  std::string m_buffer;
  std::size_t m_pos = 0;
  bool m_failed = false;
};

}  // namespace qm::relay

/*
 * Builds and splits the length-prefixed messages of the relay connection. The connect and
 * server-message builders lay out only a body and leave header and size to EncodeMessage. In the
 * other direction received bytes collect in a buffer, and Next cuts whole messages from its front,
 * with m_pos marking how far the buffer is consumed.
 */
#include "platform/net/RelayCodec.h"

namespace qm::relay {

namespace {

void PutLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The caller makes sure that at + bytes lies within the input. The cast to unsigned char keeps a
// byte of 0x80 or above from spreading its sign into the higher bits.
std::uint32_t GetLe(std::string_view in, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i)
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return value;
}

}  // namespace

std::string EncodeMessage(std::uint8_t type, std::uint8_t variant, std::string_view body) {
  std::string out;
  out.reserve(body.size() + 6);
  out.push_back(static_cast<char>(((type & 0x0F) << 4) | (variant & 0x0F)));
  // 254 and 255 are markers in the first size byte, so 253 is the largest size written directly. A
  // body of 300 bytes (0x012C) gets 254, 0x2C, 0x01.
  if (body.size() < 254) {
    out.push_back(static_cast<char>(body.size()));
  } else if (body.size() < 32768) {
    out.push_back(static_cast<char>(254));
    PutLe(out, static_cast<std::uint32_t>(body.size()), 2);
  } else {
    out.push_back(static_cast<char>(255));
    PutLe(out, static_cast<std::uint32_t>(body.size()), 4);
  }
  out.append(body);
  return out;
}

std::string EncodeConnectRequest() {
  std::string body(1, static_cast<char>(kConnectSubtype));
  body.append(kRevision);
  return EncodeMessage(Type::Request, 0, body);
}

std::string EncodeConnectResponse(bool accepted, std::uint16_t peerId, std::string_view text) {
  std::string body;
  body.push_back(static_cast<char>(kConnectSubtype));
  body.push_back(accepted ? 1 : 0);
  if (accepted) PutLe(body, peerId, 2);
  body.append(text);
  return EncodeMessage(Type::Request, 0, body);
}

std::string EncodeServerMessage(std::uint8_t subchannel, std::string_view payload, std::uint8_t variant) {
  std::string body(1, static_cast<char>(subchannel));
  body.append(payload);
  return EncodeMessage(Type::ServerMessage, variant, body);
}

std::optional<ConnectResponse> DecodeConnectResponse(std::string_view body) {
  if (body.size() < 2 || body[0] != static_cast<char>(kConnectSubtype)) return std::nullopt;
  ConnectResponse response;
  response.accepted = body[1] != 0;
  std::size_t textAt = 2;
  if (response.accepted) {
    // Only an accepted response carries the peer id, so a refusal may end right after the flag
    // with an empty reason.
    if (body.size() < 4) return std::nullopt;
    response.peerId = static_cast<std::uint16_t>(GetLe(body, 2, 2));
    textAt = 4;
  }
  response.text.assign(body.substr(textAt));
  return response;
}

bool MessageReader::SkipByte() {
  if (m_pos >= m_buffer.size()) return false;
  ++m_pos;
  return true;
}

std::optional<Message> MessageReader::Next() {
  if (m_failed) return std::nullopt;
  const std::size_t left = m_buffer.size() - m_pos;
  if (left < 2) return std::nullopt;
  const auto header = static_cast<unsigned char>(m_buffer[m_pos]);
  const auto first = static_cast<unsigned char>(m_buffer[m_pos + 1]);
  std::size_t sizeBytes = 1;
  std::size_t size = first;
  if (first == 254 || first == 255) {
    const int wide = first == 254 ? 2 : 4;
    if (left < 2 + static_cast<std::size_t>(wide)) return std::nullopt;
    size = GetLe(m_buffer, m_pos + 2, wide);
    sizeBytes += wide;
  }
  // Tested before waiting for the body, so an oversized claim is refused without collecting its
  // bytes.
  if (size > kMaxBody) {
    m_failed = true;
    return std::nullopt;
  }
  // Nothing is consumed until the message is whole; a later call starts again at the same header.
  // With a 300-byte body sizeBytes is 3 and the message takes 1 + 3 + 300 = 304 bytes.
  if (left < 1 + sizeBytes + size) return std::nullopt;
  Message message;
  message.type = header >> 4;
  message.variant = header & 0x0F;
  message.body = m_buffer.substr(m_pos + 1 + sizeBytes, size);
  m_pos += 1 + sizeBytes + size;
  // Erasing shifts the bytes that remain, so it is put off until the buffer is used up or the
  // consumed part has grown large.
  if (m_pos > 65536 || m_pos == m_buffer.size()) {
    m_buffer.erase(0, m_pos);
    m_pos = 0;
  }
  return message;
}

}  // namespace qm::relay

/*
 * Packs and unpacks the byte form of classroom messages. The encoders build the bytes that
 * DecodeFrame reads back, and the plain one hands over to the enciphered one when its text would
 * be mistaken for the mark. Cipher bytes are carried as given; no enciphering happens here.
 */
#include "classroom/Frames.h"

namespace classroom {

std::string EncodePlainFrame(std::uint8_t type, std::string_view text) {
  if (text.starts_with(kCipherMark)) return EncodeEncipheredFrame(type, {}, text);
  std::string out(1, static_cast<char>(type));
  out.append(text);
  return out;
}

std::string EncodeEncipheredFrame(std::uint8_t type, std::string_view cipher, std::string_view text) {
  std::string out(1, static_cast<char>(type));
  out.append(kCipherMark);
  const auto n = static_cast<std::uint32_t>(cipher.size());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
  out.append(cipher);
  out.append(text);
  return out;
}

std::optional<Frame> DecodeFrame(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  Frame frame;
  frame.type = static_cast<std::uint8_t>(bytes[0]);
  std::size_t textAt = 1;
  if (bytes.substr(1, kCipherMark.size()) == kCipherMark) {
    if (bytes.size() < kCipherHeader) return std::nullopt;
    std::uint32_t raw = 0;
    for (int i = 0; i < 4; ++i) raw |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[6 + i])) << (8 * i);
    const auto n = static_cast<std::int32_t>(raw);
    // The size check above keeps size - 10 from wrapping. A 14-byte frame may claim n = 4 at most;
    // FF FF FF FF reads as -1 and is refused.
    if (n < 0 || static_cast<std::size_t>(n) > bytes.size() - kCipherHeader) return std::nullopt;
    frame.enciphered = true;
    frame.cipher.assign(bytes.substr(kCipherHeader, static_cast<std::size_t>(n)));
    textAt = kCipherHeader + static_cast<std::size_t>(n);
  }
  std::string_view text = bytes.substr(textAt);
  frame.text.assign(text.substr(0, text.find('\0')));
  return frame;
}

}  // namespace classroom

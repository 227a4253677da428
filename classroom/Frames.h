#pragma once
// Classroom messages as they travel in one relay server message:
//   plain:      [type][text]
//   enciphered: [type]["$$$$$"][32-bit cipher length n][n cipher bytes][text]
// Integers are little-endian; the text has no terminating zero.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace classroom {

constexpr std::string_view kCipherMark = "$$$$$";
constexpr std::size_t kCipherHeader = 10;  // type, mark, length

struct Frame {
  std::uint8_t type = 0;
  bool enciphered = false;
  std::string cipher;
  std::string text;
};

// A plain frame; a text that itself begins with the cipher mark is sent as
// an enciphered frame with no cipher bytes, so it reads back as sent.
std::string EncodePlainFrame(std::uint8_t type, std::string_view text);
std::string EncodeEncipheredFrame(std::uint8_t type, std::string_view cipher, std::string_view text);

// A received frame. It is enciphered when bytes 1 to 5 are the mark, it is
// at least 10 bytes long and its cipher length n is 0 to size - 10; a frame
// with the mark that breaks these rules is malformed. The text ends at the
// end of the frame or at a zero byte. Nothing for an empty or malformed frame.
std::optional<Frame> DecodeFrame(std::string_view bytes);

}  // namespace classroom

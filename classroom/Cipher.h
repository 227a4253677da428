#pragma once
// The classroom cipher of the login messages. The cipher bytes are a 4-byte
// seed followed by the text combined with a 256-byte key drawn from that
// seed, so they are exactly 4 bytes longer than the text; the classroom
// server deciphers them with the same key.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace classroom {

constexpr std::size_t kMaxCipherBytes = 1024;
constexpr std::size_t kCipherOverhead = 4;
// Longest text that fits the cipher.
constexpr std::size_t kMaxCipherText = kMaxCipherBytes - kCipherOverhead;

using CipherKey = std::array<std::uint8_t, 256>;

// Enciphers the text into cipher (kCipherOverhead + text size bytes) and
// gives the key it used; false, with nothing written, when the text is
// longer than kMaxCipherText.
bool EncryptQMCNCStringReturnKey(std::string_view text, CipherKey& key, std::string& cipher);
// The same with a given seed (for the server's side and tests).
void EncryptWithSeed(std::string_view text, std::uint32_t seed, CipherKey& key, std::string& cipher);
// The text of cipher bytes; nothing when they are too short or too long.
std::optional<std::string> DecryptQMCNCString(std::string_view cipher);

}  // namespace classroom

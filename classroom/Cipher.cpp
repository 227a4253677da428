#include "classroom/Cipher.h"

#include <random>

namespace classroom {

namespace {

CipherKey KeyFromSeed(std::uint32_t seed) {
  CipherKey key{};
  std::uint32_t state = seed ? seed : 0x9E3779B9u;
  for (std::uint8_t& byte : key) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return key;
}

void Combine(std::string_view in, const CipherKey& key, std::string& out) {
  for (std::size_t i = 0; i < in.size(); ++i)
    out.push_back(static_cast<char>(static_cast<std::uint8_t>(in[i]) ^ key[i % key.size()] ^ (i & 0xFF)));
}

}  // namespace

void EncryptWithSeed(std::string_view text, std::uint32_t seed, CipherKey& key, std::string& cipher) {
  key = KeyFromSeed(seed);
  cipher.clear();
  cipher.reserve(kCipherOverhead + text.size());
  for (int i = 0; i < 4; ++i) cipher.push_back(static_cast<char>((seed >> (8 * i)) & 0xFF));
  Combine(text, key, cipher);
}

bool EncryptQMCNCStringReturnKey(std::string_view text, CipherKey& key, std::string& cipher) {
  if (text.size() > kMaxCipherText) return false;
  static thread_local std::mt19937 generator{std::random_device{}()};
  EncryptWithSeed(text, static_cast<std::uint32_t>(generator()), key, cipher);
  return true;
}

std::optional<std::string> DecryptQMCNCString(std::string_view cipher) {
  if (cipher.size() < kCipherOverhead || cipher.size() > kMaxCipherBytes) return std::nullopt;
  std::uint32_t seed = 0;
  for (int i = 0; i < 4; ++i) seed |= static_cast<std::uint32_t>(static_cast<unsigned char>(cipher[i])) << (8 * i);
  std::string text;
  Combine(cipher.substr(kCipherOverhead), KeyFromSeed(seed), text);
  return text;
}

}  // namespace classroom

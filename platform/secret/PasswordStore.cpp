/*
 * Turns passwords into storable texts and back, either through the desktop's Secret Service or by
 * encrypting them under a key file. Protect picks the way from the scheme and, in the automatic
 * one, from a probe whose answer is kept. Reveal and Forget go by the prefix of the stored text
 * instead, so a value stays readable after the scheme has changed. The key file is made on the
 * first Protect that needs it; reading a password does not create one.
 */
#include "platform/secret/PasswordStore.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/secret/SecretService.h"

namespace qm::secret {
namespace {

// These prefixes are part of the stored values. If one changed, Reveal would take existing values
// for plain passwords.
constexpr std::string_view kServicePrefix = "secret-service:";
constexpr std::string_view kKeyFilePrefix = "sodium:";
constexpr const char* kKeyFileName = "password.key";
constexpr size_t kKeySize = crypto_secretbox_KEYBYTES;

bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.size() >= prefix.size() && std::string_view(text).substr(0, prefix.size()) == prefix;
}

// A text that forgets its bytes when it goes.
struct WipedText {
  std::string bytes;
  ~WipedText() {
    // sodium_memzero is used because a plain memset just before the memory is released may be
    // optimised away.
    if (!bytes.empty()) sodium_memzero(bytes.data(), bytes.size());
  }
};

// A read may return fewer bytes than asked for, so it goes on until the size is reached. An
// interrupted call is repeated; an error or an early end of the file gives false.
bool ReadExactly(int fd, char* out, size_t size) {
  size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd, out + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

bool WriteExactly(int fd, const char* data, size_t size) {
  size_t put = 0;
  while (put < size) {
    ssize_t n = ::write(fd, data + put, size - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    put += static_cast<size_t>(n);
  }
  return true;
}

// Reads the key of an existing key file: a regular file of the user's own
// holding exactly the key; its mode is brought back to 0600 when it was
// opened up.
std::optional<std::string> ReadKeyFile(const std::string& path) {
  // O_NOFOLLOW makes the open fail when the path itself is a symbolic link, so the key is not
  // taken from wherever a link points.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::string> key;
  // The checks use the open descriptor, not the path, so they hold for the very file that is read
  // below.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
      st.st_size == static_cast<off_t>(kKeySize)) {
    if ((st.st_mode & 0777) != 0600) ::fchmod(fd, 0600);
    std::string bytes(kKeySize, '\0');
    if (ReadExactly(fd, bytes.data(), bytes.size())) key = std::move(bytes);
  }
  ::close(fd);
  return key;
}

// Makes a new key file: the key is written to a private temporary file that
// is then linked in place, so a reader never sees a part of a key and two
// programs starting together end up with one key.
bool CreateKeyFile(const std::string& folder, const std::string& path) {
  std::error_code ec;
  // Only a folder made here is narrowed to 0700; an existing one keeps its mode.
  if (!std::filesystem::exists(folder, ec)) {
    std::filesystem::create_directories(folder, ec);
    ::chmod(folder.c_str(), 0700);
  }
  // The process id keeps two programs from sharing one temporary file, and O_EXCL refuses a name
  // that already exists.
  std::string temp = path + ".new" + std::to_string(::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  WipedText key{std::string(kKeySize, '\0')};
  crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.bytes.data()));
  // The umask can take bits away from the mode given to open, so it is set again. fsync comes
  // before the link, so that the key's bytes are on disk before the file gets its final name.
  bool ok = ::fchmod(fd, 0600) == 0 && WriteExactly(fd, key.bytes.data(), key.bytes.size()) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  // link does not replace an existing file. EEXIST means that a key is already in place, which
  // counts as success; the key generated here is then dropped, so the caller has to read the file
  // to learn the valid one.
  if (ok && ::link(temp.c_str(), path.c_str()) != 0 && errno != EEXIST) ok = false;
  ::unlink(temp.c_str());
  return ok;
}

std::string Base64(const std::vector<unsigned char>& bytes) {
  if (bytes.empty()) return {};
  // The length includes the terminating zero: 3 bytes need 5 characters, and the resize below cuts
  // the text to 4.
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.find('\0'));
  return out;
}

std::optional<std::vector<unsigned char>> FromBase64(std::string_view text) {
  if (text.empty()) return std::nullopt;  // nothing sealed in it
  // Decoded data is shorter than its Base64 text, so the text's size is room enough.
  std::vector<unsigned char> out(text.size());
  size_t length = 0;
  // No characters are set to be ignored and no end pointer is passed, so a stray character
  // anywhere makes the decoding fail.
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  out.resize(length);
  return out;
}

// sodium_init gives 0 the first time and 1 when it had already run; only a negative value is a
// failure. The result is kept for the life of the program.
bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

PasswordStore::PasswordStore(std::string keyFolder, Scheme scheme)
    : m_keyFolder(std::move(keyFolder)), m_scheme(scheme) {}

PasswordStore::~PasswordStore() = default;

// Looks at the prefix alone; a value that passes may still fail in Reveal.
bool PasswordStore::IsProtected(const std::string& stored) {
  return StartsWith(stored, kServicePrefix) || StartsWith(stored, kKeyFilePrefix);
}

std::string PasswordStore::KeyFilePath() const { return (std::filesystem::path(m_keyFolder) / kKeyFileName).string(); }

bool PasswordStore::UseSecretService() {
  switch (m_scheme) {
    case Scheme::KeyFile:
      return false;
    case Scheme::SecretService:
      return true;
    case Scheme::Automatic:
      break;
  }
  // Both answers are remembered for the life of the store, so the wait for a silent service is
  // paid only once.
  if (!m_serviceAvailable) m_serviceAvailable = service::Available();
  return *m_serviceAvailable;
}

std::optional<std::string> PasswordStore::Protect(const std::string& password) {
  if (password.empty()) return std::string();
  if (UseSecretService()) {
    if (auto id = service::Store(password)) return std::string(kServicePrefix) + *id;
    // Only the automatic scheme goes on to the key file when the service refuses the password.
    if (m_scheme == Scheme::SecretService) return std::nullopt;
  }
  return ProtectWithKeyFile(password);
}

std::optional<Revealed> PasswordStore::Reveal(const std::string& stored) {
  if (stored.empty()) return Revealed{};
  if (StartsWith(stored, kServicePrefix)) {
    auto password = service::Lookup(stored.substr(kServicePrefix.size()));
    if (!password) return std::nullopt;
    return Revealed{std::move(*password), false};
  }
  if (StartsWith(stored, kKeyFilePrefix)) {
    auto password = RevealWithKeyFile(stored.substr(kKeyFilePrefix.size()));
    if (!password) return std::nullopt;
    return Revealed{std::move(*password), false};
  }
  return Revealed{stored, true};
}

void PasswordStore::Forget(const std::string& stored) {
  if (StartsWith(stored, kServicePrefix)) service::Clear(stored.substr(kServicePrefix.size()));
}

// A key file that exists but fails the checks of ReadKeyFile is not replaced: CreateKeyFile meets
// EEXIST and the second read fails again. After a successful creation the key is read back because
// another program's key may have come first.
std::optional<std::string> PasswordStore::LoadKey(bool create) {
  const std::string path = KeyFilePath();
  if (auto key = ReadKeyFile(path)) return key;
  if (!create || !CreateKeyFile(m_keyFolder, path)) return std::nullopt;
  return ReadKeyFile(path);
}

std::optional<std::string> PasswordStore::ProtectWithKeyFile(const std::string& password) {
  if (!SodiumReady()) return std::nullopt;
  auto loaded = LoadKey(true);
  if (!loaded) return std::nullopt;
  WipedText key{std::move(*loaded)};
  // Laid out as nonce, authentication tag, cipher text. An 8-byte password gives 24 + 16 + 8 = 48
  // bytes, which are 64 characters in Base64.
  std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + password.size());
  unsigned char* nonce = box.data();
  // A nonce must not repeat under the same key. A fresh random one also makes the same password
  // give a different text each time.
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(password.data()),
                        password.size(), nonce, reinterpret_cast<const unsigned char*>(key.bytes.data()));
  return std::string(kKeyFilePrefix) + Base64(box);
}

std::optional<std::string> PasswordStore::RevealWithKeyFile(const std::string& body) {
  if (!SodiumReady()) return std::nullopt;
  auto box = FromBase64(body);
  // Rules out a box too short for nonce and tag, so the size subtractions below can't wrap around.
  if (!box || box->size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return std::nullopt;
  // Doesn't create a key, since a new one could not open an existing box.
  auto loaded = LoadKey(false);
  if (!loaded) return std::nullopt;
  WipedText key{std::move(*loaded)};
  const unsigned char* nonce = box->data();
  const unsigned char* cipher = nonce + crypto_secretbox_NONCEBYTES;
  const size_t cipherSize = box->size() - crypto_secretbox_NONCEBYTES;
  std::string password(cipherSize - crypto_secretbox_MACBYTES, '\0');
  // Checks the tag before decrypting, so a changed text or a different key gives a failure and not
  // a garbled password.
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(password.data()), cipher, cipherSize, nonce,
                                 reinterpret_cast<const unsigned char*>(key.bytes.data())) != 0)
    return std::nullopt;
  return password;
}

}  // namespace qm::secret

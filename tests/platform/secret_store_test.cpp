#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "TempDir.h"
#include "platform/secret/PasswordStore.h"

using qm::secret::PasswordStore;
using qm::secret::Scheme;
using qmtest::ScopedEnv;
using qmtest::TempDir;

namespace {

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 0777;
}

}  // namespace

TEST(SecretStore, KeyFileRoundTripNeverHoldsThePlainText) {
  TempDir dir;
  PasswordStore store(dir / "QMASM", Scheme::KeyFile);
  for (const std::string& password :
       {std::string("s3cret"), std::string("Pass Word"), std::string("密码 with ünïcode"), std::string(300, 'x')}) {
    auto stored = store.Protect(password);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->rfind("sodium:", 0), 0u) << *stored;
    EXPECT_EQ(stored->find(password), std::string::npos);
    EXPECT_EQ(stored->find('\n'), std::string::npos);
    EXPECT_TRUE(PasswordStore::IsProtected(*stored));
    auto revealed = store.Reveal(*stored);
    ASSERT_TRUE(revealed);
    EXPECT_EQ(revealed->password, password);
    EXPECT_FALSE(revealed->legacyPlain);
  }
}

TEST(SecretStore, SamePasswordTwiceGivesDifferentTexts) {
  TempDir dir;
  PasswordStore store(dir.path(), Scheme::KeyFile);
  EXPECT_NE(*store.Protect("abc"), *store.Protect("abc"));
}

TEST(SecretStore, EmptyPasswordIsAnEmptyText) {
  TempDir dir;
  PasswordStore store(dir.path(), Scheme::KeyFile);
  EXPECT_EQ(*store.Protect(""), "");
  auto revealed = store.Reveal("");
  ASSERT_TRUE(revealed);
  EXPECT_EQ(revealed->password, "");
  EXPECT_FALSE(std::filesystem::exists(store.KeyFilePath()));
}

TEST(SecretStore, KeyFileIsPrivateAndMadeOnce) {
  TempDir dir;
  ::umask(0022);
  PasswordStore store(dir / "sub/QMASM", Scheme::KeyFile);
  auto first = store.Protect("one");
  ASSERT_TRUE(first);
  EXPECT_EQ(ModeOf(store.KeyFilePath()), 0600u);
  EXPECT_EQ(std::filesystem::file_size(store.KeyFilePath()), 32u);
  // A second store over the same folder uses the same key.
  PasswordStore again(dir / "sub/QMASM", Scheme::KeyFile);
  EXPECT_EQ(again.Reveal(*first)->password, "one");
  // A key file opened up to others is made private again when read.
  ::chmod(store.KeyFilePath().c_str(), 0644);
  EXPECT_EQ(again.Reveal(*first)->password, "one");
  EXPECT_EQ(ModeOf(store.KeyFilePath()), 0600u);
}

TEST(SecretStore, TamperedOrForeignValuesDoNotDecode) {
  TempDir dir;
  PasswordStore store(dir / "a", Scheme::KeyFile);
  std::string stored = *store.Protect("hunter2");
  const std::string body = stored.substr(std::string("sodium:").size());
  std::string flipped = stored;
  flipped[flipped.size() / 2 + 4] = flipped[flipped.size() / 2 + 4] == 'A' ? 'B' : 'A';
  struct Case {
    const char* what;
    std::string value;
  } cases[] = {
      {"one character changed", flipped},
      {"cut short", stored.substr(0, stored.size() - 6)},
      {"too short for a box", "sodium:AAAA"},
      {"not base64", "sodium:***not base64***"},
      {"empty body", "sodium:"},
  };
  for (const Case& c : cases) EXPECT_FALSE(store.Reveal(c.value)) << c.what;
  // Another user's key (another folder) does not open it either.
  PasswordStore other(dir / "b", Scheme::KeyFile);
  ASSERT_TRUE(other.Protect("x"));
  EXPECT_FALSE(other.Reveal(stored));
  // Without any key file nothing decodes, and none is made by reading.
  PasswordStore none(dir / "c", Scheme::KeyFile);
  EXPECT_FALSE(none.Reveal(stored));
  EXPECT_FALSE(std::filesystem::exists(none.KeyFilePath()));
  EXPECT_EQ(store.Reveal("sodium:" + body)->password, "hunter2");
}

TEST(SecretStore, ValueWithoutSchemeIsALegacyPlainPassword) {
  TempDir dir;
  PasswordStore store(dir.path(), Scheme::KeyFile);
  for (const std::string legacy : {"oldpass", "Sodium:upper-case is not the scheme", "secret-service"}) {
    EXPECT_FALSE(PasswordStore::IsProtected(legacy));
    auto revealed = store.Reveal(legacy);
    ASSERT_TRUE(revealed) << legacy;
    EXPECT_EQ(revealed->password, legacy);
    EXPECT_TRUE(revealed->legacyPlain);
  }
}

TEST(SecretStore, WithoutASessionBusTheAutomaticSchemeUsesTheKeyFile) {
  TempDir dir;
  ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", "");
  PasswordStore store(dir.path(), Scheme::Automatic);
  auto stored = store.Protect("pw");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->rfind("sodium:", 0), 0u);
  EXPECT_EQ(store.Reveal(*stored)->password, "pw");
}

TEST(SecretStore, AServiceItemThatIsGoneDoesNotDecode) {
  TempDir dir;
  ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", "");
  PasswordStore store(dir.path(), Scheme::Automatic);
  EXPECT_TRUE(PasswordStore::IsProtected("secret-service:0123"));
  EXPECT_FALSE(store.Reveal("secret-service:0123"));
  EXPECT_FALSE(PasswordStore(dir.path(), Scheme::SecretService).Protect("pw"));
}

namespace {

// A private session bus of its own (no keyring on it) for the life of the
// object; not running when dbus-daemon is missing.
class PrivateSessionBus {
 public:
  PrivateSessionBus() {
    FILE* out = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
    if (!out) return;
    char line[512];
    if (std::fgets(line, sizeof line, out)) m_address = Trim(line);
    if (std::fgets(line, sizeof line, out)) m_pid = std::atoi(line);
    ::pclose(out);
  }
  ~PrivateSessionBus() {
    if (m_pid > 0) ::kill(m_pid, SIGTERM);
  }
  bool running() const { return !m_address.empty() && m_pid > 0; }
  const std::string& address() const { return m_address; }

 private:
  static std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
  }
  std::string m_address;
  int m_pid = 0;
};

}  // namespace

TEST(SecretStore, ASessionBusWithoutAKeyringFallsBackToTheKeyFile) {
  PrivateSessionBus bus;
  if (!bus.running()) GTEST_SKIP() << "no dbus-daemon";
  TempDir dir;
  ScopedEnv busAddress("DBUS_SESSION_BUS_ADDRESS", bus.address());
  PasswordStore store(dir.path(), Scheme::Automatic);
  auto stored = store.Protect("pw");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->rfind("sodium:", 0), 0u);
  EXPECT_EQ(store.Reveal(*stored)->password, "pw");
  EXPECT_FALSE(PasswordStore(dir.path(), Scheme::SecretService).Protect("pw"));
}

/*
 * Holds the remembered logins and choices in an in-memory document: Read fills it, the setters
 * change it and Write puts it on disk. Logins are numbered keys packed from 0 to USERCOUNT - 1,
 * with CURUSER pointing into them, and Remember and Forget keep the two in step. Passwords pass
 * through the password store: Remember protects them, Entry reveals them, and texts that are
 * replaced or erased are handed to the store's Forget.
 */
#include "shell/UserSettings.h"

#include <algorithm>
#include <memory>

#include "core/GlobalInfor.h"
#include "platform/Paths.h"
#include "platform/secret/PasswordStore.h"

namespace qm::shell {
namespace {

constexpr const char* kSection = "SETTINGS";
constexpr const char* kUserKey = "QMASMUSERNAME";
constexpr const char* kPasswordKey = "QMASMPASSWORD";
constexpr const char* kServerKey = "QMASMSERVER";

// For example, QMASMSERVER and 2 give QMASMSERVER2.
std::string EntryKey(const char* key, int index) { return key + std::to_string(index); }

}  // namespace

std::string UserIniPath() { return qm::JoinPath(GetUserDataDir(), "user.ini"); }

qm::secret::PasswordStore& UserPasswordStore() {
  // The user data folder follows the environment (tests point it at their
  // own folders), so the store follows the folder.
  static std::unique_ptr<qm::secret::PasswordStore> store;
  static std::string storeFolder;
  const std::string folder = GetUserDataDir();
  // A changed folder replaces the store and ends the life of the old one, so references returned
  // earlier, including those held by UserSettings objects, must not be used after that.
  if (!store || folder != storeFolder) {
    store = std::make_unique<qm::secret::PasswordStore>(folder);
    storeFolder = folder;
  }
  return *store;
}

UserSettings::UserSettings() : UserSettings(UserIniPath(), UserPasswordStore()) {}

UserSettings::UserSettings(std::string path, qm::secret::PasswordStore& store)
    : m_path(std::move(path)), m_store(store), m_ini(m_path) {}

bool UserSettings::Read() {
  m_ini.Reset();
  m_ini.SetPath(m_path);
  return m_ini.ReadFile();
}

bool UserSettings::Write() {
  ProtectPlainPasswords();
  return m_ini.WriteFile();
}

int UserSettings::Language() const { return std::clamp(m_ini.GetValueI(kSection, "LANGUAGE"), 0, 1); }
bool UserSettings::HasLanguage() const { return m_ini.HasValue(kSection, "LANGUAGE"); }
void UserSettings::SetLanguage(int index) { m_ini.SetValueI(kSection, "LANGUAGE", index); }

int UserSettings::VersionMode() const { return m_ini.GetValueI(kSection, "VERSIONMODE") == 1 ? 1 : 0; }
void UserSettings::SetVersionMode(int tab) { m_ini.SetValueI(kSection, "VERSIONMODE", tab); }

int UserSettings::UserCount() const { return std::max(0, m_ini.GetValueI(kSection, "USERCOUNT")); }
int UserSettings::CurrentUser() const { return m_ini.GetValueI(kSection, "CURUSER"); }

std::string UserSettings::Model() const { return m_ini.GetValue(kSection, "MODEL"); }
void UserSettings::SetModel(const std::string& name) { m_ini.SetValue(kSection, "MODEL", name); }

std::string UserSettings::Value(const char* key, int index) const {
  return m_ini.GetValue(kSection, EntryKey(key, index));
}

void UserSettings::SetValue(const char* key, int index, const std::string& value) {
  m_ini.SetValue(kSection, EntryKey(key, index), value);
}

// An empty result can mean an empty password or a text the store cannot reveal; callers cannot
// tell the two apart.
std::string UserSettings::RevealPassword(const std::string& stored) const {
  auto revealed = m_store.Reveal(stored);
  return revealed ? revealed->password : std::string();
}

RememberedUser UserSettings::Entry(int index) const {
  if (index < 0 || index >= UserCount()) return {};
  return {UserName(index), RevealPassword(Value(kPasswordKey, index)), Server(index)};
}

std::string UserSettings::UserName(int index) const { return Value(kUserKey, index); }
std::string UserSettings::Server(int index) const { return Value(kServerKey, index); }

int UserSettings::FindUser(const std::string& name) const {
  const int count = UserCount();
  for (int i = 0; i < count; ++i)
    if (qm::EqualsNoCase(UserName(i), name)) return i;
  return -1;
}

int UserSettings::Remember(const RememberedUser& login, RememberChoice choice) {
  const int count = UserCount();
  int entry = -1;
  for (int i = 0; i < count && entry < 0; ++i) {
    if (!qm::EqualsNoCase(UserName(i), login.user) || !qm::EqualsNoCase(Server(i), login.server)) continue;
    const std::string stored = Value(kPasswordKey, i);
    // An entry without a password is taken over, while a different password does not match: the
    // same user on the same server with a new password can therefore get a second entry.
    if (stored.empty() || RevealPassword(stored) == login.password) entry = i;
  }
  if (entry < 0) {
    if (!choice.userName && !choice.password) return -1;
    // Entries count from 0, so the old count is the new entry's index: with two entries present
    // the new one is 2.
    entry = count;
    m_ini.SetValueI(kSection, "USERCOUNT", count + 1);
  }
  if (choice.userName) {
    m_ini.SetValueI(kSection, "CURUSER", entry);
    SetValue(kUserKey, entry, login.user);
  }
  const std::string old = Value(kPasswordKey, entry);
  if (choice.password) {
    // A password that cannot be protected is not kept at all.
    auto stored = m_store.Protect(login.password);
    SetValue(kPasswordKey, entry, stored ? *stored : std::string());
  } else {
    SetValue(kPasswordKey, entry, std::string());
  }
  // The old text is released only once the entry no longer holds it; if the store returned the
  // same text again, it is still in use and must stay.
  if (!old.empty() && old != Value(kPasswordKey, entry)) m_store.Forget(old);
  SetValue(kServerKey, entry, login.server);
  return entry;
}

void UserSettings::RemoveEntryKeys(int index) {
  for (const char* key : {kUserKey, kPasswordKey, kServerKey}) m_ini.DeleteValue(kSection, EntryKey(key, index));
}

bool UserSettings::Forget(int index) {
  const int count = UserCount();
  if (index < 0 || index >= count) return false;
  // Done before the shift below overwrites this entry's text.
  m_store.Forget(Value(kPasswordKey, index));
  // Protected texts move as they are, without being revealed. Forgetting entry 1 of 4 copies 2 to
  // 1 and 3 to 2, then deletes the keys of 3 and sets the count to 3; a CURUSER of 3 becomes 2.
  for (int i = index; i + 1 < count; ++i) {
    for (const char* key : {kUserKey, kPasswordKey, kServerKey}) SetValue(key, i, Value(key, i + 1));
  }
  RemoveEntryKeys(count - 1);
  m_ini.SetValueI(kSection, "USERCOUNT", count - 1);
  const int current = CurrentUser();
  if (current == index)
    m_ini.SetValueI(kSection, "CURUSER", -1);
  else if (current > index)
    m_ini.SetValueI(kSection, "CURUSER", current - 1);
  return true;
}

bool UserSettings::ProtectPlainPasswords() {
  bool changed = false;
  const std::string prefix = qm::ToLowerAscii(kPasswordKey);
  // Goes by key name rather than USERCOUNT, so password keys beyond the count are protected too.
  // Names are lowered first because the prefix comparison itself is exact.
  for (const std::string& key : m_ini.KeyNames(kSection)) {
    if (qm::ToLowerAscii(key).rfind(prefix, 0) != 0) continue;
    const std::string stored = m_ini.GetValue(kSection, key);
    if (stored.empty() || qm::secret::PasswordStore::IsProtected(stored)) continue;
    // A password that cannot be protected is dropped rather than kept plain.
    auto protectedText = m_store.Protect(stored);
    m_ini.SetValue(kSection, key, protectedText ? *protectedText : std::string());
    changed = true;
  }
  return changed;
}

}  // namespace qm::shell

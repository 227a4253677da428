#pragma once
// user.ini in the user data folder: the login window's remembered choices,
// one section SETTINGS. Every change goes through a fresh read of the file
// and is written whole.
//
//   LANGUAGE         language index chosen at the login (read clamped to 0..1)
//   VERSIONMODE      chosen tab: 0 stand-alone, 1 network (others read as 0)
//   USERCOUNT        number of remembered entries
//   QMASMUSERNAME%d  user name of entry %d (from 0)
//   QMASMPASSWORD%d  password of entry %d, protected (platform/secret)
//   QMASMSERVER%d    classroom server of entry %d
//   CURUSER          index of the entry last remembered with its user name
//   MODEL            name of the model last chosen
//
// A password is never written in the clear: a plain value left by an older
// release is read as the password and written back protected at the next
// write.
#include <string>

#include "platform/IniFile.h"

namespace qm::secret {
class PasswordStore;
}

namespace qm::shell {

// One remembered login.
struct RememberedUser {
  std::string user;
  std::string password;
  std::string server;
};

// What the user asked to keep of a login.
struct RememberChoice {
  bool userName = false;  // "remember me"
  bool password = false;  // "remember my password"
};

// The path of user.ini in the user data folder.
std::string UserIniPath();
// The password store of the current user (its key file in the user data
// folder).
qm::secret::PasswordStore& UserPasswordStore();

class UserSettings {
 public:
  // The program's user.ini with the user's password store.
  UserSettings();
  UserSettings(std::string path, qm::secret::PasswordStore& store);

  // Reads the file afresh; false (and an empty document) when it is missing
  // or unreadable.
  bool Read();
  // Writes the document whole (protecting any plain password first); false
  // when the file cannot be written.
  bool Write();

  int Language() const;
  // Whether the file names a language at all.
  bool HasLanguage() const;
  void SetLanguage(int index);
  int VersionMode() const;
  void SetVersionMode(int tab);
  // USERCOUNT, a negative count read as 0.
  int UserCount() const;
  int CurrentUser() const;
  std::string Model() const;
  void SetModel(const std::string& name);

  // Entry i (missing keys empty; the password revealed, empty when it does
  // not decode). Out of range: all empty.
  RememberedUser Entry(int index) const;
  std::string UserName(int index) const;
  std::string Server(int index) const;
  // The first entry whose user name equals the text without regard to
  // case; -1 when none.
  int FindUser(const std::string& name) const;

  // Remembers a network login as the choice says and returns the entry it
  // went to, or -1 when nothing was kept. The entry is the first whose user
  // name and server equal the login's without regard to case and whose
  // password equals it with regard to case (or that keeps no password);
  // else a new entry. Nothing is added when neither box is checked; an
  // unchecked password box erases the entry's stored password.
  int Remember(const RememberedUser& login, RememberChoice choice);
  // Erases entry `index` (0 <= index < USERCOUNT, else false): the later
  // entries move down one place and the count drops by one; CURUSER follows
  // its entry (-1 when it was the one erased).
  bool Forget(int index);

  const CIniFile& Document() const { return m_ini; }

 private:
  std::string Value(const char* key, int index) const;
  void SetValue(const char* key, int index, const std::string& value);
  void RemoveEntryKeys(int index);
  std::string RevealPassword(const std::string& stored) const;
  bool ProtectPlainPasswords();

  std::string m_path;
  qm::secret::PasswordStore& m_store;
  CIniFile m_ini;
};

}  // namespace qm::shell

#pragma once
// Remembered passwords, kept protected for the current user. A protected
// password is a text with a scheme prefix:
//   "secret-service:<id>"  the password is an item of the desktop's Secret
//                          Service (libsecret), found by that id;
//   "sodium:<base64>"      the password encrypted with libsodium's secretbox
//                          (nonce and cipher text) under the per-user key
//                          file "password.key" (mode 0600) in the user data
//                          folder.
// The Secret Service is used when the session has one and it answers within
// a short time; otherwise the key file. A stored value without a known
// prefix was written in the clear by an older release: it is handed back as
// the password itself and flagged, so the caller writes it back protected.
// Passwords are never written or logged in the clear.
#include <optional>
#include <string>

namespace qm::secret {

enum class Scheme {
  Automatic,      // the Secret Service when it answers, else the key file
  KeyFile,        // always the key file (tests, sessions without a keyring)
  SecretService,  // always the Secret Service (fails without one)
};

// What a stored value reads back as.
struct Revealed {
  std::string password;
  // The value carried no scheme prefix: a plain password of an older release.
  bool legacyPlain = false;
};

class PasswordStore {
 public:
  // `keyFolder`: the folder of the key file (the user data folder).
  explicit PasswordStore(std::string keyFolder, Scheme scheme = Scheme::Automatic);
  ~PasswordStore();
  PasswordStore(const PasswordStore&) = delete;
  PasswordStore& operator=(const PasswordStore&) = delete;

  // The protected text for the password; nothing when it cannot be
  // protected (no key file can be made, the Secret Service refused). An
  // empty password gives an empty text.
  std::optional<std::string> Protect(const std::string& password);
  // The password of a stored value; nothing when the value has a scheme
  // prefix but does not decode (tampered, another user's key, an item that
  // is gone). An empty value gives an empty password.
  std::optional<Revealed> Reveal(const std::string& stored);
  // Removes what a protected value keeps outside the text (the Secret
  // Service item); nothing to do for the key-file scheme.
  void Forget(const std::string& stored);

  // Whether the text carries one of the scheme prefixes.
  static bool IsProtected(const std::string& stored);
  // The key file's path.
  std::string KeyFilePath() const;

 private:
  bool UseSecretService();
  std::optional<std::string> ProtectWithKeyFile(const std::string& password);
  std::optional<std::string> RevealWithKeyFile(const std::string& body);
  // The key, read or (when `create`) made with mode 0600.
  std::optional<std::string> LoadKey(bool create);

  std::string m_keyFolder;
  Scheme m_scheme;
  // Decided on first use in the automatic scheme.
  std::optional<bool> m_serviceAvailable;
};

}  // namespace qm::secret

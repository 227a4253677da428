#pragma once
// The desktop's Secret Service through libsecret, each call bounded in time
// so that a session bus without a keyring (or one that never answers)
// cannot hold the program up.
#include <optional>
#include <string>

namespace qm::secret::service {

// Whether the session has a Secret Service that opens a session in time.
// False at once when the session has no bus address.
bool Available();
// Stores the password as a new item; its id, or nothing on failure.
std::optional<std::string> Store(const std::string& password);
// The password of the item; nothing when it is gone or the call fails.
std::optional<std::string> Lookup(const std::string& id);
// Deletes the item (failures ignored).
void Clear(const std::string& id);

}  // namespace qm::secret::service

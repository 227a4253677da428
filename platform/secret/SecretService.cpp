/*
 * Keeps passwords as items of the desktop's Secret Service, each found by a random id that Store
 * returns and Lookup and Clear take. The libsecret calls block, so they go through Bounded, which
 * runs them on a worker thread and cancels them when their time is up. Without a session bus
 * address the functions give up before starting a thread. Errors are freed here, and the caller
 * sees only a missing or false result.
 */
#include "platform/secret/SecretService.h"

#include <libsecret/secret.h>
#include <sodium.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace qm::secret::service {
namespace {

constexpr auto kProbeTimeout = std::chrono::seconds(3);
// Storing and reading may wait for the user to unlock the keyring.
constexpr auto kCallTimeout = std::chrono::seconds(30);

// Items are matched by schema name and "id", so changing either would leave stored passwords
// unfindable. The null entry ends the attribute list.
const SecretSchema* Schema() {
  static const SecretSchema schema = {
      "org.quillmar.Assembly.Password",
      SECRET_SCHEMA_NONE,
      {{"id", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr};
  return &schema;
}

// Runs the call on a thread of its own with a cancellable; once the time is
// up the call is cancelled, and the thread is joined in every case.
template <class Fn>
auto Bounded(std::chrono::seconds limit, Fn fn) -> decltype(fn(static_cast<GCancellable*>(nullptr))) {
  using Result = decltype(fn(static_cast<GCancellable*>(nullptr)));
  GCancellable* cancellable = g_cancellable_new();
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  Result result{};
  std::thread worker([&] {
    // Runs without the mutex, so the waiting thread can time out and cancel while the call is
    // still busy.
    Result r = fn(cancellable);
    std::lock_guard<std::mutex> lock(mutex);
    result = std::move(r);
    finished = true;
    done.notify_one();
  });
  {
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate covers a worker that finished before the wait began as well as a spurious
    // wake-up.
    if (!done.wait_for(lock, limit, [&] { return finished; })) g_cancellable_cancel(cancellable);
  }
  // The worker uses locals of this function, so it must end before they go. The mutex is released
  // by then, as the worker needs it to deliver its result. A call slow to notice the cancellation
  // holds up the return past the limit.
  worker.join();
  g_object_unref(cancellable);
  return result;
}

bool HasSessionBus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return address && *address;
}

// 16 random bytes become 32 hex digits plus the terminating zero. Store runs sodium_init before
// calling this.
std::string NewItemId() {
  unsigned char bytes[16];
  randombytes_buf(bytes, sizeof bytes);
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

}  // namespace

bool Available() {
  if (!HasSessionBus()) return false;
  return Bounded(kProbeTimeout, [](GCancellable* cancellable) {
    GError* error = nullptr;
    // Asks for a session to be opened, so a bus address without a working service behind it counts
    // as unavailable.
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, cancellable, &error);
    if (error) g_error_free(error);
    if (!service) return false;
    g_object_unref(service);
    return true;
  });
}

std::optional<std::string> Store(const std::string& password) {
  if (!HasSessionBus() || sodium_init() < 0) return std::nullopt;
  // Each call makes a new item, even for the same password; an earlier item stays until Clear is
  // called with its id.
  std::string id = NewItemId();
  bool stored = Bounded(kCallTimeout, [&](GCancellable* cancellable) {
    GError* error = nullptr;
    gboolean ok = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, "Quillmar Assembly login",
                                             password.c_str(), cancellable, &error, "id", id.c_str(), nullptr);
    if (error) g_error_free(error);
    return ok != FALSE;
  });
  if (!stored) return std::nullopt;
  return id;
}

std::optional<std::string> Lookup(const std::string& id) {
  if (!HasSessionBus()) return std::nullopt;
  return Bounded(kCallTimeout, [&](GCancellable* cancellable) -> std::optional<std::string> {
    GError* error = nullptr;
    gchar* value = secret_password_lookup_sync(Schema(), cancellable, &error, "id", id.c_str(), nullptr);
    if (error) g_error_free(error);
    // A missing item and a failed or cancelled call both end here, so the caller can't tell them
    // apart.
    if (!value) return std::nullopt;
    std::string password(value);
    // libsecret's own release function, which wipes the text before freeing it.
    secret_password_free(value);
    return password;
  });
}

void Clear(const std::string& id) {
  if (!HasSessionBus()) return;
  // The lambda returns a value because Bounded needs a result type it can store; the outcome
  // itself is dropped.
  Bounded(kCallTimeout, [&](GCancellable* cancellable) {
    GError* error = nullptr;
    gboolean ok = secret_password_clear_sync(Schema(), cancellable, &error, "id", id.c_str(), nullptr);
    if (error) g_error_free(error);
    return ok != FALSE;
  });
}

}  // namespace qm::secret::service

#pragma once
// The game's side of the hosted backend: accounts now, records for the
// ranking board. Every operation reports once, on the main thread, with an
// error message for the player (Japanese) or none. The logged-in user is
// remembered on the device in the save store, across scenes and launches.
#include <functional>
#include <optional>
#include <string>

#include "engine/platform/http_client.h"

namespace online {

class Backend {
 public:
  /// Empty optional = success; otherwise the message to show after a prefix.
  using Done = std::function<void(const std::optional<std::string>& error)>;

  static Backend& instance();

  void signUp(const std::string& name, const std::string& password, Done done);
  /// On success the session is remembered; a later currentUser() names it.
  void logIn(const std::string& name, const std::string& password, Done done);
  /// Ends the session on the server and forgets it here. A session the server
  /// no longer knows counts as ended.
  void logOut(Done done);
  /// The user remembered on this device, or none. Costs no network.
  std::optional<std::string> currentUser() const;
  /// Asks the server whether the remembered session still holds; one that
  /// expired or was revoked is forgotten, so currentUser() reads none.
  void refreshCurrentUser();

  /// settings.toml's backend_url without a trailing slash.
  static std::string baseUrl();
  /// The player's message for a reply that is not a success.
  static std::string errorMessage(const qv::HttpResponse& r);

 private:
  void call(const std::string& method, const std::string& path, const std::string& body, bool withToken,
            qv::HttpClient::Callback done);
};

}  // namespace online

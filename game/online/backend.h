#pragma once
// The game's side of the hosted backend: accounts now, records for the
// ranking board. Every operation reports once, on the main thread, with an
// error message for the player (Japanese) or none. The logged-in user is
// remembered on the device in the save store, across scenes and launches.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/http_client.h"

namespace online {

/// One high-score record as the board reads and writes it.
struct ScoreRecord {
  std::string objectId;  // empty until the server assigned one
  std::string name;
  double score = 0;
};

/// Find records of the board's class: where one field equals a value, ordered, limited.
struct ScoreQuery {
  std::string whereField;  // "objectId", "name" or "score"; empty = all records
  std::string whereText;   // for "objectId" and "name"
  double whereNumber = 0;  // for "score"
  std::string order;       // "score", "-score" (descending), ...; empty = save order
  int limit = 100;
};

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

  using Found =
      std::function<void(const std::optional<std::string>& error, const std::vector<ScoreRecord>& found)>;
  /// `writeKey` is the secret that lets this device update the record later; a
  /// new one comes back with every created record.
  /// `recordGone` is true only when the server answered that the record to
  /// update does not exist: the one failure after which creating anew is safe.
  using Saved = std::function<void(const std::optional<std::string>& error, const ScoreRecord& saved,
                                   const std::string& writeKey, bool recordGone)>;

  void findScores(const ScoreQuery& query, Found done);
  /// Creates the record when it has no id (a fresh write key comes back),
  /// else updates it, which the server allows only with the record's write key.
  /// `replay` is the replay file of the run that earned the score, which the
  /// server plays back before it stores the score (empty: none to send).
  void saveScore(const ScoreRecord& record, const std::string& writeKey, const std::string& replay,
                 Saved done);

  using Ticketed = std::function<void(const std::optional<std::string>& error, const std::string& ticket)>;
  /// A run ticket for the next run, tied to the record `objectId` when it is not empty.
  void fetchTicket(const std::string& objectId, Ticketed done);

  using Fetched = std::function<void(const std::optional<std::string>& error, const std::string& replay)>;
  /// The replay kept with a record (the file's bytes).
  void fetchReplay(const std::string& objectId, Fetched done);

  /// settings.toml's backend_url without a trailing slash.
  static std::string baseUrl();
  /// The player's message for a reply that is not a success.
  static std::string errorMessage(const qv::HttpResponse& r);

 private:
  void call(const std::string& method, const std::string& path, const std::string& body, bool withToken,
            qv::HttpClient::Callback done);
};

}  // namespace online

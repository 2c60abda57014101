#pragma once
// The server's storage: one interface, two backends (SQLite file, PostgreSQL).
// Every call is one transaction; a failure throws StorageError and leaves
// nothing half-written. Values reach the database only as bound parameters.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qserver {

struct StorageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct UserRow {
  int64_t id = 0;
  std::string name;          // as signed up, without spaces at either end
  std::string passwordHash;  // argon2id string from libsodium
};

/// One record of the high-score class.
struct ScoreRecord {
  std::string objectId;
  std::string name;
  double score = 0;
};

/// A field a query may compare or order by; the column names behind them are
/// fixed here, so no outside text ever becomes SQL.
enum class ScoreField { ObjectId, Name, Score };

/// The column of `f` in the records table, the same in every backend.
const char* scoreColumn(ScoreField f);

struct ScoreQuery {
  std::optional<ScoreField> whereField;
  std::string whereText;   // for ObjectId and Name
  double whereNumber = 0;  // for Score
  std::optional<ScoreField> orderField;
  bool descending = false;
  int limit = 100;
};

enum class UpdateResult { Updated, NotFound, WrongKey };

/// A create's idempotency key as kept: its hash finds it, and the record's
/// write key is kept sealed with a pad only the idempotency key gives.
struct CreateKey {
  std::string keyHash;
  std::string sealedWriteKey;
};

/// The record an idempotency key made.
struct CreateKeyRow {
  std::string objectId;
  std::string sealedWriteKey;
};

/// Token buckets kept where every instance spends from them (see rate_limiter.h).
class SharedBuckets {
 public:
  virtual ~SharedBuckets() = default;
  /// Spends one token of `bucket` (refilled at perSecond up to burst); false when none is left.
  virtual bool take(const std::string& bucket, double perSecond, double burst) = 0;
  /// Gives one back, up to the burst.
  virtual void giveBack(const std::string& bucket, double burst) = 0;
  virtual void forget(const std::string& bucket) = 0;
  /// Tokens the bucket holds now (burst when it is not kept).
  virtual double tokens(const std::string& bucket, double perSecond, double burst) = 0;
};

/// A run ticket as a save finds it.
struct TicketRow {
  std::string owner;  // "record:ID", "user:ID" or "" (a device without either yet)
  int64_t issuedAt = 0;
};

class Storage {
 public:
  virtual ~Storage() = default;

  /// One round trip to the database; throws StorageError when it cannot be reached.
  virtual void ping() = 0;

  /// False when the name's key is already taken (see account_names.h).
  virtual bool createUser(const std::string& nameKey, const std::string& name,
                          const std::string& passwordHash) = 0;
  virtual std::optional<UserRow> findUser(const std::string& nameKey) = 0;

  /// Sessions are kept by the hash of their token only.
  virtual void createSession(const std::string& tokenHash, int64_t userId, int64_t expiresAt) = 0;
  /// The user of a live session (expiresAt > now), or none.
  virtual std::optional<UserRow> sessionUser(const std::string& tokenHash, int64_t now) = 0;
  /// True when a session was removed.
  virtual bool deleteSession(const std::string& tokenHash) = 0;
  /// Drops sessions that ended before `now`.
  virtual void deleteExpiredSessions(int64_t now) = 0;

  virtual std::vector<ScoreRecord> findScores(const ScoreQuery& q) = 0;
  /// The record gets the id in `r`; only the hash of its write key is kept.
  /// A non-empty `replay` (base64) is kept with it, in the same transaction.
  virtual void createScore(const ScoreRecord& r, const std::string& writeKeyHash, int64_t now,
                           const std::string& replay) = 0;
  /// Updates name and score when the write key's hash matches the stored one;
  /// a non-empty `replay` replaces the record's replay, an empty one leaves it.
  virtual UpdateResult updateScore(const ScoreRecord& r, const std::string& writeKeyHash, int64_t now,
                                   const std::string& replay) = 0;
  /// The replay kept with a record (base64), or none.
  virtual std::optional<std::string> findReplay(const std::string& objectId) = 0;

  /// createScore and the idempotency key in one transaction; false (nothing
  /// written) when the key is already kept, by a create that won a race.
  virtual bool createScoreOnce(const ScoreRecord& r, const std::string& writeKeyHash, int64_t now,
                               const std::string& replay, const CreateKey& key) = 0;
  virtual std::optional<CreateKeyRow> findCreateKey(const std::string& keyHash) = 0;

  /// Grows with every committed record write, from any instance on the database.
  virtual int64_t boardVersion() = 0;
  /// The buckets shared by every instance on this database; null where one
  /// instance keeps its own (SQLite).
  virtual SharedBuckets* sharedBuckets() { return nullptr; }
  /// The checked saves every instance may finish (check_jobs.h); null on SQLite.
  virtual class CheckJobs* checkJobs() { return nullptr; }
  /// Run tickets are kept by their hash only.
  virtual void createTicket(const std::string& ticketHash, const std::string& owner, int64_t issuedAt) = 0;
  /// Marks an unused ticket used and gives it; none when unknown or already used.
  virtual std::optional<TicketRow> claimTicket(const std::string& ticketHash) = 0;
  /// Makes a claimed ticket usable again (its save could not be checked: busy, down).
  virtual void releaseTicket(const std::string& ticketHash) = 0;
  /// Drops tickets issued before `issuedBefore`, used or not.
  virtual void deleteTicketsBefore(int64_t issuedBefore) = 0;
  /// True when a record has kept a replay of this content hash.
  virtual bool replayKept(const std::string& replayHash) = 0;
};

/// The content hash a kept replay (its canonical base64) is known by.
std::string replayContentHash(const std::string& replayBase64);

/// Opens "postgresql://..." / "postgres://..." through libpq, anything else as
/// an SQLite file; creates or migrates the schema. `connections` bounds the pool.
std::unique_ptr<Storage> openStorage(const std::string& target, int connections);

}  // namespace qserver

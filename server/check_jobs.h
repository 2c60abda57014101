#pragma once
// Checked saves kept in the database while their replay is checked, so that
// one queued on an instance that dies is finished by another. The instance
// that took a save holds its row locked (a transaction on a connection of its
// own) until the check ends; a crash closes that connection and frees the row,
// and another instance's sweeper takes it (FOR UPDATE SKIP LOCKED), checks it
// and stores the record. PostgreSQL only: on SQLite one instance keeps its
// checks in process.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace qserver {

/// A save as its check needs it: everything to store the record afterwards.
/// A create's id and write key are chosen when it is queued, so whichever
/// instance stores it stores the one record the client was told of.
struct CheckJob {
  int64_t id = 0;
  std::string client;  // the address it counts against
  std::string replay;  // base64
  std::string objectId, name, writeKeyHash;
  double score = 0;
  bool create = true;
  std::string ticket;  // claimed for this save: given back when it ends unchecked
};

/// How a finished job ended, for the instance that took it when another finished it.
struct CheckJobEnd {
  int status = 0;
  std::string code;    // the refusal's code; empty when stored
  int retryAfter = 0;  // seconds, for the client that asked (not kept)
};

/// A job held by this instance until finish() or release().
class CheckClaim {
 public:
  virtual ~CheckClaim() = default;  // unfinished: released
  virtual const CheckJob& job() const = 0;
  /// Marks the job done with how it ended.
  virtual void finish(const CheckJobEnd& end) = 0;
  /// Gives the job up (still to do), or drops it when `drop` (it was never admitted).
  virtual void release(bool drop) = 0;
};

class CheckJobs {
 public:
  virtual ~CheckJobs() = default;
  /// Keeps a new job (committed); gives its id.
  virtual int64_t add(const CheckJob& job) = 0;
  /// Takes job `id` when no one holds it and it is not done.
  virtual std::unique_ptr<CheckClaim> claim(int64_t id) = 0;
  /// Takes the oldest job no one holds.
  virtual std::unique_ptr<CheckClaim> claimAny() = 0;
  /// How job `id` ended, once it is done.
  virtual std::optional<CheckJobEnd> ended(int64_t id) = 0;
  /// Drops done jobs older than `seconds`.
  virtual void forgetDone(int64_t seconds) = 0;
};

}  // namespace qserver

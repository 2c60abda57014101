#pragma once
// Saves whose replay is played before the score is stored. The request thread
// only reads and queues a save (record_saves.h does the reading); the answer
// comes from a verifier thread once the run has been replayed. On SQLite the
// queue is this instance's own; on PostgreSQL a queued save is a row of
// check_jobs (check_jobs.h), so another instance's sweeper finishes it when
// this one dies. A save that was never checked gives its run ticket back.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "server/api_types.h"
#include "server/check_jobs.h"
#include "server/record_saves.h"
#include "server/storage.h"

namespace qserver {

class ReplayVerifier;
class RunTickets;

class CheckedSaves {
 public:
  CheckedSaves(Storage& storage, RecordSaves& saves, RunTickets& tickets)
      : storage_(storage), saves_(saves), tickets_(tickets) {}
  ~CheckedSaves() { setVerifier(nullptr); }
  CheckedSaves(const CheckedSaves&) = delete;
  CheckedSaves& operator=(const CheckedSaves&) = delete;

  /// Checks every save from now on (null: none). On PostgreSQL also starts
  /// the sweeper that finishes checked saves other instances left; null stops
  /// it first. The verifier must outlive the answers it gives.
  void setVerifier(ReplayVerifier* verifier);
  bool active() const { return verifier_ != nullptr; }
  /// A save of `objectId` ("" creates one), answered through `done` exactly
  /// once: at once when refused, else once its run has been replayed. False,
  /// and `done` untouched, while no verifier is set (scores are trusted).
  bool save(const ApiRequest& req, const std::string& objectId, const ApiReply& done);

 private:
  void checkHere(const ApiRequest& req, const std::shared_ptr<RecordSave>& save, ApiReply done);
  /// A checked save kept in the database while it is checked (check_jobs.h).
  void checkShared(const ApiRequest& req, const std::shared_ptr<RecordSave>& save, ApiReply done);
  /// Checks a held job and stores its record; `answer` hears how it ended.
  void runJob(std::shared_ptr<CheckClaim> claim, std::function<void(const CheckJobEnd&)> answer);
  CheckJobEnd storeJob(const CheckJob& job);
  void sweep();
  /// Makes a claimed run ticket usable again; storage that fails leaves it spent.
  void giveBackTicket(const std::string& ticket);

  Storage& storage_;
  RecordSaves& saves_;
  RunTickets& tickets_;
  ReplayVerifier* verifier_ = nullptr;
  std::atomic<bool> sweeping_{false};
  std::thread sweeper_;
};

}  // namespace qserver

#include "server/checked_saves.h"

#include <chrono>
#include <iostream>

#include "common/base64.h"
#include "common/hiscore_schema.h"
#include "server/api_replies.h"
#include "server/credentials.h"
#include "server/replay_verifier.h"
#include "server/run_tickets.h"

namespace qserver {
namespace {

using nlohmann::json;

CheckJobEnd refusal(int status, const std::string& code) { return CheckJobEnd{status, code}; }

}  // namespace

bool CheckedSaves::save(const ApiRequest& req, const std::string& objectId, const ApiReply& done) {
  if (!verifier_) return false;
  try {
    auto save = std::make_shared<RecordSave>();
    if (auto bad = saves_.prepare(req, objectId, true, *save); bad.status) {
      done(bad);
    } else if (storage_.checkJobs() && (!save->create || req.idempotencyKey.empty())) {
      // A create with an idempotency key is safe to send again, and stays in process.
      checkShared(req, save, done);
    } else {
      checkHere(req, save, done);
    }
  } catch (const std::exception& e) {
    // Nothing was queued: the save is refused here, once.
    std::cerr << "quiver-server: " << req.method << " " << req.path << ": " << e.what() << std::endl;
    done(apiError(500, "internal"));
  }
  return true;
}

void CheckedSaves::checkHere(const ApiRequest& req, const std::shared_ptr<RecordSave>& save, ApiReply done) {
  std::string bytes = *records::base64Decode(save->replay);
  auto finish = [this, save, done, idempotencyKey = req.idempotencyKey](const VerifyOutcome& o) {
    using Kind = VerifyOutcome::Kind;
    try {
      // A save that was never checked keeps its ticket for another try.
      if (o.kind == Kind::Failed && !save->ticket.empty()) tickets_.release(save->ticket);
      switch (o.kind) {
        case Kind::Verified:
          if (o.score == save->record.score) return done(saves_.store(*save, idempotencyKey));
          std::cerr << "quiver-server: replay refused: the run reached " << o.score << ", the save claims "
                    << save->record.score << std::endl;
          return done(apiError(422, "score_mismatch"));
        case Kind::Refused:
          return done(apiError(422, o.code));
        case Kind::TooSlow:
          return done(apiError(422, "replay_too_slow"));
        case Kind::Busy: {
          ApiResponse busy = apiError(503, "busy");
          busy.retryAfter = 5;
          return done(busy);
        }
        case Kind::Failed:
          break;
      }
      std::cerr << "quiver-server: replay check failed: " << o.error << std::endl;
      done(apiError(503, "unavailable"));
    } catch (const StorageError& e) {
      std::cerr << "quiver-server: storage: " << e.what() << std::endl;
      // Nothing was stored: the run may be sent again once storage is back.
      try {
        if (!save->ticket.empty()) tickets_.release(save->ticket);
      } catch (const StorageError&) {
      }
      done(apiError(503, "unavailable"));
    } catch (const std::exception& e) {
      std::cerr << "quiver-server: verified save: " << e.what() << std::endl;
      done(apiError(500, "internal"));
    }
  };
  const auto admitted = verifier_->submit(req.client, std::move(bytes), finish);
  if (admitted.result == ReplayVerifier::Admit::Queued) return;
  if (!save->ticket.empty()) tickets_.release(save->ticket);  // never checked: the ticket stays good
  // Over its check seconds the address itself is to wait; a full queue is everyone's.
  ApiResponse refused = admitted.result == ReplayVerifier::Admit::OverBudget ? apiError(429, "rate_limited")
                                                                             : apiError(503, "busy");
  refused.retryAfter = admitted.retryAfter;
  done(refused);
}

void CheckedSaves::setVerifier(ReplayVerifier* verifier) {
  if (sweeper_.joinable()) {
    sweeping_ = false;
    sweeper_.join();
  }
  verifier_ = verifier;
  if (verifier_ && storage_.checkJobs()) {
    sweeping_ = true;
    sweeper_ = std::thread([this] { sweep(); });
  }
}

void CheckedSaves::sweep() {
  CheckJobs& jobs = *storage_.checkJobs();
  for (int round = 0; sweeping_; ++round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    try {
      if (round % 1200 == 0) jobs.forgetDone(3600);
      // Only an idle instance takes others' jobs: its own clients come first.
      if (verifier_->load() > 0) continue;
      if (auto claim = jobs.claimAny()) {
        std::cerr << "quiver-server: finishing a check another instance left" << std::endl;
        runJob(std::move(claim), [](const CheckJobEnd&) {});  // its client is gone
      }
    } catch (const std::exception& e) {
      std::cerr << "quiver-server: check sweeper: " << e.what() << std::endl;
    }
  }
}

void CheckedSaves::giveBackTicket(const std::string& ticket) {
  if (ticket.empty()) return;
  try {
    tickets_.release(ticket);
  } catch (const StorageError& e) {
    std::cerr << "quiver-server: storage: " << e.what() << std::endl;
  }
}

void CheckedSaves::runJob(std::shared_ptr<CheckClaim> claim, std::function<void(const CheckJobEnd&)> answer) {
  const CheckJob& job = claim->job();
  auto finish = [this, claim, answer](const VerifyOutcome& o) {
    using Kind = VerifyOutcome::Kind;
    const CheckJob& j = claim->job();
    CheckJobEnd end;
    bool storing = false;
    try {
      switch (o.kind) {
        case Kind::Verified:
          if (o.score != j.score) {
            end = refusal(422, "score_mismatch");
            break;
          }
          storing = true;
          end = storeJob(j);
          storing = false;
          break;
        case Kind::Refused:
          end = refusal(422, o.code);
          break;
        case Kind::TooSlow:
          end = refusal(422, "replay_too_slow");
          break;
        case Kind::Busy:  // set aside for an address that held less: its client hears it
          // Ended, not dropped: the instance that queued it may be the one waiting for its end.
          claim->finish(refusal(503, "busy"));
          giveBackTicket(j.ticket);
          return answer(refusal(503, "busy"));
        case Kind::Failed:
          std::cerr << "quiver-server: replay check failed: " << o.error << std::endl;
          // Stopping: the job, and its ticket with it, stays for another instance.
          if (!sweeping_ && !verifier_) {
            claim->release(false);
            return answer(refusal(503, "unavailable"));
          }
          // Never checked: the run may be sent again on its ticket.
          claim->finish(refusal(503, "unavailable"));
          giveBackTicket(j.ticket);
          return answer(refusal(503, "unavailable"));
      }
      claim->finish(end);
    } catch (const std::exception& e) {
      std::cerr << "quiver-server: checked save: " << e.what() << std::endl;
      end = refusal(503, "unavailable");
      if (storing) {
        // Nothing was kept: the job goes, so that the ticket is the run's only way back. Where
        // the job cannot go either, it stays claimed by its ticket for an instance to finish.
        try {
          claim->release(true);
          giveBackTicket(j.ticket);
        } catch (const std::exception&) {
        }
      }
    }
    answer(end);
  };
  const auto bytes = records::base64Decode(job.replay);
  const auto admitted = verifier_->submit(job.client, bytes ? *bytes : std::string(), finish);
  if (admitted.result == ReplayVerifier::Admit::Queued) return;
  CheckJobEnd end = admitted.result == ReplayVerifier::Admit::OverBudget ? refusal(429, "rate_limited")
                                                                         : refusal(503, "busy");
  end.retryAfter = admitted.retryAfter;
  // Ended, not dropped: taken by this instance's sweeper, the job's client waits
  // on the instance that queued it, which only hears of it from its end.
  claim->finish(end);
  giveBackTicket(job.ticket);  // never checked: the ticket stays good
  answer(end);
}

CheckJobEnd CheckedSaves::storeJob(const CheckJob& j) {
  // One replay, one record, as in RecordSaves::prepare: another record may have kept it
  // while this one waited, unless this job's own earlier try stored it.
  if (!j.replay.empty() && storage_.replayKept(replayContentHash(j.replay))) {
    const auto kept = storage_.findReplay(j.objectId);
    if (!kept || *kept != j.replay) return refusal(409, "replay_reused");
    return CheckJobEnd{j.create ? 201 : 200, ""};
  }
  // Through store(), as any save: only the id and key hash were chosen earlier.
  RecordSave save;
  save.record = ScoreRecord{j.objectId, j.name, j.score};
  save.replay = j.replay;
  save.create = j.create;
  save.writeKeyHash = j.writeKeyHash;
  ApiResponse r;
  try {
    r = saves_.store(save);
  } catch (const StorageError&) {
    if (!j.create) throw;
    // Stored by a try that died before it could mark the job done.
    ScoreQuery q;
    q.whereField = ScoreField::ObjectId;
    q.whereText = j.objectId;
    q.limit = 1;
    if (storage_.findScores(q).empty()) throw;
    return CheckJobEnd{201, ""};
  }
  if (r.status < 400) return CheckJobEnd{r.status, ""};
  const json body = json::parse(r.body, nullptr, false);
  return refusal(r.status, body.is_object() ? body.value("code", "internal") : "internal");
}

void CheckedSaves::checkShared(const ApiRequest& req, const std::shared_ptr<RecordSave>& save,
                               ApiReply done) {
  CheckJobs& jobs = *storage_.checkJobs();
  CheckJob job;
  job.client = req.client;
  job.replay = save->replay;
  job.name = save->record.name;
  job.score = save->record.score;
  job.create = save->create;
  job.ticket = save->ticket;
  std::string writeKey;  // a create's, told to this client only
  if (job.create) {
    job.objectId = newObjectId();
    writeKey = randomSecret();
    job.writeKeyHash = secretHash(writeKey);
  } else {
    job.objectId = save->record.objectId;
    job.writeKeyHash = secretHash(save->writeKey);
  }
  auto answer = [objectId = job.objectId, writeKey, done](const CheckJobEnd& end) {
    if (!end.code.empty()) {
      ApiResponse r = apiError(end.status, end.code);
      r.retryAfter = end.retryAfter ? end.retryAfter : (end.status == 503 ? 5 : 0);
      return done(r);
    }
    json body = {{records::kObjectId, objectId}};
    if (!writeKey.empty()) body[records::kWriteKey] = writeKey;
    done(replyJson(end.status, body));
  };
  try {
    job.id = jobs.add(job);
    if (auto claim = jobs.claim(job.id)) return runJob(std::move(claim), answer);
  } catch (const StorageError& e) {
    std::cerr << "quiver-server: storage: " << e.what() << std::endl;
    // Not kept, or kept and then not taken: dropped unless another instance holds it.
    if (job.id == 0) giveBackTicket(job.ticket);
    return answer(refusal(503, "unavailable"));
  }
  // An idle instance took it between its keeping and its claim: wait for its end.
  std::thread([this, id = job.id, answer] {
    for (int i = 0; i < 1200; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      try {
        if (auto end = storage_.checkJobs()->ended(id)) return answer(*end);
      } catch (const StorageError&) {
      }
    }
    answer(refusal(503, "unavailable"));
  }).detach();
}

}  // namespace qserver

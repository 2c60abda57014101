#include "server/api.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <future>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>

#include "game/replay/replay_file.h"
#include "server/account_names.h"
#include "server/board_json.h"
#include "server/check_jobs.h"
#include "server/credentials.h"
#include "server/hash_pool.h"
#include "server/replay_checks.h"
#include "server/replay_verifier.h"
#include "server/run_tickets.h"
#include "server/shared/base64.h"
#include "server/shared/hiscore_schema.h"
#include "server/shared/record_rules.h"

namespace qserver {
namespace {

using nlohmann::json;

constexpr size_t kMaxNameChars = 32;
constexpr size_t kMaxPasswordChars = 128;  // argon2 reads all of it: keep the work bounded
constexpr int kMaxQueryLimit = records::kMaxQueryLimit;
constexpr const char* kScoreClass = records::kHiScoreClass;
constexpr const char* kClassPrefix = "/classes/";
constexpr const char* kReplayField = "replay";
constexpr const char* kReplaySuffix = "/replay";
constexpr const char* kScoreNote = "score";

int64_t unixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

ApiResponse ok(int status, const json& j) { return ApiResponse{status, j.dump()}; }

/// Code points of valid UTF-8 text (the JSON parser has already refused invalid text).
size_t codePoints(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

/// Parses a JSON object whose keys all come from `allowed`; the refusal otherwise.
std::optional<ApiResponse> parseObject(const std::string& body, const std::set<std::string>& allowed,
                                       json& out) {
  out = json::parse(body.empty() ? "{}" : body, nullptr, false);
  if (out.is_discarded() || !out.is_object()) return apiError(400, "bad_json");
  for (const auto& [key, value] : out.items())
    if (!allowed.count(key)) return apiError(400, "unknown_field");
  return std::nullopt;
}

bool readString(const json& j, const char* key, std::string& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

std::string bearer(const std::string& header) {
  static const std::string kPrefix = "Bearer ";
  if (header.rfind(kPrefix, 0) != 0) return "";
  std::string t = header.substr(kPrefix.size());
  if (t.size() != 64) return "";
  for (char c : t)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return "";
  return t;
}

std::optional<ScoreField> scoreField(const std::string& name) {
  if (name == records::kObjectId) return ScoreField::ObjectId;
  if (name == records::kName) return ScoreField::Name;
  if (name == records::kScore) return ScoreField::Score;
  return std::nullopt;
}

/// Reads name and score of a record body; a refusal when either is missing or wrong.
std::optional<ApiResponse> readRecord(const json& j, ScoreRecord& r) {
  auto name = j.find(records::kName);
  auto score = j.find(records::kScore);
  if (name == j.end() || score == j.end() || !name->is_string() || !score->is_number())
    return apiError(400, "bad_value");
  r.name = name->get<std::string>();
  r.score = score->get<double>();
  // The game cleans the name before sending; anything else was not typed into it.
  if (!records::nameIsClean(r.name)) return apiError(400, "bad_name");
  if (!records::scoreIsPlausible(r.score)) return apiError(400, "bad_score");
  return std::nullopt;
}

/// The record a request saves: "" to create one, its id to update it; none
/// when the request is not a record save.
std::optional<std::string> recordSaveTarget(const ApiRequest& req) {
  const std::string prefix = std::string(kClassPrefix) + kScoreClass;
  if (req.path == prefix) return req.method == "POST" ? std::optional<std::string>("") : std::nullopt;
  if (req.method != "PUT" || req.path.rfind(prefix + "/", 0) != 0) return std::nullopt;
  const std::string id = req.path.substr(prefix.size() + 1);
  if (id.empty() || id.find('/') != std::string::npos || id == "query") return std::nullopt;
  return id;
}

}  // namespace

Api::Api(Storage& storage, ApiLimits limits)
    : storage_(storage),
      limits_(limits),
      logins_({limits.authPerMinutePerClient, limits.authBurstPerClient,
               limits.failuresPerMinutePerNameAndClient, limits.failureBurstPerNameAndClient,
               limits.authPerMinutePerName, limits.authBurstPerName}),
      writesByClient_(limits.writesPerMinutePerClient, limits.writeBurstPerClient),
      writesByRecord_(limits.writesPerMinutePerRecord, limits.writeBurstPerRecord),
      verifiesByClient_(limits.verifiesPerMinutePerClient, limits.verifyBurstPerClient),
      verifiesByRecord_(limits.verifiesPerMinutePerRecord, limits.verifyBurstPerRecord),
      tickets_(std::make_unique<RunTickets>(storage, limits)),
      board_(storage, limits.boardRefresh) {
  // Several instances on one database spend from the same buckets.
  if (SharedBuckets* shared = storage.sharedBuckets()) {
    logins_.share(shared);
    writesByClient_.share(shared, "writes-address:");
    writesByRecord_.share(shared, "writes-record:");
    verifiesByClient_.share(shared, "checks-address:");
    verifiesByRecord_.share(shared, "checks-record:");
  }
}

ApiResponse Api::handle(const ApiRequest& req) {
  if (verifier_ && recordSaveTarget(req)) {
    // A checked save answers from a verifier thread; this caller waits for it.
    std::promise<ApiResponse> answer;
    auto later = answer.get_future();
    handleAsync(req, [&answer](ApiResponse r) { answer.set_value(std::move(r)); });
    return later.get();
  }
  return guarded(req, [&] { return route(req); });
}

ApiResponse Api::guarded(const ApiRequest& req, const std::function<ApiResponse()>& work) {
  try {
    return work();
  } catch (const StorageError& e) {
    // Database messages name tables and keys, never passwords or tokens.
    std::cerr << "quiver-server: storage: " << e.what() << std::endl;
    return apiError(503, "unavailable");
  } catch (const std::exception& e) {
    std::cerr << "quiver-server: " << req.method << " " << req.path << ": " << e.what() << std::endl;
    return apiError(500, "internal");
  }
}

ApiResponse Api::route(const ApiRequest& req) {
  const std::string& p = req.path;
  const std::string& m = req.method;
  auto only = [&](const char* method, ApiResponse (Api::*fn)(const ApiRequest&)) {
    return m == method ? (this->*fn)(req) : apiError(405, "method");
  };
  if (p == "/health") {
    if (m != "GET") return apiError(405, "method");
    storage_.ping();  // a database out of reach answers 503, so a balancer stops sending here
    return ok(200, {{"status", "ok"}});
  }
  if (p == "/users") return only("POST", &Api::signUp);
  if (p == "/login") return only("POST", &Api::logIn);
  if (p == "/logout") return only("POST", &Api::logOut);
  if (p == "/users/me") return only("GET", &Api::currentUser);
  if (p == "/tickets") return m == "POST" ? tickets_->issue(req) : apiError(405, "method");
  if (p.rfind(kClassPrefix, 0) == 0) {
    const std::string rest = p.substr(std::string(kClassPrefix).size());
    const size_t slash = rest.find('/');
    const std::string cls = rest.substr(0, slash);
    if (cls != kScoreClass) return apiError(404, "unknown_class");
    if (slash == std::string::npos) return only("POST", &Api::createScore);
    const std::string tail = rest.substr(slash + 1);
    if (tail == "query") return only("POST", &Api::queryScores);
    if (tail.size() > std::string(kReplaySuffix).size() &&
        tail.compare(tail.size() - std::string(kReplaySuffix).size(), std::string::npos, kReplaySuffix) ==
            0) {
      const std::string id = tail.substr(0, tail.size() - std::string(kReplaySuffix).size());
      if (id.find('/') == std::string::npos) return m == "GET" ? readReplay(id) : apiError(405, "method");
    }
    if (!tail.empty() && tail.find('/') == std::string::npos)
      return m == "PUT" ? updateScore(req, tail) : apiError(405, "method");
  }
  return apiError(404, "not_found");
}

namespace {

// Spends one from the client's bucket and, for a named record, one from the
// record's: 429 with the longer of the waits when either is empty, else status 0.
ApiResponse limitClientAndRecord(RateLimiter& byClient, RateLimiter& byRecord, const ApiRequest& req,
                                 const std::string& recordId) {
  const bool clientOk = byClient.allow(req.client);
  const bool recordOk = recordId.empty() || byRecord.allow(recordId);
  if (clientOk && recordOk) return ApiResponse{0, ""};
  ApiResponse r = apiError(429, "rate_limited");
  r.retryAfter =
      std::max(clientOk ? 0 : byClient.retryAfter(req.client), recordOk ? 0 : byRecord.retryAfter(recordId));
  return r;
}

}  // namespace

ApiResponse Api::limitWrites(const ApiRequest& req, const std::string& recordId) {
  // An update spends the device's record bucket too, so rotating addresses
  // does not let one device rewrite its entry without pause.
  return limitClientAndRecord(writesByClient_, writesByRecord_, req, recordId);
}

namespace {

ApiResponse limited(int retryAfter) {
  ApiResponse r = apiError(429, "rate_limited");
  r.retryAfter = retryAfter;
  return r;
}

}  // namespace

ApiResponse Api::prepareSignUp(const ApiRequest& req, Credentials& c) {
  json j;
  if (auto bad = parseObject(req.body, {"username", "password"}, j)) return *bad;
  if (!readString(j, "username", c.name) || !readString(j, "password", c.password))
    return apiError(400, "bad_value");
  c.name = trimAccountName(c.name);  // spaces at either end are no part of a name
  const size_t chars = codePoints(c.name);
  if (chars == 0 || chars > kMaxNameChars || !accountNameIsClean(c.name))
    return apiError(400, "name_invalid");
  c.key = accountNameKey(c.name);
  if (c.key.empty()) return apiError(400, "name_invalid");  // nothing in it that a reader sees
  if (c.password.empty() || codePoints(c.password) > kMaxPasswordChars)
    return apiError(400, "password_invalid");
  if (const int wait = logins_.attempt(req.client)) return limited(wait);
  return ApiResponse{0, ""};
}

ApiResponse Api::finishSignUp(const Credentials& c) {
  if (storage_.findUser(c.key)) return apiError(409, "name_taken");
  // The unique index decides a race between two sign-ups of one name.
  if (!storage_.createUser(c.key, c.name, hashPassword(c.password))) return apiError(409, "name_taken");
  return ok(201, {{"username", c.name}});
}

ApiResponse Api::signUp(const ApiRequest& req) {
  Credentials c;
  if (auto bad = prepareSignUp(req, c); bad.status) return bad;
  return finishSignUp(c);
}

ApiResponse Api::prepareLogIn(const ApiRequest& req, Credentials& c) {
  json j;
  if (auto bad = parseObject(req.body, {"username", "password"}, j)) return *bad;
  if (!readString(j, "username", c.name) || !readString(j, "password", c.password))
    return apiError(400, "bad_value");
  if (codePoints(c.password) > kMaxPasswordChars) return apiError(401, "bad_login");
  c.key = accountNameKey(c.name);
  if (const int wait = logins_.attempt(req.client)) return limited(wait);
  if (const int wait = logins_.reserveFailure(req.client, c.key)) return limited(wait);
  return ApiResponse{0, ""};
}

ApiResponse Api::finishLogIn(const ApiRequest& req, const Credentials& c) {
  bool success = false;
  // The reserved failure is settled however this ends, a storage fault included.
  struct Settle {
    LoginLimits& limits;
    const std::string &client, &key;
    const bool& success;
    ~Settle() { limits.settle(client, key, success); }
  } settle{logins_, req.client, c.key, success};
  const auto user = findAccount(storage_, c.name);
  // An unknown name costs the same hash as a wrong password and gets the same answer.
  if (!user) {
    verifyAgainstDummy(c.password);
    return apiError(401, "bad_login");
  }
  if (!verifyPassword(user->passwordHash, c.password)) return apiError(401, "bad_login");
  success = true;
  const int64_t now = unixNow();
  int64_t last = lastPrune_.load();
  if (now - last >= 3600 && lastPrune_.compare_exchange_strong(last, now))
    storage_.deleteExpiredSessions(now);
  const std::string token = randomSecret();
  storage_.createSession(secretHash(token), user->id, now + limits_.sessionSeconds);
  return ok(200, {{"username", user->name}, {"sessionToken", token}});
}

ApiResponse Api::logIn(const ApiRequest& req) {
  Credentials c;
  if (auto bad = prepareLogIn(req, c); bad.status) return bad;
  return finishLogIn(req, c);
}

void Api::authAsync(const ApiRequest& req, Reply done) {
  const bool signingUp = req.path == "/users";
  auto c = std::make_shared<Credentials>();
  // Reading and the rate limits are cheap: here, so that a flood from one
  // address is refused without taking room in the pool's queue.
  ApiResponse early =
      guarded(req, [&] { return signingUp ? prepareSignUp(req, *c) : prepareLogIn(req, *c); });
  if (early.status) return done(early);
  auto work = [this, req, c, done, signingUp] {
    done(guarded(req, [&] { return signingUp ? finishSignUp(*c) : finishLogIn(req, *c); }));
  };
  if (hashPool_->post(work)) return;
  // Not tried, so not a failure.
  if (!signingUp) logins_.release(req.client, c->key);
  ApiResponse busy = apiError(503, "busy");
  busy.retryAfter = 1;
  done(busy);
}

ApiResponse Api::logOut(const ApiRequest& req) {
  const std::string token = bearer(req.authorization);
  if (token.empty() || !storage_.deleteSession(secretHash(token))) return apiError(401, "unauthorized");
  return ok(200, json::object());
}

ApiResponse Api::currentUser(const ApiRequest& req) {
  const std::string token = bearer(req.authorization);
  if (token.empty()) return apiError(401, "unauthorized");
  const auto user = storage_.sessionUser(secretHash(token), unixNow());
  if (!user) return apiError(401, "unauthorized");
  return ok(200, {{"username", user->name}});
}

namespace {

/// Reads a query body; a refusal, or none with `q` filled in.
std::optional<ApiResponse> parseQuery(const std::string& body, ScoreQuery& q) {
  json j;
  if (auto bad = parseObject(body, {"where", "order", "limit"}, j)) return *bad;
  if (auto w = j.find("where"); w != j.end()) {
    if (!w->is_object() || w->size() > 1) return apiError(400, "bad_value");
    for (const auto& [key, value] : w->items()) {
      q.whereField = scoreField(key);
      if (!q.whereField) return apiError(400, "unknown_field");
      if (*q.whereField == ScoreField::Score) {
        if (!value.is_number()) return apiError(400, "bad_value");
        q.whereNumber = value.get<double>();
      } else {
        if (!value.is_string()) return apiError(400, "bad_value");
        q.whereText = value.get<std::string>();
        // No stored name or id holds a NUL, and PostgreSQL cannot even be asked for one.
        if (q.whereText.find('\0') != std::string::npos) return apiError(400, "bad_value");
      }
    }
  }
  if (auto o = j.find("order"); o != j.end()) {
    if (!o->is_string()) return apiError(400, "bad_value");
    std::string name = o->get<std::string>();
    q.descending = !name.empty() && name[0] == '-';
    if (q.descending) name.erase(0, 1);
    q.orderField = scoreField(name);
    if (!q.orderField) return apiError(400, "unknown_field");
  }
  if (auto l = j.find("limit"); l != j.end()) {
    if (!l->is_number_integer() || l->get<int64_t>() < 1 || l->get<int64_t>() > kMaxQueryLimit)
      return apiError(400, "bad_value");
    q.limit = l->get<int>();
  } else {
    q.limit = kMaxQueryLimit;
  }
  return std::nullopt;
}

/// The kept answer's name for a query over the whole board; "" for a query
/// with a condition (one record, one name), which is read each time.
std::string boardKey(const ScoreQuery& q) {
  if (q.whereField) return "";
  std::string key = q.orderField ? scoreColumn(*q.orderField) : "-";
  key += q.descending ? "<" : ">";
  key += std::to_string(q.limit);
  return key;
}

bool isBoardQuery(const ApiRequest& req) {
  return req.method == "POST" && req.path == std::string(kClassPrefix) + kScoreClass + "/query";
}

}  // namespace

std::optional<ApiResponse> Api::cachedAnswer(const ApiRequest& req) const {
  if (!isBoardQuery(req)) return std::nullopt;
  ScoreQuery q;
  if (parseQuery(req.body, q)) return std::nullopt;  // the worker path gives the refusal
  const std::string key = boardKey(q);
  if (key.empty()) return std::nullopt;
  auto body = board_.find(key);
  if (!body) return std::nullopt;
  return ApiResponse{200, std::move(*body)};
}

ApiResponse Api::queryScores(const ApiRequest& req) {
  ScoreQuery q;
  if (auto bad = parseQuery(req.body, q)) return *bad;
  const std::string key = boardKey(q);
  if (key.empty()) return ApiResponse{200, boardJson(storage_.findScores(q))};
  if (auto kept = board_.find(key)) return ApiResponse{200, std::move(*kept)};
  const BoardCache::Stamp stamp = board_.stamp();
  std::string body = boardJson(storage_.findScores(q));
  board_.keep(key, stamp, body);
  return ApiResponse{200, std::move(body)};
}

ApiResponse Api::limitVerifies(const ApiRequest& req, const std::string& recordId) {
  return limitClientAndRecord(verifiesByClient_, verifiesByRecord_, req, recordId);
}

ApiResponse Api::prepareSave(const ApiRequest& req, const std::string& id, Save& save) {
  save.create = id.empty();
  if (save.create && !req.idempotencyKey.empty() && !idempotencyKeyIsValid(req.idempotencyKey))
    return apiError(400, "bad_value");
  json j;
  std::set<std::string> allowed = {records::kName, records::kScore, kReplayField};
  if (!save.create) allowed.insert(records::kWriteKey);
  if (auto bad = parseObject(req.body, allowed, j)) return *bad;
  if (auto bad = readRecord(j, save.record)) return *bad;
  if (!save.create && (!readString(j, records::kWriteKey, save.writeKey) || save.writeKey.empty()))
    return apiError(403, "write_key");
  if (j.contains(kReplayField) && !readString(j, kReplayField, save.replay))
    return apiError(400, "bad_value");
  if (save.replay.empty() && verifier_) return apiError(400, "replay_required");
  if (!save.replay.empty()) {
    // Cheap checks here; only a replay that reads whole goes on to be played.
    if (save.replay.size() > (limits_.maxReplayBytes + 2) / 3 * 4) return apiError(413, "replay_too_large");
    const auto bytes = records::base64Decode(save.replay);
    if (!bytes) return apiError(400, "bad_replay");
    if (bytes->size() > limits_.maxReplayBytes) return apiError(413, "replay_too_large");
    const replay::ParseResult parsed = replay::parseReplay(*bytes);
    if (!parsed.replay) return apiError(400, "bad_replay");
    // Test switches (a character that cannot lose, a chosen event, the
    // autoplayer) make a run no player could have had; the kept run's note of
    // its own score is the one switch that changes nothing in play.
    for (const replay::Entry& e : parsed.replay->switches)
      if (e.key != kScoreNote) return apiError(422, "unfair_run");
    if (verifier_) {
      if (!replay::versionMismatch(*parsed.replay).empty()) return apiError(422, "other_build");
      const RunRefusal bad = checkRunHeader(*parsed.replay, save.record.score);
      if (bad.status) {
        std::cerr << "quiver-server: replay refused: " << bad.why << std::endl;
        return apiError(bad.status, bad.code);
      }
      // One replay, one record: the same bytes under another name are a copy.
      save.replay = records::base64Encode(*bytes);
      if (storage_.replayKept(replayContentHash(save.replay))) return apiError(409, "replay_reused");
      save.ticket = parsed.replay->ticket;
    }
  }
  if (auto limited = limitWrites(req, id); limited.status) return limited;
  if (verifier_)
    if (auto limited = limitVerifies(req, id); limited.status) return limited;
  if (!save.ticket.empty()) {
    // Claimed last, so that no earlier refusal spends it; a refusal from here on does.
    int64_t issuedAt = 0;
    if (auto bad = tickets_->claim(save.ticket, id, req, issuedAt); bad.status) return bad;
    const replay::ParseResult parsed = replay::parseReplay(*records::base64Decode(save.replay));
    const RunRefusal late =
        checkRunAgainstTicket(*parsed.replay, issuedAt, unixNow(), limits_.runsWithinTicketTime);
    if (late.status) {
      std::cerr << "quiver-server: replay refused: " << late.why << std::endl;
      return apiError(late.status, late.code);
    }
  }
  save.record.objectId = id;
  return ApiResponse{0, ""};
}

ApiResponse Api::store(Save& save, const std::string& idempotencyKey) {
  struct Changed {  // whatever the outcome, a write may have reached the board
    BoardCache& board;
    ~Changed() { board.changed(); }
  } changed{board_};
  const int64_t now = unixNow();
  if (save.create && !idempotencyKey.empty()) return createOnce(save, idempotencyKey);
  if (save.create) {
    // Ids are the server's; the write key is the only thing that lets a device
    // change its record later, and only its hash is kept.
    std::string key;
    if (save.writeKeyHash.empty()) {
      save.record.objectId = newObjectId();
      key = randomSecret();
      save.writeKeyHash = secretHash(key);
    }
    storage_.createScore(save.record, save.writeKeyHash, now, save.replay);
    return ok(201, {{records::kObjectId, save.record.objectId}, {records::kWriteKey, key}});
  }
  if (save.writeKeyHash.empty()) save.writeKeyHash = secretHash(save.writeKey);
  switch (storage_.updateScore(save.record, save.writeKeyHash, now, save.replay)) {
    case UpdateResult::Updated:
      return ok(200, {{records::kObjectId, save.record.objectId}});
    case UpdateResult::NotFound:
      return apiError(404, "record_not_found");
    case UpdateResult::WrongKey:
      return apiError(403, "write_key");
  }
  return apiError(500, "internal");
}

ApiResponse Api::createOnce(Save& save, const std::string& idempotencyKey) {
  const std::string keyHash = secretHash(idempotencyKey);
  auto answer = [&](const CreateKeyRow& row) {
    return ok(201, {{records::kObjectId, row.objectId},
                    {records::kWriteKey, unsealWriteKey(row.sealedWriteKey, idempotencyKey)}});
  };
  if (auto kept = storage_.findCreateKey(keyHash)) return answer(*kept);
  save.record.objectId = newObjectId();
  const std::string key = randomSecret();
  if (storage_.createScoreOnce(save.record, secretHash(key), unixNow(), save.replay,
                               CreateKey{keyHash, sealWriteKey(key, idempotencyKey)}))
    return ok(201, {{records::kObjectId, save.record.objectId}, {records::kWriteKey, key}});
  // Another try of the same create won the race: its record is the answer.
  if (auto kept = storage_.findCreateKey(keyHash)) return answer(*kept);
  throw StorageError("a create key was taken and then not found");
}

ApiResponse Api::createScore(const ApiRequest& req) {
  Save save;
  if (auto bad = prepareSave(req, "", save); bad.status) return bad;
  return store(save, req.idempotencyKey);
}

ApiResponse Api::updateScore(const ApiRequest& req, const std::string& id) {
  Save save;
  if (auto bad = prepareSave(req, id, save); bad.status) return bad;
  return store(save);
}

ApiResponse Api::readReplay(const std::string& id) {
  auto replay = storage_.findReplay(id);
  if (!replay) return apiError(404, "no_replay");
  const auto bytes = records::base64Decode(*replay);
  // Others get only what playback needs; a file of the old format (which kept
  // the player's money and purchases) is not given out at all.
  const std::string served = bytes ? servedReplay(*bytes) : "";
  if (served.empty()) return apiError(404, "no_replay");
  return ok(200, {{records::kObjectId, id}, {kReplayField, records::base64Encode(served)}});
}

void Api::handleAsync(const ApiRequest& req, Reply done) {
  if (hashPool_ && req.method == "POST" && (req.path == "/login" || req.path == "/users"))
    return authAsync(req, std::move(done));
  const auto target = verifier_ ? recordSaveTarget(req) : std::nullopt;
  if (!target) return done(handle(req));
  try {
    verifiedSave(req, *target, std::move(done));
  } catch (const std::exception& e) {
    // Nothing was queued: the save is refused here, once.
    std::cerr << "quiver-server: " << req.method << " " << req.path << ": " << e.what() << std::endl;
    done(apiError(500, "internal"));
  }
}

void Api::verifiedSave(const ApiRequest& req, const std::string& id, Reply done) {
  auto save = std::make_shared<Save>();
  if (auto bad = prepareSave(req, id, *save); bad.status) return done(bad);
  // A create with an idempotency key is safe to send again, and stays in process.
  if (storage_.checkJobs() && (!save->create || req.idempotencyKey.empty()))
    return sharedCheck(req, save, std::move(done));
  std::string bytes = *records::base64Decode(save->replay);
  auto finish = [this, save, done, idempotencyKey = req.idempotencyKey](const VerifyOutcome& o) {
    using Kind = VerifyOutcome::Kind;
    try {
      // A save that was never checked keeps its ticket for another try.
      if (o.kind == Kind::Failed && !save->ticket.empty()) tickets_->release(save->ticket);
      switch (o.kind) {
        case Kind::Verified:
          if (o.score == save->record.score) return done(store(*save, idempotencyKey));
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
        if (!save->ticket.empty()) tickets_->release(save->ticket);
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
  if (!save->ticket.empty()) tickets_->release(save->ticket);  // never checked: the ticket stays good
  // Over its check seconds the address itself is to wait; a full queue is everyone's.
  ApiResponse refused = admitted.result == ReplayVerifier::Admit::OverBudget ? apiError(429, "rate_limited")
                                                                             : apiError(503, "busy");
  refused.retryAfter = admitted.retryAfter;
  done(refused);
}

void Api::setVerifier(ReplayVerifier* verifier) {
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

Api::~Api() { setVerifier(nullptr); }

void Api::sweep() {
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

namespace {

CheckJobEnd refusal(int status, const std::string& code) { return CheckJobEnd{status, code}; }

}  // namespace

void Api::giveBackTicket(const std::string& ticket) {
  if (ticket.empty()) return;
  try {
    tickets_->release(ticket);
  } catch (const StorageError& e) {
    std::cerr << "quiver-server: storage: " << e.what() << std::endl;
  }
}

void Api::runJob(std::shared_ptr<CheckClaim> claim, std::function<void(const CheckJobEnd&)> answer) {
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

CheckJobEnd Api::storeJob(const CheckJob& j) {
  // One replay, one record, as in prepareSave: another record may have kept it
  // while this one waited, unless this job's own earlier try stored it.
  if (!j.replay.empty() && storage_.replayKept(replayContentHash(j.replay))) {
    const auto kept = storage_.findReplay(j.objectId);
    if (!kept || *kept != j.replay) return refusal(409, "replay_reused");
    return CheckJobEnd{j.create ? 201 : 200, ""};
  }
  // Through store(), as any save: only the id and key hash were chosen earlier.
  Save save;
  save.record = ScoreRecord{j.objectId, j.name, j.score};
  save.replay = j.replay;
  save.create = j.create;
  save.writeKeyHash = j.writeKeyHash;
  ApiResponse r;
  try {
    r = store(save);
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

void Api::sharedCheck(const ApiRequest& req, const std::shared_ptr<Save>& save, Reply done) {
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
    done(ok(end.status, body));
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

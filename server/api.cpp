#include "server/api.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>

#include "server/credentials.h"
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

bool hasControl(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

/// Only spaces, ASCII or ideographic (U+3000, what a Japanese keyboard types).
bool blank(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    if (s[i] == ' ') {
      ++i;
    } else if (s.compare(i, 3, "\u3000") == 0) {
      i += 3;
    } else {
      return false;
    }
  }
  return true;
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

json recordJson(const ScoreRecord& r) {
  return {{records::kObjectId, r.objectId}, {records::kName, r.name}, {records::kScore, r.score}};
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

}  // namespace

Api::Api(Storage& storage, ApiLimits limits)
    : storage_(storage),
      limits_(limits),
      byClient_(limits.authPerMinutePerClient, limits.authBurstPerClient),
      byName_(limits.authPerMinutePerName, limits.authBurstPerName),
      writesByClient_(limits.writesPerMinutePerClient, limits.writeBurstPerClient),
      writesByRecord_(limits.writesPerMinutePerRecord, limits.writeBurstPerRecord) {}

ApiResponse Api::handle(const ApiRequest& req) {
  try {
    return route(req);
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
  if (p == "/health") return m == "GET" ? ok(200, {{"status", "ok"}}) : apiError(405, "method");
  if (p == "/users") return only("POST", &Api::signUp);
  if (p == "/login") return only("POST", &Api::logIn);
  if (p == "/logout") return only("POST", &Api::logOut);
  if (p == "/users/me") return only("GET", &Api::currentUser);
  if (p.rfind(kClassPrefix, 0) == 0) {
    const std::string rest = p.substr(std::string(kClassPrefix).size());
    const size_t slash = rest.find('/');
    const std::string cls = rest.substr(0, slash);
    if (cls != kScoreClass) return apiError(404, "unknown_class");
    if (slash == std::string::npos) return only("POST", &Api::createScore);
    const std::string tail = rest.substr(slash + 1);
    if (tail == "query") return only("POST", &Api::queryScores);
    if (!tail.empty() && tail.find('/') == std::string::npos)
      return m == "PUT" ? updateScore(req, tail) : apiError(405, "method");
  }
  return apiError(404, "not_found");
}

ApiResponse Api::limitAuth(const ApiRequest& req, const std::string& nameKey) {
  // Both buckets are spent, so a client cannot dodge the name limit by rotating
  // names, nor many clients gang up on one name.
  const bool clientOk = byClient_.allow(req.client);
  const bool nameOk = byName_.allow(nameKey);
  if (clientOk && nameOk) return ApiResponse{0, ""};
  ApiResponse r = apiError(429, "rate_limited");
  r.retryAfter =
      std::max(clientOk ? 0 : byClient_.retryAfter(req.client), nameOk ? 0 : byName_.retryAfter(nameKey));
  return r;
}

ApiResponse Api::limitWrites(const ApiRequest& req, const std::string& recordId) {
  // An update spends the device's record bucket too, so rotating addresses
  // does not let one device rewrite its entry without pause.
  const bool clientOk = writesByClient_.allow(req.client);
  const bool recordOk = recordId.empty() || writesByRecord_.allow(recordId);
  if (clientOk && recordOk) return ApiResponse{0, ""};
  ApiResponse r = apiError(429, "rate_limited");
  r.retryAfter = std::max(clientOk ? 0 : writesByClient_.retryAfter(req.client),
                          recordOk ? 0 : writesByRecord_.retryAfter(recordId));
  return r;
}

ApiResponse Api::signUp(const ApiRequest& req) {
  json j;
  if (auto bad = parseObject(req.body, {"username", "password"}, j)) return *bad;
  std::string name, password;
  if (!readString(j, "username", name) || !readString(j, "password", password))
    return apiError(400, "bad_value");
  const size_t chars = codePoints(name);
  if (chars == 0 || chars > kMaxNameChars || hasControl(name) || blank(name))
    return apiError(400, "name_invalid");
  if (password.empty() || codePoints(password) > kMaxPasswordChars) return apiError(400, "password_invalid");
  const std::string key = foldName(name);
  if (auto limited = limitAuth(req, key); limited.status) return limited;
  if (storage_.findUser(key)) return apiError(409, "name_taken");
  // The unique index decides a race between two sign-ups of one name.
  if (!storage_.createUser(key, name, hashPassword(password))) return apiError(409, "name_taken");
  return ok(201, {{"username", name}});
}

ApiResponse Api::logIn(const ApiRequest& req) {
  json j;
  if (auto bad = parseObject(req.body, {"username", "password"}, j)) return *bad;
  std::string name, password;
  if (!readString(j, "username", name) || !readString(j, "password", password))
    return apiError(400, "bad_value");
  if (codePoints(password) > kMaxPasswordChars) return apiError(401, "bad_login");
  const std::string key = foldName(name);
  if (auto limited = limitAuth(req, key); limited.status) return limited;
  const auto user = storage_.findUser(key);
  // An unknown name costs the same hash as a wrong password and gets the same answer.
  if (!user) {
    verifyAgainstDummy(password);
    return apiError(401, "bad_login");
  }
  if (!verifyPassword(user->passwordHash, password)) return apiError(401, "bad_login");
  const int64_t now = unixNow();
  int64_t last = lastPrune_.load();
  if (now - last >= 3600 && lastPrune_.compare_exchange_strong(last, now))
    storage_.deleteExpiredSessions(now);
  const std::string token = randomSecret();
  storage_.createSession(secretHash(token), user->id, now + limits_.sessionSeconds);
  return ok(200, {{"username", user->name}, {"sessionToken", token}});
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

ApiResponse Api::queryScores(const ApiRequest& req) {
  json j;
  if (auto bad = parseObject(req.body, {"where", "order", "limit"}, j)) return *bad;
  ScoreQuery q;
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
  json results = json::array();
  for (const auto& r : storage_.findScores(q)) results.push_back(recordJson(r));
  return ok(200, {{"results", results}});
}

ApiResponse Api::createScore(const ApiRequest& req) {
  json j;
  if (auto bad = parseObject(req.body, {records::kName, records::kScore}, j)) return *bad;
  ScoreRecord r;
  if (auto bad = readRecord(j, r)) return *bad;
  if (auto limited = limitWrites(req); limited.status) return limited;
  // Ids are the server's; the write key is the only thing that lets a device
  // change its record later, and only its hash is kept.
  r.objectId = newObjectId();
  const std::string key = randomSecret();
  storage_.createScore(r, secretHash(key), unixNow());
  return ok(201, {{records::kObjectId, r.objectId}, {records::kWriteKey, key}});
}

ApiResponse Api::updateScore(const ApiRequest& req, const std::string& id) {
  json j;
  if (auto bad = parseObject(req.body, {records::kWriteKey, records::kName, records::kScore}, j)) return *bad;
  ScoreRecord r;
  if (auto bad = readRecord(j, r)) return *bad;
  std::string key;
  if (!readString(j, records::kWriteKey, key) || key.empty()) return apiError(403, "write_key");
  if (auto limited = limitWrites(req, id); limited.status) return limited;
  r.objectId = id;
  switch (storage_.updateScore(r, secretHash(key), unixNow())) {
    case UpdateResult::Updated:
      return ok(200, {{records::kObjectId, id}});
    case UpdateResult::NotFound:
      return apiError(404, "record_not_found");
    case UpdateResult::WrongKey:
      return apiError(403, "write_key");
  }
  return apiError(500, "internal");
}

}  // namespace qserver

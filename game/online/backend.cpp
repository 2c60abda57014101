/*
 * Talks to the game's server in JSON over HTTP about accounts, sessions, high scores, tickets and
 * replays. The methods build a path and a body, pass them to call(), and check the reply before
 * handing it to the caller's callback, whose first argument is empty on success and otherwise a
 * message. logIn() keeps the session token and user name in device storage, where call() and
 * currentUser() read them. Replies are parsed without exceptions, so malformed JSON ends in an
 * error message or is ignored.
 */
#include "game/online/backend.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "common/base64.h"
#include "common/hiscore_schema.h"
#include "common/ticket_random.h"
#include "engine/core/log.h"
#include "engine/platform/settings.h"
#include "engine/store/device_storage.h"
#include "game/online/online_keys.h"

namespace online {
namespace {

using nlohmann::json;

constexpr const char* kUnreachable = "サーバーに接続できません。通信環境を確かめてください。";
constexpr const char* kNoAnswer = "サーバーの応答がありません。";
constexpr const char* kReplayField = "replay";
constexpr const char* kStrangeReply = "サーバーから正しくない応答が返りました。";

std::string credentials(const std::string& name, const std::string& password) {
  // Invalid UTF-8 typed in would make dump() throw; replace it instead.
  return json{{"username", name}, {"password", password}}.dump(-1, ' ', false,
                                                               json::error_handler_t::replace);
}

// A field of a reply row as text; "" when it is missing or not a string (a
// reply's types are the server's to get wrong, not ours to throw over).
std::string textField(const json& row, const char* key) {
  auto it = row.find(key);
  return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Token and name go together, so no name is left behind without its session.
void forgetSession() {
  auto& s = qv::DeviceStorage::saves();
  s.remove(keys::kSessionToken);
  s.remove(keys::kSessionUser);
}

}  // namespace

Backend& Backend::instance() {
  static Backend b;
  return b;
}

std::string Backend::baseUrl() {
  // The paths given to call() start with a slash, so the loop below cuts trailing ones off the
  // setting; otherwise the joined address would hold two in a row.
  std::string url = qv::Settings::get(keys::kBackendUrlSetting, keys::kDefaultBackendUrl);
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

std::string Backend::errorMessage(const qv::HttpResponse& r) {
  // Status 0 stands for a request that got no reply, so there is no body to read a message from.
  if (r.status == 0) return r.timedOut ? kNoAnswer : kUnreachable;
  // With exceptions off, a body that is not JSON gives a discarded value, which fails is_object()
  // and ends in the general message.
  const json j = json::parse(r.body, nullptr, false);
  if (j.is_object() && j.contains("error") && j["error"].is_string()) return j["error"].get<std::string>();
  return kStrangeReply;
}

void Backend::call(const std::string& method, const std::string& path, const std::string& body,
                   bool withToken, qv::HttpClient::Callback done) {
  qv::HttpRequest req;
  req.method = method;
  req.url = baseUrl() + path;
  req.body = body;
  req.headers = {"Content-Type: application/json", "Accept: application/json"};
  if (withToken) {
    // If no token is stored, the request still goes out, only without the Authorization header.
    if (auto token = qv::DeviceStorage::saves().loadString(keys::kSessionToken))
      req.headers.push_back("Authorization: Bearer " + *token);
  }
  qv::Http::client().send(std::move(req), std::move(done));
}

void Backend::signUp(const std::string& name, const std::string& password, Done done) {
  call("POST", "/users", credentials(name, password), false, [done](const qv::HttpResponse& r) {
    // Only 201 counts as success. No session is stored here, so a new player still has to go
    // through logIn().
    if (r.status == 201) return done(std::nullopt);
    done(errorMessage(r));
  });
}

void Backend::logIn(const std::string& name, const std::string& password, Done done) {
  call("POST", "/login", credentials(name, password), false, [done](const qv::HttpResponse& r) {
    if (r.status != 200) return done(errorMessage(r));
    const json j = json::parse(r.body, nullptr, false);
    // Both fields are checked before storage is touched, so a strange reply leaves an earlier
    // session as it was.
    if (!j.is_object() || !j.contains("sessionToken") || !j["sessionToken"].is_string() ||
        !j.contains("username") || !j["username"].is_string())
      return done(std::string(kStrangeReply));
    auto& s = qv::DeviceStorage::saves();
    // Logging in over an earlier session ends that one on the server too.
    if (auto old = s.loadString(keys::kSessionToken)) {
      // This has to come before the new token is saved over the old one. logOut() would not do
      // here: its reply handler forgets the stored session, which by then could be the new one.
      // The empty callback means that the login does not depend on how this request ends.
      qv::HttpRequest bye;
      bye.method = "POST";
      bye.url = baseUrl() + "/logout";
      bye.body = "{}";
      bye.headers = {"Content-Type: application/json", "Authorization: Bearer " + *old};
      qv::Http::client().send(std::move(bye), [](const qv::HttpResponse&) {});
    }
    if (!s.saveString(keys::kSessionToken, j["sessionToken"].get<std::string>()) ||
        !s.saveString(keys::kSessionUser, j["username"].get<std::string>())) {
      // If the token was saved but the name was not, currentUser() would find half a session, so
      // both are removed.
      forgetSession();
      return done(std::string("ログイン情報をこの端末に保存できませんでした。"));
    }
    done(std::nullopt);
  });
}

void Backend::logOut(Done done) {
  call("POST", "/logout", "{}", true, [done](const qv::HttpResponse& r) {
    // 401: the server had already ended the session (expired or revoked elsewhere).
    if (r.status == 200 || r.status == 401) {
      // The local session is dropped only on these two answers. After any other, such as no
      // connection, it stays and the player can try again.
      forgetSession();
      return done(std::nullopt);
    }
    done(errorMessage(r));
  });
}

void Backend::refreshCurrentUser() {
  // Without a stored session there is nothing to ask the server about.
  if (!currentUser()) return;
  call("GET", "/users/me", "", true, [](const qv::HttpResponse& r) {
    // Only the server's "no such session" forgets it; being offline does not.
    if (r.status == 401) forgetSession();
  });
}

void Backend::findScores(const ScoreQuery& q, Found done) {
  json body = json::object();
  if (!q.whereField.empty()) {
    body["where"] = json::object();
    // The score filter goes out as a JSON number and every other field as a string, so whereNumber
    // counts only for the score and whereText only for the rest.
    if (q.whereField == records::kScore)
      body["where"][q.whereField] = q.whereNumber;
    else
      body["where"][q.whereField] = q.whereText;
  }
  // An empty order is left out of the query, while the limit is always sent.
  if (!q.order.empty()) body["order"] = q.order;
  body["limit"] = q.limit;
  const std::string path = std::string("/classes/") + records::kHiScoreClass + "/query";
  call("POST", path, body.dump(-1, ' ', false, json::error_handler_t::replace), false,
       [done](const qv::HttpResponse& r) {
         std::vector<ScoreRecord> found;
         // The list is still empty here; the callback takes one even with an error.
         if (r.status != 200) return done(errorMessage(r), found);
         const json j = json::parse(r.body, nullptr, false);
         if (!j.is_object() || !j.contains("results") || !j["results"].is_array())
           return done(std::string(kStrangeReply), found);
         for (const auto& row : j["results"]) {
           // One bad row does not cost the others: a row that is not an object is skipped, and a
           // missing or mistyped field becomes empty text or a score of 0.
           if (!row.is_object()) continue;
           ScoreRecord rec;
           rec.objectId = textField(row, records::kObjectId);
           rec.name = textField(row, records::kName);
           rec.score = row.contains(records::kScore) && row[records::kScore].is_number()
                           ? row[records::kScore].get<double>()
                           : 0.0;
           found.push_back(std::move(rec));
         }
         done(std::nullopt, found);
       });
}

// An empty objectId creates a record: POST, answered by 201 with a new id and write key. Otherwise
// the record is updated: PUT with the write key in the body, answered by 200. The caller has to
// keep the id and key passed to done, since a later update needs both.
void Backend::saveScore(const ScoreRecord& record, const std::string& writeKey, const std::string& replay,
                        Saved done) {
  json body = {{records::kName, record.name}, {records::kScore, record.score}};
  // A replay is raw bytes, which a JSON string cannot carry, hence the base64 text. fetchReplay()
  // decodes it again.
  if (!replay.empty()) body[kReplayField] = records::base64Encode(replay);
  const bool create = record.objectId.empty();
  std::string path = std::string("/classes/") + records::kHiScoreClass;
  if (!create) {
    body[records::kWriteKey] = writeKey;
    path += "/" + record.objectId;
  }
  // The callback runs after this method may have returned, so it captures copies of the record and
  // key, not the references.
  call(create ? "POST" : "PUT", path, body.dump(-1, ' ', false, json::error_handler_t::replace), false,
       [done, record, writeKey, create](const qv::HttpResponse& r) {
         // The last argument of done is true only when an update is answered with 404, which lets
         // the caller tell a record the server does not have from other failures.
         if (r.status != (create ? 201 : 200))
           return done(errorMessage(r), record, writeKey, !create && r.status == 404);
         const json j = json::parse(r.body, nullptr, false);
         // For an update the 200 is enough: the reply's body is not checked, and the caller gets
         // back its own record and key.
         ScoreRecord saved = record;
         std::string key = writeKey;
         if (create) {
           if (!j.is_object() || !j.contains(records::kObjectId) || !j[records::kObjectId].is_string() ||
               !j.contains(records::kWriteKey) || !j[records::kWriteKey].is_string())
             return done(std::string(kStrangeReply), record, writeKey, false);
           saved.objectId = j[records::kObjectId].get<std::string>();
           key = j[records::kWriteKey].get<std::string>();
         }
         done(std::nullopt, saved, key, false);
       });
}

void Backend::fetchTicket(const std::string& objectId, Ticketed done) {
  json body = json::object();
  // The id is optional; without one the server gets an empty object.
  if (!objectId.empty()) body[records::kObjectId] = objectId;
  call("POST", "/tickets", body.dump(-1, ' ', false, json::error_handler_t::replace), false,
       [done](const qv::HttpResponse& r) {
         if (r.status != 201) return done(errorMessage(r), "");
         const json j = json::parse(r.body, nullptr, false);
         const std::string ticket = j.is_object() ? textField(j, "ticket") : "";
         // A ticket is passed on only if ticketRandomState() can read a state from it, so an
         // unusable one shows up here as an error.
         if (!replay::ticketRandomState(ticket)) return done(std::string(kStrangeReply), "");
         done(std::nullopt, ticket);
       });
}

void Backend::fetchReplay(const std::string& objectId, Fetched done) {
  // The id came from a reply: only the server's own id characters go into a path.
  const bool plain =
      !objectId.empty() && objectId.size() <= 64 &&
      std::all_of(objectId.begin(), objectId.end(), [](unsigned char c) { return std::isalnum(c); });
  // An id of 65 characters or one such as "a/b" is refused without a request. In that case done
  // runs before this method returns, not later as with a reply.
  if (!plain) return done(std::string(kStrangeReply), "");
  const std::string path = std::string("/classes/") + records::kHiScoreClass + "/" + objectId + "/replay";
  call("GET", path, "", false, [done](const qv::HttpResponse& r) {
    if (r.status != 200) return done(errorMessage(r), "");
    const json j = json::parse(r.body, nullptr, false);
    const std::string text = j.is_object() ? textField(j, kReplayField) : "";
    auto bytes = records::base64Decode(text);
    // A missing field, broken base64 and an empty replay all end in the same error, so on success
    // done gets at least one byte.
    if (!bytes || bytes->empty()) return done(std::string(kStrangeReply), "");
    done(std::nullopt, *bytes);
  });
}

std::optional<std::string> Backend::currentUser() const {
  auto& s = qv::DeviceStorage::saves();
  // The token decides whether someone is logged in; a name stored without one does not count.
  if (!s.hasKey(keys::kSessionToken)) return std::nullopt;
  return s.loadString(keys::kSessionUser);
}

}  // namespace online

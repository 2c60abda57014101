#include "server/accounts.h"

#include <memory>

#include "server/account_names.h"
#include "server/api_replies.h"
#include "server/credentials.h"
#include "server/hash_pool.h"

namespace qserver {
namespace {

using nlohmann::json;

constexpr size_t kMaxNameChars = 32;
constexpr size_t kMaxPasswordChars = 128;  // argon2 reads all of it: keep the work bounded

/// Code points of valid UTF-8 text (the JSON parser has already refused invalid text).
size_t codePoints(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

Accounts::Accounts(Storage& storage, const ApiLimits& limits)
    : storage_(storage),
      sessionSeconds_(limits.sessionSeconds),
      logins_({limits.authPerMinutePerClient, limits.authBurstPerClient,
               limits.failuresPerMinutePerNameAndClient, limits.failureBurstPerNameAndClient,
               limits.authPerMinutePerName, limits.authBurstPerName}) {
  // Several instances on one database spend from the same buckets.
  if (SharedBuckets* shared = storage.sharedBuckets()) logins_.share(shared);
}

ApiResponse Accounts::prepareSignUp(const ApiRequest& req, Credentials& c) {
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
  if (const int wait = logins_.attempt(req.client)) return rateLimited(wait);
  return ApiResponse{0, ""};
}

ApiResponse Accounts::finishSignUp(const Credentials& c) {
  if (storage_.findUser(c.key)) return apiError(409, "name_taken");
  // The unique index decides a race between two sign-ups of one name.
  if (!storage_.createUser(c.key, c.name, hashPassword(c.password))) return apiError(409, "name_taken");
  return replyJson(201, {{"username", c.name}});
}

ApiResponse Accounts::signUp(const ApiRequest& req) {
  Credentials c;
  if (auto bad = prepareSignUp(req, c); bad.status) return bad;
  return finishSignUp(c);
}

ApiResponse Accounts::prepareLogIn(const ApiRequest& req, Credentials& c) {
  json j;
  if (auto bad = parseObject(req.body, {"username", "password"}, j)) return *bad;
  if (!readString(j, "username", c.name) || !readString(j, "password", c.password))
    return apiError(400, "bad_value");
  if (codePoints(c.password) > kMaxPasswordChars) return apiError(401, "bad_login");
  c.key = accountNameKey(c.name);
  if (const int wait = logins_.attempt(req.client)) return rateLimited(wait);
  if (const int wait = logins_.reserveFailure(req.client, c.key)) return rateLimited(wait);
  return ApiResponse{0, ""};
}

ApiResponse Accounts::finishLogIn(const ApiRequest& req, const Credentials& c) {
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
  storage_.createSession(secretHash(token), user->id, now + sessionSeconds_);
  return replyJson(200, {{"username", user->name}, {"sessionToken", token}});
}

ApiResponse Accounts::logIn(const ApiRequest& req) {
  Credentials c;
  if (auto bad = prepareLogIn(req, c); bad.status) return bad;
  return finishLogIn(req, c);
}

bool Accounts::hashApart(const ApiRequest& req, bool signingUp, const ApiReply& done) {
  if (!hashPool_) return false;
  auto c = std::make_shared<Credentials>();
  // Reading and the rate limits are cheap: here, so that a flood from one
  // address is refused without taking room in the pool's queue.
  ApiResponse early =
      guarded(req, [&] { return signingUp ? prepareSignUp(req, *c) : prepareLogIn(req, *c); });
  if (early.status) {
    done(early);
    return true;
  }
  auto work = [this, req, c, done, signingUp] {
    done(guarded(req, [&] { return signingUp ? finishSignUp(*c) : finishLogIn(req, *c); }));
  };
  if (hashPool_->post(work)) return true;
  // Not tried, so not a failure.
  if (!signingUp) logins_.release(req.client, c->key);
  ApiResponse busy = apiError(503, "busy");
  busy.retryAfter = 1;
  done(busy);
  return true;
}

ApiResponse Accounts::logOut(const ApiRequest& req) {
  const std::string token = bearerToken(req.authorization);
  if (token.empty() || !storage_.deleteSession(secretHash(token))) return apiError(401, "unauthorized");
  return replyJson(200, json::object());
}

ApiResponse Accounts::currentUser(const ApiRequest& req) {
  const std::string token = bearerToken(req.authorization);
  if (token.empty()) return apiError(401, "unauthorized");
  const auto user = storage_.sessionUser(secretHash(token), unixNow());
  if (!user) return apiError(401, "unauthorized");
  return replyJson(200, {{"username", user->name}});
}

}  // namespace qserver

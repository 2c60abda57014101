#pragma once
// Accounts and their sessions: sign up, log in (a session token), log out,
// the current user. Every attempt spends the log-in limits (login_limits.h)
// before a password is hashed, and the hashing runs on the hash pool when one
// is given, so a flood of log-ins never holds the threads that serve reads.
#include <atomic>
#include <cstdint>
#include <string>

#include "server/api_types.h"
#include "server/login_limits.h"
#include "server/storage.h"

namespace qserver {

class HashPool;

class Accounts {
 public:
  Accounts(Storage& storage, const ApiLimits& limits);
  /// POST /users {username, password}: 201 {username}; does not log in.
  ApiResponse signUp(const ApiRequest& req);
  /// POST /login {username, password}: 200 {username, sessionToken}.
  ApiResponse logIn(const ApiRequest& req);
  /// POST /logout with the session's bearer token: revokes it.
  ApiResponse logOut(const ApiRequest& req);
  /// GET /users/me with the session's bearer token: 200 {username}.
  ApiResponse currentUser(const ApiRequest& req);

  /// The same sign-up and log-in with the password hashed on the pool, answered
  /// through `done` once: refused at once, or from a pool thread after the
  /// hash (503 `busy` when the pool is full). False, and `done` untouched,
  /// when there is no pool.
  bool signUpApart(const ApiRequest& req, const ApiReply& done) { return hashApart(req, true, done); }
  bool logInApart(const ApiRequest& req, const ApiReply& done) { return hashApart(req, false, done); }
  /// Hashes on `pool` from now on (null: on the caller's thread). The pool must outlive the answers.
  void setHashPool(HashPool* pool) { hashPool_ = pool; }

 private:
  /// A log-in or sign-up as read and limited before any password is hashed.
  struct Credentials {
    std::string name, password;
    std::string key;  // the name as compared
  };
  ApiResponse prepareSignUp(const ApiRequest& req, Credentials& c);
  ApiResponse finishSignUp(const Credentials& c);
  ApiResponse prepareLogIn(const ApiRequest& req, Credentials& c);
  ApiResponse finishLogIn(const ApiRequest& req, const Credentials& c);
  bool hashApart(const ApiRequest& req, bool signingUp, const ApiReply& done);

  Storage& storage_;
  int64_t sessionSeconds_;
  LoginLimits logins_;
  HashPool* hashPool_ = nullptr;
  std::atomic<int64_t> lastPrune_{0};
};

}  // namespace qserver

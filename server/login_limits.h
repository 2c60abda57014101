#pragma once
// Limits on log-in and sign-up that slow a guesser without locking the owner
// out. Every attempt spends from its client address's bucket (one address
// trying many names). A failed log-in spends from the bucket of that name
// from that address (tight) and from the name's bucket over all addresses
// (looser, against one name guessed from many addresses). Wrong passwords sent
// from elsewhere thus leave the owner's own attempts alone.
#include <string>

#include "server/rate_limiter.h"

namespace qserver {

struct LoginLimitRates {
  double perClientPerMinute, perClientBurst;       // attempts per address
  double pairFailuresPerMinute, pairFailureBurst;  // failures per name and address
  double nameFailuresPerMinute, nameFailureBurst;  // failures per name, every address
};

class LoginLimits {
 public:
  explicit LoginLimits(const LoginLimitRates& r);
  /// Spends one attempt of the address; 0, or the seconds to wait.
  int attempt(const std::string& client);
  /// Before a password is checked: reserves the failure it may turn out to
  /// be; 0, or the seconds to wait (nothing reserved then).
  int reserveFailure(const std::string& client, const std::string& nameKey);
  /// After it was checked: a success gives the reservation back and clears
  /// the failures of that name from that address.
  void settle(const std::string& client, const std::string& nameKey, bool success);
  /// A reservation for a password that was never checked: given back whole.
  void release(const std::string& client, const std::string& nameKey);
  /// Keeps every bucket in `store` from now on (see RateLimiter::share).
  void share(SharedBuckets* store);

 private:
  static std::string pairKey(const std::string& client, const std::string& nameKey) {
    return client + '\n' + nameKey;
  }
  RateLimiter byClient_, byPair_, byName_;
};

}  // namespace qserver

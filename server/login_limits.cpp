#include "server/login_limits.h"

#include <algorithm>

namespace qserver {

LoginLimits::LoginLimits(const LoginLimitRates& r)
    : byClient_(r.perClientPerMinute, r.perClientBurst),
      byPair_(r.pairFailuresPerMinute, r.pairFailureBurst),
      byName_(r.nameFailuresPerMinute, r.nameFailureBurst) {}

int LoginLimits::attempt(const std::string& client) {
  return byClient_.allow(client) ? 0 : byClient_.retryAfter(client);
}

int LoginLimits::reserveFailure(const std::string& client, const std::string& nameKey) {
  const std::string pair = pairKey(client, nameKey);
  if (!byPair_.allow(pair)) return byPair_.retryAfter(pair);
  if (!byName_.allow(nameKey)) {
    byPair_.refund(pair);
    return byName_.retryAfter(nameKey);
  }
  return 0;
}

void LoginLimits::settle(const std::string& client, const std::string& nameKey, bool success) {
  if (!success) return;
  byPair_.forget(pairKey(client, nameKey));
  byName_.refund(nameKey);
}

void LoginLimits::release(const std::string& client, const std::string& nameKey) {
  byPair_.refund(pairKey(client, nameKey));
  byName_.refund(nameKey);
}

void LoginLimits::share(SharedBuckets* store) {
  byClient_.share(store, "auth-address:");
  byPair_.share(store, "auth-failure:");
  byName_.share(store, "auth-name:");
}

}  // namespace qserver

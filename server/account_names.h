#pragma once
// Account names: what a sign-up may use, and the key that makes two names one
// account. Names that a reader cannot tell apart (another script's look-alike
// letters, fullwidth forms, composed or decomposed accents, letter case,
// spaces at either end, characters that draw nothing) share one key, so none
// of them can open a second account that passes for the first.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/storage.h"

namespace qserver {

/// The name without the spaces at either end (ASCII, ideographic, no-break).
std::string trimAccountName(const std::string& typed);

/// False for a name with control, invisible or direction characters: the
/// record names' rule, so an account cannot hide a mark inside its name.
bool accountNameIsClean(const std::string& name);

/// The uniqueness key: invisible characters dropped, ends trimmed, NFKC with
/// full case folding, then the confusable skeleton (folded again). Empty when
/// nothing visible is left.
std::string accountNameKey(const std::string& typed);

/// The key an account kept from before look-alike keys, for one whose new key
/// another, older account already held (only a migration makes these).
std::string keptOldAccountKey(const std::string& typed);

/// The account a typed name logs in to: an account that kept its old key
/// first (its owner types the name as before), then the one of its key.
std::optional<UserRow> findAccount(Storage& storage, const std::string& typed);

struct AccountRekey {
  int64_t id = 0;
  std::string key;
  bool keptOld = false;  // its new key was taken: it keeps its old one
};

/// The keys of existing accounts (id, name), in order of sign-up: the first
/// account of a key takes it; a later one that would clash keeps its old key.
std::vector<AccountRekey> rekeyAccounts(const std::vector<std::pair<int64_t, std::string>>& accounts);

}  // namespace qserver

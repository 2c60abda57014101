#include "server/account_names.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <set>
#include <stdexcept>

#include "common/record_rules.h"

namespace qserver {
namespace {

// No key of today's rule holds a control character, so old keys marked with
// one never meet a new key.
constexpr char kOldKeyMark = '\x01';

std::u32string codePoints(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    if (auto c = records::detail::nextCodePoint(s, i))
      out += *c;
    else
      ++i;  // the JSON reader refuses invalid UTF-8 before this; drop it all the same
  }
  return out;
}

std::string utf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) records::detail::append(out, c);
  return out;
}

std::u32string trimmed(std::u32string s) {
  size_t from = 0, to = s.size();
  while (from < to && records::detail::space(s[from])) ++from;
  while (to > from && records::detail::space(s[to - 1])) --to;
  return s.substr(from, to - from);
}

struct Folding {
  const icu::Normalizer2* nfkcCasefold = nullptr;
  USpoofChecker* spoof = nullptr;
  Folding() {
    UErrorCode status = U_ZERO_ERROR;
    nfkcCasefold = icu::Normalizer2::getNFKCCasefoldInstance(status);
    if (U_SUCCESS(status)) spoof = uspoof_open(&status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU: ") + u_errorName(status));
  }
  ~Folding() { uspoof_close(spoof); }
};

/// ICU's normaliser and checker are read-only once made, so threads share them.
const Folding& folding() {
  static const Folding f;
  return f;
}

std::string fold(const std::string& visible) {
  const Folding& f = folding();
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString folded = f.nfkcCasefold->normalize(icu::UnicodeString::fromUTF8(visible), status);
  icu::UnicodeString skeleton;
  uspoof_getSkeletonUnicodeString(f.spoof, 0, folded, skeleton, &status);
  // The skeleton's prototypes are not all lower case ("0" becomes "O"): fold once more.
  const icu::UnicodeString key = f.nfkcCasefold->normalize(skeleton, status);
  if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU: ") + u_errorName(status));
  std::string out;
  key.toUTF8String(out);
  return out;
}

}  // namespace

std::string trimAccountName(const std::string& typed) { return utf8(trimmed(codePoints(typed))); }

bool accountNameIsClean(const std::string& name) {
  for (char32_t c : codePoints(name))
    if (records::detail::invisible(c)) return false;
  return true;
}

std::string accountNameKey(const std::string& typed) {
  std::u32string visible;
  for (char32_t c : codePoints(typed))
    if (!records::detail::invisible(c)) visible += c;
  visible = trimmed(visible);
  if (visible.empty()) return "";
  // Folding may leave spaces at an end (a fullwidth space becomes a plain one).
  return utf8(trimmed(codePoints(fold(utf8(visible)))));
}

std::string keptOldAccountKey(const std::string& typed) {
  std::string key(1, kOldKeyMark);
  for (char c : typed) key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return key;
}

std::optional<UserRow> findAccount(Storage& storage, const std::string& typed) {
  // Names with control characters were never signed up, under either rule.
  const bool control = std::any_of(typed.begin(), typed.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
  if (!control)
    if (auto kept = storage.findUser(keptOldAccountKey(typed))) return kept;
  const std::string key = accountNameKey(typed);
  return key.empty() ? std::nullopt : storage.findUser(key);
}

std::vector<AccountRekey> rekeyAccounts(const std::vector<std::pair<int64_t, std::string>>& accounts) {
  std::vector<AccountRekey> out;
  std::set<std::string> taken;
  for (const auto& [id, name] : accounts) {
    AccountRekey r{id, accountNameKey(name), false};
    if (r.key.empty() || !taken.insert(r.key).second) {
      std::cerr << "quiver-server: account " << id
                << " keeps its old name key: its name looks like an older account's" << std::endl;
      r.key = keptOldAccountKey(name);
      r.keptOld = true;
    }
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace qserver

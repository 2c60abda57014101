#pragma once
// What a high-score record may hold, applied alike by the game before it sends
// and by the server before it stores: the name as players see it, and a score
// that a run can actually earn.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "common/hiscore_schema.h"

namespace records {

/// Shown and stored for a player who left the name empty.
inline constexpr const char* kNamelessName = "名無し";
/// A run earns whole points; nothing near this is reachable (about three years alive).
inline constexpr double kMaxScore = 99999999;

namespace detail {

/// Decodes one UTF-8 code point at `i` (advancing it); nullopt for invalid bytes.
inline std::optional<char32_t> nextCodePoint(const std::string& s, size_t& i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > s.size()) return std::nullopt;
  char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  i += len;
  return cp;
}

/// Control characters and the ones that draw nothing (zero-width, direction
/// marks, BOM, soft hyphen, variation selectors, tags): a name made of them
/// looks empty or impersonates another.
inline bool invisible(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || c == 0x34F || c == 0x61C || c == 0x115F ||
         c == 0x1160 || c == 0x180E || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
         (c >= 0x205F && c <= 0x206F) || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF ||
         c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFFB) || (c >= 0xE0000 && c <= 0xE0FFF);
}

inline bool space(char32_t c) { return c == ' ' || c == 0x3000 || c == 0xA0 || (c >= 0x2000 && c <= 0x200A); }

inline void append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace detail

/// The name as the board keeps it: invisible characters dropped, spaces at
/// either end trimmed, at most kMaxNameChars characters, "名無し" when nothing
/// is left. Invalid UTF-8 bytes are dropped too.
inline std::string cleanName(const std::string& typed) {
  std::u32string kept;
  for (size_t i = 0; i < typed.size();) {
    auto c = detail::nextCodePoint(typed, i);
    if (!c) {
      ++i;
      continue;
    }
    if (!detail::invisible(*c)) kept += *c;
  }
  size_t from = 0, to = kept.size();
  while (from < to && detail::space(kept[from])) ++from;
  while (to > from && detail::space(kept[to - 1])) --to;
  kept = kept.substr(from, std::min(to - from, kMaxNameChars));
  while (!kept.empty() && detail::space(kept.back())) kept.pop_back();  // a cut may end on a space
  if (kept.empty()) return kNamelessName;
  std::string out;
  for (char32_t c : kept) detail::append(out, c);
  return out;
}

/// True for a name that cleanName() leaves as it is.
inline bool nameIsClean(const std::string& name) { return !name.empty() && cleanName(name) == name; }

/// A score a run can earn: whole, not negative, finite, not absurdly large.
inline bool scoreIsPlausible(double score) {
  return std::isfinite(score) && score >= 0 && score <= kMaxScore && std::floor(score) == score;
}

}  // namespace records

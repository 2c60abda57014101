/*
 * Converts scores between stored text and the text shown, and supplies the board descriptions that
 * steer this. BuildScore parses a text into a number or time score carrying the board's
 * CustomFormat; TextForDisplay then applies that format through formatNumber or formatTime.
 */
#include "game/online/ranking_info.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "common/number_text.h"
#include "engine/core/log.h"

namespace online {
namespace {

/// Days since 0001-01-01 to a civil date (proleptic Gregorian).
void civilFromDays(int64_t days, int& y, int& m, int& d) {
  // Shift to the 0000-03-01 era arithmetic (Howard Hinnant's algorithm).
  int64_t z = days + 306;  // 0001-01-01 is day 306 after 0000-03-01
  // An era is 400 years, 146097 days. Plain division is enough because days is not negative:
  // TimeScore clamps its ticks first.
  const int64_t era = z / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March, which puts the leap day last in the year. Day 0 gives z = 306, doy
  // 306, mp 10, and so 1 January of year 1.
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

std::string grouped(const std::string& digits) {
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // Counts from the right: "1234567" gets commas at i = 1 and 4, giving "1,234,567". Testing i
    // keeps "123456" from starting with a comma.
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

/// The numeric pattern: literals around one run of '#', '0', ',' and '.'.
std::string formatNumber(double v, const std::string& pattern) {
  // With "#,0.00点" and 1234.5, the body is "#,0.00", decimals is 2 and group is true, so the
  // result is "1,234.50点".
  const size_t from = pattern.find_first_of("#0");
  if (from == std::string::npos) return pattern;
  size_t to = from;
  while (to < pattern.size() && std::string("#0,.").find(pattern[to]) != std::string::npos) ++to;
  const std::string body = pattern.substr(from, to - from);
  const size_t dot = body.find('.');
  const int decimals = dot == std::string::npos ? 0 : static_cast<int>(body.size() - dot - 1);
  const bool group = body.substr(0, dot).find(',') != std::string::npos;
  char buf[400];
  // Formats the magnitude only, so that grouping sees nothing but digits; the sign is added at the
  // end.
  std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(v));
  std::string text = buf;
  std::string whole = text.substr(0, text.find('.'));
  std::string frac = decimals ? text.substr(text.find('.')) : "";
  if (group) whole = grouped(whole);
  // Tests the rounded text, so -0.001 at two decimals shows "0.00" and not "-0.00".
  const bool negative = v < 0 && text.find_first_not_of("0.,") != std::string::npos;
  return pattern.substr(0, from) + (negative ? "-" : "") + whole + frac + pattern.substr(to);
}

std::string formatTime(int64_t ticks, const std::string& pattern) {
  // A tick is 100 ns. 37,230,000,000 ticks are 3723 seconds, shown by the default pattern as
  // "0001/01/01 1:02:03".
  constexpr int64_t kPerSecond = 10'000'000, kPerDay = kPerSecond * 86400;
  int y, mo, d;
  civilFromDays(ticks / kPerDay, y, mo, d);
  const int64_t inDay = ticks % kPerDay;
  const int h = static_cast<int>(inDay / (kPerSecond * 3600));
  const int mi = static_cast<int>(inDay / (kPerSecond * 60) % 60);
  const int s = static_cast<int>(inDay / kPerSecond % 60);
  const int ms = static_cast<int>(inDay % kPerSecond / 10'000);
  const std::string p = pattern.empty() ? "yyyy/MM/dd H:mm:ss" : pattern;
  std::string out;
  const auto pad = [&out](int value, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    out += buf;
  };
  for (size_t i = 0; i < p.size();) {
    // Matches a token at i and steps past it. Longer tokens must be tried first: with H before HH,
    // nine o'clock would print "99" instead of "09". Case matters too, as MM is the month and mm
    // the minute.
    auto take = [&](const char* token) {
      const size_t n = std::char_traits<char>::length(token);
      if (p.compare(i, n, token) != 0) return false;
      i += n;
      return true;
    };
    if (take("yyyy"))
      pad(y, 4);
    else if (take("MM"))
      pad(mo, 2);
    else if (take("dd"))
      pad(d, 2);
    else if (take("HH"))
      pad(h, 2);
    else if (take("H"))
      out += std::to_string(h);
    else if (take("mm"))
      pad(mi, 2);
    else if (take("ss"))
      pad(s, 2);
    else if (take("fff"))
      pad(ms, 3);
    else
      out += p[i++];
  }
  return out;
}

}  // namespace

std::string plainNumberText(double v) { return qv::shortestText(v); }

// Separate from the double form because widening shows digits the float never meant: 0.1f becomes
// 0.10000000149011612.
std::string plainNumberText(float v) { return qv::shortestText(v); }

std::string NumberScore::TextForDisplay() const {
  return format_.empty() ? plainNumberText(value_) : formatNumber(value_, format_);
}

// Ignores the format, since BuildScore must be able to read the text back and would refuse
// "1,234.50点".
std::string NumberScore::TextForSave() const { return plainNumberText(value_); }

std::string TimeScore::TextForDisplay() const { return formatTime(ticks_ < 0 ? 0 : ticks_, format_); }

std::unique_ptr<IScore> RankingInfo::BuildScore(const std::string& scoreText) const {
  const char* first = scoreText.data();
  const char* last = first + scoreText.size();
  if (Type == ScoreType::Time) {
    int64_t ticks = 0;
    auto [end, ec] = std::from_chars(first, last, ticks);
    // The whole text must be one integer in range; "12abc" stops early and falls through to the
    // log line and null.
    if (ec == std::errc() && end == last && !scoreText.empty())
      return std::make_unique<TimeScore>(ticks, CustomFormat);
  } else if (Type == ScoreType::Number) {
    double v = 0;
    auto [end, ec] = qv::readNumber(first, last, v);
    // Infinity and NaN are refused as well, so a NumberScore built here holds a finite value.
    if (ec == std::errc() && end == last && !scoreText.empty() && std::isfinite(v))
      return std::make_unique<NumberScore>(v, CustomFormat);
  } else {
    return nullptr;
  }
  qv::Log::write("不正なデータが渡されました。[" + scoreText + "]");
  return nullptr;
}

// The key's pattern is "{0}_{1}_{2}": "board", the class, the field.
std::string RankingInfo::objectIdKey() const {
  return std::string("board") + "_" + ClassName + "_" + "objectId";
}

std::string RankingInfo::writeKeyKey() const {
  return std::string("board") + "_" + ClassName + "_" + "writeKey";
}

const RankingInfo& rankingBoard(int index) {
  // Built on the first call and kept until the program ends, so returned references stay valid.
  static const RankingInfo boards[] = {[] {
    RankingInfo b;
    b.Order = ScoreOrder::OrderByDescending;  // more points is better
    return b;
  }()};
  // An index out of range, such as -1 or 1, gives the first board.
  return boards[index >= 0 && index < rankingBoardCount() ? index : 0];
}

// Must match the number of entries in boards, as it is the bound for indexing them.
int rankingBoardCount() { return 1; }

}  // namespace online

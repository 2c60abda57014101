#include "common/number_text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qv {
namespace {

double parseBack(const char* s, double) { return std::strtod(s, nullptr); }
float parseBack(const char* s, float) { return std::strtof(s, nullptr); }

// The fewest significant digits that read back as `v`: printf rounds correctly,
// so the first precision that round-trips gives the nearest shortest digits.
template <class T>
std::string shortest(T v) {
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  const std::string sign = std::signbit(v) ? "-" : "";
  if (v == 0) return sign + "0";
  constexpr int kMaxDigits = sizeof(T) == 4 ? 9 : 17;
  char buf[400];  // room for the widest whole number %.0f writes
  for (int digits = 1;; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(std::fabs(v)));
    if (digits == kMaxDigits || parseBack(buf, T{}) == std::fabs(v)) break;
  }
  // buf: d[.ddd]e±XX
  const char* e = std::strchr(buf, 'e');
  std::string mantissa;
  for (const char* p = buf; p < e; ++p)
    if (*p != '.') mantissa += *p;
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
  const int exp = std::atoi(e + 1);
  const int n = static_cast<int>(mantissa.size());

  std::string sci = mantissa.substr(0, 1);
  if (n > 1) sci += "." + mantissa.substr(1);
  char expText[8];
  std::snprintf(expText, sizeof expText, "e%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
  sci += expText;

  std::string fixed;
  if (exp >= 0 && n <= exp + 1) {
    // A whole number in plain form is written exactly, as printf's %f does
    // (2111731072, not the shortest digits padded with zeros).
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(std::fabs(v)));
    fixed = buf;
  } else if (exp >= 0) {
    fixed = mantissa.substr(0, exp + 1) + "." + mantissa.substr(exp + 1);
  } else {
    fixed = "0." + std::string(-exp - 1, '0') + mantissa;
  }
  // The shorter form wins; a tie goes to the plain one.
  return sign + (fixed.size() <= sci.size() ? fixed : sci);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool startsWithWord(const char* p, const char* last, const char* word) {
  const size_t n = std::strlen(word);
  if (static_cast<size_t>(last - p) < n) return false;
  for (size_t i = 0; i < n; ++i)
    if ((p[i] | 0x20) != word[i]) return false;
  return true;
}

// The length of the longest prefix std::from_chars would read as a decimal
// number (sign, digits with one point, an exponent only when it has digits), or
// of "inf"/"infinity"/"nan"; 0 when there is none.
size_t numberLength(const char* first, const char* last) {
  const char* p = first;
  if (p < last && *p == '-') ++p;
  if (startsWithWord(p, last, "infinity")) return p + 8 - first;
  if (startsWithWord(p, last, "inf")) return p + 3 - first;
  if (startsWithWord(p, last, "nan")) return p + 3 - first;
  bool digits = false;
  while (p < last && isDigit(*p)) ++p, digits = true;
  if (p < last && *p == '.') {
    ++p;
    while (p < last && isDigit(*p)) ++p, digits = true;
  }
  if (!digits) return 0;
  if (p < last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q < last && (*q == '+' || *q == '-')) ++q;
    if (q < last && isDigit(*q)) {
      while (q < last && isDigit(*q)) ++q;
      p = q;
    }
  }
  return p - first;
}

template <class T>
NumberRead read(const char* first, const char* last, T& out) {
  const size_t n = numberLength(first, last);
  if (n == 0) return {first, std::errc::invalid_argument};
  std::string text(first, n);
  errno = 0;
  char* end = nullptr;
  const T v = sizeof(T) == 4 ? std::strtof(text.c_str(), &end) : std::strtod(text.c_str(), &end);
  if (end != text.c_str() + n) return {first, std::errc::invalid_argument};
  if (errno == ERANGE && std::isinf(v)) return {first + n, std::errc::result_out_of_range};
  out = v;
  return {first + n, std::errc()};
}

}  // namespace

std::string shortestText(double v) { return shortest(v); }
std::string shortestText(float v) { return shortest(v); }
NumberRead readNumber(const char* first, const char* last, double& out) { return read(first, last, out); }
NumberRead readNumber(const char* first, const char* last, float& out) { return read(first, last, out); }

}  // namespace qv

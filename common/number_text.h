#pragma once
// Floating-point numbers as text, the same on every target: the shortest text
// that reads back as exactly the same value (the form of std::to_chars without a
// format), and a reader that accepts exactly what std::from_chars accepts. Replay
// files and saves carry these texts, so a run recorded in a browser reads the
// same on the desktop; the browser's C++ library has no floating-point to_chars.
#include <string>
#include <system_error>

namespace qv {

/// Shortest round-trip text: "0.1", "1e+20", "-0", "inf", "nan".
std::string shortestText(double v);
std::string shortestText(float v);

struct NumberRead {
  const char* ptr;  // one past the last character read (`first` when nothing was)
  std::errc ec;     // invalid_argument: no number; result_out_of_range: too large
};

/// Reads a decimal number from the start of [first, last) as std::from_chars does:
/// no leading spaces or '+', "inf" and "nan" allowed. `out` changes only on success.
NumberRead readNumber(const char* first, const char* last, double& out);
NumberRead readNumber(const char* first, const char* last, float& out);

}  // namespace qv

#pragma once
// The debug log: plain lines, no levels. Lines go to a sink (stderr by default)
// and the most recent ones are kept so tests can read what the game said.
// Writing reuses the kept lines' storage, so a hook may log in steady play
// without touching the heap.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class Log {
 public:
  using Sink = std::function<void(const std::string&)>;

  static void write(std::string_view line);
  /// printf-style, formatted straight into the kept line's storage.
  static void writef(const char* format, ...) __attribute__((format(printf, 1, 2)));
  /// Replaces the sink; an empty sink silences output (lines are still kept).
  static void setSink(Sink sink);
  static void setEcho(bool echo);
  /// The kept lines, oldest first (a copy: for tests and reports).
  static std::vector<std::string> recent();
  static bool contains(std::string_view line);
  static size_t count(std::string_view line);
  static void clear();
};

}  // namespace qv

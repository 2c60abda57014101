#pragma once
// The debug log: plain lines, no levels. Lines go to a sink (stderr by default)
// and the most recent ones are kept so tests can read what the game said.
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace qv {

class Log {
 public:
  using Sink = std::function<void(const std::string&)>;

  static void write(const std::string& line);
  /// Replaces the sink; an empty sink silences output (lines are still kept).
  static void setSink(Sink sink);
  static void setEcho(bool echo);
  static const std::deque<std::string>& recent();
  static bool contains(const std::string& line);
  static size_t count(const std::string& line);
  static void clear();
};

}  // namespace qv

/*
 * Keeps one process-wide log state: write() stores a line first, then hands it to the sink, or to
 * stderr when no sink is set and echo is on.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace qv {
namespace {
constexpr size_t kKept = 4096;

struct LogState {
  Log::Sink sink;
  bool echo = true;
  std::deque<std::string> recent;
};

LogState& state() {
  static LogState s;
  return s;
}
}  // namespace

void Log::write(const std::string& line) {
  auto& s = state();
  s.recent.push_back(line);
  // A call adds one line, so dropping one holds the limit: the 4097th line pushes out the first.
  if (s.recent.size() > kKept) s.recent.pop_front();
  if (s.sink) {
    s.sink(line);
  } else if (s.echo) {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

void Log::setSink(Sink sink) { state().sink = std::move(sink); }
void Log::setEcho(bool echo) { state().echo = echo; }
const std::deque<std::string>& Log::recent() { return state().recent; }
bool Log::contains(const std::string& line) { return count(line) > 0; }
// Matches whole lines, and only among those still kept.
size_t Log::count(const std::string& line) {
  const auto& r = state().recent;
  return static_cast<size_t>(std::count(r.begin(), r.end(), line));
}
void Log::clear() { state().recent.clear(); }

}  // namespace qv

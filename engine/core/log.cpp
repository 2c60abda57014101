#include "engine/core/log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace qv {
namespace {
constexpr size_t kKept = 4096;

// The kept lines in a ring: a new line is written over the oldest, into the
// room that line already had.
struct LogState {
  Log::Sink sink;
  bool echo = true;
  std::vector<std::string> ring;
  size_t next = 0;  // where the next line goes
  size_t size = 0;  // lines kept

  std::string& claim() {
    if (ring.empty()) ring.resize(kKept);
    std::string& slot = ring[next];
    next = (next + 1) % kKept;
    size = std::min(size + 1, kKept);
    return slot;
  }
  const std::string& at(size_t i) const { return ring[(next + kKept - size + i) % kKept]; }
  void emit(const std::string& line) const {
    if (sink) {
      sink(line);
    } else if (echo) {
      std::fprintf(stderr, "%s\n", line.c_str());
    }
  }
};

LogState& state() {
  static LogState s;
  return s;
}
}  // namespace

void Log::write(std::string_view line) {
  auto& s = state();
  std::string& slot = s.claim();
  slot.assign(line);
  s.emit(slot);
}

void Log::writef(const char* format, ...) {
  auto& s = state();
  std::string& slot = s.claim();
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (n < 0) {
    slot.clear();
  } else {
    slot.resize(static_cast<size_t>(n));  // within the slot's room once it held a line this long
    std::vsnprintf(slot.data(), static_cast<size_t>(n) + 1, format, again);
  }
  va_end(again);
  s.emit(slot);
}

void Log::setSink(Sink sink) { state().sink = std::move(sink); }
void Log::setEcho(bool echo) { state().echo = echo; }

std::vector<std::string> Log::recent() {
  const auto& s = state();
  std::vector<std::string> out;
  out.reserve(s.size);
  for (size_t i = 0; i < s.size; ++i) out.push_back(s.at(i));
  return out;
}

bool Log::contains(std::string_view line) { return count(line) > 0; }

size_t Log::count(std::string_view line) {
  const auto& s = state();
  size_t n = 0;
  for (size_t i = 0; i < s.size; ++i) n += s.at(i) == line ? 1 : 0;
  return n;
}

void Log::clear() { state().size = 0; }

}  // namespace qv

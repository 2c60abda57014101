#pragma once
// A run ticket (32 hex digits from the board's server) and the random state a
// run started on it begins from. The server gives the ticket, so no player
// picks the run's random stream; the server derives the same state to check
// that the replay used it. Standard library only: the server includes it.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace replay {

inline constexpr size_t kTicketDigits = 32;

/// The random state for `ticket`, or none when it is not 32 lower-case hex digits.
inline std::optional<std::array<uint32_t, 4>> ticketRandomState(std::string_view ticket) {
  if (ticket.size() != kTicketDigits) return std::nullopt;
  uint64_t half[2] = {0, 0};
  for (size_t i = 0; i < kTicketDigits; ++i) {
    const char c = ticket[i];
    int d = 0;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else
      return std::nullopt;
    half[i / 16] = half[i / 16] << 4 | static_cast<uint64_t>(d);
  }
  // splitmix64 over both halves: every ticket bit reaches every state word.
  uint64_t s = half[0];
  auto next = [&s] {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  };
  const uint64_t a = next();
  s ^= half[1];
  const uint64_t b = next() ^ a;
  std::array<uint32_t, 4> st = {static_cast<uint32_t>(a), static_cast<uint32_t>(a >> 32),
                                static_cast<uint32_t>(b), static_cast<uint32_t>(b >> 32)};
  if ((st[0] | st[1] | st[2] | st[3]) == 0) st[0] = 1;  // the generator's one forbidden state
  return st;
}

}  // namespace replay

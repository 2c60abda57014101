/*
 * Spreads a 64-bit seed over four 32-bit state words, steps them once per draw and maps the draw
 * onto an int or float interval. Equal states give equal sequences, so an added or reordered draw
 * changes the results after it.
 */
#include "engine/core/random.h"

namespace qv {
namespace {
uint64_t splitmix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// k must stay within 1..31: a shift by 32 is undefined.
uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::setSeed(uint64_t seed) {
  uint64_t x = seed;
  uint64_t a = splitmix64(x), b = splitmix64(x);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
  // From all zeros nextU32() would return 0 forever, since its steps only xor, shift and rotate.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

void Random::setState(const State& st) {
  for (int i = 0; i < 4; ++i) s_[i] = st.s[i];
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) setSeed(0);
}

uint32_t Random::nextU32() {
  const uint32_t result = rotl(s_[1] * 5, 7) * 9;
  const uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 11);
  return result;
}

int Random::range(int a, int b) {
  // Returns without a draw, so the state does not advance.
  if (b <= a) return a;
  // Widened first because b - a can overflow int. For range(1, 7) the span is 6, and a draw of
  // 0x80000000 gives r = 3, so 4.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  // Multiply-shift keeps the draw unbiased enough for game spans (< 2^31).
  const uint64_t r = (static_cast<uint64_t>(nextU32()) * span) >> 32;
  return static_cast<int>(a + static_cast<int64_t>(r));
}

float Random::value() {
  // 24 random bits mapped onto [0, 1] with both ends reachable.
  return static_cast<float>(nextU32() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::range(float a, float b) { return a + (b - a) * value(); }

}  // namespace qv

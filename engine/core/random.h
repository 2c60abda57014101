#pragma once
// Seeded random numbers. Every random draw of the simulation goes through one
// Random so a run replays exactly from its seed; the algorithm (xoshiro128**
// seeded by splitmix64) and the range mapping are ours, so results do not
// depend on the standard library's distributions.
#include <cstdint>

namespace qv {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { setSeed(seed); }
  void setSeed(uint64_t seed);

  /// The generator's whole state: a replay that starts mid-session restores it.
  struct State {
    uint32_t s[4];
  };
  State state() const { return {{s_[0], s_[1], s_[2], s_[3]}}; }
  /// An all-zero state (which the generator never reaches) becomes the seed-0 state.
  void setState(const State& st);

  uint32_t nextU32();
  /// Integer in [a, b) — upper bound excluded; returns a when b <= a.
  int range(int a, int b);
  /// Real number in [a, b] — both bounds included.
  float range(float a, float b);
  /// Real number in [0, 1].
  float value();

 private:
  uint32_t s_[4];
};

}  // namespace qv

#pragma once
// The step a window frame is given for the time it measured. Steps are whole
// ticks of 1/2048 s: exact in a float, and so few distinct values that a
// recording of them stays small. What a frame cannot take (under one tick)
// carries into the next, so game time keeps up with the clock; a stall gives
// at most kMaxStepTicks and the rest is dropped, as a paused machine's time is.
#include <algorithm>
#include <cmath>

namespace qv {

inline constexpr double kStepTicksPerSecond = 2048;
inline constexpr int kMaxStepTicks = 204;  // just under 0.1 s

/// The next frame's step for `elapsed` seconds measured since the last one;
/// `owed` is the carry between calls (start it at 0).
inline float measuredStep(double& owed, double elapsed) {
  owed += std::max(0.0, elapsed);
  int ticks = static_cast<int>(std::floor(owed * kStepTicksPerSecond));
  if (ticks >= kMaxStepTicks) {
    ticks = kMaxStepTicks;
    owed = 0;
  } else {
    owed -= ticks / kStepTicksPerSecond;
  }
  return static_cast<float>(ticks / kStepTicksPerSecond);
}

}  // namespace qv

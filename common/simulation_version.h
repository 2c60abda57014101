#pragma once
// The simulation's version: what a replay is tied to instead of the build, so
// a release that plays every run the same way keeps the board watchable and
// checkable. It goes up exactly when the simulation's results change (the
// golden runs change); a test pins the golden outputs to it.
namespace replay {

inline constexpr int kSimulationVersion = 1;

}  // namespace replay

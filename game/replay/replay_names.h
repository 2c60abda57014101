#pragma once
// Names of the replay overlay, which scripts tap and tests find.
namespace scene {
inline constexpr char ReplayOverlay[] = "ReplayOverlay";  // loaded over a run played back
}  // namespace scene

namespace object {
inline constexpr char ReplayB[] = "ReplayB";          // the results panel's "watch this run" button
inline constexpr char ReplayBackB[] = "ReplayBackB";  // the overlay's way back to the title
}  // namespace object

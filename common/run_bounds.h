#pragma once
// How long a run the board takes, applied alike by the game (which keeps no
// best run it could not send, and says why) and by the server (which refuses
// such a replay before it plays a frame of it, so a check costs in proportion
// to the score it claims). The score rises a point for every second alive, so
// a run's time is bounded by its score; the slack covers the results panel and
// pauses, the frame rate the fastest displays.
#include <cstddef>
#include <cstdint>
#include <string>

namespace records {

inline constexpr double kRunSlackSeconds = 600;
inline constexpr double kMaxFramesPerSecond = 500;
/// The server's default cap on a sent replay (bytes of the file, before base64).
inline constexpr size_t kMaxSentReplayBytes = 512 * 1024;

/// The longest a run that reached `score` may have lasted, in seconds of frame steps.
inline double maxRunSeconds(double score) { return score + 1 + kRunSlackSeconds; }
inline uint64_t maxRunFrames(double score) {
  return static_cast<uint64_t>(maxRunSeconds(score) * kMaxFramesPerSecond);
}

/// Empty when the board takes a run of `seconds` and `frames` that reached
/// `score`, written in `bytes`; otherwise why not (for the player).
inline std::string runTooLong(double score, double seconds, uint64_t frames, size_t bytes,
                              size_t maxBytes = kMaxSentReplayBytes) {
  if (bytes > maxBytes) return "このランはリプレイが大きすぎるため送信できません。";
  if (seconds > maxRunSeconds(score) || frames > maxRunFrames(score))
    return "このランは一時停止などで長くなりすぎたため送信できません。";
  return "";
}

}  // namespace records

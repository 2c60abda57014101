#pragma once
// Runs recorded with the game's own headless runner, for the suites that send
// saves whose replays the server checks.
#include <nlohmann/json.hpp>
#include <string>

namespace qtest {

struct RecordedRun {
  std::string replay;  // the file's bytes
  int score = 0;       // the best finished run's score
};

/// A window frame's step (whole ticks of the window loop's clock).
constexpr float kWindowStep = 34 / 2048.0f;

/// A run ticket from the server at `port`.
std::string ticketFrom(int port);

/// Plays the run scene headless on a fresh ticket from the server at `port`,
/// with window-sized frame steps and the given input script, and gives the
/// kept best run (what the board sends). Every call makes a new recording:
/// a ticket serves one save.
RecordedRun recordRunOnTicket(int port, double seconds, const std::string& script = "", bool bot = false);

/// `bytes` (a replay) played on for `frames` frames in all, the last frames
/// idle at the end: a small file whose check costs many CPU seconds.
std::string costlyReplay(const std::string& bytes, uint64_t frames);

/// A record save body: name, score and the replay (base64).
nlohmann::json save(const std::string& name, double score, const std::string& replayBytes);

}  // namespace qtest

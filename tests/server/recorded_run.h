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

/// Plays the run scene headless for `seconds` with the given input script and
/// records it; each recording is made once per test process.
RecordedRun recordRun(double seconds, uint64_t seed, const std::string& script = "");

/// `bytes` (a replay) played on for `frames` frames in all, the last frames
/// idle at the end: a small file whose check costs many CPU seconds.
std::string costlyReplay(const std::string& bytes, uint64_t frames);

/// A record save body: name, score and the replay (base64).
nlohmann::json save(const std::string& name, double score, const std::string& replayBytes);

}  // namespace qtest

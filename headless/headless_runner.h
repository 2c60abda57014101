#pragma once
// Runs a scene with a fixed frame step and no window or audio device, feeding
// scripted input, and reports what happened as one JSON line.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/replay_file.h"
#include "headless/input_script.h"

namespace headless {

struct HeadlessOptions {
  std::string scene;    // empty: the game's first scene
  double seconds = 30;  // real seconds of run time to simulate
  uint64_t seed = 1;
  double dt = 1.0 / 60.0;  // frame step
  std::string inputPath;   // optional
  bool verbose = false;    // echo the game's log lines to stderr
  std::string dataDir;     // where the save store and other files go (empty: the user's data folder)
  std::string recordPath;  // non-empty: write the session as a replay file here
  std::string replayPath;  // non-empty: play this replay file (its frames, steps and inputs)
  /// Set (wins over replayPath): play this replay, already read and checked.
  const replay::Replay* replay = nullptr;
  bool bot = false;            // the autoplayer presses the buttons
  bool randomPresser = false;  // a blind presser presses them (the balance baseline)
  /// > 0: every this many seconds of run time, a line "sample <seconds> <live objects>
  /// <resident KiB>" goes to stderr (soak runs).
  double sampleEvery = 0;
  /// > 0: the session ends with the frame in which this many runs have ended.
  int runs = 0;
  /// Set: frame i lasts stepOf(i) seconds instead of dt, as a window's frames do.
  std::function<float(long frame)> stepOf;
  /// Set: the first run takes this run ticket, as if the title had fetched it.
  std::string ticket;
};

struct HeadlessResult {
  long frames = 0;
  double simSeconds = 0;
  double wallSeconds = 0;
  int score = 0;
  int playTime = 0;
  size_t objects = 0;
  size_t peakObjects = 0;
  long arrowsSpawned = 0;      // arrows put on the stage this run
  int nearMisses = 0;          // near misses paid this run
  std::vector<int> runScores;  // score of every run whose game over completed, in order
  int nearMissesTotal = 0;     // near misses over the whole session
  float x = 0, y = 0;
  bool hasCharacter = false;
  bool gameOver = false;   // the game-over sequence started
  int hearts = -1;         // hearts left; -1 outside a run scene
  double gameOverAt = -1;  // run seconds at the game over, or -1
  std::string scene;
  struct EventSpawn {
    std::string name;
    double at = 0;      // run seconds
    double until = -1;  // run seconds when it was over; -1 while it still runs
  };
  std::vector<EventSpawn> events;  // events spawned in the last run, in order
  struct Hit {
    std::string cause, event;  // the hazard (or how the run was left); the events running
    double at = 0;             // run seconds
    int lost = 0, hearts = 0;  // hearts it took, hearts left after it
    bool gameOver = false;
  };
  std::vector<Hit> hits;  // every damage contact and run ending of the last run, in order
  long itemsSpawned = 0;
  long itemsPicked = 0;
  long bonusSpawned = 0;
  long bonusPaid = 0;   // score from bonus objects
  int titleVisits = 0;  // times the title scene was entered (the first scene counts)
  int adsOpened = 0, adsClosed = 0, rewardsEarned = 0;  // advertisements over the session
  bool bot = false;                                     // the autoplayer played (reported only when it did)
  int skill = -1, ability = -1;                         // in force in the last run scene; -1: none (null)
  int shotsFired = 0, warps = 0;

  std::string toJson() const;
};

/// Checks ranges and runs; returns false with a one-line `error` on bad input.
bool runHeadless(const HeadlessOptions& opt, HeadlessResult& out, std::string& error);

/// Plays a replay file's bytes headless to its figures (the JSON line of a
/// headless run). False with a one-line error for a file that is not a replay of
/// this build. The player's data folder is neither read nor written.
bool replayToResult(std::string_view bytes, HeadlessResult& out, std::string& error);

}  // namespace headless

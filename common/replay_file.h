#pragma once
// The replay file: a recorded session (its starting state, every frame's time
// step and every input with the frame it landed in), and its reader and writer.
// Works on bytes only, with no engine, window or file system, so a fuzzer or a
// server can link it alone. The format is described in docs/replay-format.md.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/frame_step.h"
#include "engine/ui/input_record.h"

namespace replay {

/// The format version this build writes and the newest it reads.
inline constexpr int kFormatVersion = 2;
/// Frame steps of the window loop are whole numbers of ticks (1/2048 s, see
/// engine/core/frame_step.h), so a frame's step is written in one character.
inline constexpr float kStepTicksPerSecond = static_cast<float>(qv::kStepTicksPerSecond);
/// Largest replay file read (a day of window frames fits with room to spare).
inline constexpr size_t kMaxReplayBytes = 256u << 20;
/// Most frames a replay may hold (the headless runner's own bound).
inline constexpr uint64_t kMaxFrames = 100'000'000;

/// The game clock at the start of the recording, before its first frame.
struct StartClock {
  double time = 0, unscaledTime = 0, wallTime = 0;
  long frameCount = 0;
  float timeScale = 1;
  bool operator==(const StartClock&) const = default;
};

/// A named value of the starting state: loadout entries, run switches, saved records.
struct Entry {
  std::string key;
  std::string value;
  bool operator==(const Entry&) const = default;
};

/// A saved record the session started with; `type` is "int", "float" or "bools".
struct StoredValue {
  std::string key, type, value;
  bool operator==(const StoredValue&) const = default;
};

/// `count` frames in a row with the same time step.
struct StepRun {
  float dt = 0;
  uint64_t count = 0;
  bool operator==(const StepRun&) const = default;
};

/// An input and the frame (from 0) in whose input step it landed.
struct TimedInput {
  uint64_t frame = 0;
  qv::InputRecord input;
  bool operator==(const TimedInput&) const = default;
};

struct Replay {
  /// The simulation version that recorded it (0: a version 1 file, tied to its build).
  int sim = 0;
  std::string build;              // the game build that recorded it (a note from version 2 on)
  std::string ticket;             // the run ticket whose random state the run started from, or empty
  uint64_t seed = 1;              // the session's seed, as given
  std::array<uint32_t, 4> rng{};  // the random generator's state at the start
  StartClock clock;
  std::string scene;  // the scene the session starts in
  /// The scene is loaded in the first frame (a run recorded from its start in a
  /// session), not before it.
  bool loadInFirstFrame = false;
  int screenWidth = 1920, screenHeight = 1080;
  std::string date;                // calendar date the game saw (YYYY-MM-DD), or empty
  std::vector<Entry> loadout;      // equipped special move, ability, background, ...
  std::vector<Entry> switches;     // run switches (invulnerable, event, bot, ...)
  std::vector<StoredValue> store;  // saved records at the start
  std::vector<StepRun> steps;      // every frame's time step, in order
  std::vector<TimedInput> inputs;  // in arrival order (frames never decrease)

  uint64_t frameCount() const;
  double seconds() const;  // sum of the time steps
  /// The value of a loadout entry or switch, if present.
  const std::string* loadoutValue(const std::string& key) const;
  const std::string* switchValue(const std::string& key) const;
  /// Appends one frame's step (joining a run of equal steps).
  void addFrame(float dt);
  bool operator==(const Replay&) const = default;
};

/// A parsed replay, or a one-line reason the bytes are not one.
struct ParseResult {
  std::optional<Replay> replay;
  std::string error;
};

/// Reads a replay from its bytes. Damaged, truncated, foreign and newer-format
/// files are refused with a one-line error; nothing here exits or throws.
ParseResult parseReplay(std::string_view bytes);
/// The file's bytes for a replay (version kFormatVersion, checksummed).
std::string writeReplay(const Replay& r);

/// Empty when this build's simulation plays `r` as it was recorded; otherwise
/// the one-line refusal naming both versions (another simulation may play the
/// same inputs differently). A version 1 file is tied to the build that made it.
std::string versionMismatch(const Replay& r);

/// The ticks of a step that is a whole number of them (a window frame's), else -1.
int stepTicks(float dt);

/// CRC-32 (the zlib polynomial) of `bytes`.
uint32_t crc32(std::string_view bytes);

}  // namespace replay

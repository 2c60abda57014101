#pragma once
// Session recording and playback for every mode (window, headless, screenshot).
// A recorder notes the starting state, then every frame's step and every input
// the routers take; a player puts that state back, feeds the inputs through a
// router of its own in the frames they landed in, and hands out the steps.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/replay_file.h"
#include "engine/ui/input_record.h"
#include "engine/ui/pointer_router.h"

namespace qv {
class Engine;
}

namespace headless {

class SessionRecorder {
 public:
  /// Takes the starting state of `engine` (no frame run yet): seed, random
  /// state, clock, screen, date, loadout, switches, saved records. Call right
  /// before the first scene loads. Then adds the hook that notes each frame's
  /// step; add it before any other input hook, so inputs land in their frame.
  void begin(qv::Engine& engine, const std::string& scene, uint64_t seed, bool bot);
  /// Hands to every router the session feeds.
  std::function<void(const qv::InputRecord&)> listener();
  const replay::Replay& replay() const { return *replay_; }
  /// Writes the file (replaced whole: a new file is renamed over the old one).
  bool write(const std::string& path, std::string& error) const;

 private:
  std::shared_ptr<replay::Replay> replay_ = std::make_shared<replay::Replay>();
};

/// Installs the run tape (the title's kept runs) and returns the listener every
/// input of the session goes to: the tape and, when given, the recorder's file.
std::function<void(const qv::InputRecord&)> sessionListener(qv::Engine& engine, SessionRecorder* recorder);

/// Reads and checks a replay file: one-line errors for a missing, damaged,
/// truncated, foreign or newer file, and for one of another build.
bool loadReplayFile(const std::string& path, replay::Replay& out, std::string& error);

class SessionPlayer {
 public:
  explicit SessionPlayer(replay::Replay r) : replay_(std::move(r)) {}
  ~SessionPlayer();
  SessionPlayer(const SessionPlayer&) = delete;
  SessionPlayer& operator=(const SessionPlayer&) = delete;

  /// Puts the starting state in force: the data folder becomes a scratch folder
  /// holding the recorded records (the player's own are never read or written),
  /// then random state, clock, screen, date, loadout and switches. Call after
  /// the process state is reset and before the first scene loads.
  bool applyStart(qv::Engine& engine, std::string& error);
  /// Adds the input hook that plays the inputs; `listener`, if set, hears them
  /// again (a replay recorded anew).
  void attach(qv::Engine& engine, std::function<void(const qv::InputRecord&)> listener = {});
  /// The next frame's step; false once every frame has been handed out.
  bool nextStep(float& dt);
  uint64_t frames() const { return total_; }
  /// Frames up to the first whose end reaches `seconds` of recorded time (all, if none).
  uint64_t framesWithin(double seconds) const;
  const replay::Replay& replay() const { return replay_; }
  bool bot() const;

 private:
  struct Cursor {
    size_t run = 0;
    uint64_t inRun = 0;
    uint64_t frame = 0;  // frames handed out
    size_t input = 0;
  };
  replay::Replay replay_;
  uint64_t total_ = replay_.frameCount();
  std::shared_ptr<Cursor> cursor_ = std::make_shared<Cursor>();
  std::shared_ptr<qv::PointerRouter> router_ = std::make_shared<qv::PointerRouter>();
  std::string scratchDir_;
};

}  // namespace headless

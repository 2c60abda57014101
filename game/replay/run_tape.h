#pragma once
// Every run is recorded from the moment its scene is built to the end of its
// game-over sequence; the title keeps the last run and the best run as replay
// files in the data folder ("replays/last.qvr", "replays/best.qvr"). The
// results panel's replay button plays the run just played back in the run
// scene, with a "リプレイ" overlay and a way back to the title, while the
// player's own input reaches only that way back. At the watched run's end its
// results panel takes over: its タイトルへ leaves the playback, its リプレイ
// watches the same run again. Paused stretches of the watched run pass at once.
#include <string>

#include "common/replay_file.h"
#include "engine/ui/input_record.h"

namespace qv {
class Engine;
}

namespace replay {

class RunTape {
 public:
  /// Adds the tape's hooks to `engine`: before any other input hook.
  static void install(qv::Engine& engine);
  /// Hears an input a router took (routers of the player, scripts, the autoplayer).
  static void hear(const qv::InputRecord& in);
  /// The run scene is being built (first thing its builder does). A run that
  /// cannot be lost (--invulnerable) is not kept.
  static void runStarting();
  /// The run's game-over sequence completed with `score`: the run is kept as
  /// the last run, and as the best when it beats the best score on record.
  static void runOver(int score);

  /// The results panel's replay button: goes to the title (which books the run)
  /// and from there plays the last run back; at the end of a playback, the run
  /// just watched again. False when no run was recorded.
  static bool watchLast(const std::string& titleScene);
  /// The same for a run from elsewhere (a board record's), already read and of this build.
  static bool watchReplay(Replay r, const std::string& titleScene);
  /// A kept run is being played back (no booking, no advertising count).
  static bool watching();
  /// The overlay's way back: stops the playback and loads the title.
  static void stopWatching(const std::string& titleScene);
  /// The watched run's next frame stands in its pause: the window runs it at
  /// once, so neither the pause panel nor its count-in is ever drawn.
  static bool pausedWhileWatching();

  /// Where the kept runs live.
  static std::string lastPath();
  static std::string bestPath();
  /// "SCORE REASON" of a better run that was not kept because the board could not take it.
  static std::string bestNotePath();
  /// Forgets everything (a new process state).
  static void reset();

 private:
  /// Ends a playback without loading a scene: the player's loadout is back.
  static void endWatch();
};

}  // namespace replay

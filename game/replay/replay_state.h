#pragma once
// The game's share of a replay's starting state: the loadout carried into the
// run, the run switches, and the saved records the session reads. Taken when a
// recording starts and put back in force before a replay's first frame.
#include <string>

#include "common/replay_file.h"

namespace qv {
class SaveStore;
}

namespace replay {

/// The switch that marks a session played by the autoplayer ("bot 1").
inline constexpr char kBotSwitch[] = "bot";
/// The switch that notes a kept run's final score.
inline constexpr char kScoreSwitch[] = "score";

/// Fills loadout, switches and saved records from the game's state now.
void captureGameState(Replay& r, const qv::SaveStore& store);
/// The same for a run started in the run scene: of the saved records only those
/// the run reads (a kept run shown to others carries no money or purchases).
void captureRunState(Replay& r, const qv::SaveStore& store);

/// Puts them in force: statics, run switches, and the records into `store`
/// (a scratch store: a replay never touches the player's own). False with a
/// one-line error for an entry this build does not know.
bool applyGameState(const Replay& r, qv::SaveStore& store, std::string& error);
/// Only the loadout statics and the run switches.
bool applyLoadoutAndSwitches(const Replay& r, std::string& error);

}  // namespace replay

#pragma once
// The autoplayer: presses the four on-screen buttons as a player's finger does
// (a touch at the button's centre, through a pointer router's hit test), one
// decision per frame, from what is on screen: the character's and the hazards'
// positions and observed motion, and the stage. It reads no random state, no
// event's plan and no future; it looks ahead only by extending plain motion.
#include <functional>

#include "engine/ui/input_record.h"

namespace qv {
class Engine;
}

namespace bot {

/// Stops the autoplayer for good and takes the game to the title: a player's
/// touch or key took over from the demo.
using HandBack = std::function<void()>;

/// Adds the autoplayer's input hook to `engine`; `listener`, if set, hears
/// every touch it makes (session recording). It plays run after run, through
/// the title, the results and any advertisement, until handed back.
HandBack attachAutoPlayer(qv::Engine& engine, std::function<void(const qv::InputRecord&)> listener = {});

/// A presser with no eyes: every `hold` seconds it picks a button state at
/// random from its own generator (not the game's) — the baseline the balance
/// runs compare the autoplayer with.
void attachRandomPresser(qv::Engine& engine, unsigned seed,
                         std::function<void(const qv::InputRecord&)> listener = {});

}  // namespace bot

// The overlay of a run played back: a "リプレイ" label and the way back to the
// title, in the top band between the hearts, the score plate and the pause
// button, where the run itself takes no touches.
#include "game/scenes/replay_overlay.h"

#include "game/replay/replay_names.h"
#include "game/replay/run_tape.h"
#include "game/run/run_names.h"
#include "game/scenes/ui_build.h"

namespace scenes {

void buildReplayOverlay(qv::Scene& scene) {
  qv::GameObject& c = ui::canvas(scene, "ReplayCanvas", 50);
  ui::label(c, "ReplayLabel", "リプレイ", ui::kTopLeft, {330, -50}, 64, {400, 110}).color = ui::kInk;
  ui::button(c, object::ReplayBackB, "btn_wide", "タイトルへ", ui::kTopLeft, {1170, -50}, {360, 110}, [] {
    replay::RunTape::stopWatching(scene::StartScene);
  }).keys = ui::kCloseKeys;
}

}  // namespace scenes

/*
 * Binds each scene name to the function that fills that scene, and names the title as the one to
 * open first.
 */
#include "game/scenes/scene_registry.h"

#include "game/replay/replay_names.h"
#include "game/run/run_names.h"
#include "game/scenes/account_scenes.h"
#include "game/scenes/practice_scene.h"
#include "game/scenes/ranking_scene.h"
#include "game/scenes/replay_overlay.h"
#include "game/scenes/sample_scene.h"
#include "game/scenes/side_scene.h"
#include "game/scenes/start_scene.h"
#include "game/skills/skill_names.h"

namespace scenes {

void registerAll(qv::Engine& engine) {
  engine.registerScene(scene::StartScene, buildStartScene);
  // buildSampleScene has a second overload taking an event list, so its bare name could be
  // ambiguous here; the lambda settles on the one-argument form.
  engine.registerScene(scene::SampleScene, [](qv::Scene& s) { buildSampleScene(s); });
  engine.registerScene(scene::SideScene, buildSideScene);
  engine.registerScene(scene::Practice, buildPracticeScene);
  engine.registerScene(scene::Loginsignin, buildLoginsigninScene);
  engine.registerScene(scene::LogOut, buildLogOutScene);
  engine.registerScene(scene::Ranking, buildRankingScene);
  engine.registerScene(scene::ReplayOverlay, buildReplayOverlay);
}

// Every run starts from the title: records, money and the shop live there.
const char* firstScene() { return scene::StartScene; }

}  // namespace scenes

#include "game/scenes/scene_registry.h"

#include "game/scenes/account_scenes.h"
#include "game/scenes/scene_names.h"
#include "game/scenes/ranking_scene.h"
#include "game/scenes/sample_scene.h"
#include "game/scenes/start_scene.h"

namespace scenes {

void registerAll(qv::Engine& engine) {
  engine.registerScene("StartScene", buildStartScene);
  engine.registerScene("SampleScene", buildSampleScene);
  engine.registerScene("Loginsignin", buildLoginsigninScene);
  engine.registerScene("LogOut", buildLogOutScene);
  engine.registerScene(names::kRankingScene, buildRankingScene);
}

// Every run starts from the title: records, money and the shop live there.
const char* firstScene() { return "StartScene"; }

}  // namespace scenes

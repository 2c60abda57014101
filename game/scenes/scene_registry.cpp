#include "game/scenes/scene_registry.h"

#include "game/scenes/sample_scene.h"

namespace scenes {

void registerAll(qv::Engine& engine) { engine.registerScene("SampleScene", buildSampleScene); }

// The title scene takes over once it exists; until then a run opens directly.
const char* firstScene() { return "SampleScene"; }

}  // namespace scenes

#pragma once
#include "engine/core/engine.h"

namespace scenes {
/// Registers every scene of the game by name.
void registerAll(qv::Engine& engine);
/// The scene the game opens with.
const char* firstScene();
}  // namespace scenes

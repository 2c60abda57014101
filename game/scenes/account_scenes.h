#pragma once
// The two account scenes: "Loginsignin" (log in or sign up) and "LogOut"
// (who is logged in, log out). Both return to the title with もどる.
#include "engine/core/scene.h"

namespace scenes {

void buildLoginsigninScene(qv::Scene& scene);
void buildLogOutScene(qv::Scene& scene);

}  // namespace scenes

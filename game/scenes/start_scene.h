#pragma once
// The title scene "StartScene": menu, mascot, money, records booking, shop,
// how-to-play pages, credits, links and the reward dialog.
#include "engine/core/scene.h"

namespace scenes {
void buildStartScene(qv::Scene& scene);
}

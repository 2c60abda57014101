#pragma once
// "Ranking", loaded over the title: the records panel and the online board.
#include "engine/core/scene.h"

namespace scenes {
void buildRankingScene(qv::Scene& scene);
}

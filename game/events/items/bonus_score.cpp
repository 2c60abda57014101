/*
 * Feeds one random integer from 0 to 999 into the score table.
 */
#include "game/events/items/bonus_score.h"

#include "engine/core/engine.h"

namespace bonus_draw {
Draw draw() { return drawFor(qv::engine().random().range(0, 1000)); }
}  // namespace bonus_draw

#pragma once
// Rules every arrow kind shares: the slow-down read at launch, the pick of an
// aim point, and the end on a hit that must never be paid as a near miss.
#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/physics/collider_2d.h"
#include "game/run/kaihi_check.h"
#include "game/run/run_names.h"
#include "game/run/scene_channel.h"

namespace arrows {

/// Reads the slow-arrows flag once, as the arrow starts: a slowed arrow flies
/// with its SD value (same unit as `speed`) for the rest of its flight.
inline void slowAtLaunch(float& speed, float SD) {
  if (EventFlags::ArrowSD) speed = SD;
}

/// An aim point on the line y for an arrow from the top: x drawn from
/// RandomMin to RandomMax - 1.
inline glm::vec3 aimFromTop(int RandomMin, int RandomMax, int y) {
  return {static_cast<float>(qv::engine().random().range(RandomMin, RandomMax)), static_cast<float>(y), 0};
}

/// An aim point on the line x for an arrow from a side: y drawn from
/// RandomMin to RandomMax - 1.
inline glm::vec3 aimFromSide(int x, int RandomMin, int RandomMax) {
  return {static_cast<float>(x), static_cast<float>(qv::engine().random().range(RandomMin, RandomMax)), 0};
}

/// The other collider is the character's damage-receiving body.
inline bool hitsCharacter(const qv::Collider2D& other) {
  return other.gameObject().compareTag(tag::Character);
}

/// Ends an arrow that hit the character or ended by its own rule: the sensor is
/// closed first, so the end is never paid as a dodge.
inline void endClosed(qv::GameObject& arrow, const qv::Ref<KaihiCheck>& sensor) {
  if (KaihiCheck* k = sensor.get()) k->isDestroy = true;
  qv::engine().destroy(&arrow);
}

}  // namespace arrows

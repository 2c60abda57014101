#pragma once
// Counts arrows put on the stage in the current run (the headless report shows it).
// Every launcher, volley, force field and special-arrow clock spawns through here.
#include <glm/glm.hpp>

#include "engine/core/engine.h"

struct ArrowStats {
  static inline long spawned = 0;

  /// Spawns a copy of the template where it places itself, and counts it.
  static qv::GameObject& spawn(const qv::Template& t) {
    ++spawned;
    return qv::engine().spawn(t, t.position, t.rotation);
  }
  static qv::GameObject& spawn(const qv::Template& t, glm::vec3 pos, float rotation = 0) {
    ++spawned;
    return qv::engine().spawn(t, pos, rotation);
  }
};

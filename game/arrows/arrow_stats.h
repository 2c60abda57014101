#pragma once
// Puts arrows on the stage and counts them in the run's record (the headless report shows it).
// Every launcher, volley, force field and special-arrow clock spawns through here.
#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "game/run/run_record.h"

struct ArrowStats {
  /// Spawns a copy of the template where it places itself, and counts it.
  static qv::GameObject& spawn(const qv::Template& t) {
    ++RunRecord::current().arrowsSpawned;
    return qv::engine().spawn(t, t.position, t.rotation);
  }
  static qv::GameObject& spawn(const qv::Template& t, glm::vec3 pos, float rotation = 0) {
    ++RunRecord::current().arrowsSpawned;
    return qv::engine().spawn(t, pos, rotation);
  }
};

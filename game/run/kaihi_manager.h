#pragma once
// Pays the near-miss bonus and pops the word effect where the arrow left the zone.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/present/feedback_set.h"

class KaihiManager : public qv::Behaviour {
 public:
  qv::Ref<qv::GameObject> charactor;  // followed every frame
  qv::Template kamikaihiPrefab;       // the word effect
  qv::Ref<qv::FeedbackSet> feel;
  int thisScore = 0;  // bonus per near miss (scene value)

  void update() override;
  /// Pays one near miss at pos.
  void Kamikaihi(glm::vec2 pos);
};

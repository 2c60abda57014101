#pragma once
// On an arrow's burst effect: removes the arrow once the burst has played out.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace qv {
class ParticleSystem;
}

class ParticleManager : public qv::Behaviour {
 public:
  qv::Ref<qv::GameObject> Arrow;

  void update() override;

 private:
  bool done_ = false;
  qv::Ref<qv::ParticleSystem> system_;  // found once: components are only ever added after it
};

#pragma once
// A typhoon sweeps to and fro across the stage for 22 s; a character inside it
// is lifted.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/ref.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/present/audio_source.h"
#include "engine/tween/sequence.h"
#include "game/events/event_root.h"

class Taihooon : public EventRoot {
 public:
  float Power = 0;                        // upward force on the character inside
  qv::Ref<qv::GameObject> stage;          // the object tagged "Stage"
  qv::Ref<qv::Rigidbody2D> Character;     // body of PlayerInformation.NowPlayer
  qv::Sequence sequence;                  // the sweep
  bool isChara = false;                   // the character is inside
  qv::Ref<qv::AudioSource> audioSource;   // the character enters or leaves
  qv::Ref<qv::AudioSource> audioSource2;  // the typhoon's own roar
  bool c = false;                         // the roar was stopped at game over

  static constexpr float kSeconds = 22;
  /// The sweep's turning points (the stage's local frame: the typhoon has no parent).
  static std::vector<glm::vec3> sweep();

  void start() override;
  void update() override;
  void fixedUpdate() override;
  void onTriggerEnter(qv::Collider2D& other) override;
  void onTriggerExit(qv::Collider2D& other) override;
};

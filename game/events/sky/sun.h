#pragma once
// The needle sun: sinks into view with one of four faces, sprays needles at the
// floor on the face's clock while its ring of needles spins, and leaves again.
#include <array>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/present/audio_source.h"
#include "engine/present/sprite_renderer.h"
#include "engine/routine/routine.h"
#include "engine/tween/tween.h"
#include "game/events/event_root.h"

class Sun : public EventRoot {
 public:
  enum class SunType { angry = 0, sleep = 1, normal = 2, niconico = 3 };

  std::array<glm::vec2, 3> positioms{};  // the three start positions
  float distance = 0;                    // y it sinks to
  float distance2 = 0;                   // y it leaves to
  float speed = 0;                       // seconds of sinking and of leaving
  float time = 0;                        // seconds from creation to departure
  std::array<std::string, 4> SunFace{};  // in SunType order
  qv::Ref<qv::SpriteRenderer> face;      // where the drawn face shows
  int sunface = 0;
  float span = 0;         // needle period, from the face
  float rotateSpeed = 0;  // degrees per physics step, from the face
  float delta = 0;
  qv::Ref<qv::GameObject> SunNeedles;  // the spinning ring
  qv::Template needle;
  qv::Ref<qv::AudioSource> audi;         // at each needle
  qv::Ref<qv::AudioSource> audioSource;  // at arrival and departure
  int pos = 0;

  /// The needle period and spin of a face.
  struct Rates {
    float span, rotateSpeed;
  };
  static Rates ratesOf(SunType t);

  void start() override;
  void update() override;
  void fixedUpdate() override;

 private:
  qv::Routine SunMove();
  qv::Tween tremble_;
};

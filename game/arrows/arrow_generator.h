#pragma once
// One arrow launcher: fires an arrow of a random kind after each random pause,
// fires volleys for events, or (as a force field) emits bursts of blue arrows.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/present/audio_source.h"
#include "engine/present/particle_system.h"
#include "engine/routine/routine.h"

class ArrowGenerator : public qv::Behaviour {
 public:
  enum class GeneratorType { Top = 0, Right = 1, Left = 2, ForceField = 3 };
  enum class ArrowType { Black = 0, Blue = 1, Green = 2, Red = 3, Yellow = 4 };

  float span = 0.2f;               // seconds to the next arrow; redrawn after each one
  float delta = 0;                 // seconds counted toward span
  float time = 0;                  // seconds counted toward the next force-field roll
  int RangeMin = 0, RangeMax = 1;  // free coordinate of top and volley arrows, upper excluded
  float pxy = 0;                   // the launcher's fixed coordinate: y for top, x for a side
  float arrowStartPosX = 0, arrowStartPosY = 0;
  std::vector<qv::Template> Arrows;  // indexed by ArrowType
  qv::Ref<qv::GameObject> ForcrFieldobj;
  qv::Ref<qv::AudioSource> biribiri;
  qv::Ref<qv::ParticleSystem> particleSytem;
  qv::Template ForceBlueArrow;
  int number = 0;
  qv::Ref<qv::GameObject> go, goMany;
  float arrowStartPosXMany = 0, arrowStartPosYMany = 0;
  float spanMin = 0, spanMax = 0;  // range of span in seconds: set by LevelManager
  int random = 1;                  // a force-field attack happens one roll in `random`
  bool isEventGene = false;        // volley-only: never fires on its own
  float delta2 = 30;               // seconds between force-field rolls
  bool isYellowEvent = false;
  int a = 0, ra = 0;
  GeneratorType generatorType = GeneratorType::Top;

  void update() override;
  /// Fires a volley of a arrows of template index c at once.
  void ArrowMany(int a, int c);
  qv::Routine ForceFieldAtack();

  /// The kind for a draw of 0 to 8: black, blue and red and yellow 2 in 9, green 1 in 9.
  static int kindFor(int r);
  /// Checks the tables this launcher needs; logs a line naming each bad one and
  /// returns false. `name` names the launcher in the log.
  bool validate(const std::string& name) const;
  /// Arrows emitted by the running force-field attack.
  int fieldArrows() const { return fieldArrows_; }

 private:
  void fire();
  void place(qv::GameObject& copy, float v);
  int fieldArrows_ = 0;
};

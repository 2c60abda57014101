#pragma once
// The beam hands, one class in three roles chosen by the template's flags:
//   - isManager: the event. Three or four hands slide in 0.4 s apart from one
//     of three placement sets, never two on one place; 12 s later it ends.
//   - isHand: one hand. Slides in, charges (shake and sound), fires its beam for
//     0.6 s, slides back out and goes, 7.4 s after it was spawned.
//   - the barrage object of the push button (isOsuna): eight hands from the
//     fourth set in list order, 0.4 s apart, through BeamOsuna().
// An object with isParticle set switches the hit box off when its particle
// effect stops.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/physics/collider_2d.h"
#include "engine/present/audio_source.h"
#include "engine/present/feedback_set.h"
#include "engine/present/particle_system.h"
#include "engine/present/sprite_renderer.h"
#include "engine/routine/routine.h"
#include "game/events/event_root.h"

class HandBeam : public EventRoot {
 public:
  std::vector<std::string> handColors;  // pictures a hand's look is drawn from
  qv::Ref<qv::FeedbackSet> feel;        // (hand) played as the beam fires
  bool isManager = false;
  bool isParticle = false;
  bool isHand = false;
  qv::Template handPrefab;  // a HandBeam with isHand set
  // Placement sets: spawn point, turn in degrees, slide target; parallel lists.
  std::vector<glm::vec2> HandPositions, HandMovePos;
  std::vector<int> handDirections;
  std::vector<glm::vec2> HandPositions2, HandMovePos2;
  std::vector<int> handDirections2;
  std::vector<glm::vec2> HandPositions3, HandMovePos3;
  std::vector<int> handDirections3;
  std::vector<glm::vec2> HandPositions4, HandMovePos4;  // the barrage's, in list order
  std::vector<int> handDirections4;
  int handNum = 4;
  int listPos = 0;
  glm::vec2 myHandMove{0.0f};            // (hand) where to slide to
  glm::vec2 ReturnPos{0.0f};             // (hand) where to slide back to: its spawn point
  qv::Ref<qv::Collider2D> hitBox;        // (hand) the beam's hit box
  qv::Ref<qv::GameObject> beamLook;      // (hand) the drawn beam, shown while it fires
  qv::Ref<qv::GameObject> aimLine;       // (hand) the faint line along the beam while it charges
  qv::Ref<qv::SpriteRenderer> look;      // (hand) the hand's picture
  qv::Ref<qv::ParticleSystem> particle;  // (particle role) the beam's effect
  qv::Ref<qv::GameObject> go;            // the last spawned hand
  int k = 0;                             // index of the last drawn picture
  qv::Ref<qv::AudioSource> charge;       // (hand) the charging sound
  int num = 0;                           // the drawn placement set, 0 to 2
  bool isOsuna = false;                  // the barrage object: its own start does nothing
  bool isOsuna2 = false;                 // a hand spawned by the barrage

  void start() override;
  void update() override;
  /// The barrage: eight hands from the fourth set. Started by the push button on
  /// its own behaviour; the barrage object goes when it is done (3.2 s).
  qv::Routine BeamOsuna();

  /// Hands a manager spawns for placement set `num`: three for set 2, else four.
  static int handsFor(int num) { return num == 1 ? 3 : 4; }

 private:
  qv::Routine Begin();
  qv::Routine managerLoop();
  qv::Routine handSequence();
  qv::GameObject& spawnHand(glm::vec2 at, int direction, glm::vec2 moveTo);
  void setBeam(bool on);
  bool particleWasPlaying_ = false;
};

#pragma once
// The doors: two sliding doors slide in to new places and ten figures come in
// from the bottom corners, alternately left and right, along fixed paths.
// After `standTime` the doors slide back where they came from and the event
// ends, so the run goes on.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/routine/routine.h"
#include "game/events/event_root.h"

namespace qv {
class AudioSource;
}

class DoorManager : public EventRoot {
 public:
  static constexpr int kFigures = 10;
  static constexpr float kSlide = 1.2f;      // seconds the doors take to slide
  static constexpr float kPathTime = 4;      // seconds a figure takes along its path
  static constexpr float kFigureGap = 0.5f;  // seconds between two figures (and before the first)

  qv::Ref<qv::GameObject> husumaL, husumaR;  // the left and the right sliding door
  std::vector<glm::vec3> move1, move2;       // waypoints of the figures from the left and the right
  std::vector<glm::vec3> move3, move4;       // documented field; nothing reads it
  qv::Template GoGoGoprefab;                 // a figure
  int r = 0;                                 // documented field; nothing reads it
  std::vector<glm::vec3> aim;                // the path of the figure being spawned
  qv::Ref<qv::AudioSource> audioSource;      // the slide, played again as the doors go back
  float standTime = 0;  // seconds from the start until the doors go back (template value)

  void start() override;

 private:
  qv::Routine gogogo();
  qv::Routine goBack();
  float homeL_ = 0, homeR_ = 0;  // where the doors stood before they slid
};

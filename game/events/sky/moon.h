#pragma once
// The night: the moon comes down, the screen goes black except for a window
// around the character, and a shooting star falls every second for 16 s.
#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/routine/routine.h"
#include "game/events/event_root.h"

class Moon : public EventRoot {
 public:
  float goY = 0;    // y the moon comes down to
  float BackY = 0;  // y it leaves to
  qv::Ref<qv::GameObject> PlayerInfo;
  qv::Ref<qv::GameObject> BlackField;
  qv::Template StarPrefab;  // a shooting star with a body, spawned at its template's place
  glm::vec3 rot{0, 0, 270};
  float time = 0;  // star clock
  bool isEnd = false;
  qv::Ref<qv::GameObject> go;  // the last star

  void start() override;
  void update() override;

 private:
  qv::Routine BackM();
  qv::Ref<qv::GameObject> charaMask_;
};

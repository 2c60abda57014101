#pragma once
// The rare-event timer: drops the first rare event in 15 to 119 s into the run
// and then every 80 to 219 s, whatever the director is doing.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"

class RareEventManager : public qv::Behaviour {
 public:
  float delta = 0;                       // rare clock
  int time = 20;                         // current threshold in seconds
  int RangeMin = 15, RangeMax = 120;     // bounds of the last threshold draw
  std::vector<qv::Template> RareEvents;  // the first entry is the one spawned
  qv::Ref<qv::GameObject> go;            // the last spawned rare event
  int debugFirst = -1;                   // debug: the first drop comes after this many seconds (-1: drawn)

  void start() override;
  void update() override;
};

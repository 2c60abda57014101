#pragma once
// The event spawner: when the announcer has finished, spawns the picked event's
// template. The templates and their titles are set in the run scene.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"

class Event;

class EventGenerator : public qv::Behaviour {
 public:
  bool isEvent = false;              // the announcement has finished
  std::vector<qv::Template> EvePre;  // event templates; the index is the event number
  std::vector<std::string> EveText;  // announcement of each event, same order
  qv::Ref<Event> eve;
  bool isDebug = false;  // always choose debugNum
  int debugNum = 0;
  bool isAllDebug = false;  // walk through every event in index order
  int AllDebugFrom = 0;

  void update() override;
};

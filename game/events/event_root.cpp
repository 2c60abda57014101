/*
 * Spawns event objects and closes them down, raising the flag the director waits on. EndEvent()
 * raises it through raiseEndFlag(), and each has its own latch, so an event that raised the flag
 * early can still be removed later without raising it twice.
 */
#include "game/events/event_root.h"

#include "engine/core/engine.h"
#include "engine/core/require.h"
#include "game/run/player_information.h"
#include "game/run/world_manager.h"

void EventRoot::EndEvent() {
  if (ended_) return;
  ended_ = true;
  raiseEndFlag();
  qv::engine().destroy(&gameObject());
}

void EventRoot::raiseEndFlag() {
  if (flagRaised_) return;
  flagRaised_ = true;
  // The latch above is already set here, so clearing isdubble or isRare after the first call
  // raises nothing.
  if (!isdubble && !isRare) WorldManager::reEvent = true;
}

bool EventRoot::require(bool present, std::string_view what) {
  if (qv::require(present, gameObject(), what)) return true;
  EndEvent();
  return false;
}

EventRoot::Shared EventRoot::lookUp() {
  qv::Engine& e = qv::engine();
  Shared s;
  s.info = PlayerInformation::find();
  s.stage = e.findWithTag("Stage");
  s.camera = e.findWithTag("MainCamera");
  s.player = e.findWithTag("Player");
  return s;
}

namespace events {

qv::GameObject& spawnEvent(const qv::Template& t) { return qv::engine().spawn(t, t.position, t.rotation); }

qv::GameObject* spawnMember(const qv::Template& t, bool flagged) {
  if (!t) return nullptr;
  qv::GameObject& go = spawnEvent(t);
  // start() has not run yet: the member reads the flag in its creation step.
  if (flagged)
    for (EventRoot* r : go.getComponents<EventRoot>()) r->isdubble = true;
  return &go;
}

}  // namespace events

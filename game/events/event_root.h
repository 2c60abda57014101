#pragma once
// The rules every event object follows, in one place, so an event family writes
// only its hazard:
//   - it is spawned as a copy of its template at the template's own place, with
//     no parent and nothing passed in (spawnEvent);
//   - a compound event flags all members but one as `isdubble` right after the
//     copy is made, before its creation step (spawnMember), and a member reads
//     the flag no earlier than its start();
//   - when its work is done it calls EndEvent(): the end flag is raised once
//     (never by a flagged member or a rare event) and the root object goes;
//   - it looks the shared run objects up in its creation step (lookUp); one it
//     cannot run without goes through require(), which ends the event when the
//     lookup failed, so the director is never left waiting for the end flag.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"

class PlayerInformation;

class EventRoot : public qv::Behaviour {
 public:
  /// One member of a compound event that must not end the sequence.
  bool isdubble = false;
  /// Spawned by the rare-event timer: outside the sequence, never raises the end flag.
  bool isRare = false;

  /// Raises `WorldManager::reEvent` (unless flagged or rare) and destroys the root.
  /// A second call does nothing.
  void EndEvent();
  /// Raises the end flag alone, once (unless flagged or rare), for an event whose
  /// root goes a little later; its EndEvent() then only removes the root.
  void raiseEndFlag();
  /// EndEvent has run.
  bool ended() const { return ended_; }

 protected:
  /// The shared objects of the run scene, found by tag; any may be empty.
  struct Shared {
    PlayerInformation* info = nullptr;
    qv::GameObject* stage = nullptr;
    qv::GameObject* camera = nullptr;
    qv::GameObject* player = nullptr;
  };
  /// Call from start(): the objects every event may rely on.
  static Shared lookUp();
  /// Returns `present`; when it is false, logs that this event went without `what`
  /// and ends it (end flag included). The caller returns at once.
  bool require(bool present, std::string_view what);

 private:
  bool ended_ = false;
  bool flagRaised_ = false;
};

namespace events {

/// Spawns a copy of an event template at its own position and rotation, without parent.
qv::GameObject& spawnEvent(const qv::Template& t);
/// Spawns one member of a compound event; `flagged` sets its `isdubble` before
/// its creation step runs. Returns null when the template is empty.
qv::GameObject* spawnMember(const qv::Template& t, bool flagged);

}  // namespace events

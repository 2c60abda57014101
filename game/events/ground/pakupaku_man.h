#pragma once
// The chase: the launchers and side walls go, an extra floor comes, a chaser
// runs along it and the camera and background follow the character's x. After
// chaseTime the chaser goes; once the character is back between the walls (or
// after returnTime, when it is set down just inside them) everything the chase
// changed is put back and the event ends.
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/routine/routine.h"
#include "game/events/event_root.h"

class PlayerInformation;

class PakupakuMan : public EventRoot {
 public:
  qv::Ref<qv::GameObject> camera;  // the object tagged "MainCamera"
  qv::Ref<qv::GameObject> BackG;   // the stage background
  qv::Ref<PlayerInformation> playerInformation;
  qv::Ref<qv::GameObject> Chara;  // the target at creation
  qv::Template PakuPakuMan;       // the chaser, with a physics body
  qv::Ref<qv::GameObject> go;     // the spawned chaser

  float chaserSpeed = 5;  // units/s to the right at the start
  // The end, which the chase lacks otherwise (template values).
  float chaseTime = 0;                 // seconds the chaser runs
  float returnTime = 0;                // seconds the character has to walk back between the walls
  float stageMinX = 0, stageMaxX = 0;  // where the character stands safely once the walls return

  void start() override;
  void lateUpdate() override;

 private:
  qv::Routine chase();
  void follow();
  void restore();
  /// The character itself (the target may be a decoy), which must end up between the walls.
  qv::GameObject* character() const;
  bool inside() const;
  /// Switches the launchers (and the run's other arrow sources) off, noting how each was.
  void switchArrows(PlayerInformation& info);
  struct Switched {
    qv::Ref<qv::Behaviour> arrows;
    bool wasEnabled;
  };
  std::vector<Switched> switched_;
  float cameraX_ = 0, backX_ = 0;
  bool following_ = false;
};

#pragma once
// Wall blocks. As the scene's manager (isManager) it rolls now and then and, one
// roll in four, stands one of three blocks at one of six placements for 25 s.
// As an announced event (isManager clear) it stands a block at once, takes it
// down after 25 s and ends the event.
// A standing block is part of the stage: wherever an event moves, squeezes or
// shakes the stage, the block keeps its place in the stage's own space, so a
// lifted floor never presses the character into a block that stayed behind.
#include <array>
#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/routine/routine.h"
#include "game/events/event_root.h"

class YellowWallManager : public EventRoot {
 public:
  enum class Type { LCenter = 0, SpuareCenter = 1, LDown = 2, LUp = 3, LRight = 4, LLeft = 5 };

  bool isManager = true;
  std::array<glm::vec2, 6> Positions{};         // world position of each placement, in Type order
  qv::Ref<qv::GameObject> Long, Wide, Suquare;  // the three blocks, inactive at rest
  float delta = 0;                              // wall clock; its start value comes from the scene
  float span = 0;                               // current threshold, whole seconds
  int spanMin = 30, spanMax = 60;
  bool isApear = false;  // a block stands
  float standTime = 25;  // seconds a block stands

  void start() override;
  void update() override;
  void lateUpdate() override;

  /// One roll of the wall clock: one in four stands a block for standTime.
  qv::Routine wallApear();
  /// Activates and places the block of placement `roll` (0 to 5).
  void place(int roll);
  /// Deactivates all three blocks.
  void clearBlocks();
  /// The block that a placement uses.
  qv::GameObject* blockFor(Type t) const;

 private:
  qv::Routine standAsEvent();

  qv::Ref<qv::GameObject> stage_;     // the object tagged "Stage"
  qv::Ref<qv::GameObject> standing_;  // the block in place, if any
  glm::vec3 onStage_{0.0f};           // its place in the stage's local space
  uint64_t stageSeen_ = 0;            // the stage's last change the block has followed
};

#pragma once
// The four stage surfaces a character's trigger feels, shared by every
// character controller: each sets its own flags from the surface's tag.
#include "engine/core/game_object.h"
#include "game/run/run_names.h"

struct StageContactFlags {
  bool& isCeil;
  bool& isRightWall;
  bool& isLeftWall;
  bool& isGround;

  /// Sets (in a stay) or clears (on exit) the flag of the surface `o` is, if any.
  void mark(const qv::GameObject& o, bool touching) const {
    if (o.compareTag(tag::Ceil)) isCeil = touching;
    if (o.compareTag(tag::RightWall)) isRightWall = touching;
    if (o.compareTag(tag::LeftWall)) isLeftWall = touching;
    if (o.compareTag(tag::Ground)) isGround = touching;
  }
};

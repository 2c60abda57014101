#pragma once
// Whether the floor and the ceiling the character touches are two solids. The
// "Ground" and "Ceil" strips line the faces of their solid, so a character
// beside the end of a block thinner than itself touches both strips of that one
// block while nothing squeezes it; only a floor and a ceiling of two different
// solids can wedge it.
#include <array>
#include <cstddef>

#include "engine/core/game_object.h"

class CrushSense {
 public:
  /// Notes a strip in touch (a trigger stay); strips of other tags are ignored.
  void touch(const qv::GameObject& strip);
  /// Forgets a strip that is no longer touched (a trigger exit).
  void leave(const qv::GameObject& strip);
  /// A floor strip and a ceiling strip of two different solids are in touch.
  bool squeezed() const;

 private:
  // Identities only, never read through: an exit (which the engine also sends when
  // a collider vanishes) removes the entry.
  struct Touch {
    const qv::GameObject* strip = nullptr;
    const qv::GameObject* solid = nullptr;
    bool ground = false;
  };
  // More strips than a character can reach at once; a touch past the last slot is
  // not noted, which can only miss a crush, never invent one.
  std::array<Touch, 8> touches_{};
  std::size_t count_ = 0;
};

#include "game/run/crush_sense.h"

#include "game/run/run_names.h"

namespace {
// A strip is a child of the solid it lines (a block, or the stage that holds the
// floor and ceiling); a strip standing alone (the fist) is its own solid.
const qv::GameObject* solidOf(const qv::GameObject& strip) {
  const qv::GameObject* p = strip.parentObject();
  return p ? p : &strip;
}
}  // namespace

void CrushSense::touch(const qv::GameObject& strip) {
  const bool ground = strip.compareTag(tag::Ground);
  if (!ground && !strip.compareTag(tag::Ceil)) return;
  for (std::size_t i = 0; i < count_; ++i)
    if (touches_[i].strip == &strip) {
      touches_[i].ground = ground;  // a strip can change its tag (the fist becomes ground)
      return;
    }
  if (count_ < touches_.size()) touches_[count_++] = {&strip, solidOf(strip), ground};
}

void CrushSense::leave(const qv::GameObject& strip) {
  for (std::size_t i = 0; i < count_; ++i)
    if (touches_[i].strip == &strip) {
      touches_[i] = touches_[--count_];
      return;
    }
}

bool CrushSense::squeezed() const {
  for (std::size_t i = 0; i < count_; ++i) {
    if (!touches_[i].ground) continue;
    for (std::size_t j = 0; j < count_; ++j)
      if (!touches_[j].ground && touches_[j].solid != touches_[i].solid) return true;
  }
  return false;
}

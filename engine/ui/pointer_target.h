#pragma once
// Carried by every component a pointer can reach (a button, an image, an input
// field, a scroll view): making or ending one moves the clock, so the pointer
// router keeps the objects that carry them until it moves, whatever else comes
// and goes in a crowded scene.
#include <cstdint>

namespace qv {

class PointerTargetMark {
 public:
  PointerTargetMark() { ++moves_; }
  PointerTargetMark(const PointerTargetMark&) { ++moves_; }
  PointerTargetMark& operator=(const PointerTargetMark&) { return *this; }
  ~PointerTargetMark() { ++moves_; }
  static uint64_t clock() { return moves_; }

 private:
  static inline uint64_t moves_ = 0;
};

}  // namespace qv

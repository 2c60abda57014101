#pragma once
// Run-wide flags owned by the event director.

struct Event {
  /// Arrows that start while this is set fly slowed (their `SD` value).
  static inline bool ArrowSD = false;
  /// The scarecrow decoy stands.
  static inline bool isKakasi = false;
};

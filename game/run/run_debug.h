#pragma once
// Debug switches of the run scene, set by the executable's options before a
// scene loads (tests, screenshots and tools); the run scene's builder applies them,
// and a replay records and restores them.
struct RunDebug {
  static inline int event = -1;             // the director always picks this event (-1: off)
  static inline int eventsAllFrom = -1;     // walk through every event from this one (-1: off)
  static inline bool invulnerable = false;  // zero hearts do not end the run
  static inline int rareAt = -1;            // the first rare event drops this many seconds in (-1: drawn)
  static inline int skill = -1;             // this special move is in force, whatever is equipped (-1: off)
  static inline int ability = -1;           // this ability is in force (-1: off)
  /// Only a mark: the autoplayer plays this session, so its runs are no player's.
  static inline bool bot = false;

  static void reset() {
    event = -1;
    eventsAllFrom = -1;
    invulnerable = false;
    rareAt = -1;
    skill = -1;
    ability = -1;
    bot = false;
  }
};

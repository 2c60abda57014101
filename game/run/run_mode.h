#pragma once
// Which run mode the run scene was built as: the title books a finished side
// run into records of its own, apart from the main run's.
struct RunMode {
  static inline bool isSide = false;
  /// The results panel's "play again": the title books the run, then starts
  /// the next one of this mode at once.
  enum class Next { None, Main, Side };
  static inline Next retry = Next::None;
};

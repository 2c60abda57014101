#pragma once
// Which run mode the run scene was built as: the title books a finished side
// run into records of its own, apart from the main run's.
struct RunMode {
  static inline bool isSide = false;
};

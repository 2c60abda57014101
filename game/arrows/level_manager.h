#pragma once
// The difficulty schedule: rewrites the three edge launchers' span ranges at run
// start (an opening burst), after every event and when the all-black storm starts.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/routine/routine.h"

class ArrowGenerator;

class LevelManager : public qv::Behaviour {
 public:
  enum class LevelType {
    First = 0,
    Normal = 1,
    LittleDifficult = 2,
    TopMore = 3,
    RightMore = 4,
    LeftMore = 5,
    Difficult = 6
  };

  qv::Ref<qv::GameObject> TopGenerator, RightGenerator, LeftGenerator;
  qv::Ref<ArrowGenerator> ToparrowGenerator, RightarrowGenerator, LeftarrowGenerator;
  int x = 0;    // the level last chosen
  float n = 0;  // difficulty reduction subtracted from every span bound

  void start() override;
  /// Chooses a level from the run time in seconds.
  void LevelChange(int time);
  /// Sets level x (1 to 6) with the current n.
  void LevelSelect(int x);

  /// The reduction for a run time in seconds.
  static float reductionFor(int time);
  /// LevelChange with a given draw d (0 to 99) instead of a random one.
  void LevelChangeWith(int time, int d);

 private:
  qv::Routine Opening();
  void setSpans(float topMin, float topMax, float sideRMin, float sideRMax, float sideLMin, float sideLMax);
};

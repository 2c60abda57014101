#pragma once
// The bonus spawner: a balloon or a present every few seconds, each with a score
// from the bonus score draw. The registry knows it as PlayerInformation.bal.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene.h"

class baloon : public qv::Behaviour {
 public:
  enum class ScoreItem { up1 = 0, up5 = 1, up10 = 2, up30 = 3, up50 = 4, up100 = 5 };

  std::vector<qv::Template> bonusItems;  // drawn uniformly; index 1 is placed at the top edge
  float time = 0;                        // bonus clock
  float timeSpan = 10;                   // time until the next bonus; the first value from the scene
  float spanMin = 10, spanMax = 20;      // bounds of the next span draw (both included)
  int thisScore = 1;
  ScoreItem scoreItem = ScoreItem::up1;
  bool isDebug = false;
  int debugScore = 100;

  void update() override;
};

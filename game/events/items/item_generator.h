#pragma once
// The item and heart clocks: an item drawn by weight every 40 to 73 s and a
// heart every 45 to 68 s, side by side, whatever the director is doing.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene.h"

class ItemGenerator : public qv::Behaviour {
 public:
  float span = 20;                  // time until the next item; the first value comes from the scene
  float delta = 0;                  // item clock
  float span2 = 30;                 // time until the next heart; the first value comes from the scene
  float delta2 = 0;                 // heart clock
  std::vector<qv::Template> Items;  // drawn by weight; entries 0 to 3
  qv::Template hart;
  int number = 0;  // index of the last drawn item
  int spanMin = 0, spanMax = 0;
  int spanMin2 = 0, spanMax2 = 0;
  bool isDebug = false;
  int DebugNum = 0;

  void update() override;

  /// The item of a weight draw r (0 to 999): 10 %, 43 %, 44 % and 3 %.
  static int itemFor(int r);
};

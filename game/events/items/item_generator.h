#pragma once
// The item and heart clocks: an item drawn by weight every 40 to 73 s and a
// heart every 45 to 68 s, side by side, whatever the director is doing.
// The weights are scene values, one per entry of `Items`, in tenths of a
// percent; they sum to 1000 (the draw is a whole number from 0 to 999).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene.h"

class ItemGenerator : public qv::Behaviour {
 public:
  float span = 0;                   // time until the next item; the first value comes from the scene
  float delta = 0;                  // item clock
  float span2 = 0;                  // time until the next heart; the first value comes from the scene
  float delta2 = 0;                 // heart clock
  std::vector<qv::Template> Items;  // drawn by weight
  std::vector<int> weights;         // per Items entry, tenths of a percent (scene values)
  qv::Template hart;
  int number = 0;  // index of the last drawn item
  int spanMin = 0, spanMax = 0;
  int spanMin2 = 0, spanMax2 = 0;
  bool isDebug = false;
  int DebugNum = 0;

  /// Whole seconds, upper bounds excluded: the lower bound of a span is drawn
  /// from [minFrom, minTo), the upper from [maxFrom, maxTo), the span between them.
  struct SpanDraw {
    int minFrom, minTo, maxFrom, maxTo;
  };
  static constexpr SpanDraw kItemSpans{40, 50, 65, 75};   // 40 to 73 s
  static constexpr SpanDraw kHeartSpans{45, 55, 65, 70};  // 45 to 68 s
  static constexpr int kWeightTotal = 1000;               // the weight draw is 0 to 999

  void update() override;

  /// The entry of `weights` that a draw r (0 to 999) falls in; the last one
  /// when the weights sum to less.
  static int itemFor(int r, const std::vector<int>& weights);
};

#pragma once
// Easing curves: the classic Penner set. Each maps a tween's progress in [0, 1]
// to the fraction of the way from start to end; Back and Elastic overshoot.
namespace qv {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

/// Eased fraction for progress t; t is clamped to [0, 1] and both ends map
/// exactly onto 0 and 1, so a finished tween lands on its end value.
float evaluateEase(Ease ease, float t);

/// Readable name of the curve ("OutQuad"), for logs and test tables.
const char* easeName(Ease ease);

}  // namespace qv

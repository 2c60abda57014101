/*
 * Turns a tween's progress into an eased fraction by arithmetic alone, with no state kept between
 * calls. evaluateEase settles both ends and NaN first, so the formulas behind its switch run only
 * for t strictly between 0 and 1. The power and bounce curves share small helpers, where one
 * direction is the other mirrored and InOut joins two half-size copies at 0.5; the rest are
 * written out in place. easeName finds a name by the curve's position in the enum.
 */
#include "engine/tween/ease.h"

#include <cmath>
#include <numbers>

namespace qv {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;             // overshoot of the Back curves (about 10 %)
constexpr float kBackInOut = kBack * 1.525f;  // same overshoot over half the time
constexpr float kElastic = 2 * kPi / 3;       // period 0.3 of the Elastic curves
constexpr float kElasticInOut = 2 * kPi / 4.5f;

float outBounce(float t) {
  // Four parabolic hops, each lower than the last, landing at 1.
  constexpr float n = 7.5625f, d = 2.75f;
  // n is d squared, so the first hop reaches n / d² = 1 at t = 1/d. The later hops are centred on
  // 1.5/d, 2.25/d and 2.625/d, and their added constants make neighbours meet at 1: at t = 2/d the
  // second gives n * (0.5/d)² + 0.75 = 1. Changing one constant alone opens a jump.
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float power(float t, int n) {
  float r = 1;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}

// In, Out and InOut of t^n share one shape; n = 2..5.
float polyIn(float t, int n) { return power(t, n); }
float polyOut(float t, int n) { return 1 - power(1 - t, n); }
float polyInOut(float t, int n) {
  // The factor 2^(n-1) brings the first half to 0.5 at t = 0.5, where the second takes over. With
  // n = 2, t = 0.25 gives 2 * 0.0625 = 0.125 and t = 0.75 gives 1 - 0.25 / 2 = 0.875.
  return t < 0.5f ? power(2, n - 1) * power(t, n) : 1 - power(-2 * t + 2, n) / 2;
}
}  // namespace

float evaluateEase(Ease ease, float t) {
  if (!(t > 0)) return 0;  // also catches NaN
  // Exact ends matter because some formulas only come close: InExpo tends to 2^-10, about 0.001,
  // as t nears 0.
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
      return polyIn(t, 2);
    case Ease::OutQuad:
      return polyOut(t, 2);
    case Ease::InOutQuad:
      return polyInOut(t, 2);
    case Ease::InCubic:
      return polyIn(t, 3);
    case Ease::OutCubic:
      return polyOut(t, 3);
    case Ease::InOutCubic:
      return polyInOut(t, 3);
    case Ease::InQuart:
      return polyIn(t, 4);
    case Ease::OutQuart:
      return polyOut(t, 4);
    case Ease::InOutQuart:
      return polyInOut(t, 4);
    case Ease::InQuint:
      return polyIn(t, 5);
    case Ease::OutQuint:
      return polyOut(t, 5);
    case Ease::InOutQuint:
      return polyInOut(t, 5);
    case Ease::InExpo:
      return std::exp2(10 * t - 10);
    case Ease::OutExpo:
      return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
    case Ease::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                      : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
    case Ease::InBack:
      return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      const float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack: {
      const float u = 2 * t;
      return t < 0.5f ? u * u * ((kBackInOut + 1) * u - kBackInOut) / 2
                      : ((u - 2) * (u - 2) * ((kBackInOut + 1) * (u - 2) + kBackInOut) + 2) / 2;
    }
    case Ease::InElastic:
      return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * kElastic);
    case Ease::OutElastic:
      // The shift of 0.75 is a quarter period, so the sine starts at -1 and the curve at 1 - 1 =
      // 0.
      return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * kElastic) + 1;
    case Ease::InOutElastic:
      return t < 0.5f ? -(std::exp2(20 * t - 10) * std::sin((20 * t - 11.125f) * kElasticInOut)) / 2
                      : std::exp2(-20 * t + 10) * std::sin((20 * t - 11.125f) * kElasticInOut) / 2 + 1;
    case Ease::InBounce:
      return 1 - outBounce(1 - t);
    case Ease::OutBounce:
      return outBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
  }
  // Reached only by a value outside the enumerators, which then eases linearly.
  return t;
}

const char* easeName(Ease ease) {
  static const char* const names[] = {
      "Linear",    "InSine",     "OutSine",    "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
      "InCubic",   "OutCubic",   "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
      "OutQuint",  "InOutQuint", "InExpo",     "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
      "InOutCirc", "InBack",     "OutBack",    "InOutBack", "InElastic", "OutElastic", "InOutElastic",
      "InBounce",  "OutBounce",  "InOutBounce"};
  // The table must keep the enum's order. As unsigned, a negative value turns into a huge index,
  // so one comparison covers both sides.
  const auto i = static_cast<unsigned>(ease);
  return i < sizeof(names) / sizeof(names[0]) ? names[i] : "?";
}

}  // namespace qv

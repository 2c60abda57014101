/*
 * Builds punch and shake tweens as offsets added to a transform's start value. A punch computes
 * its offset from a damped sine at each step, while a shake draws random keys once, when the tween
 * is created, and later only interpolates between them. Both go through vec3Offsets or
 * rotationOffsets, which wrap the offset in a ShapedTween with linear easing. Since the offsets
 * are 0 at both ends, the object swings around its start instead of travelling. Shakes take their
 * random numbers from the engine of the current TweenSystem, so one must exist when they are
 * created.
 */
#include "engine/tween/shake_tweens.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/core/engine.h"

namespace qv::Tweens {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Swings of a damped spring over p in [0, 1]: `vibrato` half waves under a
// straight fade, the far side scaled by elasticity. Exactly 0 at both ends.
float punchWave(float p, int vibrato, float elasticity) {
  // Handles the ends apart because the sine of a multiple of pi is not exactly 0 in floating
  // point; NaN also gives 0.
  if (!(p > 0) || p >= 1) return 0;
  float w = std::sin(kPi * static_cast<float>(std::max(vibrato, 1)) * p);
  // With vibrato 2 and elasticity 0.5, p = 0.25 gives 1 * 0.75 = 0.75 and p = 0.75 gives -0.5 *
  // 0.25 = -0.125. Elasticity 0 removes the far side entirely.
  if (w < 0) w *= std::clamp(elasticity, 0.0f, 1.0f);
  return w * (1 - p);
}

// Offsets at evenly spaced times, 0 at both ends, with linear steps between.
template <class T>
T keyed(const std::vector<T>& keys, float p) {
  // Needs at least two keys; drawShake's minimum of two steps provides three.
  const int last = static_cast<int>(keys.size()) - 1;
  if (!(p > 0)) return keys.front();
  if (p >= 1) return keys.back();
  const float x = p * static_cast<float>(last);
  // With five keys, p = 0.375 gives x = 1.5, halfway between keys 1 and 2. The cap keeps i + 1
  // inside the list when x rounds up to last.
  const int i = std::min(static_cast<int>(x), last - 1);
  return keys[static_cast<size_t>(i)] +
         (keys[static_cast<size_t>(i + 1)] - keys[static_cast<size_t>(i)]) * (x - static_cast<float>(i));
}

// Shake keys: each direction turns about half a circle from the last, give or
// take `randomness` degrees. `planar` picks the first direction anywhere; a
// single-axis shake starts near +1 so that randomness 0 alternates full swings.
struct ShakeDraw {
  int count;                 // keys including the resting ones at both ends
  std::vector<float> angle;  // radians, one per key
  std::vector<float> scale;  // 1, or falling towards the end with fadeOut
};

ShakeDraw drawShake(Random& rng, float seconds, int vibrato, float randomness, bool fadeOut, bool planar) {
  // Here vibrato counts steps per second, while for a punch it counts half waves over the whole
  // tween. Vibrato 10 over 0.5 s gives 5 steps and 6 keys, 4 of them moving. The minimum of 2
  // leaves at least one moving key in a very short shake.
  const int steps = std::max(2, static_cast<int>(std::lround(static_cast<float>(vibrato) * seconds)));
  ShakeDraw d{steps + 1, std::vector<float>(static_cast<size_t>(steps + 1), 0.0f),
              std::vector<float>(static_cast<size_t>(steps + 1), 0.0f)};
  randomness = std::clamp(randomness, 0.0f, 180.0f);
  // The angle is kept in degrees and accumulates from key to key; it is turned into radians only
  // when stored.
  float a = planar ? rng.range(0.0f, 360.0f) : rng.range(-randomness, randomness);
  for (int i = 1; i < steps; ++i) {
    if (i > 1) a += 180.0f + rng.range(-randomness, randomness);
    d.angle[static_cast<size_t>(i)] = a * kPi / 180.0f;
    // The first moving key keeps full strength: with 5 steps the scales are 1, 0.8, 0.6 and 0.4,
    // and the resting key then brings the offset to 0.
    const float fade = static_cast<float>(i - 1) / static_cast<float>(steps);
    d.scale[static_cast<size_t>(i)] = fadeOut ? 1.0f - fade : 1.0f;
  }
  return d;
}

std::vector<glm::vec3> shakeKeys(float seconds, glm::vec3 strength, int vibrato, float randomness,
                                 bool fadeOut) {
  Random& rng = TweenSystem::current().engine().random();
  const ShakeDraw d = drawShake(rng, seconds, vibrato, randomness, fadeOut, true);
  std::vector<glm::vec3> keys(static_cast<size_t>(d.count), glm::vec3(0));
  // Skips the first and last keys, which must stay 0 for the shake to begin and end at rest.
  for (size_t i = 1; i + 1 < keys.size(); ++i) {
    const float z = strength.z != 0 ? rng.range(-1.0f, 1.0f) : 0.0f;  // no draw for flat shakes
    // x and y share one direction, scaled per axis by strength, while z is drawn independently of
    // it.
    keys[i] = strength * glm::vec3(std::cos(d.angle[i]), std::sin(d.angle[i]), z) * d.scale[i];
  }
  return keys;
}

Tween vec3Offsets(GameObject& obj, glm::vec3 (Transform::*get)() const, void (Transform::*set)(glm::vec3),
                  Callable<glm::vec3(float)> offset, bool snapping, float seconds) {
  // A borrowed pointer into obj, which is also passed on as the tween's target.
  Transform* t = &obj.transform();
  // The offset is exactly 0 at the end, so the value comes back to the start exactly.
  auto shape = [offset = std::move(offset), snapping](const glm::vec3& start, float p) {
    const glm::vec3 v = start + offset(p);
    // Rounds the sum, not the offset: a start of 0.4 with an offset of 0.3 gives 1.
    return snapping ? glm::round(v) : v;
  };
  // Linear passes progress on unchanged; another curve would distort the timing already built into
  // the offset.
  return make<ShapedTween<glm::vec3>>(
             &obj, [t, get] { return (t->*get)(); }, [t, set](glm::vec3 v) { (t->*set)(v); },
             std::move(shape), seconds)
      .setEase(Ease::Linear);
}

// The same scheme as vec3Offsets for the single rotation angle, without snapping.
Tween rotationOffsets(GameObject& obj, Callable<float(float)> offset, float seconds) {
  Transform* t = &obj.transform();
  auto shape = [offset = std::move(offset)](const float& start, float p) { return start + offset(p); };
  return make<ShapedTween<float>>(
             &obj, [t] { return t->localRotation(); }, [t](float d) { t->setLocalRotation(d); },
             std::move(shape), seconds)
      .setEase(Ease::Linear);
}
}  // namespace

// The wave scales the whole vector, so the object swings along the line of punch, first towards it
// and then to the far side.
Tween punchPosition(GameObject& obj, glm::vec3 punch, float seconds, int vibrato, float elasticity) {
  return vec3Offsets(
      obj, &Transform::localPosition, &Transform::setLocalPosition,
      [=](float p) { return punch * punchWave(p, vibrato, elasticity); }, false, seconds);
}

Tween punchScale(GameObject& obj, glm::vec3 punch, float seconds, int vibrato, float elasticity) {
  return vec3Offsets(
      obj, &Transform::localScale, &Transform::setLocalScale,
      [=](float p) { return punch * punchWave(p, vibrato, elasticity); }, false, seconds);
}

// A positive angle swings that way first; vibrato and elasticity act as in punchPosition.
Tween punchRotation(GameObject& obj, float degrees, float seconds, int vibrato, float elasticity) {
  return rotationOffsets(
      obj, [=](float p) { return degrees * punchWave(p, vibrato, elasticity); }, seconds);
}

Tween shakePosition(GameObject& obj, float seconds, glm::vec3 strength, int vibrato, float randomness,
                    bool snapping, bool fadeOut) {
  auto keys = shakeKeys(seconds, strength, vibrato, randomness, fadeOut);
  // The keys move into the tween, so playing it again repeats the same shake; a new pattern needs
  // a new tween.
  return vec3Offsets(
      obj, &Transform::localPosition, &Transform::setLocalPosition,
      [keys = std::move(keys)](float p) { return keyed(keys, p); }, snapping, seconds);
}

Tween shakePosition(GameObject& obj, float seconds, float strength, int vibrato, float randomness,
                    bool snapping, bool fadeOut) {
  // A single strength shakes x and y only. With z at 0 the depth stays put and no random numbers
  // are drawn for it.
  return shakePosition(obj, seconds, glm::vec3(strength, strength, 0), vibrato, randomness, snapping,
                       fadeOut);
}

Tween shakeScale(GameObject& obj, float seconds, glm::vec3 strength, int vibrato, float randomness,
                 bool fadeOut) {
  auto keys = shakeKeys(seconds, strength, vibrato, randomness, fadeOut);
  return vec3Offsets(
      obj, &Transform::localScale, &Transform::setLocalScale,
      [keys = std::move(keys)](float p) { return keyed(keys, p); }, false, seconds);
}

Tween shakeScale(GameObject& obj, float seconds, float strength, int vibrato, float randomness,
                 bool fadeOut) {
  // Leaves the z scale alone, as the single-strength shakePosition does for z.
  return shakeScale(obj, seconds, glm::vec3(strength, strength, 0), vibrato, randomness, fadeOut);
}

Tween shakeRotation(GameObject& obj, float seconds, float degrees, int vibrato, float randomness,
                    bool fadeOut) {
  Random& rng = TweenSystem::current().engine().random();
  const ShakeDraw d = drawShake(rng, seconds, vibrato, randomness, fadeOut, false);
  std::vector<float> keys(static_cast<size_t>(d.count), 0.0f);
  // Only the cosine of each direction is used, as there is one axis. With 10 degrees, 4 steps,
  // randomness 0 and fadeOut, the keys are 0, 10, -7.5, 5 and 0.
  for (size_t i = 1; i + 1 < keys.size(); ++i) keys[i] = degrees * std::cos(d.angle[i]) * d.scale[i];
  return rotationOffsets(
      obj, [keys = std::move(keys)](float p) { return keyed(keys, p); }, seconds);
}

}  // namespace qv::Tweens

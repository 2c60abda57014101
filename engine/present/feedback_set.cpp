/*
 * Starts a configured set of effects together and tracks how long the set counts as playing.
 * play() appends shake and flash requests to process-wide lists, starts the particle systems
 * directly and emits the sounds as one-shot events; update() then ages the set until duration() is
 * reached. Bus entries carry their own unscaled start time, so pausing or stopping a set leaves
 * them untouched.
 */
#include "engine/present/feedback_set.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/present/audio_events.h"
#include "engine/present/particle_system.h"

namespace qv {
namespace {
// Room for more overlapping effects than play makes (1000 live arrows reach
// about 150 flashes at once), so a hit in a contact hook never grows a list.
constexpr size_t kEffectRoom = 256;
struct Bus {
  Bus() {
    shakes.reserve(kEffectRoom);
    flashes.reserve(kEffectRoom);
  }
  std::vector<EffectBus::Shake> shakes;
  std::vector<EffectBus::Flash> flashes;
};
// Built on first use; the lists keep their reserved capacity through prune() and clear().
Bus& bus() {
  static Bus b;
  return b;
}
}  // namespace

// Sounds don't count. A 0.2 s shake with particles of 0.5 s emission plus 0.5 s lifetime gives
// 1.0; an empty set still lasts 0.1 s.
float FeedbackSet::duration() const {
  float d = std::max(shake.duration, flash.duration);
  for (const auto& p : particles) {
    if (auto* ps = p.get()) d = std::max(d, ps->duration + ps->lifetime);
  }
  return std::max(d, 0.1f);
}

void FeedbackSet::play() {
  playing_ = true;
  paused_ = false;
  // update() puts its own hook to sleep while idle, so without this the age would stay at 0 and
  // the set would not finish.
  wakeHook(Hook::Update);
  age_ = 0;
  ++playCount_;
  if (shake.duration > 0) EffectBus::shake(shake.duration, shake.strength);
  if (flash.duration > 0) EffectBus::flash(flash.duration, flash.color);
  for (auto& p : particles) {
    if (auto* ps = p.get()) ps->play();
  }
  for (const auto& s : sounds) AudioEvents::emit({AudioEvent::OneShot, nullptr, s, soundVolume, false});
}

void FeedbackSet::stop() {
  playing_ = false;
  paused_ = false;
  for (auto& p : particles) {
    if (auto* ps = p.get()) ps->stop();
  }
}

void FeedbackSet::pause() {
  if (playing_) paused_ = true;
}

void FeedbackSet::resume() {
  paused_ = false;
  wakeHook(Hook::Update);
}

void FeedbackSet::update() {
  if (!playing_ || paused_) {
    sleepHook(Hook::Update);  // until play() or resume()
    return;
  }
  age_ += ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
  if (age_ >= duration()) playing_ = false;
}

namespace {
bool g_shakeEnabled = true;
}
void EffectBus::setShakeEnabled(bool on) {
  g_shakeEnabled = on;
  if (!on) bus().shakes.clear();  // a shake under way stops too
}
bool EffectBus::shakeEnabled() { return g_shakeEnabled; }
void EffectBus::shake(float duration, float strength) {
  if (!g_shakeEnabled) return;
  if (Engine::hasCurrent()) prune(Time::unscaledTime());  // nobody may be consuming (headless)
  // Without a current engine the clock isn't read and the entry starts at 0.
  bus().shakes.push_back({duration, strength, Engine::hasCurrent() ? Time::unscaledTime() : 0});
}
void EffectBus::flash(float duration, glm::vec4 color) {
  if (Engine::hasCurrent()) prune(Time::unscaledTime());
  bus().flashes.push_back({duration, color, Engine::hasCurrent() ? Time::unscaledTime() : 0});
}
const std::vector<EffectBus::Shake>& EffectBus::shakes() { return bus().shakes; }
const std::vector<EffectBus::Flash>& EffectBus::flashes() { return bus().flashes; }
void EffectBus::prune(double now) {
  auto& b = bus();
  // The comparison is strict: a shake started at 2.0 for 0.5 s is still kept at 2.5.
  b.shakes.erase(std::remove_if(b.shakes.begin(), b.shakes.end(),
                                [now](const Shake& s) { return s.startedAt + s.duration < now; }),
                 b.shakes.end());
  b.flashes.erase(std::remove_if(b.flashes.begin(), b.flashes.end(),
                                 [now](const Flash& f) { return f.startedAt + f.duration < now; }),
                  b.flashes.end());
}
void EffectBus::clear() {
  bus().shakes.clear();
  bus().flashes.clear();
}

}  // namespace qv

/*
 * Counts clip starts and passes every event to a single optional listener, both held in one
 * process-wide state.
 */
#include "engine/present/audio_events.h"

namespace qv {
namespace {
struct State {
  AudioEvents::Listener listener;
  std::map<std::string, int> started;
};
State& state() {
  static State s;
  return s;
}
}  // namespace

void AudioEvents::setListener(Listener l) { state().listener = std::move(l); }

void AudioEvents::emit(const AudioEvent& e) {
  auto& s = state();
  // An event with an empty clip name is not counted but still reaches the listener.
  if ((e.kind == AudioEvent::Play || e.kind == AudioEvent::OneShot) && !e.clip.empty()) {
    s.started[e.clip]++;
  }
  if (s.listener) s.listener(e);
}

const std::map<std::string, int>& AudioEvents::started() { return state().started; }
// Clears the counts only; the listener stays installed.
void AudioEvents::reset() { state().started.clear(); }

}  // namespace qv

/*
 * Calls the one stored listener synchronously, inside emit(); setting another replaces it for
 * later events.
 */
#include "engine/present/audio_events.h"

namespace qv {
namespace {
AudioEvents::Listener& listener() {
  static AudioEvents::Listener l;
  return l;
}
}  // namespace

void AudioEvents::setListener(Listener l) { listener() = std::move(l); }

void AudioEvents::emit(const AudioEvent& e) {
  if (auto& l = listener()) l(e);
}

}  // namespace qv

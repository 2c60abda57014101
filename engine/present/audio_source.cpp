/*
 * Tracks whether a source is playing or paused and announces each change as an audio event. Events
 * carry the source's own volume, without the player's group level.
 */
#include "engine/present/audio_source.h"

#include "engine/core/engine.h"
#include "engine/present/audio_events.h"
#include "engine/present/audio_mix.h"

namespace qv {

void AudioSource::awake() {
  if (playOnAwake) play();
}

void AudioSource::play() {
  // Playing again while already playing counts as a restart and sends another event.
  playing_ = true;
  paused_ = false;
  ++playCount_;
  AudioEvents::emit({AudioEvent::Play, this, clip, volume, loop, music});
}

void AudioSource::playOneShot(const std::string& shot, float vol) {
  lastShot_ = shot;
  ++shotCount_;
  // Leaves the playing and paused state alone. A shot at 0.5 on a source at 0.8 goes out at 0.4.
  AudioEvents::emit({AudioEvent::OneShot, this, shot, vol * volume, false, music});
}

void AudioSource::pause() {
  if (!playing_) return;
  // playing_ stays true during a pause, so stop() still works on a paused source.
  paused_ = true;
  AudioEvents::emit({AudioEvent::Pause, this, clip, volume, loop, music});
}

void AudioSource::unPause() {
  if (!paused_) return;
  paused_ = false;
  AudioEvents::emit({AudioEvent::Resume, this, clip, volume, loop, music});
}

float AudioSource::effectiveVolume() const { return AudioMix::effective(volume, music); }

void AudioSource::stop() {
  if (!playing_) return;
  playing_ = false;
  paused_ = false;
  AudioEvents::emit({AudioEvent::Stop, this, clip, volume, loop, music});
}

void AudioSource::onDisable() {
  // A source on a deactivated object falls silent, like its object.
  stop();
}

}  // namespace qv

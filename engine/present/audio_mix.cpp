/*
 * Holds the two group levels and scales a source's volume by the level of its group.
 */
#include "engine/present/audio_mix.h"

#include <algorithm>

namespace qv {
namespace {
float g_music = 1.0f;
float g_sound = 1.0f;
float clamp01(float v) { return v >= 0 ? std::min(v, 1.0f) : 0.0f; }  // NaN reads as silent
}  // namespace

float AudioMix::music() { return g_music; }
float AudioMix::sound() { return g_sound; }
void AudioMix::setMusic(float level) { g_music = clamp01(level); }
void AudioMix::setSound(float level) { g_sound = clamp01(level); }
float AudioMix::effective(float volume, bool isMusic) {
  // The volume is clamped before scaling: volume 2 with the level at 0.5 gives 0.5, not 1.
  return clamp01(volume) * (isMusic ? g_music : g_sound);
}

}  // namespace qv

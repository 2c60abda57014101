#include "engine/sdl/audio_player.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/present/audio_mix.h"
#include "engine/present/audio_source.h"

namespace qv::sdl {

AudioPlayer::~AudioPlayer() {
  if (!open_) return;
  AudioEvents::setListener(nullptr);
  Mix_HaltChannel(-1);
  if (stream_.track) Mix_FreeMusic(stream_.track);
  for (auto& [n, c] : clips_) {
    if (c) Mix_FreeChunk(c);
  }
  Mix_CloseAudio();
  Mix_Quit();
}

bool AudioPlayer::open(std::string& why) {
  Mix_Init(MIX_INIT_OGG);
  // Mono: every clip is mono and nothing pans, so clips decode to half the
  // memory (a music track is 1.4 MB instead of 2.8); SDL feeds both speakers.
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 1, 1024) != 0) {
    why = Mix_GetError();
    Mix_Quit();
    return false;
  }
  // SDL_mixer starts with 8 channels: too few for music, steps and effects together.
  Mix_AllocateChannels(kChannels);
  open_ = true;
  AudioEvents::setListener([this](const AudioEvent& e) { handle(e); });
  return true;
}

Mix_Chunk* AudioPlayer::clip(const std::string& name) {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;
  Mix_Chunk* c = Mix_LoadWAV((dir_ + "/" + name + ".ogg").c_str());
  if (!c) c = Mix_LoadWAV((dir_ + "/" + name + ".wav").c_str());
  if (!c) Log::write("missing sound: " + name + " (" + dir_ + "/" + name + ".ogg)");
  // Opened as signed 16-bit mono, so the decoded clip is in that form.
  if (c) peaks_[c] = ClipPeaks(reinterpret_cast<const int16_t*>(c->abuf), c->alen / 2, 44100);
  clips_[name] = c;
  return c;
}

double AudioPlayer::clockNow() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

float AudioPlayer::reach(double t) const {
  // The mixer may start a voice up to a buffer (23 ms) after it was asked to:
  // its place is taken a little early, where what is left of it is louder.
  constexpr double kLag = 0.1;
  float sum =
      Mix_PlayingMusic() ? kMusicPeak * static_cast<float>(Mix_VolumeMusic(-1)) / MIX_MAX_VOLUME : 0.0f;
  for (int ch = 0; ch < kChannels; ++ch) {
    const ChannelVoice& v = voices_[static_cast<size_t>(ch)];
    if (!v.chunk || !voiceOf(ch, v.chunk)) continue;
    const auto p = peaks_.find(v.chunk);
    if (p == peaks_.end()) continue;
    const double still = v.pausedAt >= 0 ? t - v.pausedAt : 0;
    const double at = t - v.started - v.pausedFor - still - kLag;
    sum += p->second.from(at, v.loop) * static_cast<float>(Mix_Volume(ch, -1)) / MIX_MAX_VOLUME;
  }
  return sum;
}

int AudioPlayer::startVoice(Mix_Chunk* c, bool loop, float level) {
  const double t = clockNow();
  // Past the cap, the oldest copy of this clip makes way.
  int copies = 0, oldest = -1;
  for (int ch = 0; ch < kChannels; ++ch) {
    const ChannelVoice& v = voices_[static_cast<size_t>(ch)];
    if (v.chunk != c || !voiceOf(ch, c)) continue;
    ++copies;
    if (!v.loop && (oldest < 0 || v.started < voices_[static_cast<size_t>(oldest)].started)) oldest = ch;
  }
  if (copies >= kVoicesPerClip && oldest >= 0) Mix_HaltChannel(oldest);
  const auto p = peaks_.find(c);
  const float want = (p != peaks_.end() ? p->second.peak() : 1.0f) * level;
  const float room = kCeiling - reach(t);
  float fit = 1;
  if (want > room) fit = room > 0 ? room / want : 0.0f;
  // A loop stays the source's for as long as it plays, so it starts however quiet.
  if (fit < kLeastFit && !loop) return -1;
  const int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  if (ch < 0) return -1;
  Mix_Volume(ch, static_cast<int>(std::floor(level * fit * MIX_MAX_VOLUME)));
  voices_[static_cast<size_t>(ch)] = {c, loop, t, -1, 0, fit};
  return ch;
}

void AudioPlayer::pauseChannel(int ch) {
  Mix_Pause(ch);
  ChannelVoice& v = voices_[static_cast<size_t>(ch)];
  if (v.pausedAt < 0) v.pausedAt = clockNow();
}

void AudioPlayer::resumeChannel(int ch) {
  Mix_Resume(ch);
  ChannelVoice& v = voices_[static_cast<size_t>(ch)];
  if (v.pausedAt >= 0) v.pausedFor += clockNow() - v.pausedAt;
  v.pausedAt = -1;
}

void AudioPlayer::startEarlySources(const Engine& engine) {
  engine.forEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy()) return;
    for (AudioSource* a : o.getComponents<AudioSource>()) {
      // A short sound that started back then is already over.
      if (a->isActiveAndEnabled() && a->isPlaying() && a->loop && !a->clip.empty())
        handle({AudioEvent::Play, a, a->clip, a->volume, a->loop, a->music});
    }
  });
}

void AudioPlayer::playMusic(const AudioEvent& e, int volume) {
  if (stream_.name != e.clip || !stream_.track) {
    // One track open at a time: opening reads only the file's headers.
    if (stream_.track) Mix_FreeMusic(stream_.track);  // halts it first
    stream_ = {};
    std::string path = dir_ + "/" + e.clip + ".ogg";
    stream_.track = Mix_LoadMUS(path.c_str());
    if (!stream_.track) stream_.track = Mix_LoadMUS((dir_ + "/" + e.clip + ".wav").c_str());
    if (!stream_.track) {
      if (missingMusic_.insert(e.clip).second) Log::write("missing sound: " + e.clip + " (" + path + ")");
      return;
    }
    stream_.name = e.clip;
  }
  if (Mix_PlayMusic(stream_.track, e.loop ? -1 : 1) != 0) return;  // from the start, like a replayed clip
  Mix_VolumeMusic(volume);
  stream_.source = e.source;
  stream_.volume = e.volume;
  heldStream_ = false;  // started after the hold: the release leaves it alone
}

void AudioPlayer::handle(const AudioEvent& e) {
  const float level = AudioMix::effective(e.volume, e.music);
  const int vol = static_cast<int>(level * kMusicBus * MIX_MAX_VOLUME);
  if (e.music && e.kind != AudioEvent::OneShot) {
    // The stream is this source's only while it plays what the source started.
    const bool ownsStream = stream_.source == e.source && Mix_PlayingMusic();
    switch (e.kind) {
      case AudioEvent::Play:
        playMusic(e, vol);
        break;
      case AudioEvent::Pause:
        if (ownsStream) Mix_PauseMusic();
        break;
      case AudioEvent::Resume:
        if (ownsStream) Mix_ResumeMusic();
        break;
      case AudioEvent::Stop:
        if (ownsStream) Mix_HaltMusic();
        if (stream_.source == e.source) stream_.source = nullptr;
        break;
      case AudioEvent::OneShot:
        break;
    }
    return;
  }
  auto owned = channels_.find(e.source);
  // The channel is still this source's only while it plays the source's clip.
  const bool ownsChannel = owned != channels_.end() && Mix_Playing(owned->second.channel) &&
                           Mix_GetChunk(owned->second.channel) == owned->second.chunk;
  const int ch0 = ownsChannel ? owned->second.channel : -1;
  switch (e.kind) {
    case AudioEvent::Play: {
      if (ownsChannel) Mix_HaltChannel(ch0);
      Mix_Chunk* c = clip(e.clip);
      if (!c) return;
      const int ch = startVoice(c, e.loop, level * kSoundBus);
      if (ch >= 0) channels_[e.source] = {ch, c, e.volume, e.music};
      break;
    }
    case AudioEvent::OneShot: {
      Mix_Chunk* c = clip(e.clip);
      if (!c) return;
      startVoice(c, false, level * kSoundBus);
      break;
    }
    case AudioEvent::Pause:
      if (ownsChannel) pauseChannel(ch0);
      break;
    case AudioEvent::Resume:
      if (ownsChannel) resumeChannel(ch0);
      break;
    case AudioEvent::Stop:
      if (ownsChannel) Mix_HaltChannel(ch0);
      if (owned != channels_.end()) channels_.erase(owned);
      break;
  }
}

}  // namespace qv::sdl

namespace qv::sdl {

void AudioPlayer::sync(bool gamePaused) {
  if (!open_) return;
  if (gamePaused && !holding_) {
    held_.clear();
    for (int ch = 0; ch < kChannels; ++ch) {
      if (Mix_Playing(ch) && !Mix_Paused(ch)) {
        pauseChannel(ch);
        held_.push_back(ch);
      }
    }
    heldStream_ = Mix_PlayingMusic() && !Mix_PausedMusic();
    if (heldStream_) Mix_PauseMusic();
    holding_ = true;
  } else if (!gamePaused && holding_) {
    for (int ch : held_) resumeChannel(ch);
    held_.clear();
    if (heldStream_) Mix_ResumeMusic();
    heldStream_ = false;
    holding_ = false;
  }
  if (AudioMix::music() != music_ || AudioMix::sound() != sound_) {
    music_ = AudioMix::music();
    sound_ = AudioMix::sound();
    for (const auto& [src, v] : channels_) {
      if (voiceOf(v.channel, v.chunk)) {
        const float fit = voices_[static_cast<size_t>(v.channel)].fit;
        const float level = AudioMix::effective(v.volume, v.music) * kSoundBus * fit;
        Mix_Volume(v.channel, static_cast<int>(std::floor(level * MIX_MAX_VOLUME)));
      }
    }
    if (stream_.source && Mix_PlayingMusic())
      Mix_VolumeMusic(
          static_cast<int>(AudioMix::effective(stream_.volume, true) * kMusicBus * MIX_MAX_VOLUME));
  }
}

}  // namespace qv::sdl

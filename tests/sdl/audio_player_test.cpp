// The sound back end on SDL's dummy device: the game's pause holds every sound
// and lets go of exactly those, the player's levels reach what is playing, and a
// burst of sounds stays within the mix's headroom.
#include "engine/sdl/audio_player.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/present/audio_mix.h"
#include "engine/present/audio_source.h"
#include "engine/sdl/clip_peaks.h"

using namespace qv;

namespace {

class AudioPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    player = std::make_unique<sdl::AudioPlayer>(std::string(QUIVER_ASSETS) + "/sound");
    std::string why;
    ASSERT_TRUE(player->open(why)) << why;
  }
  void TearDown() override {
    player.reset();
    AudioMix::setMusic(1);
    AudioMix::setSound(1);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  AudioSource& source(const char* name, const char* clip, bool music) {
    GameObject& o = engine.spawn(name, [](GameObject& g) { g.addComponent<AudioSource>(); });
    auto& s = *o.getComponent<AudioSource>();
    s.clip = clip;
    s.loop = true;
    s.music = music;
    s.volume = 0.5f;
    return s;
  }
  Engine engine{1};
  std::unique_ptr<sdl::AudioPlayer> player;
};

// Channels and the music stream in use, by whether they are paused.
std::pair<int, int> playingAndPaused() {
  int playing = 0, paused = 0;
  for (int ch = 0; ch < sdl::AudioPlayer::kChannels; ++ch) {
    if (!Mix_Playing(ch)) continue;
    (Mix_Paused(ch) ? paused : playing)++;
  }
  if (Mix_PlayingMusic()) (Mix_PausedMusic() ? paused : playing)++;
  return {playing, paused};
}

}  // namespace

TEST_F(AudioPlayerTest, ThePauseHoldsEverySoundAndReleasesOnlyThoseItHeld) {
  AudioSource& music = source("music", "music_run", true);
  AudioSource& hum = source("hum", "step", false);
  music.play();
  hum.play();
  hum.pause();  // paused by the game itself (an event stops the music, say)
  ASSERT_EQ(playingAndPaused(), std::make_pair(1, 1));

  player->sync(true);
  EXPECT_TRUE(player->holding());
  EXPECT_EQ(playingAndPaused(), std::make_pair(0, 2));
  player->sync(true);  // every paused frame: nothing changes
  EXPECT_EQ(playingAndPaused(), std::make_pair(0, 2));

  player->sync(false);
  EXPECT_EQ(playingAndPaused(), std::make_pair(1, 1));  // the game's own pause stays
  hum.unPause();
  EXPECT_EQ(playingAndPaused(), std::make_pair(2, 0));
}

TEST_F(AudioPlayerTest, LevelsReachWhatIsPlaying) {
  AudioSource& music = source("music", "music_run", true);
  AudioSource& fx = source("fx", "step", false);
  music.play();
  fx.play();
  player->sync(false);
  std::vector<int> volumes;
  auto read = [&] {
    volumes.clear();
    for (int ch = 0; ch < sdl::AudioPlayer::kChannels; ++ch) {
      if (Mix_Playing(ch)) volumes.push_back(Mix_Volume(ch, -1));
    }
    if (Mix_PlayingMusic()) volumes.push_back(Mix_VolumeMusic(-1));
    std::sort(volumes.begin(), volumes.end());
  };
  read();
  EXPECT_EQ(volumes, (std::vector<int>{32, 32}));  // half of 128 each, 6 dB down for headroom
  AudioMix::setMusic(0.5f);
  AudioMix::setSound(0);
  player->sync(false);
  read();
  EXPECT_EQ(volumes, (std::vector<int>{0, 16}));
}

TEST_F(AudioPlayerTest, LoopsThatStartedBeforeTheDeviceOpenedAreHeardOnceItDoes) {
  // The first scene loads before the window opens its sound: its music plays on awake, unheard.
  player.reset();
  AudioSource& music = source("music", "music_run", true);
  AudioSource& once = source("once", "jump", false);
  once.loop = false;
  AudioSource& stopped = source("stopped", "step", false);
  music.play();
  once.play();
  stopped.play();
  stopped.stop();
  player = std::make_unique<sdl::AudioPlayer>(std::string(QUIVER_ASSETS) + "/sound");
  std::string why;
  ASSERT_TRUE(player->open(why)) << why;
  EXPECT_EQ(playingAndPaused(), std::make_pair(0, 0));
  player->startEarlySources(engine);
  EXPECT_EQ(playingAndPaused(), std::make_pair(1, 0));  // the music only
  music.stop();
  EXPECT_EQ(playingAndPaused(), std::make_pair(0, 0));  // and it is the source's own channel
}

TEST_F(AudioPlayerTest, MusicStreamsAndTheSourceThatPlayedLastHoldsIt) {
  AudioSource& title = source("title", "music_title", true);
  AudioSource& run = source("run", "music_run", true);
  title.play();
  int channels = 0;
  for (int ch = 0; ch < sdl::AudioPlayer::kChannels; ++ch) channels += Mix_Playing(ch);
  EXPECT_EQ(channels, 0);  // not decoded onto a channel
  ASSERT_TRUE(Mix_PlayingMusic());

  run.play();    // the next scene's music starts before the last one's stops
  title.stop();  // and that stop leaves the new music playing
  EXPECT_EQ(playingAndPaused(), std::make_pair(1, 0));
  title.pause();
  EXPECT_EQ(playingAndPaused(), std::make_pair(1, 0));

  run.pause();
  EXPECT_EQ(playingAndPaused(), std::make_pair(0, 1));
  run.unPause();
  EXPECT_EQ(playingAndPaused(), std::make_pair(1, 0));
  run.stop();
  run.clip = "music_muteki";  // a swap of tracks, as invincibility does
  run.play();
  EXPECT_EQ(playingAndPaused(), std::make_pair(1, 0));
  run.stop();
  EXPECT_EQ(playingAndPaused(), std::make_pair(0, 0));

  AudioSource& lost = source("lost", "no_such_track", true);
  lost.play();  // logged, silent, and nothing breaks
  EXPECT_EQ(playingAndPaused(), std::make_pair(0, 0));
  run.play();
  EXPECT_EQ(playingAndPaused(), std::make_pair(1, 0));
}

TEST(ClipPeaks, WhatAClipCanStillReachFromAPointOnIsItsLoudestSampleFromThere) {
  // 30 ms at half scale, then 30 ms at a tenth, at 1000 samples a second.
  std::vector<int16_t> s(60, 3277);
  for (int i = 0; i < 30; ++i) s[static_cast<size_t>(i)] = static_cast<int16_t>(i % 2 ? 16384 : -16384);
  const sdl::ClipPeaks p(s.data(), s.size(), 1000);
  EXPECT_FLOAT_EQ(p.peak(), 0.5f);
  EXPECT_FLOAT_EQ(p.from(0, false), 0.5f);
  EXPECT_FLOAT_EQ(p.from(0.025, false), 0.5f);  // its block still holds the loud part
  EXPECT_NEAR(p.from(0.035, false), 0.1f, 1e-4);
  EXPECT_FLOAT_EQ(p.from(0.035, true), 0.5f);  // a loop comes round again
  EXPECT_FLOAT_EQ(p.from(0.07, false), 0.0f);  // over
}

TEST_F(AudioPlayerTest, ABurstOfSoundsKeepsThreeCopiesOfAClipAndTheirPeaksUnderFullScale) {
  AudioSource& music = source("music", "music_run", true);
  music.volume = 1;
  music.play();
  AudioSource& fx = source("fx", "arrow_shot", false);
  fx.playOneShot("arrow_shot");
  const Mix_Chunk* shot = nullptr;
  for (int ch = 0; ch < sdl::AudioPlayer::kChannels; ++ch)
    if (Mix_Playing(ch)) shot = Mix_GetChunk(ch);
  ASSERT_NE(shot, nullptr);
  // Nine more launches in the same frame, and other sounds on top.
  for (int i = 0; i < 9; ++i) fx.playOneShot("arrow_shot");
  for (const char* c : {"kamikaihi", "jump", "damage", "itemget", "land"}) fx.playOneShot(c);
  int copies = 0, voices = 0;
  // Every track is mastered under the peak the player takes for music.
  float reach = sdl::AudioPlayer::kMusicPeak * static_cast<float>(Mix_VolumeMusic(-1)) / MIX_MAX_VOLUME;
  for (int ch = 0; ch < sdl::AudioPlayer::kChannels; ++ch) {
    if (!Mix_Playing(ch)) continue;
    const Mix_Chunk* c = Mix_GetChunk(ch);
    const sdl::ClipPeaks p(reinterpret_cast<const int16_t*>(c->abuf), c->alen / 2, 44100);
    reach += p.peak() * static_cast<float>(Mix_Volume(ch, -1)) / MIX_MAX_VOLUME;
    ++voices;
    copies += c == shot ? 1 : 0;
  }
  EXPECT_EQ(copies, sdl::AudioPlayer::kVoicesPerClip);
  EXPECT_GE(voices, 4);  // the music leaves room for more than one clip
  EXPECT_LT(reach, 1.0f);
}

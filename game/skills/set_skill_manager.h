#pragma once
// The run-side skill executor. For now it owns the run's music source
// `NowAudio` (which invincibility swaps and some events pause) and draws the
// background in use; the special moves and abilities join it with the skills.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/present/audio_source.h"
#include "engine/present/sprite_renderer.h"

class SetSkillManager : public qv::Behaviour {
 public:
  qv::Ref<qv::AudioSource> NowAudio;
  std::vector<std::string> Backs;  // the same backgrounds, in the same order, as the shop's
  qv::Ref<qv::SpriteRenderer> BackGround;

  void awake() override;
};

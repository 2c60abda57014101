#pragma once
// Builders shared by the scenes: feedback sets, sound sources and the fitted
// landscape camera.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/present/audio_source.h"
#include "engine/present/feedback_set.h"

namespace scenes {

/// A child object carrying a feedback set of one-shot sounds, a shake and a flash.
qv::FeedbackSet& feedbackSet(qv::GameObject& parent, const std::string& name, std::vector<std::string> sounds,
                             qv::ShakeSpec shake = {}, qv::FlashSpec flash = {}, bool unscaled = false);
/// A child object carrying a sound source for `clip`.
qv::AudioSource& soundSource(qv::GameObject& parent, const std::string& name, const std::string& clip,
                             bool loop = false);
/// A camera fitted to the landscape design of 1920 x 1080 at 100 px per unit (a
/// 19.2 x 10.8 view whose width is kept on screens taller than 16:9), refitted
/// whenever the window changes. The active one is the "MainCamera".
qv::GameObject& fittedCamera(qv::Scene& scene, const std::string& name, bool active = true);

}  // namespace scenes

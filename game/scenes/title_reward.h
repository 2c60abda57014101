#pragma once
// The title's rewarded advertisement: the wait panel, the confirmation panel
// with its OK button, and the short "no advertisement" notice, wired to the
// banner manager.
#include "engine/core/game_object.h"
#include "engine/present/audio_source.h"

class BannerManager;
class ButtonManager;
class MoneyManager;

namespace scenes {

/// Creates the "BannerManager" object; call before the reward dialog binds its Yes.
BannerManager& addBannerManager(qv::Scene& scene, ButtonManager& bm, MoneyManager& money,
                                qv::AudioSource& titleMusic, qv::GameObject& audio);
/// The panels, built last so they cover every other panel of the title.
void buildRewardPanels(qv::GameObject& ui, BannerManager& banner);

}  // namespace scenes

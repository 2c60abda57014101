/*
 * Chooses and installs the advertising provider for the process. The house provider is assembled
 * from a look (sprites, captions, close keys, countdown lengths) and a list of panels, two parts
 * built independently and joined only at installation. Settings are read when these functions run,
 * so a later change to them needs another installation to take effect.
 */
#include "game/scenes/house_ads.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/core/log.h"
#include "engine/platform/settings.h"
#include "game/online/online_names.h"
#include "game/scenes/backgrounds.h"
#include "game/scenes/ui_build.h"

namespace scenes {
namespace {

// An absent value falls back silently, while a bad one is logged first. The end pointer has to
// reach the terminator, so "8s" is refused rather than read as 8, and so are "0" and "61".
float secondsSetting(const char* key, float fallback) {
  const std::string v = qv::Settings::get(key);
  if (v.empty()) return fallback;
  char* end = nullptr;
  const long n = std::strtol(v.c_str(), &end, 10);
  if (!end || *end != '\0' || n < 1 || n > 60) {
    qv::Log::write(std::string("settings: ") + key +
                   " must be a whole number of seconds from 1 to 60; using " +
                   std::to_string(static_cast<int>(fallback)));
    return fallback;
  }
  return static_cast<float>(n);
}

}  // namespace

qv::HouseAdLook houseAdLook() {
  qv::HouseAdLook look;
  look.shadeSprite = "solid";
  look.frameSprite = "panel";
  look.buttonSprite = "btn_wide";
  look.badge = "広告";
  look.closeCaption = "とじる ×";
  look.skipCaption = "スキップ";
  look.countdown = "あと {n} 秒";
  look.rewardCountdown = "最後まで見ると報酬 あと {n} 秒";
  look.rewardReady = "報酬ゲット！ とじて受け取ろう";
  look.closeKeys = ui::kCloseKeys;  // as every dialog of the game
  look.interstitialSeconds = secondsSetting(setting::interstitialSeconds, 5);
  look.rewardedSeconds = secondsSetting(setting::rewardedSeconds, 8);
  return look;
}

std::vector<qv::HouseAdCreative> houseAdCreatives() {
  const auto& backs = backgrounds();
  auto shop = [&](size_t n) {
    // The index counts from 0 and is clamped to the last background, so a shorter list still gives
    // a panel: with 20 backgrounds, shop(21) shows entry 19. The list must hold at least one
    // entry.
    const BackgroundInfo& b = backs[std::min(n, backs.size() - 1)];
    return qv::HouseAdCreative{
        b.sprite, "ショップで 背景を あつめよう！",
        "「" + b.name + "」など 全" + std::to_string(backs.size()) + "種類。ポイントで こうかんできます。"};
  };
  return {
      shop(7),
      {"chara_rising", "スキルを えらんで 出発！",
       "必殺技と アビリティを組み合わせて、矢の雨をくぐりぬけよう。"},
      {"mascot", "ランキングに ちょうせん！", "ベストスコアを名前つきで送って、みんなと競おう。"},
      shop(9),
      shop(21),
  };
}

void installAdvertising() {
  const std::string name = qv::Settings::get(setting::adsProvider, "house");
  if (name == "no_fill") {
    qv::MobileAds::replaceProvider(std::make_unique<qv::NoFillAdProvider>());
    return;
  }
  if (name != "house")
    qv::Log::write("settings: unknown ads.provider \"" + name + "\"; showing the house panels");
  qv::MobileAds::replaceProvider(std::make_unique<qv::HouseAdProvider>(houseAdLook(), houseAdCreatives()));
}

}  // namespace scenes

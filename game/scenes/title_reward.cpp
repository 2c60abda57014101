/*
 * Builds the title's rewarded-advertisement objects in two steps. The first creates the banner
 * manager and hands it the button manager, the money manager, the music and a coin sound. The
 * second needs that manager, because it stores the two panels and the notice in it and binds the
 * OK button to it. All three start hidden.
 */
#include "game/scenes/title_reward.h"

#include "engine/core/scene.h"
#include "game/online/banner_manager.h"
#include "game/online/online_names.h"
#include "game/scenes/scene_build.h"
#include "game/scenes/ui_build.h"
#include "game/title/button_manager.h"
#include "game/title/money_manager.h"

using namespace qv;
using namespace scenes::ui;

namespace scenes {
BannerManager& addBannerManager(Scene& scene, ButtonManager& bm, MoneyManager& money, AudioSource& titleMusic,
                                GameObject& audio) {
  GameObject& o = scene.create(object::BannerManager);
  auto& banner = o.addComponent<BannerManager>();
  banner.buttonManager = bm;
  banner.moneyManager = money;
  banner.bgm = titleMusic;
  banner.audioSource = soundSource(audio, "RewardOKSound", "coin");
  return banner;
}

void buildRewardPanels(GameObject& ui, BannerManager& banner) {
  GameObject& wait = modalShade(ui, object::WaitPanel, kShade);
  const glm::vec2 waitSize{900, 420};
  GameObject& waitBox = image(wait, "WaitBox", "panel", kCentre, {0, 0}, waitSize).gameObject();
  panelHeading(waitBox, "WaitHeading", "広告", waitSize, 44);
  label(waitBox, "WaitText", "動画を読み込んでいます…", kCentre, {0, -40}, 46, {820, 120}).color = kInk;
  wait.setActive(false);
  banner.WaitPanel = wait;

  GameObject& ok = modalShade(ui, object::OKPanel, kShade);
  const glm::vec2 okSize{1000, 560};
  GameObject& okBox = image(ok, "OKBox", "panel", kCentre, {0, 0}, okSize).gameObject();
  panelHeading(okBox, "OKHeading", "ありがとう！", okSize, 52);
  // The amount comes from the manager's constant, so changing it there changes this caption too.
  label(okBox, "OKText", std::to_string(BannerManager::kRewardPoints) + "ポイント ゲット！", kCentre, {0, 30},
        64, {900, 120})
      .color = kInk;
  // The tap goes through `call`, which holds the manager weakly, so a press after it is gone does
  // nothing.
  button(okBox, object::OKB, "btn_wide", "OK", kBottom, {0, 60}, {360, 120}, call(banner, &BannerManager::OK),
         52)
      .keys = kCloseKeys;
  ok.setActive(false);
  banner.OKPanel = ok;

  // A dark strip, not a button: it only says so, between the logo and the bar.
  UIImage& notice = image(ui, object::NoAdNotice, "solid", kCentre, {0, -300}, {680, 100});
  // The text on the strip keeps the default white and needs this dark tint behind it, while the
  // panel texts above switch to kInk.
  notice.color = {0.12f, 0.14f, 0.22f, 0.88f};
  label(notice.gameObject(), "NoAdNoticeText", "いま見られる動画がありません", kCentre, {0, 0}, 40,
        {660, 90});
  notice.gameObject().setActive(false);
  banner.NoAdNotice = notice.gameObject();
}

}  // namespace scenes

#include "game/scenes/start_scene.h"

#include "engine/present/animator.h"
#include "engine/present/audio_source.h"
#include "engine/present/camera.h"
#include "engine/present/pose_animator.h"
#include "engine/present/sprite_renderer.h"
#include "game/online/banner_manager.h"
#include "game/online/online_names.h"
#include "game/online/rank_manager.h"
#include "game/online/ranking_names.h"
#include "game/online/ticket_fetcher.h"
#include "game/run/camera_size.h"
#include "game/run/run_names.h"
#include "game/scenes/loadout_page.h"
#include "game/scenes/scene_build.h"
#include "game/scenes/settings_page.h"
#include "game/scenes/stage_layout.h"
#include "game/scenes/title_reward.h"
#include "game/scenes/title_shop.h"
#include "game/scenes/title_texts.h"
#include "game/scenes/ui_build.h"
#include "game/skills/skill_names.h"
#include "game/title/button_manager.h"
#include "game/title/game_over_manager.h"
#include "game/title/money_manager.h"
#include "game/title/settings_menu.h"
#include "game/title/title_names.h"

using namespace qv;
using namespace scenes::ui;

namespace scenes {
namespace {

struct TitleValues {
  int moveX = 0;          // the loadout page slides to the centre
  int movex = -2300;      // the main panel slides off to the left meanwhile, out of sight on wide screens too
  int rankMovex = -2600;  // menu and points plate both leave the screen for the board
  glm::vec2 BigSize{1.3f, 1.3f};                           // the start button swells while the run loads
  std::vector<float> AllSkillPositionsX{0, -1200, -2400};  // three pages of icons
  const char* titleMusic = "music_title";
  // The two plates at the top (reference pixels; the plate art's star takes its left fifth).
  glm::vec2 plateSize{500, 120};
  glm::vec2 bestAt{40, -30}, pointsAt{-44, -30};  // the board's way back returns the points to -44
  float captionX = -60;                           // centre of the caption
  float numberX = 107;  // centre of the number's box, whose right end is 25 inside the border
  float numberWidth = 235;
  // The mascot's object stands where the menu runs it (y = -1.2); its picture
  // hangs 0.3 of its height below that, so the feet meet the backgrounds' hills.
  float mascotPivotY = 0.3f;
  // Reading panels clear the plates and the bar.
  glm::vec2 readingSize{1500, 760};
  // The side mode's start button, under the logo and over the practice button;
  // its best score on it, under the caption.
  glm::vec2 sideStartAt{0, -155};
  glm::vec2 sideStartSize{440, 130};
  // Both on the button's face, above its rim.
  glm::vec2 sideCaptionAt{0, 22}, sideBestAt{0, -20};
  glm::vec2 rewardSize{1100, 620};
};

GameObject& mascot(Scene& scene, float pivotY) {
  GameObject& m = scene.create("Bouningen");
  auto& look = m.addComponent<SpriteRenderer>();
  look.sprite = "chara_idle";
  look.pivot = {0.5f, pivotY};
  look.size = {1.4f * 1.6f, 1.7f * 1.6f};
  look.sortingOrder = 10;
  auto& anim = m.addComponent<Animator>();
  auto& poses = m.addComponent<PoseAnimator>();
  poses.animator = anim;
  poses.target = look;
  poses.setRules({
      {{{PoseCondition::IsTrue, param::isRun}}, {"chara_run1", "chara_run2", "chara_run3", "chara_run4"}, 12},
      {{}, {"chara_idle", "chara_idle2"}, 2},
  });
  return m;
}

GameObject& readingPanel(GameObject& canvas, glm::vec2 size, const std::string& name,
                         const std::string& heading, const std::string& body, const std::string& next,
                         std::function<void()> onNext, std::function<void()> onClose) {
  // Modal: the menu under the page cannot be pressed while it is open.
  GameObject& root = modalShade(canvas, name, kShade);
  GameObject& p = dialog(root, name + "Window", heading, size, {0, -5});
  // The page's words take the whole width inside the frame.
  auto& text = label(p, name + "Body", body, kCentre, {0, 10}, 36, {panelBody(size).width(), 400});
  text.align = UIText::Align::Left;
  text.color = kInk;
  std::vector<RowButton> row{{name + "Close", "とじる", onClose}};
  if (onNext) row.push_back({name + "Next", next, onNext});
  buttonRow(p, size, row).front()->keys = kCloseKeys;
  root.setActive(false);
  return root;
}

}  // namespace

void buildStartScene(Scene& scene) {
  const TitleValues v;
  GameObject& mainCamera = fittedCamera(scene, "Main Camera", true);
  GameObject& overCamera = fittedCamera(scene, "GameOverCamera", false);

  GameObject& back = scene.create("StartBack");
  auto& backLook = back.addComponent<SpriteRenderer>();
  backLook.sprite = "bg_00";
  backLook.size = stage::kViewSize;
  backLook.sortingOrder = -100;

  GameObject& chara = mascot(scene, v.mascotPivotY);
  GameObject& audio = scene.create("TitleAudio");
  auto& music = soundSource(audio, "TitleMusic", v.titleMusic, true);
  music.playOnAwake = true;
  music.volume = 0.5f;
  music.music = true;

  GameObject& ui = canvas(scene, "Canvas");

  // Money (top right) and the records label (top left): the number ends well
  // inside the plate's border, right-aligned, so 999999 or a best score of eight
  // digits fits; the caption stands right of the plate's star.
  GameObject& moneyObj = scene.create(object::MoneyManager);
  auto& money = moneyObj.addComponent<MoneyManager>();
  GameObject& bestPlate = image(ui, "BestPlate", "score_plate", kTopLeft, v.bestAt, v.plateSize).gameObject();
  label(bestPlate, "BestCaption", "ベスト", kCentre, {v.captionX, 0}, 32, {140, 60});
  UIText& best = label(bestPlate, "BestScoreText", "0", kCentre, {v.numberX, 0}, 44, {v.numberWidth, 70});
  best.align = UIText::Align::Right;
  GameObject& gomObj = scene.create(object::GameOverManager);
  auto& records = gomObj.addComponent<GameOverManager>();
  records.BestScore = best;
  records.moneyManager = money;
  records.MainCamera = mainCamera;
  records.GameOverCamera = overCamera;

  GameObject& bmObj = scene.create(object::ButtonManager);
  auto& bm = bmObj.addComponent<ButtonManager>();
  bm.moveX = v.moveX;
  bm.movex = v.movex;
  bm.BigSize = v.BigSize;
  bm.AllSkillPositionsX = v.AllSkillPositionsX;
  bm.Bouningen = chara;
  bm.StartSound = soundSource(audio, "StartSound", "start");
  bm.movemenu = soundSource(audio, "MoveMenu", "tap");
  bm.nosound = soundSource(audio, "NoSound", "error");

  // Logo and the main panel with the start button.
  bm.Title = image(ui, "Title", "logo", kCentre, {0, 67}, {900, 300}).gameObject();
  GameObject& panel = rect(ui, "Panel", kCentre, {0, 0}, stage::kViewPixels);
  bm.Panel = panel;
  UIButton& start = button(panel, object::StartB, "btn_wide", "スタート", kCentre, {560, -150}, {440, 140},
                           call(bm, &ButtonManager::StartButton), 60);
  bm.StartB = start.gameObject();
  // The side mode: its own start button and, on it, its own best score.
  UIButton& side = button(panel, object::SideStartB, "btn_wide", "", kCentre, v.sideStartAt, v.sideStartSize,
                          call(bm, &ButtonManager::SideStartButton));
  bm.SideStartB = side.gameObject();
  label(side.gameObject(), "SideCaption", "よこモード", kCentre, v.sideCaptionAt, 40, {400, 50});
  records.SideBestScore =
      label(side.gameObject(), "SideBestText", "ベスト 0", kCentre, v.sideBestAt, 26, {400, 32});
  button(panel, object::SkillB, "btn_wide", "スキル", kCentre, {560, -300}, {440, 120},
         call(bm, &ButtonManager::SkillButton));
  button(panel, object::PracticeB, "btn_wide", "れんしゅう", kCentre, {0, -300}, {440, 120},
         call(bm, &ButtonManager::PracticeButton));

  // The bar along the bottom: reading matter, shop, links, reward.
  GameObject& bar = rect(ui, "Bar", kCentre, {0, -475}, {1900, 150});
  bm.Bar = bar;
  const char* barNames[] = {object::AsobikataB, object::CreditB, object::ShopB, object::SettingB,
                            object::RewardB};
  const char* barCaptions[] = {"あそびかた", "クレジット", "ショップ", "せってい", "ポイントGET"};
  std::function<void()> barActions[] = {call(bm, &ButtonManager::OpenAsobikata),
                                        call(bm, &ButtonManager::OpenCredit), nullptr, nullptr,
                                        call(bm, &ButtonManager::ClickReward)};
  GameObject* barButtons[5] = {};
  for (int i = 0; i < 5; ++i) {
    barButtons[i] = &button(bar, barNames[i], "btn_wide", barCaptions[i], kCentre, {-720.0f + 360.0f * i, 0},
                            {330, 110}, barActions[i], 38)
                         .gameObject();
  }
  bm.rewButton = *barButtons[4];

  // The ranking button: records and the online board, over the title. It is made
  // before the shop so that it draws, and takes touches, under the shop's shade.
  GameObject& rankObj = scene.create("RankManagerTitle");
  auto& rank = rankObj.addComponent<RankManager>();
  rank.gameOverManager = records;
  rank.Titles = panel;
  rank.buttonManager = bm;
  rank.movex = v.rankMovex;
  rank.movemenu = bm.movemenu;
  button(panel, object::RankB, "btn_wide", "ランキング", kCentre, {-560, -300}, {440, 120},
         call(rank, &RankManager::RankOpen));

  // The shop, then the points plate over its shade: the balance stays in full
  // view while buying, and counts down on a purchase.
  ShopManager& shop = buildShop(scene, ui, money, backLook);
  barButtons[2]->getComponent<UIButton>()->onClick.push_back(call(shop, &ShopManager::OpenShop));
  GameObject& points = image(ui, "Points", "score_plate", kTopRight, v.pointsAt, v.plateSize).gameObject();
  label(points, "PointsCaption", "ポイント", kCentre, {v.captionX, 0}, 32, {140, 60});
  UIText& moneyText = label(points, "PointsText", "0", kCentre, {v.numberX, 0}, 44, {v.numberWidth, 70});
  moneyText.align = UIText::Align::Right;
  money.moneyText = moneyText;
  bm.points = points;

  rank.pointText = points;

  // How-to-play pages and credits.
  std::function<void()> nexts[] = {call(bm, &ButtonManager::OpenAsobikata2),
                                   call(bm, &ButtonManager::OpenAsobikata3),
                                   call(bm, &ButtonManager::OpenAsobikata4), nullptr};
  Ref<GameObject>* pages[] = {&bm.asobikata, &bm.asobikata2, &bm.asobikata3, &bm.asobikata4};
  for (int i = 0; i < 4; ++i) {
    const auto& p = texts::kAsobikata[static_cast<size_t>(i)];
    *pages[i] = readingPanel(ui, v.readingSize, "Asobikata" + std::to_string(i + 1), p.heading, p.body,
                             "つぎへ", nexts[i], call(bm, &ButtonManager::CloseAsobikata));
  }
  bm.credit = readingPanel(ui, v.readingSize, "Credit", texts::kCreditHeading, texts::kCreditBody, "",
                           nullptr, call(bm, &ButtonManager::CloseCredit));

  // Settings: levels, shake, fullscreen and the three links.
  SettingsMenu& settings = buildSettingsPage(ui, SettingsPlace::Title);
  barButtons[3]->getComponent<UIButton>()->onClick.push_back(call(settings, &SettingsMenu::OpenSettings));

  // The reward dialog; Yes plays the advertisement through the banner manager.
  BannerManager& banner = addBannerManager(scene, bm, money, music, audio);
  banner.gameObject().addComponent<TicketFetcher>();  // the next run's ticket, fetched ahead
  // Modal: the menu under the prompt cannot be pressed while it is open.
  GameObject& reward = modalShade(ui, "RewardPanel", kShade);
  GameObject& prompt = dialog(reward, "RewardWindow", "ポイントGET", v.rewardSize);
  label(prompt, "RewardText", "動画を見て 2000ポイント もらう？", kCentre, {0, 40}, 50, {1000, 120}).color =
      kInk;
  const auto row = buttonRow(prompt, v.rewardSize,
                             {{"NoB", "いいえ", call(bm, &ButtonManager::NoReward)},
                              {object::YesB, "はい", call(banner, &BannerManager::ShowReawrd)}});
  UIButton &no = *row[0], &yes = *row[1];
  yes.onPress.push_back(call(bm, &ButtonManager::Ysizeup));
  yes.onRelease.push_back(call(bm, &ButtonManager::Ysizedown));
  no.onPress.push_back(call(bm, &ButtonManager::Nsizeup));
  no.onRelease.push_back(call(bm, &ButtonManager::Nsizedown));
  bm.RewardPanel = reward;
  bm.yesb = yes.gameObject();
  bm.Nob = no.gameObject();
  reward.setActive(false);

  buildLoadoutPage(scene, ui, bm);
  buildRewardPanels(ui, banner);
}

}  // namespace scenes

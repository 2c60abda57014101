#include "game/scenes/run_hearts.h"

#include "engine/physics/colliders_2d.h"
#include "engine/present/audio_source.h"
#include "engine/present/feedback_set.h"
#include "engine/present/particle_system.h"
#include "engine/present/sprite_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/replay/replay_names.h"
#include "game/replay/run_tape.h"
#include "game/run/charactor_controller.h"
#include "game/run/hp_manager.h"
#include "game/run/player_information.h"
#include "game/run/run_names.h"
#include "game/scenes/scene_build.h"
#include "game/scenes/ui_build.h"

using namespace qv;

namespace scenes {
namespace {

struct HeartValues {
  float MaxHpNum = 3;               // three hearts a run
  glm::vec2 firstHeart{-880, 470};  // reference pixels from the canvas centre: top-left
  float heartSpacing = 100;
  float platePadding = 24, plateHeight = 104;  // the plate round the hearts
  glm::vec4 plateTint{1, 1, 1, 0.75f};
  float musicVolume = 0.6f;
  const char* runMusic = "music_run";
  const char* mutekiMusic = "music_muteki";
  // The results panel (reference pixels from its centre, y up): score, best
  // and near misses above a row of three buttons.
  glm::vec2 panelSize{1100, 700};
  float captionY = 140, scoreY = 50, bestY = -60, nearMissY = -115;
  float newBestWidth = 300;                     // the mark, right of the caption
  glm::vec4 newBestInk{0.85f, 0.25f, 0.1f, 1};  // warm red on the light panel
};

// Hangs a looping particle effect on the parent. Setup is finished before the active flag is
// applied; both callers pass false, so their effects start switched off.
GameObject& effect(GameObject& parent, const char* name, const char* sprite, bool active) {
  GameObject& o = parent.createChild(name);
  auto& p = o.addComponent<ParticleSystem>();
  p.sprite = sprite;
  p.loop = true;
  p.playOnAwake = true;
  o.setActive(active);
  return o;
}

}  // namespace

HPmanager& addHearts(Scene& scene, CharactorController& c, PlayerInformation& info) {
  const HeartValues v;
  GameObject& chara = c.gameObject();

  // Run music: the skill executor's only candidate (it plays it), swapped by invincibility.
  GameObject& bgm = scene.create("BGM");
  auto& music = bgm.addComponent<AudioSource>();
  music.clip = v.runMusic;
  music.loop = true;
  music.volume = v.musicVolume;
  music.music = true;

  // The character's power-state objects and feedback.
  GameObject& zanzou = chara.createChild("Zanzou");
  auto& trail = zanzou.addComponent<AfterImageEffect>();
  trail.source = chara.getComponent<SpriteRenderer>();
  zanzou.setActive(false);
  GameObject& muteki = effect(chara, "MutekiEffect", "fx_star", false);
  GameObject& preCol = effect(chara, "MutekiGlow", "fx_spark", false);
  c.zanzou = zanzou;
  c.Muteki = muteki;
  c.preCol = preCol;
  c.MutekiAudio = v.mutekiMusic;
  c._renderer = chara.getComponent<SpriteRenderer>();
  c.spriteRenderer = chara.getComponent<SpriteRenderer>();
  if (Transform* body = chara.transform().find(object::CharaBody)) {
    c.DamageCollider = body->gameObject().getComponent<Collider2D>();
  }
  c.damageFeel =
      feedbackSet(chara, "DamageFeel", {"damage"}, {0.25f, 0.15f}, {0.15f, {1, 0.2f, 0.2f, 0.45f}});
  c.ItemGetEffectHart = feedbackSet(chara, "HeartFeel", {"heart"});
  c.ItemGetEffectPresent = feedbackSet(chara, "PresentFeel", {"itemget"});
  c.ItemGetEffectSpeed = feedbackSet(chara, "SpeedFeel", {"speedup"});
  c.JumpFeverFeel = feedbackSet(chara, "JumpFeverFeel", {"itemget"});

  // Hearts, top-left.
  GameObject& hud = scene.create("HUD");
  auto& hudCanvas = hud.addComponent<Canvas>();
  hudCanvas.sortingOrder = 10;  // over the buttons: the results panel must win
  hudCanvas.fitInside = true;
  GameObject& hpObj = scene.create("HPmanager");
  hpObj.setTag(tag::HPmanage);
  auto& hp = hpObj.addComponent<HPmanager>();
  hp.MaxHpNum = v.MaxHpNum;
  // A light plate under the hearts: an empty heart is a dark outline, which a
  // dark sky event (the thunder cloud) would otherwise swallow.
  GameObject& plate = hud.createChild("HeartPlate");
  auto& plateRect = plate.addComponent<RectTransform>();
  plateRect.setAnchors({0.5f, 0.5f});
  plateRect.anchoredPosition = {v.firstHeart.x + v.heartSpacing * (v.MaxHpNum - 1) / 2, v.firstHeart.y};
  plateRect.sizeDelta = {v.heartSpacing * v.MaxHpNum + v.platePadding, v.plateHeight};
  auto& plateLook = plate.addComponent<UIImage>();
  plateLook.sprite = "thumb_frame";
  plateLook.color = v.plateTint;
  plateLook.raycastTarget = false;  // touches go on to the stage
  for (int i = 0; i < static_cast<int>(v.MaxHpNum); ++i) {
    const glm::vec3 at{v.firstHeart.x + i * v.heartSpacing, v.firstHeart.y, 0};
    GameObject& empty = hud.createChild("HeartEmpty" + std::to_string(i));
    empty.transform().setLocalPosition(at);
    empty.addComponent<UIImage>().sprite = "heart_empty";
    GameObject& full = hud.createChild("Heart" + std::to_string(i));
    full.transform().setLocalPosition(at);
    full.addComponent<UIImage>().sprite = "heart_full";
    hp.Harts.emplace_back(full.getComponent<UIImage>());
  }
  hp.Charactor = chara;
  if (Transform* smoke = chara.transform().find(object::RunSmoke)) hp.runSmoke = smoke->gameObject();
  if (Transform* run = chara.transform().find(object::RunEffect)) hp.CharacterEffects = run->gameObject();
  hp.powerUp = muteki;
  hp.CharaEffe2 = preCol;
  hp.bgm = bgm;
  hp.zanzou = zanzou;
  hp.LastDamage =
      feedbackSet(hpObj, "LastDamage", {"lastdamage"}, {0.4f, 0.25f}, {0.2f, {1, 1, 1, 0.7f}}, true);
  hp.gameover = feedbackSet(hpObj, "GameOverFeel", {"gameover"}, {}, {}, true);
  hp.gameover2 = feedbackSet(hpObj, "GameOverFeel2", {"tap"}, {}, {}, true);
  c.hpM = hp;

  // Results panel, shown at the end of the game-over sequence. Sized by
  // rectangles, so a touch meets the panel and its buttons where they are drawn,
  // with or without a window.
  GameObject& results = ui::dialog(hud, "Results", "ゲームオーバー", v.panelSize);
  const ui::PanelBody body = ui::panelBody(v.panelSize);
  ui::label(results, "ResultCaption", "スコア", ui::kCentre, {0, v.captionY}, 40, {300, 56}).color = ui::kInk;
  auto& newBest = ui::label(results, "ResultNewBest", "ベスト更新！", ui::kCentre,
                            {body.right - v.newBestWidth / 2, v.captionY}, 40, {v.newBestWidth, 56});
  newBest.color = v.newBestInk;
  newBest.gameObject().setActive(false);
  auto& scoreText =
      ui::label(results, "ResultScore", "", ui::kCentre, {0, v.scoreY}, 110, {body.width(), 130});
  scoreText.color = ui::kInk;
  auto& bestText = ui::label(results, "ResultBest", "", ui::kCentre, {0, v.bestY}, 40, {body.width(), 56});
  bestText.color = ui::kInk;
  auto& nearMiss =
      ui::label(results, "ResultNearMiss", "", ui::kCentre, {0, v.nearMissY}, 36, {body.width(), 50});
  nearMiss.color = ui::kInk;
  hp.text = scoreText;
  hp.bestText = bestText;
  hp.nearMissText = nearMiss;
  hp.newBestMark = newBest.gameObject();
  Ref<HPmanager> hpRef(hp);
  ui::buttonRow(results, v.panelSize,
                {{object::ToTitleB, "タイトルへ", ui::call(hp, &HPmanager::ToTitleB)},
                 {object::RetryB, "もういちど", ui::call(hp, &HPmanager::RetryB)},
                 // Watching the run just played: by way of the title, which books it first.
                 {object::ReplayB, "リプレイ", [hpRef] {
                    if (auto* h = hpRef.get()) replay::RunTape::watchLast(h->titleScene);
                  }}});
  results.setActive(false);
  hp.Results = results;
  return hp;
}

}  // namespace scenes

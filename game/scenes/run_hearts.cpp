/*
 * Builds the part of a run that shows and tracks the character's hearts, from the music to the
 * results panel. It hangs the power-state objects on an existing character, lays out the heart
 * row, creates the HPmanager and wires the panel's two buttons back to it. The controller and the
 * HPmanager share several of these objects and hold references to them, so both sides must be
 * given the same ones. The character needs its renderer and named children before this runs,
 * because they are looked up once, during the build.
 */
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

using namespace qv;

namespace scenes {
namespace {

// Positions and sizes are in reference pixels. The panel and button sizes depend on each other and
// on the offsets used in the layout below, so change them together.
struct HeartValues {
  float MaxHpNum = 3;               // three hearts a run
  glm::vec2 firstHeart{-880, 470};  // reference pixels from the canvas centre: top-left
  float heartSpacing = 100;
  float musicVolume = 0.6f;
  const char* runMusic = "music_run";
  const char* mutekiMusic = "music_muteki";
  glm::vec2 panelSize{900, 600};       // the panel art's own size, reference pixels
  glm::vec2 wideButtonSize{420, 130};  // the wide button art's own size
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

// Returns the new HPmanager, already linked both ways: it holds the character, and the controller
// holds it through hpM.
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
  // The after-image takes its source from the character's own renderer, so that renderer must
  // already exist here.
  trail.source = chara.getComponent<SpriteRenderer>();
  zanzou.setActive(false);
  GameObject& muteki = effect(chara, "MutekiEffect", "fx_star", false);
  GameObject& preCol = effect(chara, "MutekiGlow", "fx_spark", false);
  c.zanzou = zanzou;
  c.Muteki = muteki;
  c.preCol = preCol;
  // Only a clip name is handed over; the one music source built here is the one on BGM.
  c.MutekiAudio = v.mutekiMusic;
  // Both fields point at the same renderer, so replacing the character's renderer means setting
  // both.
  c._renderer = chara.getComponent<SpriteRenderer>();
  c.spriteRenderer = chara.getComponent<SpriteRenderer>();
  // Without a body child the controller's DamageCollider is left as it was.
  if (Transform* body = chara.transform().find(object::CharaBody)) {
    c.DamageCollider = body->gameObject().getComponent<Collider2D>();
  }
  c.damageFeel = feedbackSet(chara, "DamageFeel", {"damage"}, {0.25f, 0.15f}, {0.15f, {1, 0.2f, 0.2f, 0.45f}});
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
  // The float count is truncated: 3.0 gives hearts 0 to 2 at x -880, -780 and -680. A value of 3.5
  // would still draw three hearts while MaxHpNum kept the half.
  for (int i = 0; i < static_cast<int>(v.MaxHpNum); ++i) {
    const glm::vec3 at{v.firstHeart.x + i * v.heartSpacing, v.firstHeart.y, 0};
    GameObject& empty = hud.createChild("HeartEmpty" + std::to_string(i));
    empty.transform().setLocalPosition(at);
    empty.addComponent<UIImage>().sprite = "heart_empty";
    GameObject& full = hud.createChild("Heart" + std::to_string(i));
    full.transform().setLocalPosition(at);
    full.addComponent<UIImage>().sprite = "heart_full";
    // Only the full heart goes into the list, from left to right, so index 0 is the leftmost. The
    // empty one at the same spot stays outside it.
    hp.Harts.emplace_back(full.getComponent<UIImage>());
  }
  hp.Charactor = chara;
  if (Transform* smoke = chara.transform().find(object::RunSmoke)) hp.runSmoke = smoke->gameObject();
  if (Transform* run = chara.transform().find(object::RunEffect)) hp.CharacterEffects = run->gameObject();
  // These are the same objects the controller received above, not copies, so a change made through
  // either side is seen by the other.
  hp.powerUp = muteki;
  hp.CharaEffe2 = preCol;
  hp.bgm = bgm;
  hp.zanzou = zanzou;
  hp.LastDamage = feedbackSet(hpObj, "LastDamage", {"lastdamage"}, {0.4f, 0.25f}, {0.2f, {1, 1, 1, 0.7f}}, true);
  hp.gameover = feedbackSet(hpObj, "GameOverFeel", {"gameover"}, {}, {}, true);
  hp.gameover2 = feedbackSet(hpObj, "GameOverFeel2", {"tap"}, {}, {}, true);
  c.hpM = hp;

  // Results panel, shown at the end of the game-over sequence.
  // Sized by rectangles, so a touch meets the panel and its button where they
  // are drawn, with or without a window.
  GameObject& results = hud.createChild("Results");
  auto& resultsRect = results.addComponent<RectTransform>();
  resultsRect.setAnchors({0.5f, 0.5f});
  resultsRect.sizeDelta = v.panelSize;
  results.addComponent<UIImage>().sprite = "panel";
  GameObject& title = results.createChild("ResultTitle");
  title.transform().setLocalPosition({0, 250, 0});  // on the panel's header band
  auto& titleText = title.addComponent<UIText>();
  titleText.text = "ゲームオーバー";
  titleText.fontSize = 60;
  const glm::vec4 ink{0.24f, 0.18f, 0.14f, 1.0f};  // dark text on the light panel
  GameObject& caption = results.createChild("ResultCaption");
  caption.transform().setLocalPosition({0, 110, 0});
  auto& captionText = caption.addComponent<UIText>();
  captionText.text = "スコア";
  captionText.color = ink;
  GameObject& score = results.createChild("ResultScore");
  score.transform().setLocalPosition({0, 0, 0});
  auto& scoreText = score.addComponent<UIText>();
  scoreText.fontSize = 120;
  scoreText.color = ink;
  hp.text = scoreText;
  GameObject& toTitle = results.createChild(object::ToTitleB);
  auto& toTitleRect = toTitle.addComponent<RectTransform>();
  toTitleRect.setAnchors({0.5f, 0.5f});
  // With the panel 900 wide and each button 420, this one spans x -432 to -12 and its neighbour 12
  // to 432. That leaves a gap of 24 between them and 18 to each panel edge.
  toTitleRect.anchoredPosition = {-222, -200};  // beside the replay button
  toTitleRect.sizeDelta = v.wideButtonSize;
  toTitle.addComponent<UIImage>().sprite = "btn_wide";
  auto& toTitleButton = toTitle.addComponent<UIButton>();
  // Both click handlers copy this reference instead of capturing the local variable, which is gone
  // once the build returns. If the manager no longer exists, a click does nothing.
  Ref<HPmanager> hpRef(hp);
  toTitleButton.onClick.push_back([hpRef] {
    if (auto* h = hpRef.get()) h->ToTitleB();
  });
  GameObject& toTitleLabel = toTitle.createChild("ToTitleLabel");
  toTitleLabel.addComponent<UIText>().text = "タイトルへ";
  // Watching the run just played: by way of the title, which books it first.
  GameObject& replayB = results.createChild(object::ReplayB);
  auto& replayRect = replayB.addComponent<RectTransform>();
  replayRect.setAnchors({0.5f, 0.5f});
  replayRect.anchoredPosition = {222, -200};
  replayRect.sizeDelta = v.wideButtonSize;
  replayB.addComponent<UIImage>().sprite = "btn_wide";
  replayB.addComponent<UIButton>().onClick.push_back([hpRef] {
    // The title scene is read at the moment of the click, so a value assigned after the build
    // still counts.
    if (auto* h = hpRef.get()) replay::RunTape::watchLast(h->titleScene);
  });
  replayB.createChild("ReplayLabel").addComponent<UIText>().text = "リプレイ";
  // Hidden only after its children are in place; the manager keeps the reference it needs to show
  // the panel later.
  results.setActive(false);
  hp.Results = results;
  return hp;
}

}  // namespace scenes

/*
 * Drives the title screen: awake() sets the opening positions and starts the entrance, update()
 * begins a requested rerun or pulses the title, and the other public actions answer buttons. The
 * three ways into a scene hand the loadout over before loading. Menu actions slide panels or
 * switch pages, and an unset scene object is skipped rather than treated as an error.
 */
#include "game/title/button_manager.h"

#include "engine/core/engine.h"
#include "engine/core/require.h"
#include "engine/platform/browser.h"
#include "engine/platform/settings.h"
#include "engine/present/animator.h"
#include "engine/present/sprite_renderer.h"
#include "engine/tween/shake_tweens.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_tweens.h"
#include "game/run/run_mode.h"
#include "game/run/run_names.h"
#include "game/skills/skill_names.h"
#include "game/title/skill_manager.h"
#include "game/title/title_names.h"

namespace {
constexpr float kSlide = 0.3f;  // every menu slide
}

void ButtonManager::setActive(const qv::Ref<qv::GameObject>& o, bool on) {
  if (auto* g = o.get()) g->setActive(on);
}
void ButtonManager::setScale(const qv::Ref<qv::GameObject>& o, glm::vec3 s) {
  if (auto* g = o.get()) g->transform().setLocalScale(s);
}
void ButtonManager::play(const qv::Ref<qv::AudioSource>& a) {
  if (auto* s = a.get()) s->play();
}

void ButtonManager::awake() {
  // The time scale is global, so a value set earlier is replaced here.
  qv::Time::setTimeScale(1);
  // Placed first, so that the run below covers the 9 units from x -13.5 to -4.5 in 2 s.
  if (auto* m = Bouningen.get()) m->transform().setPosition({-13.5f, -1.2f, 0.0f});
  CharaRun(-4.5f, 2, false);
  if (auto* t = Title.get()) {
    // The start has to be set before the tween is made: the title then drops from 700 to 67, as
    // the bar below rises from -800 to -475.
    if (auto* rt = t->getComponent<qv::RectTransform>()) rt->anchoredPosition = {0, 700};
    qv::Tweens::anchorPosY(*t, 67, 1).setEase(qv::Ease::InOutElastic);
  }
  if (auto* b = Bar.get()) {
    if (auto* rt = b->getComponent<qv::RectTransform>()) rt->anchoredPosition = {0, -800};
    qv::Tweens::anchorPosY(*b, -475, 1).setEase(qv::Ease::InOutElastic);
  }
}

void ButtonManager::update() {
  // The results asked for another run: the booking ran as the title was
  // created and the loadout was read at start, so it begins now.
  if (RunMode::retry != RunMode::Next::None) {
    const bool side = RunMode::retry == RunMode::Next::Side;
    // Cleared before starting, because the request lives outside this object and would start yet
    // another run the next time it was read.
    RunMode::retry = RunMode::Next::None;
    side ? SideStartButton() : StartButton();
    return;
  }
  time += qv::Time::deltaTime();
  if (time > 1) {
    // Set to 0 rather than lowered by 1, so the overshoot is dropped and the pulses come slightly
    // more than a second apart.
    time = 0;
    if (auto* t = Title.get()) qv::Tweens::punchScale(*t, {0.1f, 0.1f, 0.0f}, 0.2f, 10, 1);
  }
}

// Runs the title figure to x, with the run animation on until the tween completes. isFlip mirrors
// the figure for that trip only; the callback turns it back.
void ButtonManager::CharaRun(float x, float runTime, bool isFlip) {
  qv::GameObject* m = Bouningen.get();
  if (!m) return;
  // Has to come before the animation and flip are set: an earlier run's callback clears them, and
  // would undo the new run's values if it came later.
  qv::TweenSystem::current().complete(*m);  // snap an earlier run to its end first
  auto* anim = m->getComponent<qv::Animator>();
  auto* look = m->getComponent<qv::SpriteRenderer>();
  if (anim) anim->setBool(param::isRun, true);
  if (isFlip && look) look->flipX = true;
  // The callback keeps Refs and tests them, since the figure may be destroyed before the tween
  // ends.
  qv::Ref<qv::Animator> animRef(anim);
  qv::Ref<qv::SpriteRenderer> lookRef(look);
  qv::Tweens::moveX(*m, x, runTime).onComplete([animRef, lookRef, isFlip] {
    if (auto* a = animRef.get()) a->setBool(param::isRun, false);
    if (isFlip) {
      if (auto* l = lookRef.get()) l->flipX = false;
    }
  });
}

void ButtonManager::StartButton() {
  play(StartSound);
  setScale(StartB, {BigSize.x, BigSize.y, 0.0f});
  // The loadout reaches the run only through the two numbers.
  if (auto* m = skillManager.get()) m->HandOver();
  qv::engine().load(scene::SampleScene);
}

void ButtonManager::SideStartButton() {
  play(StartSound);
  setScale(SideStartB, {BigSize.x, BigSize.y, 0.0f});
  if (auto* m = skillManager.get()) m->HandOver();  // the side run takes the loadout too
  qv::engine().load(scene::SideScene);
}

void ButtonManager::PracticeButton() {
  play(StartSound);
  if (auto* m = skillManager.get()) m->HandOver();
  qv::engine().load(scene::Practice);
}

// The panel goes to movex and the skill page to moveX, two separate fields whose names differ only
// in case. The page is switched on before its slide so that it is seen coming in.
void ButtonManager::SkillButton() {
  play(movemenu);
  if (auto* p = Panel.get()) qv::Tweens::anchorPosX(*p, static_cast<float>(movex), kSlide);
  CharaRun(-6.8f, 0.5f, true);
  if (auto* s = SkillPage.get()) {
    s->setActive(true);
    qv::Tweens::anchorPosX(*s, static_cast<float>(moveX), kSlide);
  }
}

void ButtonManager::Back() {
  play(movemenu);
  if (auto* s = SkillPage.get()) {
    qv::Ref<qv::GameObject> page(s);
    // The page is switched off only once it has reached x 1700, so it stays visible on its way
    // out.
    qv::Tweens::anchorPosX(*s, 1700, kSlide).onComplete([page] {
      if (auto* p = page.get()) p->setActive(false);
    });
  }
  if (auto* p = Panel.get()) qv::Tweens::anchorPosX(*p, 0, kSlide);
  CharaRun(-4.5f, 0.5f, false);
}

// The counterpart of Back() for the points panel, which is slid to x -44 but not switched off
// afterwards.
void ButtonManager::Back2() {
  play(movemenu);
  if (auto* p = points.get()) qv::Tweens::anchorPosX(*p, -44, kSlide);
  if (auto* p = Panel.get()) qv::Tweens::anchorPosX(*p, 0, kSlide);
  CharaRun(-4.5f, 0.5f, true);
}

void ButtonManager::ChangeCancel() {
  SkillManager* m = skillManager.get();
  // The panels to hide belong to the SkillManager, so without one the whole cancel is dropped.
  if (!qv::require(m, gameObject(), "SkillManager to cancel the change")) return;
  setActive(m->SkillPanel, false);
  setActive(m->ChangeWord, false);
  m->isChangeSkill = false;
  m->CancelChange();
  m->MoveWaku({-35, -35}, {-28, -35}, 1, 0);
}

// Steps the page and wraps at both ends: with three positions, right from page 2 gives 0 and left
// from page 0 gives 2. The wrap is a plain reset, enough for the steps of one passed here. With no
// positions nothing changes.
void ButtonManager::movePage(int step) {
  const int pages = static_cast<int>(AllSkillPositionsX.size());
  if (pages == 0) return;
  PageNum += step;
  if (PageNum >= pages) PageNum = 0;
  if (PageNum < 0) PageNum = pages - 1;
  qv::GameObject* strip = AllSkill.get();
  qv::GameObject* skills = Skills.get();
  // Both lists share PageNum and the table of positions; the abilities move whenever the skill
  // list is inactive or unset.
  qv::GameObject* visible = (skills && skills->activeSelf()) ? strip : Abillitys.get();
  if (!visible) return;
  const float x = AllSkillPositionsX[static_cast<size_t>(PageNum)];
  // Interface rectangles are placed by their anchored position, plain objects by
  // their local position; either way the strip jumps without a tween.
  auto yOf = [](qv::GameObject* o) {
    auto* rt = o->getComponent<qv::RectTransform>();
    return rt ? rt->anchoredPosition.y : o->transform().localPosition().y;
  };
  // The height comes from the skill strip even when the abilities are moved, so both lists sit at
  // the same height. The visible list's own height counts only when there is no strip.
  const float y = yOf(strip ? strip : visible);
  if (auto* rt = visible->getComponent<qv::RectTransform>()) {
    rt->anchoredPosition = {x, y};
  } else {
    visible->transform().setLocalPosition({x, y, 0.0f});
  }
}

void ButtonManager::MoveRightButton() { movePage(+1); }
void ButtonManager::MoveLeftButton() { movePage(-1); }

void ButtonManager::AbilityOpen() { showList(true); }
void ButtonManager::SkillOpen() { showList(false); }

// movePage() reads the active state set here to choose the list it moves. PageNum carries over
// from one list to the other.
void ButtonManager::showList(bool abilities) {
  setActive(Skills, !abilities);
  setActive(Abillitys, abilities);
  // The tab of the list on show is drawn at half opacity.
  auto tint = [](const qv::Ref<qv::GameObject>& tab, float a) {
    if (auto* o = tab.get()) {
      if (auto* img = o->getComponent<qv::UIImage>()) img->color = {1, 1, 1, a};
    }
  };
  // With the abilities on show, AbilityIcon gets 0.5 and HissatuwazaIcon 1; the tint also sets
  // both to white.
  tint(AbilityIcon, abilities ? 0.5f : 1.0f);
  tint(HissatuwazaIcon, abilities ? 1.0f : 0.5f);
}

void ButtonManager::ButtonClick() {
  qv::Tweens::scale(gameObject(), 0.6f, 0.5f).setEase(qv::Ease::OutElastic);
}

void ButtonManager::OpenAsobikata() { setActive(asobikata, true); }
// The help pages form a chain: each step hides the page before it and shows its own.
void ButtonManager::OpenAsobikata2() {
  setActive(asobikata, false);
  setActive(asobikata2, true);
}
void ButtonManager::OpenAsobikata3() {
  setActive(asobikata2, false);
  setActive(asobikata3, true);
}
void ButtonManager::OpenAsobikata4() {
  setActive(asobikata3, false);
  setActive(asobikata4, true);
}
void ButtonManager::CloseAsobikata() {
  // Hides all four, so closing works from whichever page is open.
  for (auto* p : {&asobikata, &asobikata2, &asobikata3, &asobikata4}) setActive(*p, false);
}
void ButtonManager::OpenCredit() { setActive(credit, true); }
void ButtonManager::CloseCredit() { setActive(credit, false); }

void ButtonManager::openLink(const Link& link) {
  // The address is looked up by the link's key, with the link's fallback passed as the default.
  const std::string url = qv::Settings::get(link.settingKey, link.fallback);
  qv::BrowserOpener::current().open(url);
}

void ButtonManager::OpenAnketo() { openLink(kSurvey); }
void ButtonManager::OpenTwitter() { openLink(kSocial); }
void ButtonManager::OpenYoutube() { openLink(kVideo); }

void ButtonManager::ClickReward() {
  // Both buttons go back to 0.92, their resting size in the sizedown handlers, before the panel
  // shows; one left enlarged last time would otherwise open that way.
  setScale(yesb, glm::vec3(0.92f));
  setScale(Nob, glm::vec3(0.92f));
  setActive(RewardPanel, true);
}
void ButtonManager::NoReward() {
  setActive(RewardPanel, false);
  play(nosound);
}
void ButtonManager::YesReward() { setActive(RewardPanel, false); }
void ButtonManager::Nsizeup() { setScale(Nob, {1, 1, 0.6f}); }
void ButtonManager::Ysizeup() { setScale(yesb, {1, 1, 0.6f}); }
void ButtonManager::Nsizedown() { setScale(Nob, glm::vec3(0.92f)); }
void ButtonManager::Ysizedown() { setScale(yesb, glm::vec3(0.92f)); }

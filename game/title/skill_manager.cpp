/*
 * Runs the loadout page, where one skill and one ability can be equipped. An icon's first tap
 * comes to SizeChange, which enlarges it and shows its description; the second goes through
 * SizeChange again and then Equip, which fills the slot, publishes the numbers through HandOver
 * and saves them. Both kinds share this code by way of kind(), which picks the lists and state to
 * work on. At start, restoreSaved sends the stored numbers through the same Equip, so a restored
 * loadout ends in the same state as a tapped one.
 */
#include "game/title/skill_manager.h"

#include <cmath>
#include <optional>

#include "engine/core/log.h"
#include "engine/store/device_storage.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_tweens.h"
#include "game/skills/skill_names.h"
#include "game/skills/skill_numbers.h"
#include "game/title/button_manager.h"
#include "game/title/skill_icons.h"
#include "game/title/waku_manager.h"

namespace {
constexpr float kTappedScale = 1.5f;  // a tapped-once icon grows by half
constexpr float kPageX = 450, kPageSlide = 1;
constexpr float kDimmed = 0.5f;  // opacity of an equipped icon
}  // namespace

// Callers assign through the result, and equippedNumber later reads the members themselves, so the
// fields of Kind have to refer to these members rather than copy them.
SkillManager::Kind SkillManager::kind(int skillType) {
  if (skillType == Ability)
    return {AbilityButtons,     AbilitySprites,         ShowAbility,    skill2,
            ChangeABilityIndex, AbilityClickedButtoNum, AbilitySetumei, AbilitySetumeiText};
  return {SkillButtons,     HissatuwazaSprites,         ShowHissatuwaza,    skill1,
          ChangeSkillIndex, HissatuwazaClickedButtoNum, HissatuwazaSetumei, HissatuwazaSetumeiText};
}

SkillIcons* SkillManager::iconOf(const qv::Ref<qv::GameObject>& o) {
  return o ? o->getComponent<SkillIcons>() : nullptr;
}

void SkillManager::setScale(qv::GameObject* o, glm::vec2 s) {
  if (o) o->transform().setLocalScale({s.x, s.y, 0.0f});
}

void SkillManager::setMark(qv::GameObject* o, bool on) {
  if (!o) return;
  if (qv::Transform* mark = o->transform().find("EquippedMark")) mark->gameObject().setActive(on);
}

// Replaces the whole colour with white at the given opacity, so a tint on the image is not kept.
void SkillManager::setOpacity(qv::GameObject* o, float a) {
  if (!o) return;
  if (auto* img = o->getComponent<qv::UIImage>()) img->color = {1, 1, 1, a};
}

namespace {
// Gives null for an index outside the list, which lets callers pass a saved number or the 999 of
// "none tapped" unchecked.
template <class T>
T* at(std::vector<T>& v, int i) {
  return i >= 0 && i < static_cast<int>(v.size()) ? &v[static_cast<size_t>(i)] : nullptr;
}
qv::GameObject* objAt(std::vector<qv::Ref<qv::GameObject>>& v, int i) {
  auto* r = at(v, i);
  return r ? r->get() : nullptr;
}
}  // namespace

void SkillManager::start() { restoreSaved(); }

void SkillManager::update() {
  // The window clips the strips' other pages from sight; they must not take
  // taps either. An icon is on the page shown when its centre is inside.
  qv::GameObject* window = IconWindow.get();
  auto* wr = window ? window->getComponent<qv::RectTransform>() : nullptr;
  if (!wr) return;
  const float half = wr->sizeDelta.x / 2;
  for (auto* list : {&SkillButtons, &AbilityButtons}) {
    for (auto& ref : *list) {
      qv::GameObject* o = ref.get();
      auto* rt = o ? o->getComponent<qv::RectTransform>() : nullptr;
      auto* b = o ? o->getComponent<qv::UIButton>() : nullptr;
      qv::GameObject* strip = o ? o->parentObject() : nullptr;
      auto* sr = strip ? strip->getComponent<qv::RectTransform>() : nullptr;
      if (!rt || !b || !sr) continue;
      // The icon's x within its strip plus the strip's own x gives its place in the window. With a
      // window 600 wide, an icon at 700 is off while the strip is at 0 and can be tapped once the
      // strip is at -600, since 100 < 300.
      b->interactable = std::abs(rt->anchoredPosition.x + sr->anchoredPosition.x) < half;
    }
  }
}

// Drops a pending change for both kinds and leaves what is equipped as it was. Zeroing the tap
// count makes the next tap on that icon a first tap again.
void SkillManager::CancelChange() {
  isChangeSkill = false;
  if (auto* p = SkillPanel.get()) p->setActive(false);
  if (auto* w = ChangeWord.get()) w->setActive(false);
  if (auto* s = Setumei.get()) s->setActive(false);
  for (int type : {Hissatuwaza, Ability}) {
    Kind k = kind(type);
    if (qv::GameObject* last = objAt(k.buttons, k.lastTapped)) {
      setScale(last, OriginSize);
      if (SkillIcons* li = last->getComponent<SkillIcons>()) li->ClickedCount = 0;
    }
    // 999 stands for no icon tapped; SizeChange tests for it before shrinking the previous icon.
    k.lastTapped = 999;
  }
}

void SkillManager::SizeChange(SkillIcons& icon, int skillType) {
  // The log lines tools look for ("2" here, "3" below), wanted exactly as they stand.
  qv::Log::write("2");
  Kind k = kind(skillType);
  // Second tap: only the preview is undone here, as OnClick calls Equip right after.
  if (icon.ClickedCount == 2) {
    if (auto* s = Setumei.get()) s->setActive(false);
    setScale(objAt(k.buttons, icon.index), OriginSize);
    return;
  }
  if (icon.ClickedCount != 1) return;
  qv::Log::write("3");
  // Tapping an icon also ends a tap begun on either slot frame.
  for (qv::GameObject* slot : {ShowHissatuwaza.get(), ShowAbility.get()}) {
    if (!slot) continue;
    if (auto* w = slot->getComponent<WakuManager>()) w->ClickedCount = 0;
    setScale(slot, OriginSize);
  }
  if (qv::GameObject* s = Setumei.get()) {
    if (auto* img = s->getComponent<qv::UIImage>(); img && at(k.setumei, icon.index))
      img->sprite = *at(k.setumei, icon.index);
    if (auto* t = SetumeiText.get(); t && at(k.setumeiText, icon.index))
      t->text = *at(k.setumeiText, icon.index);
    s->setActive(true);
  }
  if (qv::GameObject* b = objAt(k.buttons, icon.index)) {
    // Grows from the current scale, 1.0 to 1.5, while shrinking sets OriginSize outright, so
    // repeated taps do not add up.
    b->transform().setLocalScale(b->transform().localScale() * kTappedScale);
  }
  // Resetting the previous icon keeps one icon per kind waiting for its second tap; otherwise two
  // single taps with another icon between them would equip the first.
  if (k.lastTapped != 999 && k.lastTapped != icon.index) {
    qv::GameObject* last = objAt(k.buttons, k.lastTapped);
    setScale(last, OriginSize);
    if (SkillIcons* li = last ? last->getComponent<SkillIcons>() : nullptr) li->ClickedCount = 0;
  }
  k.lastTapped = icon.index;
  // A tap on a kind whose slot is full is a pending change: the prompt shows
  // until it is equipped or cancelled.
  if (k.equipped) {
    isChangeSkill = true;
    if (auto* p = SkillPanel.get()) p->setActive(true);
    if (auto* w = ChangeWord.get()) w->setActive(true);
  }
  if (auto* a = IconClick.get()) a->play();
}

// Puts the icon in its kind's slot, replacing what was there. The caller sets isWakuIn on the new
// icon; this method clears it only on the one replaced.
void SkillManager::Equip(SkillIcons& icon) {
  Kind k = kind(icon.skillType);
  const bool wasEmpty = !k.equipped;
  qv::GameObject* self = &icon.gameObject();
  qv::GameObject* slot = k.slot.get();
  const std::string* sprite = at(k.sprites, icon.index);
  auto showInSlot = [&] {
    if (!slot) return;
    if (auto* img = slot->getComponent<qv::UIImage>(); img && sprite) img->sprite = *sprite;
    if (auto* w = slot->getComponent<WakuManager>()) w->isIn = true;
  };
  if (wasEmpty) {
    k.equipped = *self;
    k.equippedIndex = icon.index;
    if (slot) slot->setActive(true);
    showInSlot();
    setOpacity(self, kDimmed);
    setMark(self, true);
  } else {
    k.equipped = *self;
    // Looked up before equippedIndex is overwritten below, as that index is the way back to the
    // old icon.
    qv::GameObject* old = objAt(k.buttons, k.equippedIndex);
    // The old icon is restored before the new one is dimmed, so if both are the same icon it still
    // ends dimmed and marked.
    setOpacity(old, 1);
    setMark(old, false);
    showInSlot();
    setOpacity(self, kDimmed);
    setMark(self, true);
    if (SkillIcons* oi = old && old != self ? old->getComponent<SkillIcons>() : nullptr) oi->isWakuIn = false;
    k.equippedIndex = icon.index;
  }
  isChangeSkill = false;
  if (auto* p = SkillPanel.get()) p->setActive(false);
  if (auto* w = ChangeWord.get()) w->setActive(false);
  if (auto* a = EquipSound.get()) a->play();
  HandOver();
  save();
}

// An index that is not valid for its kind becomes kNoSkill, so neither HandOver nor save passes on
// a stray number.
int SkillManager::equippedNumber(int skillType) const {
  const int i = skillType == Ability ? ChangeABilityIndex : ChangeSkillIndex;
  const bool ok = skillType == Ability ? skills::isAbility(i) : skills::isSkill(i);
  return ok ? i : skills::kNoSkill;
}

// Writes static members that ButtonManager has from LoadoutNumbers, so no ButtonManager object is
// needed.
void SkillManager::HandOver() const {
  ButtonManager::skill1Num = equippedNumber(Hissatuwaza);
  ButtonManager::skill2Num = equippedNumber(Ability);
}

void SkillManager::save() const {
  auto& store = qv::DeviceStorage::saves();
  store.saveInt(key::skill1Num, equippedNumber(Hissatuwaza));
  store.saveInt(key::skill2Num, equippedNumber(Ability));
}

void SkillManager::restoreSaved() {
  // Equips what was saved as if tapped twice, without sounds or prompts;
  // numbers outside the lists (an old or edited store) are left unequipped.
  // Both are read before either is equipped: equipping saves the pair.
  auto& store = qv::DeviceStorage::saves();
  const std::optional<int> saved[] = {store.loadInt(key::skill1Num), store.loadInt(key::skill2Num)};
  const qv::Ref<qv::AudioSource> quiet = EquipSound;
  // With the reference empty, Equip finds no sound to play; it is put back after the loop.
  EquipSound.reset();
  for (int type : {Hissatuwaza, Ability}) {
    // The kind serves as the index, so the order of the two loads above must match the values of
    // Hissatuwaza and Ability.
    const std::optional<int>& v = saved[type];
    qv::GameObject* o = v ? objAt(kind(type).buttons, *v) : nullptr;
    SkillIcons* icon = o ? o->getComponent<SkillIcons>() : nullptr;
    if (!icon) continue;
    Equip(*icon);
    icon->isWakuIn = true;
    icon->ClickedCount = 0;
  }
  EquipSound = quiet;
  // Needed when nothing was restored, since Equip, which also hands over, has then not run.
  HandOver();
}

// Moves both pairs of frames to their aims; Waku1Skill and Waku1 share one aim and scale, as do
// Waku2Skill and Waku2. The scale is the equipped icon's times size, so an icon at 1.5 with size 2
// gives 3, and it is set at once even when the move takes time.
void SkillManager::MoveWaku(glm::vec2 aim1, glm::vec2 aim2, int size, float time) {
  // An empty kind has no icon scale to copy: its frame takes the normal size.
  auto scaleOf = [this](const qv::Ref<qv::GameObject>& icon) {
    return icon ? icon->transform().localScale() : glm::vec3(OriginSize, 0.0f);
  };
  const float sz = static_cast<float>(size);
  auto place = [&](const qv::Ref<qv::GameObject>& o, glm::vec2 aim, glm::vec3 scale) {
    qv::GameObject* g = o.get();
    if (!g) return;
    if (time > 0) {
      qv::Tweens::anchorPos(*g, aim, time);
    } else if (auto* rt = g->getComponent<qv::RectTransform>()) {
      rt->anchoredPosition = aim;  // no time: at once, not on the next frame
    }
    g->transform().setLocalScale(scale * sz);
  };
  place(Waku1Skill, aim1, scaleOf(skill1));
  place(Waku2Skill, aim2, scaleOf(skill2));
  place(Waku1, aim1, scaleOf(skill1));
  place(Waku2, aim2, scaleOf(skill2));
}

void SkillManager::SkillButton() {
  if (auto* p = Panel.get()) p->setActive(true);
  if (qv::GameObject* page = SkillPage.get()) {
    page->setActive(true);
    qv::Tweens::localMoveX(*page, kPageX, kPageSlide).setEase(qv::Ease::OutBounce);
  }
}

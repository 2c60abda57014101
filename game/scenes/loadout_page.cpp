#include "game/scenes/loadout_page.h"

#include "engine/ui/ui_input_field.h"
#include "game/scenes/loadout_entries.h"
#include "game/scenes/scene_build.h"
#include "game/scenes/ui_build.h"
#include "game/skills/skill_names.h"
#include "game/title/button_manager.h"
#include "game/title/skill_icons.h"
#include "game/title/skill_manager.h"
#include "game/title/waku_manager.h"

using namespace qv;
using namespace scenes::ui;

namespace scenes {
namespace {

// Reference pixels on the 1700 x 790 page, from its centre (y up): the page
// stands clear of the title's plates. The header holds the tabs, the hint and
// the way back. The icon window holds one page of three icons; the arrows stand
// outside it, and the enlarged (tapped-once) icon and its name still fit in it.
struct LoadoutValues {
  glm::vec2 pageAt{1700, -5}, pageSize{1700, 790};
  glm::vec2 windowAt{-280, 40}, windowSize{900, 330};
  float iconY = 15;         // in the window
  float iconSpacing = 300;  // three to a page
  glm::vec2 iconSize{200, 200};
  float nameBelow = 155;  // the icon's name, under it and (drawn over it) still read at 1.5 times
  glm::vec2 tabSize{360, 90};
  float tabX = 110;                              // clear of the header's star
  glm::vec4 tabBacking{0.17f, 0.18f, 0.26f, 1};  // under the tabs: a half-opaque tab still reads
  glm::vec2 hintAt{240, -55}, hintSize{480, 70};
  glm::vec2 backAt{-70, -45}, backSize{280, 90};
  int iconsPerPage = 3;
  glm::vec2 arrowSize{100, 100};
  float arrowGap = 15;         // between the window's edge and an arrow
  glm::vec2 OriginSize{1, 1};  // icons and slots at rest
  // The slots: a holder each, the frame and picture 35 in from its top-right
  // corner (where the title's cancel puts them back).
  glm::vec2 holderSize{230, 230};
  glm::vec2 holder1At{640, 85}, holder2At{640, -175};
  glm::vec2 slotSize{172, 172};
  glm::vec2 aim1{-30, -30}, aim2{-24, -30};
  float captionLeftOf = 195;  // the slot's caption, left of its holder
  // The description under the icons: picture and words.
  glm::vec2 pictureSize{340, 190};
  glm::vec2 setumeiAt{-740 + 170, -222};  // the picture's centre: left-aligned under the window
  float setumeiWidth = 1060;              // picture and words, up to the slots' captions
  // The swap prompt stands over the description while it asks.
  glm::vec2 changeAt{-280, -222}, changeSize{1000, 200};
  glm::vec4 changeBacking{1.0f, 0.965f, 0.9f, 1};  // the panel's cream
};

}  // namespace

SkillManager& buildLoadoutPage(Scene& scene, GameObject& canvas, ButtonManager& bm) {
  const LoadoutValues v;
  GameObject& mgrObj = scene.create(object::SkillManager);
  mgrObj.setTag(tag::SkillManager);
  auto& m = mgrObj.addComponent<SkillManager>();
  m.OriginSize = v.OriginSize;
  m.IconClick = soundSource(mgrObj, "IconClick", "tap");
  m.EquipSound = soundSource(mgrObj, "EquipSound", "itemget");
  bm.skillManager = m;

  GameObject& page = image(canvas, "SkillPage", "panel", kCentre, v.pageAt, v.pageSize).gameObject();
  bm.SkillPage = page;
  m.SkillPage = page;
  m.Panel = bm.Panel;
  image(page, "HissatuwazaTabBack", "btn_wide", kTopLeft, {v.tabX, -45}, v.tabSize).color = v.tabBacking;
  image(page, "AbilityTabBack", "btn_wide", kTopLeft, {v.tabX + 380, -45}, v.tabSize).color = v.tabBacking;
  bm.HissatuwazaIcon = button(page, object::HissatuwazaTab, "btn_wide", "必殺技", kTopLeft, {v.tabX, -45},
                              v.tabSize, call(bm, &ButtonManager::SkillOpen))
                           .gameObject();
  // The list on show at first is the moves': its tab starts as the chosen one.
  bm.HissatuwazaIcon->getComponent<UIImage>()->color = {1, 1, 1, 0.5f};
  bm.AbilityIcon = button(page, object::AbilityTab, "btn_wide", "アビリティ", kTopLeft, {v.tabX + 380, -45},
                          v.tabSize, call(bm, &ButtonManager::AbilityOpen))
                       .gameObject();
  label(page, "EquipHint", "もう一度 タップで そうび", kTop, v.hintAt, 32, v.hintSize);
  button(page, "BackB", "btn_wide", "もどる", kTopRight, v.backAt, v.backSize,
         call(bm, &ButtonManager::Back));

  // The window onto the strips clips what lies beyond it; each strip holds
  // all its pages side by side.
  GameObject& window = rect(page, "IconWindow", kCentre, v.windowAt, v.windowSize);
  auto& clip = window.addComponent<UIScrollView>();
  clip.horizontal = clip.vertical = false;
  const int pages = static_cast<int>(bm.AllSkillPositionsX.size());
  const glm::vec2 stripSize{v.windowSize.x * pages, v.windowSize.y};
  GameObject& skillsList = rect(window, "Skills", kCentre, {0, 0}, v.windowSize);
  GameObject& strip = rect(skillsList, "AllSkill", kCentre, {0, 0}, stripSize);
  GameObject& abilities = rect(window, "Abillitys", kCentre, {0, 0}, stripSize);
  // Icon i stands on page i / 3 at the strip's place for that page.
  auto iconX = [&](int i) {
    const int p = i / v.iconsPerPage, j = i % v.iconsPerPage;
    return -bm.AllSkillPositionsX[static_cast<size_t>(p % pages)] + (j - 1) * v.iconSpacing;
  };
  auto addIcons = [&](GameObject& list, const auto& entries, const char* prefix, SkillIcons::SkillType type,
                      std::vector<Ref<GameObject>>& buttons, std::vector<std::string>& slots,
                      std::vector<std::string>& pictures, std::vector<std::string>& words) {
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
      const LoadoutEntry& e = entries[static_cast<size_t>(i)];
      UIButton& b = button(list, prefix + std::to_string(i), e.icon, "", kCentre, {iconX(i), v.iconY},
                           v.iconSize, nullptr);
      b.showsDisabled = false;  // icons out of the window are parked, not refused
      auto& icon = b.gameObject().addComponent<SkillIcons>();
      icon.index = i;
      icon.skillType = type;
      b.onClick.push_back(call(icon, &SkillIcons::OnClick));
      // Beside the icon, not on it: the tapped icon grows, its name stays readable.
      label(list, prefix + std::to_string(i) + "Name", e.name, kCentre, {iconX(i), v.iconY - v.nameBelow}, 30,
            {280, 44})
          .color = kInk;
      // The equipped one carries a mark besides being dimmed.
      image(b.gameObject(), "EquippedMark", "equipped_mark", kTopRight, {14, 14}, {76, 76})
          .gameObject()
          .setActive(false);
      buttons.emplace_back(b.gameObject());
      slots.emplace_back(e.slot);
      pictures.emplace_back(e.setumei);
      words.push_back(wordsOf(e));
    }
  };
  addIcons(strip, kSkillEntries, object::SkillIcon, SkillIcons::Hissatuwaza, m.SkillButtons,
           m.HissatuwazaSprites, m.HissatuwazaSetumei, m.HissatuwazaSetumeiText);
  addIcons(abilities, kAbilityEntries, object::AbilityIcon, SkillIcons::Ability, m.AbilityButtons,
           m.AbilitySprites, m.AbilitySetumei, m.AbilitySetumeiText);
  // Abilities that would do nothing are not offered; the empty page says so.
  const int firstEmpty = (skills::kAbilityCount + v.iconsPerPage - 1) / v.iconsPerPage;
  for (int p = firstEmpty; p < pages; ++p) {
    label(abilities, "MoreAbilities" + std::to_string(p), "ほかの アビリティは じゅんびちゅう", kCentre,
          {-bm.AllSkillPositionsX[static_cast<size_t>(p)], 0}, 40, {800, 80})
        .color = kInk;
  }
  abilities.setActive(false);
  bm.Skills = skillsList;
  bm.AllSkill = strip;
  bm.Abillitys = abilities;
  m.IconWindow = window;
  const float arrowX = v.windowSize.x / 2 + v.arrowGap + v.arrowSize.x / 2;
  button(page, object::SkillLeftB, "btn_left", "", kCentre, {v.windowAt.x - arrowX, v.windowAt.y},
         v.arrowSize, call(bm, &ButtonManager::MoveLeftButton));
  button(page, object::SkillRightB, "btn_right", "", kCentre, {v.windowAt.x + arrowX, v.windowAt.y},
         v.arrowSize, call(bm, &ButtonManager::MoveRightButton));

  // The two slots: a frame with the equipped picture inside, hidden until filled.
  auto slot = [&](const char* name, const char* caption, glm::vec2 at, glm::vec2 aim,
                  Ref<GameObject>& frameOut, Ref<GameObject>& pictureOut) {
    GameObject& holder =
        image(page, std::string(name) + "Holder", "slot_empty", kCentre, at, v.holderSize).gameObject();
    label(page, std::string(name) + "Caption", caption, kCentre, {at.x - v.captionLeftOf, at.y}, 34,
          {190, 60})
        .color = kInk;
    GameObject& frame =
        image(holder, std::string(name) + "Frame", "slot_frame", kTopRight, aim, v.slotSize).gameObject();
    GameObject& picture =
        image(holder, name, "", kTopRight, aim, v.slotSize - glm::vec2(24, 24)).gameObject();
    picture.addComponent<WakuManager>();
    picture.setActive(false);
    frameOut = frame;
    pictureOut = picture;
  };
  slot(object::ShowHissatuwaza, "わざ", v.holder1At, v.aim1, m.Waku1, m.Waku1Skill);
  slot(object::ShowAbility, "アビリティ", v.holder2At, v.aim2, m.Waku2, m.Waku2Skill);
  m.ShowHissatuwaza = m.Waku1Skill;
  m.ShowAbility = m.Waku2Skill;

  // The description of the icon tapped once: its picture and its words.
  GameObject& setumei = image(page, object::Setumei, "", kCentre, v.setumeiAt, v.pictureSize).gameObject();
  const float wordsWidth = v.setumeiWidth - v.pictureSize.x - 30;
  auto& words = label(setumei, "SetumeiWords", "", kCentre, {v.pictureSize.x / 2 + 30 + wordsWidth / 2, 0},
                      34, {wordsWidth, v.pictureSize.y});
  words.align = UIText::Align::Left;
  words.color = kInk;
  m.Setumei = setumei;
  m.SetumeiText = words;
  setumei.setActive(false);

  // A tap on a kind whose slot is full asks for the second tap, or a cancel.
  auto& changeBack = image(page, "SkillPanel", "solid", kCentre, v.changeAt, v.changeSize);
  changeBack.color = v.changeBacking;
  GameObject& change = changeBack.gameObject();
  m.SkillPanel = change;
  auto& word = label(change, "ChangeWord", "もう一度 タップで いれかえ", kCentre, {-170, 0}, 36, {600, 80});
  word.color = kInk;
  m.ChangeWord = word.gameObject();
  button(change, object::ChangeCancelB, "btn_wide", "やめる", kCentre, {330, 0}, {260, 90},
         call(bm, &ButtonManager::ChangeCancel), 38);
  change.setActive(false);

  page.setActive(false);
  return m;
}

}  // namespace scenes

// The loadout page: two taps equip, the slots and descriptions per kind, the
// cancel, the page's layout, and the choice kept for the run and a restart.
#include "engine/present/camera.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/scenes/loadout_entries.h"
#include "game/skills/moves/heri_move.h"
#include "game/skills/moves/out_ball_move.h"
#include "game/skills/moves/six_vector_move.h"
#include "game/skills/skill_names.h"
#include "game/skills/skill_numbers.h"
#include "game/title/button_manager.h"
#include "game/title/skill_icons.h"
#include "game/title/skill_manager.h"
#include "game/title/waku_manager.h"
#include "title_fixture.h"

class LoadoutTest : public TitleSceneTest {
 protected:
  void SetUp() override {
    TitleSceneTest::SetUp();
    qv::Screen::setSize(1920, 1080);
    open();
  }
  void open() {
    openTitle();
    bm = engine.find(object::ButtonManager)->getComponent<ButtonManager>();
    m = engine.findWithTag(tag::SkillManager)->getComponent<SkillManager>();
    bm->SkillButton();
    step(0.5f);
  }
  // The icons by index (a hidden list's icons too).
  qv::GameObject* skill(int i) { return m->SkillButtons.at(static_cast<size_t>(i)).get(); }
  qv::GameObject* ability(int i) { return m->AbilityButtons.at(static_cast<size_t>(i)).get(); }
  /// A finger on the object's centre, through the hit test.
  /// An icon is tapped on its own page, as a player pages to it first.
  void tap(qv::GameObject* o) {
    ASSERT_NE(o, nullptr);
    if (SkillIcons* i = o->getComponent<SkillIcons>()) {
      while (bm->pageNum() != i->index / 3) bm->MoveRightButton();
      engine.frame(1.0f / 60);
    }
    const glm::vec2 at = qv::RectLayout::rectOf(*o).centre();
    ASSERT_EQ(router.buttonAt(engine, at), o->getComponent<qv::UIButton>()) << o->name() << " is covered";
    router.pointerDown(engine, 1, at);
    router.pointerUp(engine, 1, at);
    engine.frame(1.0f / 60);
  }
  static float scaleX(qv::GameObject* o) { return o->transform().localScale().x; }
  static float alpha(qv::GameObject* o) { return o->getComponent<qv::UIImage>()->color.a; }
  SkillIcons* icon(qv::GameObject* o) { return o->getComponent<SkillIcons>(); }
  const std::string& sprite(const qv::Ref<qv::GameObject>& o) {
    return o->getComponent<qv::UIImage>()->sprite;
  }

  ButtonManager* bm = nullptr;
  SkillManager* m = nullptr;
  qv::PointerRouter router;
};

TEST_F(LoadoutTest, OneTapShowsTheDescriptionAndOnlyASecondTapOnTheSameIconEquips) {
  tap(skill(1));
  EXPECT_FLOAT_EQ(scaleX(skill(1)), 1.5f);
  EXPECT_TRUE(m->Setumei->activeSelf());
  EXPECT_EQ(sprite(m->Setumei), scenes::kSkillEntries[1].setumei);
  EXPECT_FALSE(m->ShowHissatuwaza->activeSelf());
  tap(skill(2));  // another icon once: the first is back to idle
  EXPECT_FLOAT_EQ(scaleX(skill(1)), 1.0f);
  EXPECT_EQ(icon(skill(1))->ClickedCount, 0);
  EXPECT_FALSE(m->skill1);
  tap(skill(2));                           // its second tap equips it
  EXPECT_FALSE(m->Setumei->activeSelf());  // hidden as the slot fills
  EXPECT_FLOAT_EQ(scaleX(skill(2)), 1.0f);
  EXPECT_TRUE(m->ShowHissatuwaza->activeSelf());
  EXPECT_EQ(sprite(m->ShowHissatuwaza), scenes::kSkillEntries[2].slot);
  EXPECT_TRUE(m->ShowHissatuwaza->getComponent<WakuManager>()->isIn);
  EXPECT_FLOAT_EQ(alpha(skill(2)), 0.5f);
  EXPECT_TRUE(icon(skill(2))->isWakuIn);
  EXPECT_EQ(m->ChangeSkillIndex, 2);
  EXPECT_EQ(ButtonManager::skill1Num, skills::Speed);
}

TEST_F(LoadoutTest, TheDescriptionsQuoteTheMovesOwnNumbers) {
  struct Case {
    int skill;
    std::string quoted;  // what the shown words must say, from the move's constant
  };
  const Case cases[] = {
      {skills::SixVectors, "1ランに " + std::to_string(SixVectorMove::kShots) + "発"},
      {skills::Heri, std::to_string(HeriMove::kHeriAfter) + "秒たつと"},
      {skills::OUTBall, "あわせて " + std::to_string(OUTBallMove::kBallBudget) + "秒"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.quoted);
    tap(skill(k.skill));
    const std::string& shown = m->SetumeiText->text;
    EXPECT_NE(shown.find(k.quoted), std::string::npos) << shown;
    tap(skill(k.skill));  // equipped: the next case starts from a closed description
  }
  for (const auto& words : {m->HissatuwazaSetumeiText, m->AbilitySetumeiText})
    for (const std::string& w : words) EXPECT_EQ(w.find("{}"), std::string::npos) << w;
}

TEST_F(LoadoutTest, TheEquippedIconIgnoresTapsAndANewOneReplacesIt) {
  tap(skill(0));
  tap(skill(0));
  tap(skill(0));  // equipped: nothing happens
  EXPECT_FLOAT_EQ(scaleX(skill(0)), 1.0f);
  EXPECT_EQ(icon(skill(0))->ClickedCount, 0);
  EXPECT_FALSE(m->Setumei->activeSelf());
  tap(skill(1));
  EXPECT_TRUE(m->isChangeSkill);  // a full slot asks for the second tap
  EXPECT_TRUE(m->SkillPanel->activeSelf());
  tap(skill(1));
  EXPECT_FALSE(m->SkillPanel->activeSelf());
  EXPECT_FLOAT_EQ(alpha(skill(0)), 1.0f);
  EXPECT_FALSE(icon(skill(0))->isWakuIn);
  EXPECT_FLOAT_EQ(alpha(skill(1)), 0.5f);
  EXPECT_EQ(m->ChangeSkillIndex, 1);
  EXPECT_EQ(sprite(m->ShowHissatuwaza), scenes::kSkillEntries[1].slot);
  tap(skill(0));  // unlocked again
  EXPECT_EQ(icon(skill(0))->ClickedCount, 1);
}

TEST_F(LoadoutTest, KindsKeepTheirOwnSlotIndexAndDescriptions) {
  tap(skill(1));
  tap(skill(1));
  bm->AbilityOpen();
  engine.frame(1.0f / 60);
  tap(ability(1));
  EXPECT_EQ(sprite(m->Setumei), scenes::kAbilityEntries[1].setumei);  // not the move's of the same index
  EXPECT_NE(scenes::kAbilityEntries[1].setumei, std::string(scenes::kSkillEntries[1].setumei));
  EXPECT_EQ(m->HissatuwazaClickedButtoNum, 1);
  EXPECT_EQ(m->AbilityClickedButtoNum, 1);
  tap(ability(1));
  EXPECT_EQ(m->ChangeABilityIndex, 1);
  EXPECT_EQ(m->ChangeSkillIndex, 1);
  EXPECT_EQ(sprite(m->ShowHissatuwaza), scenes::kSkillEntries[1].slot);
  EXPECT_EQ(sprite(m->ShowAbility), scenes::kAbilityEntries[1].slot);
  EXPECT_FLOAT_EQ(alpha(skill(1)), 0.5f);
  EXPECT_EQ(ButtonManager::skill1Num, skills::Shield);
  EXPECT_EQ(ButtonManager::skill2Num, skills::jumpPower);
  // Only the abilities that do something are offered.
  EXPECT_EQ(m->AbilityButtons.size(), static_cast<size_t>(skills::kAbilityCount));
  EXPECT_EQ(engine.find(object::AbilityIcon + std::to_string(skills::kAbilityCount)), nullptr);
}

TEST_F(LoadoutTest, CancelDropsThePendingChangeAndPutsTheSlotsBack) {
  tap(skill(3));
  tap(skill(3));
  tap(skill(4));
  ASSERT_TRUE(m->isChangeSkill);
  auto* frame = m->Waku1->getComponent<qv::RectTransform>();
  frame->anchoredPosition = {100, 100};  // as if moved off its place
  m->Waku2->transform().setLocalScale({2, 2, 0});
  tap(engine.find(object::ChangeCancelB));
  EXPECT_FALSE(m->isChangeSkill);
  EXPECT_FALSE(m->SkillPanel->activeSelf());
  EXPECT_FLOAT_EQ(scaleX(skill(4)), 1.0f);
  EXPECT_EQ(icon(skill(4))->ClickedCount, 0);
  EXPECT_EQ(frame->anchoredPosition, glm::vec2(-35, -35));
  EXPECT_EQ(m->Waku2->getComponent<qv::RectTransform>()->anchoredPosition, glm::vec2(-28, -35));
  EXPECT_FLOAT_EQ(scaleX(m->Waku2.get()), 1.0f);  // no ability equipped: the normal size
  tap(skill(4));                                  // a fresh first tap, not an equip
  EXPECT_EQ(m->ChangeSkillIndex, 3);
}

TEST_F(LoadoutTest, ArrowsLeaveTheIconsFreeAndOnlyThePageOnShowTakesTaps) {
  const auto window = qv::RectLayout::rectOf(*m->IconWindow);
  for (const char* arrow : {object::SkillLeftB, object::SkillRightB}) {
    const auto r = qv::RectLayout::rectOf(*engine.find(arrow));
    EXPECT_TRUE(r.max.x < window.min.x || r.min.x > window.max.x) << arrow << " covers the icons";
  }
  for (int page = 0; page < 3; ++page) {
    for (int i = 0; i < skills::kSkillCount; ++i) {
      const bool shown = i / 3 == page;
      engine.frame(1.0f / 60);
      EXPECT_EQ(skill(i)->getComponent<qv::UIButton>()->interactable, shown)
          << "page " << page << " icon " << i;
      if (!shown) continue;
      // Enlarged by a first tap, it still fits in the window.
      const auto r = qv::RectLayout::rectOf(*skill(i));
      const glm::vec2 half = r.size() * 0.75f;
      EXPECT_GE(r.centre().x - half.x, window.min.x - 0.5f);
      EXPECT_LE(r.centre().x + half.x, window.max.x + 0.5f);
      EXPECT_GE(r.centre().y - half.y, window.min.y - 0.5f);
      EXPECT_LE(r.centre().y + half.y, window.max.y + 0.5f);
    }
    bm->MoveRightButton();
  }
}

TEST_F(LoadoutTest, TheChoiceReachesTheRunAndSurvivesARestart) {
  tap(skill(6));
  tap(skill(6));
  bm->AbilityOpen();
  engine.frame(1.0f / 60);
  tap(ability(3));
  tap(ability(3));
  ButtonManager::skill1Num = ButtonManager::skill2Num = skills::kNoSkill;
  bm->StartButton();  // copies the equipped numbers for the run
  EXPECT_EQ(ButtonManager::skill1Num, skills::OUTBall);
  EXPECT_EQ(ButtonManager::skill2Num, skills::Wjump);
  store().flush();
  // A new process: statics back at none, the title built again from the store.
  scenes::resetProcessState();
  open();
  EXPECT_EQ(ButtonManager::skill1Num, skills::OUTBall);
  EXPECT_EQ(ButtonManager::skill2Num, skills::Wjump);
  EXPECT_TRUE(m->ShowHissatuwaza->activeSelf());
  EXPECT_EQ(sprite(m->ShowAbility), scenes::kAbilityEntries[3].slot);
  EXPECT_TRUE(icon(skill(6))->isWakuIn);
  EXPECT_FLOAT_EQ(alpha(ability(3)), 0.5f);
}

TEST_F(LoadoutTest, ASavedNumberOutsideTheListsEquipsNothing) {
  store().saveInt(key::skill1Num, 42);
  store().saveInt(key::skill2Num, skills::ScoreUp);  // named, but without an effect
  store().flush();
  scenes::resetProcessState();
  open();
  EXPECT_EQ(ButtonManager::skill1Num, skills::kNoSkill);
  EXPECT_EQ(ButtonManager::skill2Num, skills::kNoSkill);
  EXPECT_FALSE(m->ShowHissatuwaza->activeSelf());
  EXPECT_FALSE(m->ShowAbility->activeSelf());
}

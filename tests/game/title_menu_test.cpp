/*
 * Drives the title scene's ButtonManager by direct calls and reads the result off the scene's
 * objects. The fixture opens a fresh title for each test and keeps a raw pointer to the manager,
 * which is good only while that scene is loaded. Page numbers and active flags are checked right
 * after a call, whereas slides and mascot runs need step() to let time pass. The address test at
 * the end uses no scene and feeds a table of strings to BrowserOpener.
 */
#include "engine/present/animator.h"
#include "engine/present/sprite_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "game/title/button_manager.h"
#include "game/title/title_names.h"
#include "title_fixture.h"

class TitleMenuTest : public TitleSceneTest {
 protected:
  void SetUp() override {
    TitleSceneTest::SetUp();
    openTitle();
    // The lookup goes through the loaded scene, so openTitle() has to come first.
    bm = engine.find(object::ButtonManager)->getComponent<ButtonManager>();
  }
  static float stripX(const qv::Ref<qv::GameObject>& o) {
    return o->getComponent<qv::RectTransform>()->anchoredPosition.x;
  }
  ButtonManager* bm = nullptr;
};

TEST_F(TitleMenuTest, IconStripPagesWrapAndShareOnePageNumberBetweenLists) {
  const auto& xs = bm->AllSkillPositionsX;
  // The checks below use the literal pages 0 to 2, so a strip of another length stops the test
  // here.
  ASSERT_EQ(xs.size(), 3u);
  bm->MoveLeftButton();  // from page 0 to the last page
  EXPECT_EQ(bm->pageNum(), 2);
  EXPECT_FLOAT_EQ(stripX(bm->AllSkill), xs[2]);
  bm->MoveRightButton();  // past the last page to page 0
  EXPECT_EQ(bm->pageNum(), 0);
  EXPECT_FLOAT_EQ(stripX(bm->AllSkill), xs[0]);
  // Changing lists keeps the page number: it is 0 here, so one step right gives 1 and moves only
  // the list on show.
  bm->AbilityOpen();
  bm->MoveRightButton();
  EXPECT_EQ(bm->pageNum(), 1);
  EXPECT_FLOAT_EQ(stripX(bm->Abillitys), xs[1]);
  EXPECT_FLOAT_EQ(stripX(bm->AllSkill), xs[0]);  // the hidden list stays put
  EXPECT_FLOAT_EQ(bm->AbilityIcon->getComponent<qv::UIImage>()->color.a, 0.5f);
  EXPECT_FLOAT_EQ(bm->HissatuwazaIcon->getComponent<qv::UIImage>()->color.a, 1.0f);
}

TEST_F(TitleMenuTest, IntroRunsTheMascotInAndASecondRunSnapsTheFirstToItsEnd) {
  qv::GameObject* mascot = bm->Bouningen.get();
  auto* anim = mascot->getComponent<qv::Animator>();
  EXPECT_TRUE(anim->getBool(param::isRun));
  step(2.1f);
  EXPECT_NEAR(mascot->transform().position().x, -4.5f, 1e-4);
  EXPECT_FALSE(anim->getBool(param::isRun));

  bm->CharaRun(3.0f, 1.0f, true);
  step(0.3f);
  bm->CharaRun(-2.0f, 1.0f, false);  // the first run ends at once at x 3, unflipped
  EXPECT_FALSE(mascot->getComponent<qv::SpriteRenderer>()->flipX);
  step(0.02f);
  const float x = mascot->transform().position().x;
  // Exactly 3 would mean the new run had not begun to move; the lower bound shows it did not start
  // from somewhere further left.
  EXPECT_LT(x, 3.0f);
  EXPECT_GT(x, 2.0f);  // and the new run starts from there
}

TEST_F(TitleMenuTest, LoadoutPageHidesOnlyAfterItsSlideAndStartLoadsTheRun) {
  bm->SkillButton();
  EXPECT_TRUE(bm->SkillPage->activeSelf());
  step(0.35f);
  // moveX and movex are two separate members: the first is where the page comes to rest, the
  // second where the panel does.
  EXPECT_FLOAT_EQ(stripX(bm->SkillPage), static_cast<float>(bm->moveX));
  EXPECT_FLOAT_EQ(stripX(bm->Panel), static_cast<float>(bm->movex));
  bm->Back();
  step(0.2f);
  // At 0.2 s the page is still sliding and must stay active to be seen; by 0.35 s it is off.
  EXPECT_TRUE(bm->SkillPage->activeSelf());
  step(0.15f);
  EXPECT_FALSE(bm->SkillPage->activeSelf());
  EXPECT_FLOAT_EQ(stripX(bm->Panel), 0.0f);

  engine.find(object::StartB)->getComponent<qv::UIButton>()->tap();
  EXPECT_FLOAT_EQ(bm->StartB->transform().localScale().x, bm->BigSize.x);
  engine.frame(1.0f / 60);
  EXPECT_EQ(engine.activeScene()->name(), "SampleScene");
}

TEST_F(TitleMenuTest, PagesCreditsRewardDialogAndLinks) {
  bm->OpenAsobikata();
  EXPECT_TRUE(bm->asobikata->activeSelf());
  bm->OpenAsobikata2();
  EXPECT_FALSE(bm->asobikata->activeSelf());
  EXPECT_TRUE(bm->asobikata2->activeSelf());
  bm->CloseAsobikata();
  EXPECT_FALSE(bm->asobikata2->activeSelf());
  bm->OpenCredit();
  EXPECT_TRUE(bm->credit->activeSelf());
  bm->CloseCredit();

  bm->ClickReward();
  EXPECT_TRUE(bm->RewardPanel->activeSelf());
  EXPECT_FLOAT_EQ(bm->yesb->transform().localScale().x, 0.92f);
  bm->Ysizeup();
  EXPECT_EQ(bm->yesb->transform().localScale(), glm::vec3(1, 1, 0.6f));
  bm->NoReward();
  EXPECT_FALSE(bm->RewardPanel->activeSelf());

  qv::Settings::setForTesting(
      {{"links.survey", "https://example.org/form"}, {"links.social", "javascript:alert(1)"}});
  bm->OpenAnketo();
  bm->OpenTwitter();  // not a web address: refused
  bm->OpenYoutube();  // unset: the built-in address
  // Three calls but two openings, so entry 1 belongs to OpenYoutube().
  ASSERT_EQ(browser->opened.size(), 2u);
  EXPECT_EQ(browser->opened[0], "https://example.org/form");
  EXPECT_EQ(browser->opened[1].rfind("https://", 0), 0u);
  qv::Settings::setForTesting({});
}

TEST(BrowserAddress, OnlyPlainWebAddressesAreOpened) {
  struct Case {
    const char* url;
    bool ok;
  };
  // The refused cases cover another scheme, a missing host, an embedded space, a leading dash and
  // a trailing newline.
  for (Case k : {Case{"https://example.org/a?b=c", true}, Case{"http://example.org", true},
                 Case{"file:///etc/passwd", false}, Case{"https://", false}, Case{"https:///path", false},
                 Case{"https://example.org/ --new-window", false}, Case{"-https://x", false},
                 Case{"https://example.org/\n", false}}) {
    EXPECT_EQ(qv::BrowserOpener::isSafeWebAddress(k.url), k.ok) << k.url;
  }
}

/*
 * Plays through the title's background shop: paging, buying, using, and keeping the choice across
 * scenes. Tapping a frame chooses a background, and BuyOrUse() then acts on that choice, buying it
 * on one press and putting it to use on the next. The number in use lives both in the static
 * ShopManager::BackGroundNum and in the store, while points pass through the MoneyManager.
 * Backgrounds are numbered from 0 across three pages of 18 frames, so a frame's background is page
 * * 18 + slot.
 */
#include "engine/present/audio_source.h"
#include "engine/present/sprite_renderer.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"
#include "game/run/run_names.h"
#include "game/title/money_manager.h"
#include "game/title/shop_manager.h"
#include "game/title/title_names.h"
#include "game/title/waku_manager.h"
#include "title_fixture.h"

class ShopTest : public TitleSceneTest {
 protected:
  void SetUp() override {
    TitleSceneTest::SetUp();
    openTitle();
    shop = engine.findWithTag(tag::shop)->getComponent<ShopManager>();
    money = engine.find(object::MoneyManager)->getComponent<MoneyManager>();
    shop->OpenShop();
  }
  // i is the slot on the page on show, 0 to 17, not the background's number; the two agree only on
  // page 0.
  WakuManager& frame(int i) { return *shop->wakuManagers[static_cast<size_t>(i)].get(); }
  // Compares all four channels exactly, so yellow at another alpha does not count as highlighted.
  bool highlighted(int i) { return frame(i).image()->color == glm::vec4(1, 1, 0, 1); }
  std::string label(int i) { return shop->IconTexts[static_cast<size_t>(i)]->text; }
  void give(int points) { money->AddMoney(points); }
  ShopManager* shop = nullptr;
  MoneyManager* money = nullptr;
};

TEST_F(ShopTest, NothingSavedMeansZeroPointsBackgroundZeroHighlightedOnPageZero) {
  EXPECT_EQ(ShopManager::BackGroundNum, 0);
  EXPECT_FLOAT_EQ(money->GetTotalMoney(), 0);
  EXPECT_TRUE(highlighted(0));
  EXPECT_FALSE(highlighted(1));
  EXPECT_FLOAT_EQ(frame(1).image()->color.a, 0.5f);  // not owned
  EXPECT_EQ(label(0), "1");
  EXPECT_EQ(shop->checkTables(), "");
}

TEST_F(ShopTest, PagesWrapBothWaysWithTheirLabels) {
  shop->PageMoveLeft();
  EXPECT_EQ(shop->pageNum(), 2);
  // Labels run one ahead of the numbers: slot 0 of page 2 is background 36 and reads 37, slot 17
  // is 53 and reads 54.
  EXPECT_EQ(label(0), "37");
  EXPECT_EQ(label(17), "54");
  EXPECT_EQ(frame(17).BackNum, 53);
  shop->PageMoveRight();
  EXPECT_EQ(shop->pageNum(), 0);
  EXPECT_EQ(label(0), "1");
  EXPECT_EQ(label(17), "18");
}

TEST_F(ShopTest, ExactPriceBuysOneLessIsRefusedAndBuyingDoesNotUse) {
  const int price = shop->BackMoney[5];
  // The price comes from the shop's table, and it must be above 0 for price - 1 to be a valid
  // amount to give.
  ASSERT_GT(price, 0);
  give(price - 1);
  frame(5).OnClick();
  EXPECT_TRUE(shop->Button->activeSelf());
  EXPECT_EQ(shop->Word1->text, "ポイント");
  EXPECT_EQ(shop->Word2->text, std::to_string(price));
  shop->BuyOrUse();
  EXPECT_FALSE(shop->owned(5));
  EXPECT_FLOAT_EQ(money->GetTotalMoney(), price - 1);
  EXPECT_TRUE(engine.find("NoBuySound")->getComponent<qv::AudioSource>()->playCount() > 0);

  give(1);
  shop->BuyOrUse();
  EXPECT_TRUE(shop->owned(5));
  EXPECT_FLOAT_EQ(money->GetTotalMoney(), 0);
  EXPECT_EQ(store().loadInt(key::TotalMoney), 0);
  // With nothing saved, at(5) on the empty fallback throws and fails the test instead of reading
  // out of range.
  EXPECT_EQ(store().loadBoolArray(key::isBuyBacks).value_or(std::vector<bool>{}).at(5), true);
  EXPECT_EQ(ShopManager::BackGroundNum, 0);  // bought, not yet in use
  // The store has the new total at once, but the label counts down over time and needs this step
  // to reach 0.
  step(1.1f);
  EXPECT_EQ(find<qv::UIText>("PointsText")->text, "0");  // the counter ran down

  shop->BuyOrUse();  // the next press uses it
  EXPECT_EQ(ShopManager::BackGroundNum, 5);
  EXPECT_EQ(store().loadInt(key::BackGroundNum), 5);
  EXPECT_TRUE(highlighted(5));
  EXPECT_FALSE(highlighted(0));
  EXPECT_EQ(shop->startBack->sprite, "bg_05");
}

TEST_F(ShopTest, TappingFramesEnlargesOneAtATimeAndTheHighlightStaysOnItsPage) {
  frame(3).OnClick();
  EXPECT_FLOAT_EQ(frame(3).transform().localScale().x, shop->BigSize.x);
  frame(4).OnClick();
  EXPECT_FLOAT_EQ(frame(3).transform().localScale().x, shop->OriginSize.x);
  EXPECT_FLOAT_EQ(frame(4).transform().localScale().x, shop->BigSize.x);

  // Choose background 20 (page 1, slot 2) and watch the highlight follow its page.
  give(100000);
  shop->PageMoveRight();
  frame(2).OnClick();
  // The first press buys, the second puts to use.
  shop->BuyOrUse();
  shop->BuyOrUse();
  EXPECT_EQ(ShopManager::BackGroundNum, 20);
  // Slot 2 serves backgrounds 2, 20 and 38 on the three pages, so the highlight has to be worked
  // out again at each page change.
  EXPECT_TRUE(highlighted(2));
  shop->PageMoveRight();  // page 2
  EXPECT_FALSE(highlighted(2));
  shop->PageMoveRight();  // page 0
  EXPECT_FALSE(highlighted(2));
  shop->PageMoveRight();  // page 1 again
  EXPECT_TRUE(highlighted(2));
}

TEST_F(ShopTest, ChoicesSurviveTheNextTitleScene) {
  give(100000);
  frame(7).OnClick();
  shop->BuyOrUse();
  shop->BuyOrUse();
  // Without this the 7 left in the static would satisfy the check below even if nothing had been
  // loaded from the store.
  ShopManager::BackGroundNum = 0;  // as a new process starts
  openTitle();
  EXPECT_EQ(ShopManager::BackGroundNum, 7);
  // openTitle() built a new scene, so the old pointer is stale; owned() and highlighted() must go
  // through the new one.
  shop = engine.findWithTag(tag::shop)->getComponent<ShopManager>();
  EXPECT_TRUE(shop->owned(7));
  EXPECT_TRUE(highlighted(7));
}

TEST_F(ShopTest, TheRunDrawsTheBackgroundInUse) {
  give(100000);
  frame(9).OnClick();
  shop->BuyOrUse();
  shop->BuyOrUse();
  engine.find(object::StartB)->getComponent<qv::UIButton>()->tap();
  engine.frame(1.0f / 60);
  ASSERT_EQ(engine.activeScene()->name(), "SampleScene");
  // The number chosen in the title reaches the run as a two-digit sprite name.
  EXPECT_EQ(engine.find("BackGround")->getComponent<qv::SpriteRenderer>()->sprite, "bg_09");
}

TEST_F(ShopTest, UsingAfterAPageChangeHighlightsAndSavesTheBackgroundsOwnPage) {
  give(100000);
  shop->PageMoveRight();  // page 1
  frame(2).OnClick();     // background 20
  shop->BuyOrUse();       // bought
  shop->PageMoveRight();  // page 2 on show; the tapped background stays chosen
  shop->BuyOrUse();       // put to use from page 2
  EXPECT_EQ(ShopManager::BackGroundNum, 20);
  // The page follows from the background, 20 / 18 = 1, and not from page 2, which was on show when
  // it was put to use.
  EXPECT_EQ(shop->selectedPage(), 1);
  EXPECT_EQ(store().loadInt(key::SelectedPage), 1);
  for (int i = 0; i < 18; ++i) EXPECT_FALSE(highlighted(i)) << "page 2, slot " << i;
  shop->PageMoveLeft();  // page 1
  EXPECT_TRUE(highlighted(2));

  // After a restart the highlight is still on background 20's frame only.
  for (int page : {1, 2}) {
    ShopManager::BackGroundNum = 0;
    // The saved number 20 alone must decide where the highlight goes. Were this saved page
    // believed, slot 2 of page 2, background 38, would light up instead.
    if (page == 2) store().saveInt(key::SelectedPage, 2);  // a page saved by an older build
    openTitle();
    shop = engine.findWithTag(tag::shop)->getComponent<ShopManager>();
    for (int i = 0; i < 18; ++i) EXPECT_FALSE(highlighted(i)) << "page 0, slot " << i;
    shop->PageMoveRight();
    EXPECT_TRUE(highlighted(2)) << "saved page " << page;
    shop->PageMoveRight();
    for (int i = 0; i < 18; ++i) EXPECT_FALSE(highlighted(i)) << "page 2, slot " << i;
  }
}

TEST_F(ShopTest, APurchaseKeepsPointsAnotherCopyOfTheGameSavedMeanwhile) {
  const int price = shop->BackMoney[6];
  give(price + 100);
  // Another copy of the game books a run of 500 points while this shop is open.
  store().saveInt(key::TotalMoney, store().loadInt(key::TotalMoney).value_or(0) + 500);
  frame(6).OnClick();
  shop->BuyOrUse();
  EXPECT_TRUE(shop->owned(6));
  // The price must come off the stored total: price + 100 + 500 - price = 600. Taking it off the
  // manager's own figure would save 100 and lose the other run's points.
  EXPECT_EQ(store().loadInt(key::TotalMoney), 100 + 500);
  EXPECT_FLOAT_EQ(money->GetTotalMoney(), 600);
}

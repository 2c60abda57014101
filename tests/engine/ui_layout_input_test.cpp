// Interface layout and input routing on engine state alone: rectangles by
// anchors on screens of several sizes, pointer and key holds of buttons, text
// fields and scroll views.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/present/camera.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_input_field.h"

using namespace qv;

namespace {

// Loads a scene with one 200 x 200 button whose centre lies 150 units from the left and bottom
// edges. Layout counts y upwards from the bottom but pointers count it downwards from the top, so
// on the 1080 high screen that centre is at (150, 930), the point the tests touch. The button's
// callbacks only count, which lets a test tell a press, a release and a tap apart.
class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The screen size is set through a static call and not held by the engine, so it is fixed
    // before each test and put back in TearDown.
    Screen::setSize(1920, 1080);
    engine.registerScene("ui", [this](Scene& s) {
      GameObject& canvas = s.create("Canvas");
      canvas.addComponent<Canvas>();
      GameObject& b = canvas.createChild("Button");
      auto& r = b.addComponent<RectTransform>();
      r.setAnchors({0, 0});  // bottom-left corner
      r.anchoredPosition = {150, 150};
      r.sizeDelta = {200, 200};
      auto& ui = b.addComponent<UIButton>();
      ui.keys = {"Right", "D"};
      ui.onPress.push_back([this] { ++presses; });
      ui.onRelease.push_back([this] { ++releases; });
      ui.onClick.push_back([this] { ++taps; });
    });
    // Without the scene the lookup below would yield no button, so the set-up stops here on
    // failure.
    ASSERT_TRUE(engine.loadNow("ui"));
    button = engine.find("Button");
  }
  void TearDown() override { Screen::setSize(1920, 1080); }
  // Looks the component up anew on each call and dereferences the result, so it must not be used
  // once the component has been destroyed.
  UIButton& ui() { return *button->getComponent<UIButton>(); }

  Engine engine{1};
  GameObject* button = nullptr;
  int presses = 0, releases = 0, taps = 0;
};

struct LayoutCase {
  int w, h;
  glm::vec2 min, max;  // expected screen rectangle (y down)
};

TEST_F(UiFixture, AnchoredRectFollowsTheScreenCorner) {
  // Canvas scale blends width and height in log space: sqrt(w/1920 * h/1080).
  const LayoutCase cases[] = {
      {1920, 1080, {50, 830}, {250, 1030}},
      {960, 540, {25, 415}, {125, 515}},
      {2400, 1080, {55.9017f, 800.49f}, {279.508f, 1024.10f}},  // wider phone: scale 1.118
  };
  // On 2400 x 1080 the scale is sqrt(1.25 * 1) = 1.118. The left edge is then 50 * 1.118 = 55.9,
  // and the top edge 1080 - 250 * 1.118 = 800.5, measured from the bottom of the screen.
  for (const auto& c : cases) {
    // No frame runs between the change of size and the query, so the rectangle has to come from
    // the current screen size.
    Screen::setSize(c.w, c.h);
    const ScreenRect r = RectLayout::rectOf(*button);
    EXPECT_NEAR(r.min.x, c.min.x, 0.1f) << c.w << "x" << c.h;
    EXPECT_NEAR(r.min.y, c.min.y, 0.1f) << c.w << "x" << c.h;
    EXPECT_NEAR(r.max.x, c.max.x, 0.1f) << c.w << "x" << c.h;
    EXPECT_NEAR(r.max.y, c.max.y, 0.1f) << c.w << "x" << c.h;
  }
}

// The size becomes 200 * 1.2 = 240 while the centre stays at (150, 930), because the pivot is in
// the middle of the button.
TEST_F(UiFixture, LocalScaleGrowsTheRectAboutItsPivot) {
  button->transform().setLocalScale({1.2f, 1.2f, 1});
  const ScreenRect r = RectLayout::rectOf(*button);
  EXPECT_NEAR(r.size().x, 240, 0.01f);
  EXPECT_NEAR(r.centre().x, 150, 0.01f);
  EXPECT_NEAR(r.centre().y, 930, 0.01f);
}

// The button covers 50 to 250 across and 830 to 1030 down. Pointer 2 goes down and up at slightly
// different points inside it, which still makes a tap. Pointer 3 is lifted outside: the button
// must be let go all the same, but no tap may be counted.
TEST_F(UiFixture, PointerPressesAndTapsOnlyInsideTheButton) {
  PointerRouter router;
  router.pointerDown(engine, 1, {900, 500});  // empty canvas
  EXPECT_EQ(presses, 0);
  router.pointerDown(engine, 2, {150, 930});
  EXPECT_TRUE(ui().isPressed());
  router.pointerUp(engine, 2, {160, 940});
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(taps, 1);
  // Sliding off before lifting releases without a tap.
  router.pointerDown(engine, 3, {150, 930});
  router.pointerMove(engine, 3, {900, 500});
  router.pointerUp(engine, 3, {900, 500});
  EXPECT_EQ(releases, 2);
  EXPECT_EQ(taps, 1);
}

// The first two points are both inside the button, so the second move must not fire enter again.
// Only the move to (900, 500) crosses the edge.
TEST_F(UiFixture, PointerEnterAndExitFireOncePerCrossing) {
  int enters = 0, exits = 0;
  ui().onPointerEnter.push_back([&] { ++enters; });
  ui().onPointerExit.push_back([&] { ++exits; });
  PointerRouter router;
  router.pointerMove(engine, PointerRouter::kMouse, {150, 930});
  router.pointerMove(engine, PointerRouter::kMouse, {155, 935});  // still over it
  EXPECT_EQ(enters, 1);
  EXPECT_TRUE(ui().isHovered());
  router.pointerMove(engine, PointerRouter::kMouse, {900, 500});
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(ui().isHovered());
}

// Both keys are bound to the button, and together they make one press and one release. The
// repeated key-down must not count as a further hold, since a single key-up for that key has to
// clear it and leave only the other one holding.
TEST_F(UiFixture, KeysHoldTheButtonUntilTheLastOneIsUp) {
  PointerRouter router;
  router.keyDown(engine, "Right");
  router.keyDown(engine, "D");
  router.keyDown(engine, "Right");  // auto-repeat
  EXPECT_EQ(presses, 1);
  router.keyUp(engine, "Right");
  EXPECT_TRUE(ui().isPressed());
  router.keyUp(engine, "D");
  EXPECT_FALSE(ui().isPressed());
  EXPECT_EQ(releases, 1);
  router.keyDown(engine, "Space");  // bound to nothing here
  EXPECT_EQ(presses, 1);
}

// The dialog's button has no rectangle and is not under the canvas; keys are matched by the
// button's list alone. While both can take the key, the scene's button gets it and the dialog's
// gets nothing.
TEST_F(UiFixture, AKeyGoesToTheFirstButtonListingItThatCanTakeIt) {
  // A dialog's button shares a key with the button it has put out of play.
  GameObject& other =
      engine.spawn("Dialog", [](GameObject& g) { g.addComponent<UIButton>().keys = {"Right"}; });
  auto& dialog = *other.getComponent<UIButton>();
  PointerRouter router;
  router.keyDown(engine, "Right");
  EXPECT_TRUE(ui().isPressed());  // the first that lists it
  EXPECT_FALSE(dialog.isPressed());
  // The key is let go before the button is disabled, so the next key-down is a new press that has
  // to look for a button again.
  router.keyUp(engine, "Right");
  ui().interactable = false;
  router.keyDown(engine, "Right");
  EXPECT_FALSE(ui().isPressed());
  EXPECT_TRUE(dialog.isPressed());
  // The key-up must reach the button that took the key, here the dialog's, and not the first one
  // that lists it.
  router.keyUp(engine, "Right");
  EXPECT_FALSE(dialog.isPressed());
}

TEST_F(UiFixture, NonInteractableButtonIgnoresPointers) {
  ui().interactable = false;
  PointerRouter router;
  router.pointerDown(engine, 1, {150, 930});
  EXPECT_EQ(presses, 0);
}

// Three pieces of 120 x 120 lie over the centre of the button in turn. A child of the button
// passes the touch on to it, a sibling drawn later takes the touch away, and a picture with
// raycastTarget off is treated as if it were not there.
TEST_F(UiFixture, WhatIsDrawnOverAButtonDecidesWhereATouchGoes) {
  // Pieces laid over the button's centre (150, 930), drawn after it.
  auto cover = [this](GameObject& parent, const char* name, bool target) -> GameObject& {
    GameObject& o = parent.createChild(name);
    auto& r = o.addComponent<RectTransform>();
    r.setAnchors({0, 0});
    r.anchoredPosition = {150, 150};
    r.sizeDelta = {120, 120};
    o.addComponent<UIImage>().raycastTarget = target;
    return o;
  };
  GameObject& canvas = *engine.find("Canvas");
  struct Case {
    const char* what;
    GameObject* piece;
    bool reaches;
  };
  GameObject& icon = cover(*button, "Icon", true);  // the button's own picture
  // The helper places pieces relative to the canvas corner. This one is a child of the button, so
  // it needs centred anchors and no offset to end up on the same point.
  icon.getComponent<RectTransform>()->anchoredPosition = {0, 0};
  icon.getComponent<RectTransform>()->setAnchors({0.5f, 0.5f});
  const Case cases[] = {
      {"the button's own child", &icon, true},
      {"a panel over it", &cover(canvas, "Panel", true), false},
      {"a picture that takes no pointers", &cover(canvas, "Glow", false), true},
  };
  PointerRouter router;
  for (const Case& c : cases) {
    // Only the piece under test stays active; otherwise the panel would block the touch in the
    // other cases too.
    for (const Case& other : cases) other.piece->setActive(&other == &c);
    taps = 0;
    // The direct query and the full down-and-up below must agree on whether the button is reached.
    EXPECT_EQ(router.buttonAt(engine, {150, 930}) == &ui(), c.reaches) << c.what;
    router.pointerDown(engine, 1, {150, 930});
    router.pointerUp(engine, 1, {150, 930});
    EXPECT_EQ(taps, c.reaches ? 1 : 0) << c.what;
  }
}

TEST_F(UiFixture, ARouterThatTappedBeforeSeesWhatCameAndWentSince) {
  // The router keeps the elements it found between taps: each change below must
  // reach the very next tap of the same router.
  PointerRouter router;
  const glm::vec2 centre{150, 930};
  // Makes one complete tap on the centre and tells whether the button counted it. The frame at the
  // end lets the engine move on before the next change to the scene.
  auto tapReaches = [&] {
    taps = 0;
    router.pointerDown(engine, 1, centre);
    router.pointerUp(engine, 1, centre);
    engine.frame(0.016f);
    return taps == 1;
  };
  // Larger than the button and centred on the same point, so it covers the button completely.
  auto panel = [](GameObject& o) {
    auto& r = o.addComponent<RectTransform>();
    r.setAnchors({0, 0});
    r.anchoredPosition = {150, 150};
    r.sizeDelta = {300, 300};
  };
  // The first tap has to succeed, both as the baseline and to make the router gather its elements
  // before anything changes.
  ASSERT_TRUE(tapReaches());
  // A panel spawned over the button, without and then with a picture that takes pointers.
  GameObject& cover = engine.spawn("Cover", panel);
  cover.transform().setParent(&engine.find("Canvas")->transform(), false);
  EXPECT_TRUE(tapReaches()) << "a bare panel";
  // Only a component is added here, no object is created or moved. The router must notice that as
  // well and let the panel block the tap.
  cover.addComponent<UIImage>().raycastTarget = true;
  EXPECT_FALSE(tapReaches()) << "a picture added to it";
  engine.destroy(&cover);
  // Destruction takes effect in the course of a frame, so one has to run before the tap is
  // expected to get through again.
  engine.frame(0.016f);
  EXPECT_TRUE(tapReaches()) << "the panel destroyed";
  // Removes the button component but leaves its object in the scene. The router must not hand out
  // the component it found earlier, so the query below has to give null.
  engine.destroy(&ui());
  engine.frame(0.016f);
  EXPECT_FALSE(tapReaches()) << "the button's component destroyed";
  EXPECT_EQ(router.buttonAt(engine, centre), nullptr);
}

// The limit counts code points, not bytes: three characters are in, so of the next two only the
// first fits, and the insert is cut short instead of refused. Backspace takes away one whole
// character, although it is several bytes long in UTF-8. Submitting passes the final text to
// onEndEdit and gives up the focus.
TEST(UiInputField, TypedAndComposedTextRespectsTheLimit) {
  Engine engine{1};
  engine.registerScene("f",
                       [](Scene& s) { s.create("Field").addComponent<UIInputField>().characterLimit = 4; });
  ASSERT_TRUE(engine.loadNow("f"));
  auto* f = engine.find("Field")->getComponent<UIInputField>();
  std::string ended;
  f->onEndEdit = [&](const std::string& t) { ended = t; };
  f->insert("x");  // not focused: ignored
  EXPECT_EQ(f->text, "");
  f->focus();
  f->insert("なまえ");
  f->insert("です");  // only one more code point fits
  EXPECT_EQ(f->text, "なまえで");
  f->backspace();
  EXPECT_EQ(f->text, "なまえ");
  f->submit();
  EXPECT_EQ(ended, "なまえ");
  EXPECT_FALSE(f->isFocused());
}

TEST(UiInputField, LeadingBlanksCanBeLeftOutOfTheLimit) {
  Engine engine{1};
  engine.registerScene("f",
                       [](Scene& s) { s.create("Field").addComponent<UIInputField>().characterLimit = 4; });
  ASSERT_TRUE(engine.loadNow("f"));
  auto* f = engine.find("Field")->getComponent<UIInputField>();
  f->focus();
  f->insert("  ab cdef");  // counted whole: the blanks take two places
  EXPECT_EQ(f->text, "  ab");
  // Clears the text directly, so the field keeps its focus and the next insert is accepted.
  f->text.clear();
  f->limitSkipsLeadingBlanks = true;
  f->insert(" \u3000ab cdef");  // only from the first other character; inner blanks count
  EXPECT_EQ(f->text, " \u3000ab c");
}

// A range of 0 across means the 30 sideways has no effect. Downwards 200 + 900 would be 1100 and
// is held at 500, which is 1 when normalised; going back by 2000 stops at 0.
TEST(UiScrollView, ScrollIsClampedToTheContentRange) {
  Engine engine{1};
  engine.registerScene("s", [](Scene& s) {
    GameObject& v = s.create("View");
    auto& sv = v.addComponent<UIScrollView>();
    sv.scrollRange = {0, 500};
    sv.content = v.createChild("Content");
  });
  ASSERT_TRUE(engine.loadNow("s"));
  auto* sv = engine.find("View")->getComponent<UIScrollView>();
  sv->scrollBy({30, 200});
  EXPECT_EQ(sv->offset, glm::vec2(0, 200));  // vertical only
  sv->scrollBy({0, 900});
  EXPECT_FLOAT_EQ(sv->normalizedPosition().y, 1.0f);
  sv->scrollBy({0, -2000});
  EXPECT_FLOAT_EQ(sv->offset.y, 0.0f);
}

}  // namespace

// Every screen's layout at three window shapes: each text, drawn as the
// drawing layer lays it out (wrapped and shrunk into its box), lies inside its
// panel and on screen; a panel's controls lie inside it; no two
// buttons that can be pressed overlap; a shade covers the whole picture and
// nothing under it can be pressed.
#include <algorithm>
#include <functional>

#include "engine/present/camera.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_fit.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_input_field.h"
#include "engine/ui/ui_text.h"
#include "game/online/ranking_names.h"
#include "game/run/hp_manager.h"
#include "game/title/title_names.h"
#include "title_fixture.h"

namespace {

using qv::GameObject;
using qv::ScreenRect;

// Opens the game's screens from the title or by loading a scene, at three window sizes, and turns
// what is laid out wrongly into lines of text, one failure each. layoutFaults walks the active
// canvas objects in engine order, with drawnBox giving the estimated extent of a label and
// PointerRouter deciding which button a press would reach. Button pairs are compared after the
// walk, once the reachable ones are known. Screen size is shared by the whole process, so the test
// sets it before opening screens and puts it back at the end.
constexpr float kSlack = 1.5f;  // pixels of rounding

bool inside(const ScreenRect& a, const ScreenRect& b) {
  return a.min.x >= b.min.x - kSlack && a.min.y >= b.min.y - kSlack && a.max.x <= b.max.x + kSlack &&
         a.max.y <= b.max.y + kSlack;
}
bool overlap(const ScreenRect& a, const ScreenRect& b) {
  // The shared span must exceed 2 pixels on both axes, so neighbours that merely touch do not
  // count: x ranges 0-100 and 99-200 share 1 pixel and pass. Rects that lie apart give a negative
  // span, and a rect of zero width overlaps nothing.
  return std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x) > 2 &&
         std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y) > 2;
}
std::string str(const ScreenRect& r) {
  return "[" + std::to_string(int(r.min.x)) + "," + std::to_string(int(r.min.y)) + " - " +
         std::to_string(int(r.max.x)) + "," + std::to_string(int(r.max.y)) + "]";
}
bool isAncestor(const GameObject& a, const GameObject& o) {
  // The walk starts at the parent, so an object is not its own ancestor.
  for (const GameObject* p = o.parentObject(); p; p = p->parentObject())
    if (p == &a) return true;
  return false;
}
std::string path(const GameObject& o) {
  std::string s = o.name();
  for (const GameObject* p = o.parentObject(); p; p = p->parentObject()) s = p->name() + "/" + s;
  return s;
}

std::string withoutTags(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A tag is dropped only when a '>' follows: "a<b>c" becomes "ac", while a lone '<' with no '>'
    // after it is kept as text.
    if (s[i] == '<') {
      const size_t close = s.find('>', i);
      if (close != std::string::npos) {
        i = close;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

// Where the drawing layer puts a label's lines, measured with the estimate.
ScreenRect drawnBox(const GameObject& o, const qv::UIText& t) {
  const ScreenRect r = qv::RectLayout::rectOf(o);
  // Font size and the 8 unit side margins are in canvas units; this factor turns them into the
  // pixels that rectOf works in.
  const float scale =
      qv::RectLayout::canvasScale(qv::RectLayout::canvasOf(o), qv::Screen::width(), qv::Screen::height());
  const float px = t.fontSize * scale;
  const std::string plain = t.rich ? withoutTags(t.text) : t.text;
  const glm::vec2 box{std::max(0.0f, r.size().x - 16 * scale), r.size().y};
  // First the natural size with no box to fit; it stands as the result when the label's rect has
  // no usable width or height.
  glm::vec2 size = qv::fitText(plain, px, {0, 0}, qv::estimateTextWidth, false).size;
  // Plain text is wrapped and shrunk by fitText. Rich text is scaled as a whole by the tighter
  // axis and not enlarged: 400x50 in a 200x100 box gives min(1, 0.5, 2) = 0.5, so 200x25.
  if (box.x > 0 && box.y > 0) {
    if (!t.rich)
      size = qv::fitText(plain, px, box, qv::estimateTextWidth).size;
    else
      size *= std::min({1.0f, box.x / size.x, box.y / size.y});
  }
  // A label without width has just its pivot to go by, so it is centred there whatever its
  // alignment says.
  const glm::vec2 mid = r.size().x > 0 ? r.centre() : r.pivot;
  ScreenRect d;
  d.min.y = mid.y - size.y / 2;
  d.max.y = mid.y + size.y / 2;
  if (t.align == qv::UIText::Align::Left && r.size().x > 0)
    d.min.x = r.min.x + 8 * scale;
  else if (t.align == qv::UIText::Align::Right && r.size().x > 0)
    d.min.x = r.max.x - size.x - 8 * scale;
  else
    d.min.x = mid.x - size.x / 2;
  d.max.x = d.min.x + size.x;
  return d;
}

const GameObject* panelOf(const GameObject& o) {
  // The nearest enclosing panel wins, and the search begins at the parent, so a panel is checked
  // against an outer panel and not against itself.
  for (const GameObject* p = o.parentObject(); p; p = p->parentObject())
    if (auto* img = p->getComponent<qv::UIImage>(); img && img->sprite == "panel") return p;
  return nullptr;
}
const GameObject* scrollViewOf(const GameObject& o) {
  for (const GameObject* p = o.parentObject(); p; p = p->parentObject())
    if (p->getComponent<qv::UIScrollView>()) return p;
  return nullptr;
}
// What a shade must cover: the canvas it is on, the whole of the game's picture.
ScreenRect canvasRect(const GameObject& o) {
  const qv::Canvas* c = qv::RectLayout::canvasOf(o);
  const glm::vec2 screen(qv::Screen::width(), qv::Screen::height());
  // The scaled canvas is centred in the window and need not fill it: a 1280x720 canvas at scale 1
  // in a 1300x800 window spans 10,40 to 1290,760.
  const glm::vec2 size = c->referenceResolution * qv::RectLayout::canvasScale(c, screen.x, screen.y);
  return {(screen - size) * 0.5f, (screen + size) * 0.5f};
}
bool pressable(const qv::UIButton& b) {
  // A button with neither handler does nothing when pressed, so it is left out here; isShade
  // treats it as a touch catcher instead.
  return b.interactable && b.enabled() && b.gameObject().activeInHierarchy() &&
         (!b.onClick.empty() || !b.onPress.empty());
}
// A full-screen dimming, or a touch catcher without a job of its own.
bool isShade(const GameObject& o) {
  auto* img = o.getComponent<qv::UIImage>();
  auto* b = o.getComponent<qv::UIButton>();
  if (!img || img->sprite != "solid" || !o.activeInHierarchy()) return false;
  // Size is not looked at for a catcher, so one that is too small still counts as a shade and is
  // then reported for not covering the canvas.
  if (b && b->onClick.empty() && b->onPress.empty()) return true;
  const ScreenRect r = qv::RectLayout::rectOf(o);
  return img->color.a > 0.05f && r.size().x >= qv::Screen::width() - 2 &&
         r.size().y >= qv::Screen::height() - 2;
}

// Every fault of the screen on show, one line each.
std::vector<std::string> layoutFaults(qv::Engine& e) {
  std::vector<std::string> faults;
  const ScreenRect screen{{0, 0}, {float(qv::Screen::width()), float(qv::Screen::height())}};
  qv::PointerRouter router;
  std::vector<GameObject*> order;
  // The order of this list matters: the shade check below takes whatever comes before a shade as
  // lying under it.
  e.forEachObject([&](GameObject& o) {
    if (o.activeInHierarchy() && qv::RectLayout::canvasOf(o)) order.push_back(&o);
  });
  std::vector<const qv::UIButton*> live;
  for (GameObject* o : order) {
    const ScreenRect r = qv::RectLayout::rectOf(*o);
    // Labels of zero width are kept, since overlap is false for them even in the middle of the
    // screen and their text is still drawn around the pivot.
    if (!overlap(r, screen) && r.size().x > 0) continue;  // parked beside the screen until it slides in
    const GameObject* sv = scrollViewOf(*o);
    if (sv && !inside(r, qv::RectLayout::rectOf(*sv))) continue;  // clipped away, or scrolled to
    if (auto* t = o->getComponent<qv::UIText>(); t && t->enabled() && !t->text.empty() && t->color.a > 0) {
      const ScreenRect d = drawnBox(*o, *t);
      if (!inside(d, screen)) faults.push_back("text off screen: " + path(*o) + " " + str(d));
      if (const GameObject* p = panelOf(*o); p && !inside(d, qv::RectLayout::rectOf(*p)))
        faults.push_back("text outside its panel: " + path(*o) + " " + str(d) + " in " +
                         str(qv::RectLayout::rectOf(*p)));
    }
    auto* b = o->getComponent<qv::UIButton>();
    const bool control = (b && pressable(*b)) || o->getComponent<qv::UIInputField>();
    if (const GameObject* p = panelOf(*o); control && p && !inside(r, qv::RectLayout::rectOf(*p)))
      faults.push_back("control outside its panel: " + path(*o) + " " + str(r));
    // Only a button that wins the hit test at its own centre goes on to the pair check, so one
    // covered by a shade is not reported as overlapping the buttons above it.
    if (b && pressable(*b) && router.buttonAt(e, r.centre()) == b && overlap(r, screen)) live.push_back(b);
    if (isShade(*o)) {
      if (!inside(canvasRect(*o), r))
        faults.push_back("shade not over the whole screen: " + path(*o) + " " + str(r));
      for (GameObject* under : order) {
        if (under == o) break;
        auto* ub = under->getComponent<qv::UIButton>();
        // Buttons inside the shade's own subtree belong to it and may be pressed.
        if (!ub || !pressable(*ub) || isAncestor(*o, *under)) continue;
        // The hit test settles it: if the router still returns the lower button at its centre, the
        // press gets through the shade.
        if (router.buttonAt(e, qv::RectLayout::rectOf(*under).centre()) == ub)
          faults.push_back("pressable under a shade: " + path(*under) + " under " + path(*o));
      }
    }
  }
  for (size_t i = 0; i < live.size(); ++i)
    for (size_t j = i + 1; j < live.size(); ++j) {
      const GameObject &a = live[i]->gameObject(), &b = live[j]->gameObject();
      // A button nested in another shares its area by design, so such pairs are passed over.
      if (isAncestor(a, b) || isAncestor(b, a)) continue;
      if (overlap(qv::RectLayout::rectOf(a), qv::RectLayout::rectOf(b)))
        faults.push_back("buttons overlap: " + path(a) + " and " + path(b));
    }
  return faults;
}

// Opens screens the way a player does, by sending presses through the router at a named object's
// centre. fromTitle starts from a newly opened title and lets time run after each tap, so that a
// panel has moved into place before the next tap or the check. lostRun builds on it to reach the
// results by taking the last heart. A failed ASSERT in tap leaves just tap, so the remaining steps
// still run.
class PanelLayoutTest : public TitleSceneTest {
 protected:
  void tap(const std::string& name) {
    qv::GameObject* o = engine.find(name);
    ASSERT_NE(o, nullptr) << name;
    const glm::vec2 at = qv::RectLayout::rectOf(*o).centre();
    router.pointerDown(engine, 0, at);
    router.pointerUp(engine, 0, at);
  }
  void fromTitle(std::initializer_list<const char*> taps) {
    openTitle();
    step(2.5f);
    for (const char* t : taps) {
      tap(t);
      step(1);
    }
  }
  void lostRun() {
    fromTitle({object::StartB});
    HPmanager* hp = find<HPmanager>("HPmanager");
    ASSERT_NE(hp, nullptr);
    // Set before the damage, so the results panel that follows has to fit this number.
    WorldManager::score = 12345678;  // the widest score a long run reaches
    hp->HPnum = 1;
    hp->Damage();
    step(3.6f);
  }
  qv::PointerRouter router;
};

TEST_F(PanelLayoutTest, EveryScreenFitsAtEveryWindowShape) {
  const std::vector<std::pair<std::string, std::function<void()>>> screens = {
      {"title", [&] { fromTitle({}); }},
      {"loadout", [&] { fromTitle({object::SkillB}); }},
      {"loadout with a tapped icon",
       [&] {
         fromTitle({object::SkillB, "SkillIcon1"});
       }},
      {"settings", [&] { fromTitle({object::SettingB}); }},
      {"shop", [&] { fromTitle({object::ShopB}); }},
      {"how to play", [&] { fromTitle({object::AsobikataB}); }},
      {"how to play, last page",
       [&] {
         fromTitle({object::AsobikataB, "Asobikata1Next", "Asobikata2Next", "Asobikata3Next"});
       }},
      {"credits", [&] { fromTitle({object::CreditB}); }},
      {"reward prompt", [&] { fromTitle({object::RewardB}); }},
      {"ranking board", [&] { fromTitle({object::RankB}); }},
      {"log-in",
       [&] {
         // These two scenes are loaded directly, without going through the title's buttons.
         ASSERT_TRUE(engine.loadNow(scene::Loginsignin));
         step(0.5f);
       }},
      {"log-out",
       [&] {
         ASSERT_TRUE(engine.loadNow(scene::LogOut));
         step(0.5f);
       }},
      {"results", [&] { lostRun(); }},
      {"pause",
       [&] {
         fromTitle({object::StartB});
         tap("PauseB");
         step(0.5f);
       }},
  };
  const struct { int w, h; } shapes[] = {{1280, 720}, {2400, 1080}, {1024, 768}};
  for (const auto& s : shapes) {
    // Layout reads the size from Screen, while the router is told separately; both must agree or
    // presses and rects would be worked out for different windows.
    qv::Screen::setSize(s.w, s.h);
    router.screenSize(s.w, s.h);
    for (const auto& [name, open] : screens) {
      SCOPED_TRACE(name + " at " + std::to_string(s.w) + "x" + std::to_string(s.h));
      // The same engine opens screen after screen, so process-wide state is cleared before each
      // one and a lost run does not carry over into the next case.
      scenes::resetProcessState();
      open();
      for (const std::string& f : layoutFaults(engine)) ADD_FAILURE() << f;
    }
  }
  // Screen outlives this test, so later tests in the process would otherwise start at 1024x768.
  qv::Screen::setSize(1920, 1080);
}

}  // namespace

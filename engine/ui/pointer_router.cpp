/*
 * Turns pointer, scroll, key and scripted inputs into presses, releases, hover, scrolling and
 * field focus. Most handlers follow one order: build an InputRecord, ask the gate, tell the
 * listener, then act, so a refused input is neither heard nor acted on. releaseAll() and
 * screenSize() skip the gate. What a pointer or key started is kept under its id or name until the
 * matching up, through Refs that are checked before use because the target may have gone
 * meanwhile. apply() sends a record back through these same handlers.
 */
#include "engine/ui/pointer_router.h"

#include "engine/core/engine.h"
#include "engine/present/camera.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_input_field.h"

namespace qv {
namespace {
// One gate for the whole process, built on first use and shared by all routers, including those
// made after it was set.
PointerRouter::Gate& gate() {
  static PointerRouter::Gate g;
  return g;
}

// Fields a kind does not use stay at zero or empty. A screen size is built by
// InputRecord::screenSize() instead, since it packs its numbers differently.
InputRecord record(InputRecord::Kind kind, int id = 0, float x = 0, float y = 0, float dx = 0, float dy = 0,
                   std::string name = {}) {
  InputRecord r;
  r.kind = kind;
  r.id = id;
  r.x = x;
  r.y = y;
  r.dx = dx;
  r.dy = dy;
  r.name = std::move(name);
  return r;
}
}  // namespace

// The kept list holds raw pointers, so it is good only for the same engine at the same mark clock;
// removing a listed component moves the clock and forces a new pick. The walk's order is preserved
// because the hit tests take the last match as the topmost. Callers must test activity and enabled
// flags themselves, as changes to those do not refresh the list.
const std::vector<GameObject*>& PointerRouter::pointerTargets(Engine& e) const {
  const uint64_t now = PointerTargetMark::clock();
  if (targetsOf_ == &e && targetsAt_ == now) return targets_;
  targets_.clear();
  e.forEachObject([&](GameObject& o) {
    if (o.getComponent<UIButton>() || o.getComponent<UIImage>() || o.getComponent<UIInputField>() ||
        o.getComponent<UIScrollView>())
      targets_.push_back(&o);
  });
  targetsOf_ = &e;
  targetsAt_ = now;
  return targets_;
}

// Considers only components of type T, whatever else is drawn above them. That is how a scroll
// view is found beneath the buttons lying on it.
template <class T>
T* PointerRouter::topmostAt(Engine& e, glm::vec2 screen) const {
  T* found = nullptr;
  for (GameObject* o : pointerTargets(e)) {
    if (!o->activeInHierarchy()) continue;
    T* c = o->getComponent<T>();
    if (!c || !c->enabled()) continue;
    const glm::vec2 native = nativeSize_ ? nativeSize_(*o) : glm::vec2(0);
    if (RectLayout::rectOf(*o, native).contains(screen)) found = c;  // later objects draw on top
  }
  return found;
}

namespace {
// A scroll view alone does not count here, so it does not block what lies under it. An image
// counts only while it is a raycast target, which lets decoration be touched through.
bool takesPointer(const GameObject& o) {
  if (auto* b = o.getComponent<UIButton>(); b && b->enabled()) return true;
  if (auto* img = o.getComponent<UIImage>(); img && img->enabled() && img->raycastTarget) return true;
  if (auto* f = o.getComponent<UIInputField>(); f && f->enabled()) return true;
  return false;
}
}  // namespace

GameObject* PointerRouter::elementAt(Engine& e, glm::vec2 screen) const {
  // Nothing beyond the screen's edge can be touched.
  if (screen.x < 0 || screen.y < 0 || screen.x > Screen::width() || screen.y > Screen::height())
    return nullptr;
  GameObject* top = nullptr;
  for (GameObject* o : pointerTargets(e)) {
    if (!o->activeInHierarchy() || !takesPointer(*o)) continue;
    const glm::vec2 native = nativeSize_ ? nativeSize_(*o) : glm::vec2(0);
    if (RectLayout::rectOf(*o, native).contains(screen)) top = o;  // later objects draw on top
  }
  return top;
}

// An icon or caption image inside a button may be the element hit, so the search climbs through
// the parents. A disabled button is passed over, but an enabled one that is not interactable ends
// the search with null instead of handing the touch to a button further up.
UIButton* PointerRouter::buttonAt(Engine& e, glm::vec2 screen) const {
  for (GameObject* o = elementAt(e, screen); o; o = o->parentObject()) {
    if (auto* b = o->getComponent<UIButton>(); b && b->enabled()) return b->interactable ? b : nullptr;
  }
  return nullptr;
}

void PointerRouter::updateHover(Engine& e, glm::vec2 screen) {
  UIButton* now = buttonAt(e, screen);
  // Nothing is told while the pointer stays on the same button, so setHovered() runs only on a
  // change.
  if (hovered_.get() == now) return;
  if (auto* old = hovered_.get()) old->setHovered(false);
  hovered_.reset(now);
  if (now) now->setHovered(true);
}

void PointerRouter::pointerDown(Engine& e, int id, glm::vec2 screen) {
  {
    const InputRecord in = record(InputRecord::Kind::PointerDown, id, screen.x, screen.y);
    if (!admits(e, in)) return;
    if (listener_) listener_(in);
  }
  UIInputField* field = topmostAt<UIInputField>(e, screen);
  // The old field is submitted before the new one takes focus. Tapping away from all fields leaves
  // field null, which submits and clears the focus; tapping the same field again does not submit
  // it.
  if (focused_.get() && focused_.get() != field) focused_->submit();
  focused_.reset(field);
  if (field) field->focus();
  // Independent of the button press below: one touch can start a drag on a list and also press a
  // button in it.
  if (auto* sv = topmostAt<UIScrollView>(e, screen)) {
    dragging_[id] = sv;
    dragFrom_[id] = screen;
  }
  if (UIButton* b = buttonAt(e, screen)) {
    held_[id] = b;
    // The position is set first so that it is already in place when press() runs.
    b->setPressedAt(screen);
    b->press();
  }
  updateHover(e, screen);
}

void PointerRouter::pointerMove(Engine& e, int id, glm::vec2 screen) {
  {
    const InputRecord in = record(InputRecord::Kind::PointerMove, id, screen.x, screen.y);
    if (!admits(e, in)) return;
    if (listener_) listener_(in);
  }
  // Only a pointer that went down over a scroll view has an entry, so plain mouse movement just
  // updates the hover.
  if (auto it = dragging_.find(id); it != dragging_.end()) {
    if (auto* sv = it->second.get()) {
      const glm::vec2 d = screen - dragFrom_[id];
      // Dragging moves the content with the finger: up on screen scrolls down.
      const float s =
          RectLayout::canvasScale(RectLayout::canvasOf(sv->gameObject()), Screen::width(), Screen::height());
      // The scale is screen pixels per reference pixel, so dividing gives reference pixels. Moving
      // from y 300 to 280 at scale 2 scrolls by +10.
      sv->scrollBy(glm::vec2(-d.x, -d.y) / s);
    }
    // The start moves along with the pointer, so each move scrolls by its own step and not by the
    // whole distance since the touch.
    dragFrom_[id] = screen;
  }
  updateHover(e, screen);
}

void PointerRouter::pointerUp(Engine& e, int id, glm::vec2 screen) {
  {
    const InputRecord in = record(InputRecord::Kind::PointerUp, id, screen.x, screen.y);
    if (!admits(e, in)) return;
    if (listener_) listener_(in);
  }
  // The drag ends before the button lookup, since a pointer that pressed no button returns early
  // below.
  dragging_.erase(id);
  dragFrom_.erase(id);
  auto it = held_.find(id);
  if (it == held_.end()) return;
  UIButton* b = it->second.get();
  // Erased before release(), so anything that runs from the release no longer finds this pointer
  // holding the button.
  held_.erase(it);
  if (!b) return;
  // Lifting the finger off the button releases it without a tap.
  b->release(buttonAt(e, screen) != b);
}

void PointerRouter::scroll(Engine& e, glm::vec2 screen, glm::vec2 delta) {
  {
    const InputRecord in = record(InputRecord::Kind::Scroll, 0, screen.x, screen.y, delta.x, delta.y);
    if (!admits(e, in)) return;
    if (listener_) listener_(in);
  }
  if (auto* sv = topmostAt<UIScrollView>(e, screen)) {
    const float s =
        RectLayout::canvasScale(RectLayout::canvasOf(sv->gameObject()), Screen::width(), Screen::height());
    // A delta of 30 screen pixels at scale 1.5 scrolls by 20 reference pixels. The sign is kept,
    // unlike in a drag.
    sv->scrollBy(delta / s);
  }
}

void PointerRouter::keyDown(Engine& e, const std::string& key) {
  {
    const InputRecord in = record(InputRecord::Kind::KeyDown, 0, 0, 0, 0, 0, key);
    if (!admits(e, in)) return;
    if (listener_) listener_(in);
  }
  // Only keys that found a button are entered, so a repeat of an unclaimed key searches again and
  // may take a button that has appeared since.
  if (keyHeld_.count(key)) return;  // key repeat
  UIButton* target = nullptr;
  e.forEachObject([&](GameObject& o) {
    if (target || !o.activeInHierarchy()) return;
    // A key goes to the first button that lists it and can take it, so a
    // dialog's button can share a key with a button it has put out of play.
    if (auto* b = o.getComponent<UIButton>(); b && b->interactable && b->enabled()) {
      for (const auto& k : b->keys) {
        if (k == key) target = b;
      }
    }
  });
  if (!target) return;
  keyHeld_[key] = target;
  // A second key on an already held button only joins the hold.
  if (!target->isPressed()) target->press();
}

void PointerRouter::keyUp(Engine& e, const std::string& key) {
  {
    const InputRecord in = record(InputRecord::Kind::KeyUp, 0, 0, 0, 0, 0, key);
    if (!admits(e, in)) return;
    if (listener_) listener_(in);
  }
  auto it = keyHeld_.find(key);
  if (it == keyHeld_.end()) return;
  // Copied because erasing the entry destroys the Ref it holds. The entry must go before the loops
  // below, or the key would count as still holding its own button.
  Ref<UIButton> b = it->second;
  keyHeld_.erase(it);
  // With "Left" and "A" both holding one button, letting go of "Left" finds "A" here and leaves
  // the button pressed until "A" goes up too.
  for (const auto& [k, other] : keyHeld_) {
    if (other == b) return;  // still held by another key
  }
  for (const auto& [id, other] : held_) {
    if (other == b) return;  // still held by a finger
  }
  if (auto* p = b.get()) p->release();
}

// Does not ask the gate, so letting go cannot be refused. Buttons are released without a tap; the
// hover and the focused field stay as they are.
void PointerRouter::releaseAll() {
  if (listener_) listener_(record(InputRecord::Kind::ReleaseAll));
  for (auto& [id, b] : held_) {
    if (auto* p = b.get()) p->release(true);
  }
  for (auto& [k, b] : keyHeld_) {
    if (auto* p = b.get()) p->release(true);
  }
  held_.clear();
  keyHeld_.clear();
  dragging_.clear();
  dragFrom_.clear();
}

namespace {
UIButton* namedButton(Engine& e, const std::string& name) {
  // A button that is not in the scene or not active is not held.
  GameObject* obj = e.find(name);
  return obj && obj->activeInHierarchy() ? obj->getComponent<UIButton>() : nullptr;
}
}  // namespace

void PointerRouter::setGate(Gate g) { gate() = std::move(g); }

// An ungated router passes without the gate being called at all, and an empty gate admits
// everything.
bool PointerRouter::admits(Engine& e, const InputRecord& r) const {
  return ungated_ || !gate() || gate()(e, r);
}

void PointerRouter::hold(Engine& e, const std::string& name) {
  {
    const InputRecord in = record(InputRecord::Kind::Hold, 0, 0, 0, 0, 0, name);
    if (!admits(e, in)) return;
    if (listener_) listener_(in);
  }
  // The press is not entered in held_ or keyHeld_; unhold() with the same name is what ends it.
  if (UIButton* b = namedButton(e, name)) b->press();
}

void PointerRouter::unhold(Engine& e, const std::string& name) {
  {
    const InputRecord in = record(InputRecord::Kind::Unhold, 0, 0, 0, 0, 0, name);
    if (!admits(e, in)) return;
    if (listener_) listener_(in);
  }
  if (UIButton* b = namedButton(e, name)) b->release();
}

void PointerRouter::focus(Engine& e, bool focused) {
  {
    const InputRecord in = record(InputRecord::Kind::Focus, focused ? 1 : 0);
    if (!admits(e, in)) return;
    if (listener_) listener_(in);
  }
  if (!focused) {
    // Heard as part of the focus change, not as an input of its own.
    auto listener = std::move(listener_);
    // Applying a recorded focus loss comes through here and releases everything again, so a
    // separate ReleaseAll record would repeat the release on playback.
    releaseAll();
    listener_ = std::move(listener);
  }
  // Sent after the release, so components hear of a loss when the held pointers and keys have
  // already been let go.
  e.sendApplicationFocus(focused);
}

void PointerRouter::screenSize(int width, int height) {
  if (listener_) listener_(InputRecord::screenSize(width, height));
  Screen::setSize(width, height);
}

// The handlers ask the gate and tell this router's listener again. A router that plays back while
// a gate refuses such inputs must therefore be ungated.
void PointerRouter::apply(Engine& e, const InputRecord& r) {
  using K = InputRecord::Kind;
  switch (r.kind) {
    case K::PointerDown:
      pointerDown(e, r.id, {r.x, r.y});
      break;
    case K::PointerMove:
      pointerMove(e, r.id, {r.x, r.y});
      break;
    case K::PointerUp:
      pointerUp(e, r.id, {r.x, r.y});
      break;
    case K::Scroll:
      scroll(e, {r.x, r.y}, {r.dx, r.dy});
      break;
    case K::KeyDown:
      keyDown(e, r.name);
      break;
    case K::KeyUp:
      keyUp(e, r.name);
      break;
    case K::Hold:
      hold(e, r.name);
      break;
    case K::Unhold:
      unhold(e, r.name);
      break;
    case K::ReleaseAll:
      releaseAll();
      break;
    case K::Focus:
      focus(e, r.id != 0);
      break;
    case K::ScreenSize:
      // A size of 1280 x 720 is stored as id 1280 and x 720, so it is read through width() and
      // height() rather than as a position.
      screenSize(r.width(), r.height());
      break;
  }
}

}  // namespace qv

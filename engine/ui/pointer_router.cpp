#include "engine/ui/pointer_router.h"

#include "engine/core/engine.h"
#include "engine/present/camera.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_input_field.h"

namespace qv {

template <class T>
T* PointerRouter::topmostAt(Engine& e, glm::vec2 screen) const {
  T* found = nullptr;
  e.forEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy()) return;
    T* c = o.getComponent<T>();
    if (!c || !c->enabled()) return;
    const glm::vec2 native = nativeSize_ ? nativeSize_(o) : glm::vec2(0);
    if (RectLayout::rectOf(o, native).contains(screen)) found = c;  // later objects draw on top
  });
  return found;
}

namespace {
bool takesPointer(const GameObject& o) {
  if (auto* b = o.getComponent<UIButton>(); b && b->enabled()) return true;
  if (auto* img = o.getComponent<UIImage>(); img && img->enabled() && img->raycastTarget) return true;
  if (auto* f = o.getComponent<UIInputField>(); f && f->enabled()) return true;
  return false;
}
}  // namespace

UIButton* PointerRouter::buttonAt(Engine& e, glm::vec2 screen) const {
  // Nothing beyond the screen's edge can be touched.
  if (screen.x < 0 || screen.y < 0 || screen.x > Screen::width() || screen.y > Screen::height())
    return nullptr;
  GameObject* top = nullptr;
  e.forEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy() || !takesPointer(o)) return;
    const glm::vec2 native = nativeSize_ ? nativeSize_(o) : glm::vec2(0);
    if (RectLayout::rectOf(o, native).contains(screen)) top = &o;  // later objects draw on top
  });
  for (GameObject* o = top; o; o = o->parentObject()) {
    if (auto* b = o->getComponent<UIButton>(); b && b->enabled()) return b->interactable ? b : nullptr;
  }
  return nullptr;
}

void PointerRouter::updateHover(Engine& e, glm::vec2 screen) {
  UIButton* now = buttonAt(e, screen);
  if (hovered_.get() == now) return;
  if (auto* old = hovered_.get()) old->setHovered(false);
  hovered_.reset(now);
  if (now) now->setHovered(true);
}

void PointerRouter::pointerDown(Engine& e, int id, glm::vec2 screen) {
  UIInputField* field = topmostAt<UIInputField>(e, screen);
  if (focused_.get() && focused_.get() != field) focused_->submit();
  focused_.reset(field);
  if (field) field->focus();
  if (auto* sv = topmostAt<UIScrollView>(e, screen)) {
    dragging_[id] = sv;
    dragFrom_[id] = screen;
  }
  if (UIButton* b = buttonAt(e, screen)) {
    held_[id] = b;
    b->setPressedAt(screen);
    b->press();
  }
  updateHover(e, screen);
}

void PointerRouter::pointerMove(Engine& e, int id, glm::vec2 screen) {
  if (auto it = dragging_.find(id); it != dragging_.end()) {
    if (auto* sv = it->second.get()) {
      const glm::vec2 d = screen - dragFrom_[id];
      // Dragging moves the content with the finger: up on screen scrolls down.
      const float s = RectLayout::canvasScale(RectLayout::canvasOf(sv->gameObject()), Screen::width(), Screen::height());
      sv->scrollBy(glm::vec2(-d.x, -d.y) / s);
    }
    dragFrom_[id] = screen;
  }
  updateHover(e, screen);
}

void PointerRouter::pointerUp(Engine& e, int id, glm::vec2 screen) {
  dragging_.erase(id);
  dragFrom_.erase(id);
  auto it = held_.find(id);
  if (it == held_.end()) return;
  UIButton* b = it->second.get();
  held_.erase(it);
  if (!b) return;
  // Lifting the finger off the button releases it without a tap.
  b->release(buttonAt(e, screen) != b);
}

void PointerRouter::scroll(Engine& e, glm::vec2 screen, glm::vec2 delta) {
  if (auto* sv = topmostAt<UIScrollView>(e, screen)) {
    const float s = RectLayout::canvasScale(RectLayout::canvasOf(sv->gameObject()), Screen::width(), Screen::height());
    sv->scrollBy(delta / s);
  }
}

void PointerRouter::keyDown(Engine& e, const std::string& key) {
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
  auto it = keyHeld_.find(key);
  if (it == keyHeld_.end()) return;
  Ref<UIButton> b = it->second;
  keyHeld_.erase(it);
  for (const auto& [k, other] : keyHeld_) {
    if (other == b) return;  // still held by another key
  }
  for (const auto& [id, other] : held_) {
    if (other == b) return;  // still held by a finger
  }
  if (auto* p = b.get()) p->release();
}

void PointerRouter::releaseAll() {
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

}  // namespace qv

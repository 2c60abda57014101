#pragma once
// Routes pointers (mouse, each touch finger) and keys to interface elements.
// Pointers hit-test element rectangles, topmost (drawn last) first; keys hold the
// buttons that list them. Works on engine state only, so tests drive it directly.
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/input_record.h"

namespace qv {

class Engine;
class GameObject;
class UIButton;
class UIInputField;
class UIScrollView;

class PointerRouter {
 public:
  /// Reference-pixel size of an element without a RectTransform (its sprite's size).
  using NativeSize = std::function<glm::vec2(const GameObject&)>;
  explicit PointerRouter(NativeSize nativeSize = {}) : nativeSize_(std::move(nativeSize)) {}

  /// Pointer ids: any int per finger; the mouse uses kMouse.
  static constexpr int kMouse = -1;
  void pointerDown(Engine& e, int id, glm::vec2 screen);
  void pointerMove(Engine& e, int id, glm::vec2 screen);
  void pointerUp(Engine& e, int id, glm::vec2 screen);
  /// Wheel or two-finger scroll over a scroll view; delta in screen pixels (y down).
  void scroll(Engine& e, glm::vec2 screen, glm::vec2 delta);
  void keyDown(Engine& e, const std::string& key);
  void keyUp(Engine& e, const std::string& key);
  /// Lets go of everything (focus loss, scene change).
  void releaseAll();
  /// A scripted hold of the button object named `name` (no hit test: like a key).
  void hold(Engine& e, const std::string& name);
  void unhold(Engine& e, const std::string& name);
  /// The window gained or lost focus: a loss lets go of everything first; the
  /// game's components hear of it (the run pauses itself).
  void focus(Engine& e, bool focused);
  /// The screen took a new size (hit tests and layout follow it).
  void screenSize(int width, int height);

  /// Hears every input this router takes, before it acts, in arrival order
  /// (session recording). Empty: nobody listens.
  void setListener(std::function<void(const InputRecord&)> listener) { listener_ = std::move(listener); }
  /// Acts on a recorded input exactly as the call that made it.
  void apply(Engine& e, const InputRecord& r);

  /// Set: every router but an ungated one drops the inputs it refuses (while a
  /// recorded run plays back, only its own controls may be reached).
  using Gate = std::function<bool(Engine& e, const InputRecord& r)>;
  static void setGate(Gate gate);
  /// This router's inputs pass the gate (the one that plays a recording back).
  void setUngated(bool on) { ungated_ = on; }
  /// The button a touch at `screen` reaches: the topmost element that takes
  /// pointers there decides, and the touch goes to the nearest button at or
  /// above it (null when that is none or not interactable).
  UIButton* buttonAt(Engine& e, glm::vec2 screen) const;
  /// The topmost element that takes pointers at `screen` (a button, an image
  /// that catches touches, an input field), or null.
  GameObject* elementAt(Engine& e, glm::vec2 screen) const;

  /// The input field being edited, if any.
  UIInputField* focusedField() const { return focused_.get(); }

 private:
  template <class T>
  T* topmostAt(Engine& e, glm::vec2 screen) const;
  void updateHover(Engine& e, glm::vec2 screen);
  /// The objects that carry a button, an image, an input field or a scroll view,
  /// in drawing order: picked out of every object again only once one of those
  /// components was made or ended (PointerTargetMark), so a tap in a crowded
  /// scene tests a few elements. Their activity, flags and rectangles are read live.
  const std::vector<GameObject*>& pointerTargets(Engine& e) const;

  NativeSize nativeSize_;
  std::function<void(const InputRecord&)> listener_;
  bool ungated_ = false;
  /// Whether an input may act (and be heard): no gate, an ungated router, or the gate agrees.
  bool admits(Engine& e, const InputRecord& r) const;
  std::map<int, Ref<UIButton>> held_;             // pointer id -> pressed button
  std::map<std::string, Ref<UIButton>> keyHeld_;  // key -> button it holds
  std::map<int, glm::vec2> dragFrom_;             // pointer id -> last position, over a scroll view
  std::map<int, Ref<UIScrollView>> dragging_;
  Ref<UIButton> hovered_;
  Ref<UIInputField> focused_;
  mutable std::vector<GameObject*> targets_;
  mutable const Engine* targetsOf_ = nullptr;  // null: not picked yet
  mutable uint64_t targetsAt_ = 0;
};

}  // namespace qv

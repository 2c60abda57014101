#pragma once
// The run's on-screen controls: the touch area over the stage and the groups
// of four buttons (the character's, and the ball excursion's in the same
// places), each held by the same keys and pads.
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_button.h"

namespace scenes {

struct FourButtonNames {
  const char *left, *right, *jump, *down;
};
extern const FourButtonNames kCharaButtonNames;
extern const FourButtonNames kBallButtonNames;

struct FourButtons {
  qv::GameObject *left = nullptr, *right = nullptr, *jump = nullptr, *down = nullptr;
};

/// A rectangle over the whole canvas that holds a group of controls.
qv::GameObject& buttonGroup(qv::GameObject& canvas, const char* name);
/// The four buttons in the group, at the thumbs of a phone held in landscape.
FourButtons fourButtons(qv::GameObject& group, const FourButtonNames& names);
/// The touch area (a `TouchField` on a button over the whole canvas).
qv::GameObject& addTouchField(qv::GameObject& canvas);

/// Binds press and release of the four buttons to a controller's handlers.
template <class T>
void bindFourButtons(const FourButtons& b, T& target) {
  qv::Ref<T> ref(target);
  auto bind = [&ref](qv::GameObject* o, void (T::*onPress)(), void (T::*onRelease)()) {
    auto& ui = *o->getComponent<qv::UIButton>();
    ui.onPress.push_back([ref, onPress] {
      if (auto* p = ref.get()) (p->*onPress)();
    });
    ui.onRelease.push_back([ref, onRelease] {
      if (auto* p = ref.get()) (p->*onRelease)();
    });
  };
  bind(b.right, &T::RightTouch, &T::RightExit);
  bind(b.left, &T::LeftTouch, &T::LeftExit);
  bind(b.jump, &T::JumpTouch, &T::JumpExit);
  bind(b.down, &T::downTouch, &T::downExit);
}

}  // namespace scenes

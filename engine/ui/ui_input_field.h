#pragma once
// A one-line text entry. Keeps its text, focus and the IME's composition so the
// game and tests work without a keyboard; the back end feeds it typed text.
#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/pointer_target.h"

namespace qv {

class UIInputField : public Component {
 public:
  std::string text;
  std::string placeholder;
  /// Most characters (code points) kept; 0 = no limit.
  int characterLimit = 0;
  /// Blanks (spaces, ideographic spaces) before the first other character do
  /// not count under the limit: a text that is trimmed when used keeps its
  /// whole allowance.
  bool limitSkipsLeadingBlanks = false;
  bool interactable = true;
  float fontSize = 40;  // reference pixels
  /// Shows every character as a dot (passwords); `text` keeps what was typed.
  bool password = false;
  std::function<void(const std::string&)> onValueChanged;
  std::function<void(const std::string&)> onEndEdit;

  bool isFocused() const { return focused_; }
  /// What the field shows for its text: the text, or one dot per character.
  std::string shownText() const;
  void focus();
  /// Ends editing; fires onEndEdit with the text.
  void submit();
  void blur() {
    focused_ = false;
    composition.clear();
  }
  /// Appends committed UTF-8 text (typed or from the IME), within the limit.
  void insert(const std::string& utf8);
  /// Removes the last code point.
  void backspace();
  /// Text being composed in the IME, shown but not yet part of `text`.
  std::string composition;

  void onDisable() override { blur(); }

 private:
  bool focused_ = false;

 private:
  PointerTargetMark pointerTarget_;  // made and ended with it: the pointer router notices
};

/// A scrolling area: its content child moves under a fixed viewport; the back end
/// clips drawing to the viewport and feeds wheel and drag deltas.
class UIScrollView : public Component {
 public:
  Ref<GameObject> content;
  bool horizontal = false;
  bool vertical = true;
  /// Content extent beyond the viewport, in reference pixels (how far it can scroll).
  glm::vec2 scrollRange{0, 0};
  /// Reference pixels, 0 = start (top / left) to scrollRange.
  glm::vec2 offset{0, 0};
  /// Moves the content by delta reference pixels (y positive scrolls down), clamped.
  void scrollBy(glm::vec2 delta);
  /// 0..1 along each axis.
  glm::vec2 normalizedPosition() const;

 private:
  PointerTargetMark pointerTarget_;  // made and ended with it: the pointer router notices
};

}  // namespace qv

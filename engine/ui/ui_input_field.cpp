/*
 * Edits a field's UTF-8 text by whole code points and keeps a scroll view's offset within its
 * range. Edits take effect only while the field is focused, and report through onValueChanged.
 */
#include "engine/ui/ui_input_field.h"

#include <algorithm>

namespace qv {
namespace {
// Counts the bytes that are not continuation bytes (10xxxxxx), which is one per code point in
// valid UTF-8.
size_t codePoints(const std::string& s) {
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}
// Bytes of blanks at the start of `s`.
size_t leadingBlanks(const std::string& s) {
  size_t i = 0;
  while (true) {
    if (i < s.size() && s[i] == ' ') {
      ++i;
    } else if (s.compare(i, 3, "\u3000") == 0) {
      i += 3;
    } else {
      return i;
    }
  }
}
}  // namespace

std::string UIInputField::shownText() const {
  if (!password) return text;
  std::string dots;
  for (size_t i = 0; i < codePoints(text); ++i) dots += "\u25CF";
  return dots;
}

void UIInputField::focus() {
  if (interactable && isActiveAndEnabled()) focused_ = true;
}

void UIInputField::submit() {
  if (!focused_) return;
  // Focus goes first, so the handler may focus the field again, and a nested submit does nothing.
  blur();
  if (onEndEdit) onEndEdit(text);
}

void UIInputField::insert(const std::string& utf8) {
  if (!focused_) return;
  auto counted = [this] {
    return codePoints(limitSkipsLeadingBlanks ? text.substr(leadingBlanks(text)) : text);
  };
  size_t have = counted();
  bool changed = false;
  for (size_t i = 0; i < utf8.size();) {
    size_t n = 1;
    while (i + n < utf8.size() && (utf8[i + n] & 0xC0) == 0x80) ++n;
    if (characterLimit > 0 && have >= static_cast<size_t>(characterLimit)) break;
    text.append(utf8, i, n);
    // Recounted, not incremented, since a leading blank may add nothing: with
    // limitSkipsLeadingBlanks and a limit of 3, "  abcd" is kept as "  abc".
    have = counted();
    changed = true;
    i += n;
  }
  if (changed && onValueChanged) onValueChanged(text);
}

void UIInputField::backspace() {
  if (!focused_ || text.empty()) return;
  size_t i = text.size() - 1;
  while (i > 0 && (text[i] & 0xC0) == 0x80) --i;
  text.erase(i);
  if (onValueChanged) onValueChanged(text);
}

void UIScrollView::scrollBy(glm::vec2 delta) {
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  // The inner max keeps the upper bound from falling below 0 when scrollRange is negative.
  offset = glm::clamp(offset + delta, glm::vec2(0), glm::max(scrollRange, glm::vec2(0)));
}

glm::vec2 UIScrollView::normalizedPosition() const {
  return {scrollRange.x > 0 ? offset.x / scrollRange.x : 0, scrollRange.y > 0 ? offset.y / scrollRange.y : 0};
}

}  // namespace qv

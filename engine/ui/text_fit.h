#pragma once
// Fitting a label into its rectangle: plain text wraps at the box's width
// (between words, or between any two CJK characters), and the size shrinks
// until every line fits both ways. Pure layout: the drawing layer measures
// with its font, layout checks with the estimate below.
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace qv {

/// Width in pixels of `text` drawn at `px` pixels.
using TextMeasure = std::function<float(const std::string& text, float px)>;

struct FittedText {
  float px = 0;                    // the size the lines are drawn at
  std::vector<std::string> lines;  // top to bottom
  glm::vec2 size{0, 0};            // the lines' bounding box, pixels
};

/// Height of one line at `px` pixels, as the drawing layer stacks them.
inline float lineHeight(float px) { return px * 1.2f; }

/// Lays `text` out at `px` pixels inside `box` (pixels). With `wrap` set the
/// lines break to the box's width; without it only explicit line breaks count.
/// The size shrinks (not below `minScale` of `px`) until the lines fit; a zero
/// box dimension leaves that direction unbounded.
FittedText fitText(const std::string& text, float px, glm::vec2 box, const TextMeasure& measure,
                   bool wrap = true, float minScale = 0.35f);

/// A font-free width estimate: full-width characters one em, others 0.6 em.
float estimateTextWidth(const std::string& text, float px);

}  // namespace qv

/*
 * Splits UTF-8 text into pieces that must stay whole, packs them greedily into lines, and repeats
 * the layout at smaller sizes until the block fits its box. fitText drives the loop: each pass
 * calls wrapLines, which takes the pieces from units and their widths from the caller's measure.
 * Nothing is kept between calls.
 */
#include "engine/ui/text_fit.h"

#include <algorithm>

namespace qv {
namespace {

// The lead byte's high bits give the length. A stray continuation byte counts as 1, so callers
// still advance. On a truncated tail the length may pass the end, where substr clamps it.
size_t codepointLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

// Closing marks stay with the character before them, never start a line.
bool closesLine(const std::string& cp) {
  static const char* marks[] = {"。", "、", "！", "？", "」", "』", "）", "ー",
                                "…",  ".",  ",",  "!",  "?",  ")",  ":"};
  for (const char* m : marks)
    if (cp == m) return true;
  return false;
}

// Units that are never broken: an ASCII word with its trailing spaces, or one
// other character with the closing marks after it.
std::vector<std::string> units(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    const size_t n = codepointLength(static_cast<unsigned char>(line[i]));
    std::string cp = line.substr(i, n);
    // Tested first, so a mark joins even a unit that ends in a space.
    if (!out.empty() && closesLine(cp)) {
      out.back() += cp;
    } else if (n == 1 && cp != " " && !out.empty() && !out.back().empty() &&
               static_cast<unsigned char>(out.back().back()) < 0x80 && out.back().back() != ' ') {
      out.back() += cp;  // inside an ASCII word
    } else if (cp == " " && !out.empty()) {
      out.back() += cp;  // a space ends the unit before it
    } else {
      out.push_back(cp);
    }
    i += n;
  }
  return out;
}

std::string trimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::vector<std::string> wrapLines(const std::string& text, float px, float width, const TextMeasure& measure,
                                   bool wrap) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    const size_t nl = text.find('\n', start);
    const std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!wrap || width <= 0) {
      lines.push_back(para);
    } else {
      std::string cur;
      for (const std::string& u : units(para)) {
        const std::string next = cur + u;
        // Trailing spaces are not measured, so a word whose space alone overflows stays on the
        // line. A unit wider than the box goes onto an empty line and sticks out rather than being
        // lost.
        if (!cur.empty() && measure(trimRight(next), px) > width) {
          lines.push_back(trimRight(cur));
          cur = u;
        } else {
          cur = next;
        }
      }
      // Runs for an empty paragraph too, so a blank line keeps its height: "a\n" gives two lines.
      lines.push_back(trimRight(cur));
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace

FittedText fitText(const std::string& text, float px, glm::vec2 box, const TextMeasure& measure, bool wrap,
                   float minScale) {
  FittedText f;
  const float floor = px * minScale;
  // From 100 the sizes run 100, 92, 84.64 and so on. The max makes the last pass land exactly on
  // the floor, which ends the loop even if the text still does not fit.
  for (float size = px;; size = std::max(floor, size * 0.92f)) {
    f.px = size;
    f.lines = wrapLines(text, size, box.x, measure, wrap);
    f.size = {0, lineHeight(size) * static_cast<float>(f.lines.size())};
    for (const std::string& l : f.lines) f.size.x = std::max(f.size.x, measure(l, size));
    const bool fits = (box.x <= 0 || f.size.x <= box.x) && (box.y <= 0 || f.size.y <= box.y);
    if (fits || size <= floor) return f;
  }
}

float estimateTextWidth(const std::string& text, float px) {
  float w = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t n = codepointLength(static_cast<unsigned char>(text[i]));
    // "ab" at 10 px gives 6 + 6 = 12; an accented two-byte letter counts as a full em.
    w += n == 1 ? 0.6f * px : px;
    i += n;
  }
  return w;
}

}  // namespace qv

// Fitting a label into its box, with the font-free estimate (CJK one em,
// others 0.6 em): where lines break and how far the size shrinks.
#include "engine/ui/text_fit.h"

#include <gtest/gtest.h>

namespace {

using qv::estimateTextWidth;
using qv::fitText;

TEST(TextFit, LinesBreakBetweenCharactersOrWordsAndNeverBeforeAClosingMark) {
  const struct {
    const char* what;
    std::string text;
    float width;
    std::vector<std::string> lines;
  } cases[] = {
      {"fits as it is", "スコア", 200, {"スコア"}},
      {"CJK breaks anywhere", "あいうえおかきくけこ", 250, {"あいうえお", "かきくけこ"}},
      {"a closing mark stays with its character", "あいうえ。かき", 200, {"あいう", "え。かき"}},
      {"ASCII words stay whole", "connect refused now", 340, {"connect", "refused now"}},
      {"explicit breaks count", "あ\nい", 500, {"あ", "い"}},
  };
  for (const auto& c : cases) {
    const qv::FittedText f = fitText(c.text, 50, {c.width, 1000}, estimateTextWidth);
    EXPECT_EQ(f.lines, c.lines) << c.what;
    EXPECT_FLOAT_EQ(f.px, 50) << c.what;
    EXPECT_LE(f.size.x, c.width) << c.what;
  }
}

TEST(TextFit, ShrinksUntilTheLinesFitBothWaysButNotBelowItsFloor) {
  // Two lines of 50 px need 120 px of height; in 80 the size comes down.
  const qv::FittedText f = fitText("あいうえおかきくけこ", 50, {250, 80}, estimateTextWidth);
  EXPECT_LT(f.px, 50);
  EXPECT_LE(f.size.y, 80);
  EXPECT_LE(f.size.x, 250);
  // A word wider than the box shrinks too, without wrapping.
  const qv::FittedText w = fitText("unbreakable", 50, {200, 100}, estimateTextWidth, false);
  EXPECT_EQ(w.lines.size(), 1u);
  EXPECT_LE(w.size.x, 200);
  // No box that small: the size stops at its floor rather than vanishing.
  const qv::FittedText tiny = fitText("あいうえおかきくけこ", 50, {20, 10}, estimateTextWidth);
  EXPECT_FLOAT_EQ(tiny.px, 50 * 0.35f);
}

}  // namespace

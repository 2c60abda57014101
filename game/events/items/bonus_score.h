#pragma once
// The bonus score draw: the one table every spawner of bonus objects uses (the
// balloon spawner, and the bird, egg and push-button events).
#include <array>
#include <cstddef>

namespace bonus_draw {

/// The scores of the six tiers, tier 0 first.
inline constexpr std::array<int, 6> kScores{1, 5, 10, 30, 50, 100};

struct Draw {
  int score = 1;
  int tier = 0;  // baloon::ScoreItem and BonusItem::scoreNum
};

/// The draw for r, a random integer 0 to 999: 45 %, 30 %, 15 %, 9 %, 0.8 %, 0.2 %.
constexpr Draw drawFor(int r) {
  if (r < 450) return {1, 0};
  if (r < 750) return {5, 1};
  if (r < 900) return {10, 2};
  if (r < 990) return {30, 3};
  if (r < 998) return {50, 4};
  return {100, 5};
}

/// The tier of a score, or -1 for a score outside the table.
constexpr int tierOf(int score) {
  for (int i = 0; i < static_cast<int>(kScores.size()); ++i)
    if (kScores[static_cast<size_t>(i)] == score) return i;
  return -1;
}

/// A fresh draw from the current engine's random numbers.
Draw draw();

}  // namespace bonus_draw

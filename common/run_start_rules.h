#pragma once
// What a kept run's header may hold, shared by the game (which writes it) and
// the server (which refuses anything else): the scene it starts in, the loadout
// numbers the title can equip, and the saved records the run reads. The game
// checks at compile time that these match its own tables.
#include <string_view>

namespace records {

inline constexpr std::string_view kRunScene = "SampleScene";
inline constexpr int kSpecialMoves = 7;  // numbers 0..6
inline constexpr int kAbilities = 4;     // numbers 0..3
inline constexpr int kNothingEquipped = 999;
inline constexpr int kBackgrounds = 54;  // numbers 0..53
/// The saved records a run reads once its scene is built (the interstitial count).
inline constexpr std::string_view kRunReadStores[] = {"AdPlayNum"};

inline bool runReadsStored(std::string_view key) {
  for (std::string_view k : kRunReadStores) {
    if (k == key) return true;
  }
  return false;
}

}  // namespace records

#pragma once
// The 54 stage backgrounds, by background number: the shop sells them and the
// title and run scenes draw the one in use, so both read this one table.
#include <string>
#include <vector>

namespace scenes {

struct BackgroundInfo {
  std::string sprite;       // picture
  std::string name;         // shown in the shop's description
  std::string description;  // the shop's description text
  int price;                // points
};

const std::vector<BackgroundInfo>& backgrounds();
/// Sprite names in number order (the shop's and the run's picture tables).
std::vector<std::string> backgroundSprites();

}  // namespace scenes

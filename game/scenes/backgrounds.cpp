/*
 * Builds the table of backgrounds once, on first use, and hands out that one copy. Each row's
 * position is its background number, which also sets its price, so moving or inserting a row
 * renumbers and reprices those after it.
 */
#include "game/scenes/backgrounds.h"

#include <cmath>

namespace scenes {
namespace {

// Prices climb by about 12 percent a background: the first page is a few runs'
// worth, the last page a long-term goal. Background 0 comes free with the game.
int priceOf(int n) {
  if (n == 0) return 0;
  // n = 1 gives 224 and n = 53 about 81,205 before rounding.
  const double raw = 200.0 * std::pow(1.12, n);
  // Rounds to the nearest hundred, so 224 becomes 200; neighbours can tie, as 2 and 3 both cost
  // 300.
  return static_cast<int>(std::lround(raw / 100.0)) * 100;
}

std::vector<BackgroundInfo> build() {
  const char* table[][2] = {
      {"bg_00", "青空の丘"},     {"bg_01", "朝焼けの草原"},   {"bg_02", "真昼の海辺"},
      {"bg_03", "緑の森"},       {"bg_04", "昼下がりの街"},   {"bg_05", "雪をかぶった山"},
      {"bg_06", "ひまわり畑"},   {"bg_07", "湖のほとり"},     {"bg_08", "砂漠のサボテン"},
      {"bg_09", "雲の上"},       {"bg_10", "棚田の里"},       {"bg_11", "港町"},
      {"bg_12", "風車の丘"},     {"bg_13", "南の島"},         {"bg_14", "夕暮れの街"},
      {"bg_15", "竹林"},         {"bg_16", "花畑"},           {"bg_17", "朝の海"},
      {"bg_18", "桜並木"},       {"bg_19", "夏の入道雲"},     {"bg_20", "紅葉の山"},
      {"bg_21", "雪景色"},       {"bg_22", "雨の街"},         {"bg_23", "虹の空"},
      {"bg_24", "夕焼けの海"},   {"bg_25", "たそがれの丘"},   {"bg_26", "星降る夜"},
      {"bg_27", "満月の夜"},     {"bg_28", "夜の街"},         {"bg_29", "霧の朝"},
      {"bg_30", "雷雲"},         {"bg_31", "流れ星"},         {"bg_32", "雪の夜"},
      {"bg_33", "あじさいの雨"}, {"bg_34", "すすきの夕暮れ"}, {"bg_35", "花火の夜"},
      {"bg_36", "宇宙"},         {"bg_37", "オーロラ"},       {"bg_38", "お菓子の国"},
      {"bg_39", "海の底"},       {"bg_40", "火山"},           {"bg_41", "水晶の洞窟"},
      {"bg_42", "不思議な惑星"}, {"bg_43", "空に浮かぶ島"},   {"bg_44", "天の川"},
      {"bg_45", "きのこの森"},   {"bg_46", "夢の国"},         {"bg_47", "サンゴ礁"},
      {"bg_48", "氷の世界"},     {"bg_49", "魔法の森"},       {"bg_50", "ネオンの地平"},
      {"bg_51", "ふたつの月"},   {"bg_52", "月面"},           {"bg_53", "星雲"},
  };
  std::vector<BackgroundInfo> out;
  int n = 0;
  for (const auto& row : table) {
    const std::string name = row[1];
    // The counter, not the digits in the sprite name, picks the price, and it must advance exactly
    // once per row.
    out.push_back(
        {row[0], name, "「" + name + "」のはいけい。\nステージのうしろに広がります。", priceOf(n++)});
  }
  return out;
}

}  // namespace

const std::vector<BackgroundInfo>& backgrounds() {
  // Initialised on the first call only, so the returned reference stays valid until program exit.
  static const std::vector<BackgroundInfo> table = build();
  return table;
}

std::vector<std::string> backgroundSprites() {
  std::vector<std::string> out;
  // Keeps table order, so an index here matches the same index in backgrounds().
  for (const auto& b : backgrounds()) out.push_back(b.sprite);
  return out;
}

}  // namespace scenes

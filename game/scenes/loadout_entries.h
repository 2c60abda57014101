#pragma once
// What the loadout page offers: per special move and per ability its icon,
// slot picture, description picture and words. The index in each list is the
// number the run reads (SkillName / AbilityName).
#include <array>
#include <string>

#include "game/skills/moves/heri_move.h"
#include "game/skills/moves/out_ball_move.h"
#include "game/skills/moves/six_vector_move.h"
#include "game/skills/skill_numbers.h"

namespace scenes {

struct LoadoutEntry {
  const char* name;     // shown under the icon
  const char* icon;     // sprite of the icon
  const char* slot;     // sprite of the equipped slot
  const char* setumei;  // sprite of the description picture
  const char* words;    // the description, broken into lines that fit beside the picture
  int figure = 0;       // the move's own number, quoted where the words say "{}"
};

/// The description with the move's number in place, so the words follow the rule.
inline std::string wordsOf(const LoadoutEntry& e) {
  std::string w = e.words;
  if (const size_t at = w.find("{}"); at != std::string::npos) w.replace(at, 2, std::to_string(e.figure));
  return w;
}

inline constexpr std::array<LoadoutEntry, skills::kSkillCount> kSkillEntries{{
    {"かかし", "skill_kakasi", "slot_kakasi", "setumei_kakasi",
     "かかし\nランのはじめに かかしが立ち\nしばらく 矢を ひきつける。"},
    {"バリア", "skill_shield", "slot_shield", "setumei_shield",
     "バリア\nキャラのまわりを バリアが まもる。\nふれた矢は くだける。"},
    {"ワープ", "skill_warp", "slot_warp", "setumei_warp",
     "ワープ\nステージを タッチした場所へ\n一瞬で ワープ。何度でも。"},
    {"6れんショット", "skill_sixvectors", "slot_sixvectors", "setumei_sixvectors",
     "6れんショット\nタッチした方向へ 弾を うつ。\n矢を くだく。1ランに {}発。", SixVectorMove::kShots},
    {"ダイブ", "skill_tyakuti", "slot_tyakuti", "setumei_tyakuti",
     "ダイブ\n空中で タッチすると 真下へ\n急降下。着地の しょうげきで\n矢を くだく。"},
    {"ヘリ", "skill_heri", "slot_heri", "setumei_heri",
     "ヘリ\n{}秒たつと ヘリが来て\nプレゼントを 落とす。\n1ランに 1回。", HeriMove::kHeriAfter},
    {"ボール", "skill_outball", "slot_outball", "setumei_outball",
     "ボール\nタッチした方へ ボールになって\n飛び出す。体に もどると\n元どおり。あわせて {}秒。",
     OUTBallMove::kBallBudget},
}};

inline constexpr std::array<LoadoutEntry, skills::kAbilityCount> kAbilityEntries{{
    {"スピード", "ability_speedup", "slot_speedup", "setumei_speedup", "スピードアップ\n走る速さが あがる。"},
    {"ジャンプ", "ability_jumppower", "slot_jumppower", "setumei_jumppower",
     "ジャンプりょく\nジャンプが 高くなる。"},
    {"かべキック", "ability_wallpower", "slot_wallpower", "setumei_wallpower",
     "かべキック\nかべジャンプが 強くなる。"},
    {"2だんジャンプ", "ability_wjump", "slot_wjump", "setumei_wjump",
     "2だんジャンプ\n空中で もう1回 ジャンプできる。"},
}};

}  // namespace scenes

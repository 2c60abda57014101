#pragma once
// The numbers the loadout stores and the run reads: a special move as a
// `SkillName`, an ability as an `AbilityName`; 999 (`NoSkill`) is none.
namespace skills {

enum SkillName : int {
  Kakasi = 0,      // a scarecrow decoy
  Shield = 1,      // a barrier that follows the character
  Speed = 2,       // warp to every touched point
  SixVectors = 3,  // six aimed shots, one per touch
  // The three modes below were reachable only through scene switches; they get
  // numbers after the first four so a player can equip them.
  Tyakuti = 4,  // a dive at the touched moment, landing with a shock wave
  Heri = 5,     // a helicopter that drops presents, once a run
  OUTBall = 6,  // ball excursions towards the touched point, 40 s a run
};
inline constexpr int kSkillCount = 7;

enum AbilityName : int {
  speedUp = 0,
  jumpPower = 1,
  WallPower = 2,
  Wjump = 3,
  // Named but without an effect: not offered on the loadout page.
  ScoreUp = 4,
  ItemGet = 5,
  Continue = 6,
  CharaLayer = 7,
  HartUp = 8,
  InforGet = 9,
};
/// Abilities 0 to 3 change the character; only those can be equipped.
inline constexpr int kAbilityCount = 4;

inline constexpr int kNoSkill = 999;

inline bool isSkill(int n) { return n >= 0 && n < kSkillCount; }
inline bool isAbility(int n) { return n >= 0 && n < kAbilityCount; }

}  // namespace skills

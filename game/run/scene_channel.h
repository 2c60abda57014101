#pragma once
// The process-wide values the design names as statics of the director, the
// title menu and the shop, beside WorldManager's: what crosses from the title
// scene into the run. They are declared here, at the bottom of game/, because
// the arrows, the character and the skill executors read them; their owners
// (Event, ButtonManager, ShopManager) take them in as bases, so
// `Event::ArrowSD`, `ButtonManager::skill1Num` and `ShopManager::BackGroundNum`
// name these very values.

/// The director's run-wide flags.
struct EventFlags {
  /// Arrows that start while this is set fly slowed (their `SD` value).
  static inline bool ArrowSD = false;
  /// The scarecrow decoy stands.
  static inline bool isKakasi = false;
};

/// The loadout the run reads: the equipped special move (`SkillName`) and
/// ability (`AbilityName`) numbers.
struct LoadoutNumbers {
  static constexpr int kNoSkill = 999;  // `NoSkill`: nothing equipped
  static inline int skill1Num = kNoSkill;
  static inline int skill2Num = kNoSkill;
  static inline int SKill1Color = kNoSkill;
  static inline int SKill2Color = kNoSkill;
};

/// The background in use, 0 to 53; the run draws the same one.
struct BackgroundInUse {
  static inline int BackGroundNum = 0;
};

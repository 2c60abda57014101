/*
 * Moves the state a run depends on between the game and a Replay, in both directions. Capturing
 * reads the loadout statics, the RunDebug switches and a fixed list of saved keys, and turns each
 * into a named text entry. Applying matches those names against the same two tables and writes the
 * parsed values back, so one table row serves both directions. Applying goes loadout first, then
 * switches, then the store, and stops at the first entry it does not recognise.
 */
#include "game/replay/replay_state.h"

#include <charconv>

#include "common/number_text.h"
#include "common/run_start_rules.h"
#include "engine/store/save_store.h"
#include "game/run/run_debug.h"
#include "game/run/run_names.h"
#include "game/skills/skill_numbers.h"
#include "game/title/button_manager.h"
#include "game/title/shop_manager.h"

namespace replay {
namespace {

// The statics a run takes from the title. A new loadout static is one more row.
struct LoadoutSlot {
  const char* name;
  // Points at the live static itself, so capturing reads through it and applying writes through
  // it.
  int* value;
};
// The names are written into replays and matched on the way back, so renaming a row makes replays
// that carry the old name fail to apply.
const LoadoutSlot kLoadout[] = {
    {"skill", &ButtonManager::skill1Num},
    {"ability", &ButtonManager::skill2Num},
    {"background", &ShopManager::BackGroundNum},
};

// Saved records the title and the run read (the player's settings and the
// online account stay out: they are presentation or private).
struct StoredKey {
  const char* key;
  const char* type;
};
// The type picks the load call when capturing and the save call when applying; a type other than
// "int" or "float" is handled as a bool array.
const StoredKey kStored[] = {
    {key::playnum, "int"},      {key::BestScore, "float"},  {key::playTime, "int"},
    {key::KamikaihiNum, "int"}, {key::TotalMoney, "int"},   {key::BackGroundNum, "int"},
    {key::SelectedPage, "int"}, {key::isBuyBacks, "bools"}, {key::day, "int"},
    {key::month, "int"},        {key::year, "int"},         {key::AdPlayNum, "int"},
};

// The board's server checks a kept run against these.
static_assert(records::kSpecialMoves == skills::kSkillCount && records::kAbilities == skills::kAbilityCount &&
              records::kNothingEquipped == skills::kNoSkill &&
              records::kBackgrounds == ShopManager::kBackgrounds);
// The string_view makes this compare characters; two plain char arrays would compare addresses.
static_assert(records::kRunScene == std::string_view(scene::SampleScene));
static_assert(records::kRunReadStores[0] == std::string_view(key::AdPlayNum));

// True only when the whole text is one int: "12" passes, while "", "12x", "+5" and an out-of-range
// number fail.
bool toInt(const std::string& s, int& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

std::string floatText(float f) { return qv::shortestText(f); }

}  // namespace

void captureGameState(Replay& r, const qv::SaveStore& store) {
  r.loadout.clear();
  for (const LoadoutSlot& s : kLoadout) r.loadout.push_back({s.name, std::to_string(*s.value)});
  r.switches.clear();
  if (RunDebug::invulnerable) r.switches.push_back({"invulnerable", "1"});
  // Zero is a real choice here, so only a negative value counts as unset and leaves no entry.
  if (RunDebug::event >= 0) r.switches.push_back({"event", std::to_string(RunDebug::event)});
  if (RunDebug::eventsAllFrom >= 0)
    r.switches.push_back({"events-all", std::to_string(RunDebug::eventsAllFrom)});
  if (RunDebug::skill >= 0) r.switches.push_back({"skill", std::to_string(RunDebug::skill)});
  if (RunDebug::ability >= 0) r.switches.push_back({"ability", std::to_string(RunDebug::ability)});
  if (RunDebug::bot) r.switches.push_back({kBotSwitch, "1"});
  r.store.clear();
  for (const StoredKey& k : kStored) {
    const std::string type = k.type;
    if (type == "int") {
      // A key that was never saved gets no entry, which keeps "absent" distinct from a stored 0.
      if (auto v = store.loadInt(k.key)) r.store.push_back({k.key, type, std::to_string(*v)});
    } else if (type == "float") {
      if (auto v = store.loadFloat(k.key)) r.store.push_back({k.key, type, floatText(*v)});
    } else if (auto v = store.loadBoolArray(k.key)) {
      std::string bits;
      for (bool b : *v) bits += b ? '1' : '0';
      // One character per flag, so true, false, true becomes "101"; an empty array becomes "-" so
      // that the value is never empty text.
      r.store.push_back({k.key, type, bits.empty() ? "-" : bits});
    }
  }
}

void captureRunState(Replay& r, const qv::SaveStore& store) {
  captureGameState(r, store);
  std::erase_if(r.store, [](const StoredValue& v) { return !records::runReadsStored(v.key); });
}

// Entries are applied as they are read, so those ahead of a refused one stay in force when this
// returns false.
bool applyLoadoutAndSwitches(const Replay& r, std::string& error) {
  for (const Entry& e : r.loadout) {
    const LoadoutSlot* slot = nullptr;
    for (const LoadoutSlot& s : kLoadout) {
      if (e.key == s.name) slot = &s;
    }
    int v = 0;
    if (!slot) {
      error = "replay loadout " + e.key + " is unknown to this build";
      return false;
    }
    if (!toInt(e.value, v)) {
      error = "replay loadout " + e.key + " is not a whole number";
      return false;
    }
    *slot->value = v;
  }
  // Capturing omits switches that are off, so the old ones must be cleared before the listed ones
  // are set.
  RunDebug::reset();
  for (const Entry& e : r.switches) {
    int v = 0;
    // Capturing never writes a negative number, so "event -1" is refused just like "event x".
    const bool number = toInt(e.value, v) && v >= 0;
    if (e.key == "invulnerable" && number) {
      RunDebug::invulnerable = v != 0;
    } else if (e.key == "event" && number) {
      RunDebug::event = v;
    } else if (e.key == "events-all" && number) {
      RunDebug::eventsAllFrom = v;
    } else if (e.key == "skill" && number) {
      RunDebug::skill = v;
    } else if (e.key == "ability" && number) {
      RunDebug::ability = v;
    } else if (e.key == kBotSwitch && number) {
      // A mark: the autoplayer's presses are in the inputs; its runs keep the mark.
      RunDebug::bot = v != 0;
    } else if (e.key == kScoreSwitch && number) {
      // A note: the score comes from playing.
    } else {
      error = "replay switch " + e.key + " " + e.value + " is unknown to this build";
      return false;
    }
  }
  return true;
}

bool applyGameState(const Replay& r, qv::SaveStore& store, std::string& error) {
  if (!applyLoadoutAndSwitches(r, error)) return false;
  // Clears every known key first, so one the replay lacks reads as unset and not as a leftover
  // value.
  for (const StoredKey& k : kStored) store.remove(k.key);
  for (const StoredValue& v : r.store) {
    const StoredKey* known = nullptr;
    for (const StoredKey& k : kStored) {
      // Name and type must both match: key::playnum listed as "float" is refused.
      if (v.key == k.key && v.type == k.type) known = &k;
    }
    if (!known) {
      error = "replay store " + v.type + " " + v.key + " is unknown to this build";
      return false;
    }
    if (v.type == "int") {
      int n = 0;
      toInt(v.value, n);
      store.saveInt(v.key, n);
    } else if (v.type == "float") {
      float f = 0;
      qv::readNumber(v.value.data(), v.value.data() + v.value.size(), f);
      store.saveFloat(v.key, f);
    } else {
      std::vector<bool> bits;
      // Reverses the capture: "-" gives an empty array, "101" gives true, false, true.
      if (v.value != "-") {
        for (char c : v.value) bits.push_back(c == '1');
      }
      store.saveBoolArray(v.key, bits);
    }
  }
  return true;
}

}  // namespace replay

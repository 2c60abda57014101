/*
 * Judges a parsed replay by what it states about itself, without playing it, and prepares replays
 * for handing out. checkRunHeader() needs only the replay and the claimed score, so it can run
 * before the ticket is claimed; checkRunAgainstTicket() needs the ticket's issue time and follows
 * it. Both return the first refusal found, or an empty one whose status callers test.
 * servedReplay() is separate and strips a stored replay for other players.
 */
#include "server/replay_checks.h"

#include <cmath>

#include "common/run_bounds.h"
#include "common/run_start_rules.h"
#include "common/ticket_random.h"

namespace qserver {
namespace {

// The window's smallest size and the reader's largest.
constexpr int kMinWidth = 480, kMinHeight = 270, kMaxSide = 16384;
// A device's calendar may stand a day either side of the server's (time zones).
constexpr int64_t kDateSlackDays = 1;
// A run may seem a little longer than the time since its ticket (clocks, the reply's way).
constexpr double kTicketSlackSeconds = 120;

RunRefusal refuse(const char* code, std::string why) { return {422, code, std::move(why)}; }

bool screenFits(int w, int h) { return w >= kMinWidth && h >= kMinHeight && w <= kMaxSide && h <= kMaxSide; }

// Nine digits at most keep the value, up to 999999999, inside a 32-bit int. Signs and spaces are
// refused, so a parsed value is never negative. After a failure `out` may hold a partial value:
// "12x" leaves 12.
bool wholeNumber(const std::string& s, int& out) {
  if (s.empty() || s.size() > 9) return false;
  out = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
  // January and February count as months of the year before, which puts the leap day at the year's
  // end. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 +
  // 135080 - 719468 is 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

RunRefusal checkLoadout(const replay::Replay& r) {
  int n = 0;
  const std::string* skill = r.loadoutValue("skill");
  const std::string* ability = r.loadoutValue("ability");
  const std::string* background = r.loadoutValue("background");
  // Three entries with all three names found leaves no room for an extra or repeated one.
  if (r.loadout.size() != 3 || !skill || !ability || !background)
    return refuse("bad_loadout", "the loadout is not skill, ability and background");
  if (!wholeNumber(*skill, n) || !(n < records::kSpecialMoves || n == records::kNothingEquipped))
    return refuse("bad_loadout", "no such special move: " + *skill);
  if (!wholeNumber(*ability, n) || !(n < records::kAbilities || n == records::kNothingEquipped))
    return refuse("bad_loadout", "no such ability: " + *ability);
  // Unlike the other two, a background has no "nothing equipped" value.
  if (!wholeNumber(*background, n) || n >= records::kBackgrounds)
    return refuse("bad_loadout", "no such background: " + *background);
  return {};
}

}  // namespace

RunRefusal checkRunHeader(const replay::Replay& r, double claimedScore) {
  if (r.scene != records::kRunScene)
    return refuse("bad_scene", "a run starts in the run scene, not " + r.scene);
  if (r.ticket.empty()) return refuse("no_ticket", "the run started without a ticket (offline)");
  // The random state must be the one derived from the ticket, so a run cannot bring a seed of its
  // own choosing.
  const auto rng = replay::ticketRandomState(r.ticket);
  if (!rng || *rng != r.rng) return refuse("bad_rng", "the random state is not the ticket's");
  if (r.clock.timeScale != 1) return refuse("bad_time_scale", "a run starts at time scale 1");
  // Game time stands still while paused or frozen, so it never runs ahead of the others.
  if (!(r.clock.time <= r.clock.unscaledTime && r.clock.unscaledTime <= r.clock.wallTime))
    return refuse("bad_clock", "a start clock whose game time runs ahead of real time");
  for (const replay::StepRun& s : r.steps) {
    const int ticks = replay::stepTicks(s.dt);
    if (ticks < 0 || ticks > qv::kMaxStepTicks)
      return refuse("bad_frame_step", "a frame step the window loop does not take");
  }
  if (!screenFits(r.screenWidth, r.screenHeight)) return refuse("bad_screen", "a screen no window has");
  // Size changes during the run obey the same bounds as the starting size.
  for (const replay::TimedInput& in : r.inputs) {
    if (in.input.kind == qv::InputRecord::Kind::ScreenSize &&
        !screenFits(in.input.width(), in.input.height()))
      return refuse("bad_screen", "a screen no window has");
  }
  // Only presence is tested here; checkRunAgainstTicket() compares the day once the issue time is
  // known.
  if (r.date.empty()) return refuse("bad_date", "the run has no date");
  if (RunRefusal bad = checkLoadout(r); bad.status) return bad;
  for (const replay::StoredValue& v : r.store) {
    int n = 0;
    if (!records::runReadsStored(v.key) || v.type != "int" || !wholeNumber(v.value, n))
      return refuse("bad_store", "a saved record the run does not read: " + v.key);
  }
  // Before anything is played: a replay far longer than its score allows costs
  // more to check than any run of that score could.
  if (!records::runTooLong(claimedScore, r.seconds(), r.frameCount(), 0).empty())
    return refuse("replay_too_long", "the run lasts " + std::to_string(r.seconds()) + " s in " +
                                         std::to_string(r.frameCount()) +
                                         " frames, more than its score allows");
  return {};
}

RunRefusal checkRunAgainstTicket(const replay::Replay& r, int64_t ticketIssuedAt, int64_t now, bool clock) {
  // Reads year, month and day at fixed places, as in 2024-05-17. checkRunHeader() must have passed
  // first, since stoll throws on an empty date.
  const int64_t y = std::stoll(r.date.substr(0, 4)), m = std::stoll(r.date.substr(5, 2)),
                d = std::stoll(r.date.substr(8, 2));
  // Division rounds down for times before 1970 too: -1 gives day -1, not 0.
  const int64_t ticketDay = ticketIssuedAt >= 0 ? ticketIssuedAt / 86400 : (ticketIssuedAt - 86399) / 86400;
  if (std::llabs(daysFromCivil(y, m, d) - ticketDay) > kDateSlackDays)
    return refuse("bad_date", "the run's date " + r.date + " is not near its ticket's");
  // With `clock` false only this test is skipped; the date still counts. A ticket issued 300 s ago
  // admits a run of up to 420 s.
  if (clock && r.seconds() > static_cast<double>(now - ticketIssuedAt) + kTicketSlackSeconds)
    return refuse("replay_too_long", "the run lasts longer than the time since its ticket was issued");
  return {};
}

std::string servedReplay(const std::string& bytes) {
  replay::ParseResult p = replay::parseReplay(bytes);
  // An empty result means there is nothing to give out, and RecordReads::replay() answers it with
  // 404.
  if (!p.replay || p.replay->sim == 0) return "";
  replay::Replay& r = *p.replay;
  r.date.clear();
  r.ticket.clear();
  std::erase_if(r.store, [](const replay::StoredValue& v) { return !records::runReadsStored(v.key); });
  return replay::writeReplay(r);
}

}  // namespace qserver

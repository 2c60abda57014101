#pragma once
// What a run sent to the board must look like before it is played: every
// header field against what the game can produce, its length against what its
// score allows (so a check costs in proportion to its claim), and its date and
// length against its ticket. Cheap: nothing here plays a frame.
#include <cstdint>
#include <string>

#include "common/replay_file.h"

namespace qserver {

/// A refusal's status and code (status 0: none).
struct RunRefusal {
  int status = 0;
  std::string code;
  std::string why;  // one line for the log
};

/// The fields the game writes for a kept run, each against the game's bounds.
RunRefusal checkRunHeader(const replay::Replay& r, double claimedScore);
/// Against the ticket the run started on: a date near the ticket's, and no
/// longer a run than the time since the ticket was issued (when `clock` is set).
RunRefusal checkRunAgainstTicket(const replay::Replay& r, int64_t ticketIssuedAt, int64_t now,
                                 bool clock = true);
/// The replay file others are given: what playback needs and nothing of the
/// player's own (no date, no ticket, no records the run does not read). Empty
/// for a file no build of this simulation plays.
std::string servedReplay(const std::string& bytes);

}  // namespace qserver

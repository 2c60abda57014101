#pragma once
// At the title, asks the board's server for the next run's ticket, so that
// starting a run never waits on the network. Only in a live window session: a
// replayed or recorded session, and a headless one, play without tickets, so
// their runs stay the same whatever a server answers.
#include "engine/core/component.h"

class TicketFetcher : public qv::Behaviour {
 public:
  void start() override;
  /// Set by the window runner for a live session that records no session file.
  static inline bool enabled = false;
};

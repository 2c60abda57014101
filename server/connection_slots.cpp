/*
 * Counts open connections under one mutex, in all and per address; each successful take() needs
 * one give().
 */
#include "server/connection_slots.h"

namespace qserver {

bool ConnectionSlots::take(const std::string& address, bool perAddressCap) {
  std::lock_guard lock(m_);
  if (open_ >= total_) return false;
  int& mine = byAddress_[address];
  if (perAddressCap && mine >= perAddress_) return false;
  // Counted even when uncapped, because give() lowers both counts.
  ++mine;
  ++open_;
  return true;
}

void ConnectionSlots::give(const std::string& address) {
  std::lock_guard lock(m_);
  auto it = byAddress_.find(address);
  if (it == byAddress_.end()) return;
  --open_;
  if (--it->second <= 0) byAddress_.erase(it);
}

}  // namespace qserver

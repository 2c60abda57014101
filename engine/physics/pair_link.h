#pragma once
#include <cstdint>

namespace qv {

/// One of a collider's contact pairs: the other side's serial and kind
/// (serial << 1 | trigger) and the pair's slot in the contact tracker.
struct PairLink {
  uint64_t other;
  uint32_t slot;
};

}  // namespace qv

/*
 * Keeps one peak per block and turns those into running maxima from the end, so asking what is
 * still to come is a single lookup.
 */
#include "engine/sdl/clip_peaks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qv::sdl {

ClipPeaks::ClipPeaks(const int16_t* samples, size_t count, int rate) {
  const size_t block = std::max<size_t>(1, static_cast<size_t>(std::lround(rate * kBlockSeconds)));
  tail_.assign((count + block - 1) / block, 0.0f);
  for (size_t i = 0; i < count; ++i) {
    const float m = static_cast<float>(std::abs(static_cast<int>(samples[i]))) / 32768.0f;
    float& b = tail_[i / block];
    b = std::max(b, m);
  }
  // Back to front: block peaks 0.2, 0.9, 0.4 become 0.9, 0.9, 0.4.
  for (size_t b = tail_.size(); b-- > 1;) tail_[b - 1] = std::max(tail_[b - 1], tail_[b]);
}

float ClipPeaks::from(double seconds, bool loop) const {
  if (tail_.empty()) return 0.0f;
  if (loop || seconds <= 0) return tail_.front();
  const auto b = static_cast<size_t>(seconds / kBlockSeconds);
  return b < tail_.size() ? tail_[b] : 0.0f;
}

}  // namespace qv::sdl

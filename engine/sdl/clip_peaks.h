#pragma once
// How loud a decoded clip can still get from a point in it on: the largest
// sample magnitude from each 10-ms block to the clip's end. The mixer sums
// voices with clamping, so it lets a new voice in only at a level that keeps
// the sum of what every voice can still reach under full scale.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qv::sdl {

class ClipPeaks {
 public:
  static constexpr double kBlockSeconds = 0.01;

  ClipPeaks() = default;
  /// From signed 16-bit mono samples at `rate` samples a second.
  ClipPeaks(const int16_t* samples, size_t count, int rate);

  /// The largest magnitude (0..1 of full scale) from `seconds` into the clip to
  /// its end; a looping clip comes round again, so it is the whole clip's peak.
  float from(double seconds, bool loop) const;
  float peak() const { return tail_.empty() ? 0.0f : tail_.front(); }

 private:
  std::vector<float> tail_;  // per block: the peak from its start to the end
};

}  // namespace qv::sdl

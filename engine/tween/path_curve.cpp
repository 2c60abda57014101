/*
 * Measures the curve once, in the constructor, as a table of running straight-line lengths between
 * sampled points, then answers lookups from it. at() turns progress into a distance, finds the
 * samples around it and hands the matching segment and parameter to point(), which blends four
 * neighbouring points. The constructor itself calls point(), so the points and closed flag must be
 * set before its body runs.
 */
#include "engine/tween/path_curve.h"

#include <algorithm>

namespace qv {

PathCurve::PathCurve(std::vector<glm::vec3> points, bool closed)
    : pts_(std::move(points)), closed_(closed && pts_.size() > 1) {
  const int n = segments();
  lengths_.reserve(static_cast<size_t>(n * kSamples + 1));
  lengths_.push_back(0);
  glm::vec3 prev = n > 0 ? pts_.front() : glm::vec3(0);
  for (int s = 0; s < n; ++s) {
    for (int k = 1; k <= kSamples; ++k) {
      const glm::vec3 p = point(s, static_cast<float>(k) / kSamples);
      lengths_.push_back(lengths_.back() + glm::length(p - prev));
      prev = p;
    }
  }
}

int PathCurve::segments() const {
  const int m = static_cast<int>(pts_.size());
  if (m < 2) return 0;
  return closed_ ? m : m - 1;
}

const glm::vec3& PathCurve::wrap(int i) const {
  const int m = static_cast<int>(pts_.size());
  // C++ keeps the sign of a remainder, hence the second step: with 4 points, index -1 gives -1,
  // then 3.
  return pts_[static_cast<size_t>(((i % m) + m) % m)];
}

glm::vec3 PathCurve::point(int segment, float u) const {
  const int m = static_cast<int>(pts_.size());
  const glm::vec3 p1 = wrap(segment), p2 = wrap(segment + 1);
  glm::vec3 p0, p3;
  if (closed_) {
    p0 = wrap(segment - 1);
    p3 = wrap(segment + 2);
  } else {
    // Open ends: mirror the neighbour so the curve leaves and arrives straight.
    p0 = segment > 0 ? pts_[static_cast<size_t>(segment - 1)] : 2.0f * p1 - p2;
    p3 = segment + 2 < m ? pts_[static_cast<size_t>(segment + 2)] : 2.0f * p2 - p1;
  }
  const float u2 = u * u, u3 = u2 * u;
  return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
}

glm::vec3 PathCurve::at(float p) const {
  if (pts_.empty()) return glm::vec3(0);
  const int n = segments();
  if (n == 0 || !(p > 0)) return pts_.front();
  if (p >= 1) return closed_ ? pts_.front() : pts_.back();
  const float total = length();
  if (total <= 0) return pts_.front();
  // Find the sample interval holding this distance, then the curve parameter in it.
  const float d = p * total;
  // The first length is 0 and d is not negative, so the result is at least index 1 and hi - 1
  // cannot wrap. The min covers a distance that rounds up to the total.
  auto it = std::upper_bound(lengths_.begin(), lengths_.end(), d);
  const size_t hi = std::min(static_cast<size_t>(it - lengths_.begin()), lengths_.size() - 1);
  const size_t lo = hi - 1;
  const float span = lengths_[hi] - lengths_[lo];
  const float frac = span > 0 ? (d - lengths_[lo]) / span : 0.0f;
  const float sample = static_cast<float>(lo) + frac;  // in samples from the start
  // Sample 20.5 lies in segment 1, at u = 4.5 / 16.
  const int segment = std::min(static_cast<int>(sample / kSamples), n - 1);
  return point(segment, (sample - static_cast<float>(segment * kSamples)) / kSamples);
}

}  // namespace qv

#pragma once
// A Catmull-Rom curve through points, walked at an even speed: the progress
// maps onto distance along the curve, not onto segments, so short and long
// segments take time in proportion to their length.
#include <glm/glm.hpp>
#include <vector>

namespace qv {

class PathCurve {
 public:
  /// The curve passes through every point in order; closed returns to the first.
  PathCurve(std::vector<glm::vec3> points, bool closed);

  /// Point at progress p in [0, 1] (clamped); 0 and 1 give the first and last
  /// point exactly (the first again when closed).
  glm::vec3 at(float p) const;
  /// Length of the curve in world units (from the sampled table).
  float length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }

 private:
  int segments() const;
  glm::vec3 point(int segment, float u) const;
  const glm::vec3& wrap(int i) const;

  std::vector<glm::vec3> pts_;
  bool closed_;
  std::vector<float> lengths_;         // running length at each sample
  static constexpr int kSamples = 16;  // per segment, for the length table
};

}  // namespace qv

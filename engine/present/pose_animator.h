#pragma once
// Picks a sprite renderer's picture from an Animator's parameters: a table of
// rules, first match wins, each a set of conditions and a frame list. The game
// supplies the table; the engine knows no parameter or sprite names. Runs in
// lateUpdate so it sees the parameters the behaviours wrote this frame; it only
// changes the sprite name, which nothing in the simulation reads.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace qv {

class Animator;
class SpriteRenderer;

struct PoseCondition {
  enum Kind { IsTrue, IsFalse, Greater, Less } kind = IsTrue;
  std::string param;
  float value = 0;  // threshold of Greater / Less (float parameters)

  bool holds(const Animator& a) const;
};

struct PoseRule {
  std::vector<PoseCondition> when;  // all must hold; empty always matches
  std::vector<std::string> frames;  // one sprite, or a cycle
  float fps = 8;                    // frames per second of a cycle
  bool loop = true;                 // a non-looping cycle holds its last frame
};

class PoseAnimator : public Component {
 public:
  Ref<Animator> animator;
  Ref<SpriteRenderer> target;

  /// The rule table, first match wins.
  const std::vector<PoseRule>& rules() const { return rules_; }
  void setRules(std::vector<PoseRule> rules);

  /// Index of the rule matching now, or -1.
  int currentRule() const { return current_; }
  /// Sprite chosen for the rule at `age` seconds into it (pure: tests call it directly).
  static std::string frameAt(const PoseRule& rule, float age);

  void lateUpdate() override;

 private:
  static const std::string* frameOf(const PoseRule& rule, float age);
  int firstMatch(const Animator& a) const;

  std::vector<PoseRule> rules_;
  int current_ = -1;
  float age_ = 0;
  // The match depends on the parameters and the table alone: it is looked for
  // again only when the animator's revision (or the animator, or the table) changed.
  const Animator* matchedOn_ = nullptr;
  uint64_t matchedAt_ = 0;
  int match_ = -1;
};

}  // namespace qv

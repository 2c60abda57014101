#pragma once
// Markers a scene object may carry; they do nothing by themselves.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace qv {
class FeedbackSet;
}

/// Holds a landing feedback set for whoever wants to play it.
class FeelEffects : public qv::Behaviour {
 public:
  qv::Ref<qv::FeedbackSet> landingFeedback;
};

/// A word effect's holder; no behaviour of its own.
class WordEffect : public qv::Behaviour {};

#pragma once
// Counts a number up on its own label: `source` holds the real value (the page writes it there;
// the source label itself is drawn transparent), and this label rises from 0 to it over
// `duration` after `delay`, each time the object becomes active or the source's text changes.
// A source that is not a whole number is shown as it is. The label's text changes only when the
// shown number does. With a `tickClip`, the count ticks as it rises (at most one tick per
// `tickSeconds`), so coins counted are heard too.
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

class CountUp final : public bl::Behaviour {
  BL_COMPONENT(CountUp)

 public:
  bl::Ref<bl::Text> source;  // scene data
  bl::Ref<bl::Text> shown;   // scene data: the label the player sees
  float delay = 0.35f;
  float duration = 0.9f;
  bl::AudioClipPtr tickClip;  // scene data; none: silent
  float tickSeconds = 0.07f;

  // The number now shown (the target once done).
  long long Shown() const { return value_; }
  bool Counting() const { return counting_; }

  void OnEnable() override;
  void Update() override;
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(source);
    v(shown);
  }

 private:
  void Restart();
  void Show(long long value);
  bl::NotCopied<std::string> seen_;  // the source text the count started from
  bl::NotCopied<long long> target_;
  bl::NotCopied<long long, -1> value_;
  bl::NotCopied<float> elapsed_;
  bl::NotCopied<float, -1> lastTick_;
  bl::NotCopied<bool> counting_;
};

#pragma once
// Runs the Animation phase: advances every animator that is on, then poses every character rig.
// Also keeps the "reported once" sets for bad names (unknown trigger, state, clip, unhandled
// event), so each bad name costs one log line per engine, not one per frame.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/core/Engine.h"

namespace bl {

class Animator;
class CharacterRig;

class AnimationSystem final : public EngineSystem {
 public:
  explicit AnimationSystem(Engine& engine);
  ~AnimationSystem() override;
  static AnimationSystem& Get() { return Engine::Current().System<AnimationSystem>(); }
  static AnimationSystem* Find();

  void Add(Animator& a);
  void Remove(Animator& a);
  void Add(CharacterRig& r);
  void Remove(CharacterRig& r);
  size_t animatorCount() const;

  // Each logs one line the first time it sees a name.
  void ReportUnknownTrigger(std::string_view trigger, std::string_view graph, std::string_view object);
  void ReportUnknownState(std::string_view state, std::string_view graph);
  void ReportUnhandledEvent(std::string_view function, std::string_view object);
  void ReportUnknownClip(std::string_view clip);

  void OnPhase(FramePhase phase) override;

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using NameSet = std::unordered_set<std::string, Hash, std::equal_to<>>;
  static bool FirstTime(NameSet& set, std::string_view name);
  template <class T> void AddTo(std::vector<T*>& list, T& item);
  template <class T> void RemoveFrom(std::vector<T*>& list, T& item);
  template <class T> void Compact(std::vector<T*>& list);

  Engine& engine_;
  std::vector<Animator*> animators_;
  std::vector<CharacterRig*> rigs_;
  bool running_ = false;  // slots are nulled rather than moved while the phase runs
  bool holes_ = false;
  NameSet triggers_, states_, events_, clips_;
};

}  // namespace bl

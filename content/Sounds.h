#pragma once
// The game's ambient loops and interface sounds, added to the scenes that use them.
#include <initializer_list>

#include "content/Tuning.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace content {

// The battle's wind-and-drone loop, on the level's main camera (or its first camera): it sounds
// while the battle is shown (the camera is on) and ends with the level's scene. The level's GameManager records it
// as its ambient clip. The camera also gets the battle's ears (AddBattleEars).
void AddBattleAmbience(bl::Scene& scene, const BattleFeedback& feedback);
// With the built-in feedback values (tests and tools).
inline void AddBattleAmbience(bl::Scene& scene) { AddBattleAmbience(scene, BattleFeedback{}); }
// The audio listener of the battle on its camera: sounds pan by their place on screen, at most
// feedback.json's panWidth of the way to one side (a phone's speakers are close together: a hard
// pan only sounds thin), and soften gently past its nearDistance (about the camera's height over
// the field's near edge), so the far side is a little quieter, never lost. The menu has no
// listener: its sounds are centred.
void AddBattleEars(bl::GameObject& camera, const BattleFeedback& feedback);
// The menu's calm tune, on the menu's light (or its first light): it sounds while the menu is
// shown and rests during a battle (the UI manager switches the menu's lights and cameras with
// the battle).
void AddMenuAmbience(bl::Scene& scene);
// Every button in the scene, and in the named templates whose copies the scene makes later,
// clicks through the sound service found in the scene. The click is a persistent listener, so it
// survives the pages rebinding their buttons' code listeners, and copies of a template keep it.
void AddButtonClicks(bl::Scene& scene, std::initializer_list<const char*> templates = {});

}  // namespace content

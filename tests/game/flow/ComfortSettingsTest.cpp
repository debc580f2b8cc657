// The player's comfort choices: saved under keys of their own in the real save store, read back
// on the next start, bad values set aside without losing them, and each choice reaching what it
// changes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "game/feedback/Mox_CameraShack.h"
#include "game/flow/ComfortSettings.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/VirtualCamera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScreenLayout.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

// StoredKeys looks at these keys alone, so a new choice has to be listed here to be noticed by the
// tests that count what was written.
constexpr std::string_view kKeys[] = {
    ComfortSettings::kMusicVolumeKey, ComfortSettings::kEffectsVolumeKey, ComfortSettings::kReduceShakeKey,
    ComfortSettings::kReduceFlashesKey, ComfortSettings::kJoystickSizeKey, ComfortSettings::kLeftHandedKey,
    ComfortSettings::kUiScaleKey, ComfortSettings::kSafeMarginKey};

class ComfortSettingsTest : public GameTest {
 protected:
  // Looked up on each use, because some tests replace the engine partway and a kept reference
  // could outlast its settings.
  ComfortSettings& Comfort() { return ComfortSettings::Get(); }
  int StoredKeys() {
    int n = 0;
    for (std::string_view key : kKeys) n += Store().HasKey(key) ? 1 : 0;
    return n;
  }
};

// Loading must not write the defaults back: the key count stays at 0, so a choice never made can
// be told from one made.
TEST_F(ComfortSettingsTest, AFreshSaveReadsTheDefaultsAndWritesNothing) {
  int raised = 0;
  Comfort().changed.AddListener([&] { ++raised; });
  Comfort().Load();
  EXPECT_EQ(raised, 1) << "loading tells the listeners, whatever it found";
  EXPECT_FLOAT_EQ(Comfort().musicVolume, 0.8f);
  EXPECT_FLOAT_EQ(Comfort().effectsVolume, 1.f);
  EXPECT_FALSE(Comfort().reduceShake || Comfort().reduceFlashes || Comfort().leftHanded);
  EXPECT_FLOAT_EQ(Comfort().joystickSize, 1.f);
  EXPECT_FLOAT_EQ(Comfort().uiScale, 1.f);
  EXPECT_FLOAT_EQ(Comfort().safeMargin, 0.f);
  EXPECT_EQ(StoredKeys(), 0);
  EXPECT_EQ(bl::ScreenLayout::Current(), bl::ScreenLayoutValues{});
}

TEST_F(ComfortSettingsTest, ChoicesSurviveARestartOnTheSameSaveFile) {
  std::string pattern = (std::filesystem::temp_directory_path() / "bl-comfort-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path file = std::filesystem::path(pattern) / "save.db";
  Store() = bl::KeyValueStore::Open(file);
  ASSERT_TRUE(Store().IsPersistent());
  Comfort().Load();
  Comfort().musicVolume = 0.25f;
  Comfort().effectsVolume = 0.f;
  Comfort().reduceShake = true;
  Comfort().reduceFlashes = true;
  Comfort().joystickSize = 1.3f;
  Comfort().leftHanded = true;
  Comfort().uiScale = 0.85f;
  Comfort().safeMargin = 0.07f;
  Comfort().mono = true;
  Comfort().Commit();

  engine.reset();
  engine = std::make_unique<bl::Engine>();
  Store() = bl::KeyValueStore::Open(file);
  EXPECT_FALSE(Comfort().leftHanded) << "a new run starts from the defaults until it loads";
  Comfort().Load();
  EXPECT_FLOAT_EQ(Comfort().musicVolume, 0.25f);
  EXPECT_FLOAT_EQ(Comfort().effectsVolume, 0.f);
  EXPECT_TRUE(Comfort().reduceShake && Comfort().reduceFlashes && Comfort().leftHanded);
  EXPECT_FLOAT_EQ(Comfort().joystickSize, 1.3f);
  EXPECT_FLOAT_EQ(Comfort().uiScale, 0.85f);
  EXPECT_FLOAT_EQ(Comfort().safeMargin, 0.07f);
  EXPECT_TRUE(Comfort().mono);
  EXPECT_FALSE(Store().HasKey(SaveOrLoadManager::Key("SOUND_MUTE_TAG"))) << "the game's own keys are not touched";

  engine.reset();
  std::error_code ec;
  std::filesystem::remove_all(pattern, ec);
}

// Commit corrects the edited fields themselves before saving: 1.7 comes down to 1, 0.1 goes up to
// 0.75, and NAN, which has no nearest limit, falls back to the value held before. That leaves the
// UI scale unchanged, so two keys are written and not three.
TEST_F(ComfortSettingsTest, CommitKeepsEditsInRangeAndWritesOnlyWhatChanged) {
  Comfort().Load();
  int raised = 0;
  Comfort().changed.AddListener([&] { ++raised; });
  Comfort().musicVolume = 1.7f;
  Comfort().joystickSize = 0.1f;
  Comfort().uiScale = NAN;
  Comfort().Commit();
  EXPECT_FLOAT_EQ(Comfort().musicVolume, 1.f);
  EXPECT_FLOAT_EQ(Comfort().joystickSize, 0.75f);
  EXPECT_FLOAT_EQ(Comfort().uiScale, 1.f) << "not a number: the saved value stays";
  EXPECT_FLOAT_EQ(Store().GetFloat(ComfortSettings::kMusicVolumeKey), 1.f);
  EXPECT_FLOAT_EQ(Store().GetFloat(ComfortSettings::kJoystickSizeKey), 0.75f);
  EXPECT_EQ(StoredKeys(), 2) << "only the changed choices are written";
  EXPECT_EQ(raised, 1);
  // The corrected values now equal the saved ones, so a second commit finds no difference.
  Comfort().Commit();
  EXPECT_EQ(raised, 1) << "nothing changed, nothing raised";
}

// A value is bad when its type is wrong or its number is out of range. The type counts even where
// the value looks usable: an int 1 is not taken for a true flag, nor a true for a margin of 1.
TEST_F(ComfortSettingsTest, BadStoredValuesTakeTheDefaultAndAreKeptAside) {
  struct Case {
    std::string_view key;
    std::function<void(bl::KeyValueStore&, std::string_view)> store;
    std::string held;  // as the quarantine prints it
    std::function<bool(const ComfortSettings&)> isDefault;
  };
  const Case cases[] = {
      {ComfortSettings::kMusicVolumeKey, [](auto& s, auto k) { s.SetString(k, "loud"); }, "loud",
       [](const ComfortSettings& c) { return c.musicVolume == 0.8f; }},
      {ComfortSettings::kUiScaleKey, [](auto& s, auto k) { s.SetFloat(k, 3.f); }, "3",
       [](const ComfortSettings& c) { return c.uiScale == 1.f; }},
      {ComfortSettings::kSafeMarginKey, [](auto& s, auto k) { s.SetBool(k, true); }, "1",
       [](const ComfortSettings& c) { return c.safeMargin == 0.f; }},
      {ComfortSettings::kLeftHandedKey, [](auto& s, auto k) { s.SetString(k, "yes"); }, "yes",
       [](const ComfortSettings& c) { return !c.leftHanded; }},
      {ComfortSettings::kReduceFlashesKey, [](auto& s, auto k) { s.SetInt(k, 1); }, "1",
       [](const ComfortSettings& c) { return !c.reduceFlashes; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // A new engine for each case, so that neither settings nor quarantined values carry over from
    // the one before.
    engine.reset();
    engine = std::make_unique<bl::Engine>();
    c.store(Store(), c.key);
    // A good value beside the bad one, different from its default of 1, shows that loading goes on
    // past the bad entry.
    Store().SetFloat(ComfortSettings::kEffectsVolumeKey, 0.3f);
    bl::LogCapture log;
    Comfort().Load();
    EXPECT_TRUE(c.isDefault(Comfort()));
    EXPECT_FLOAT_EQ(Comfort().effectsVolume, 0.3f) << "the good values around it still load";
    EXPECT_EQ(log.Count("saved setting '" + std::string(c.key) + "' held", bl::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(Store().QuarantineLocation())) << "the line says where the value went";
    const auto kept = Store().Quarantined(c.key);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].value, c.held);
    // The bad value is moved and not copied: its key is free again, and the quarantine holds the
    // one record of it.
    EXPECT_FALSE(Store().HasKey(c.key));
  }
}

// Each choice, edited and committed, shows where it takes effect.
TEST_F(ComfortSettingsTest, EachChoiceReachesWhatItChanges) {
  bl::Scene& scene = MakeScene("Battle");
  bl::GameObject& cameraObject = scene.CreateObject("Battle Camera");
  bl::VirtualCamera& camera = cameraObject.AddComponent<bl::VirtualCamera>();
  Mox_CameraShack& shaker = cameraObject.AddComponent<Mox_CameraShack>();
  bl::MeshRenderer& monster = scene.CreateObject("Monster").AddComponent<bl::MeshRenderer>();
  bl::Canvas& canvas = scene.CreateObject("Canvas").AddComponent<bl::Canvas>();
  // With this window the canvas scale is 0.5 while the UI size is 1; the UI size case below
  // multiplies that to 0.625.
  bl::Input::Current().SetWindowSize(540, 960);
  Frames(1);

  struct Case {
    const char* name;
    std::function<void(ComfortSettings&)> edit;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"shakes at a quarter", [](ComfortSettings& c) { c.reduceShake = true; },
       [&] {
         // A quarter of the asked strength of 2 is 0.5. Only the amplitude is cut.
         shaker.StartShack(2.f, 3.f);
         EXPECT_FLOAT_EQ(camera.noise.amplitudeGain, 0.5f);
         EXPECT_FLOAT_EQ(camera.noise.frequencyGain, 3.f) << "the same pace";
         Frames(40);
       }},
      {"no hit flashes", [](ComfortSettings& c) { c.reduceFlashes = true; },
       [&] {
         // The flash is asked for as usual, but the tint stays fully transparent.
         monster.Flash({1, 1, 1, 1}, 0.5f);
         EXPECT_EQ(monster.flashTint().a, 0.f);
       }},
      {"joystick size", [](ComfortSettings& c) { c.joystickSize = 1.3f; },
       [] { EXPECT_FLOAT_EQ(bl::ScreenLayout::Current().joystickScale, 1.3f); }},
      {"left hand", [](ComfortSettings& c) { c.leftHanded = true; },
       [] { EXPECT_TRUE(bl::ScreenLayout::Current().mirrored); }},
      {"UI size", [](ComfortSettings& c) { c.uiScale = 1.25f; },
       [&] { EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 0.5f * 1.25f); }},
      {"safe margins", [](ComfortSettings& c) { c.safeMargin = 0.07f; },
       [] {
         // The one margin choice feeds both the top and the bottom inset.
         EXPECT_FLOAT_EQ(bl::ScreenLayout::Current().insetTop, 0.07f);
         EXPECT_FLOAT_EQ(bl::ScreenLayout::Current().insetBottom, 0.07f);
       }},
  };
  // Choices are not reset between cases but pile up, so a check must depend on its own choice
  // alone. Committing comes before checking because an edited field takes effect when the commit
  // tells the listeners.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.edit(Comfort());
    Comfort().Commit();
    c.check();
  }
  // Back to the defaults: everything as it was.
  Comfort().reduceShake = Comfort().reduceFlashes = Comfort().leftHanded = false;
  Comfort().joystickSize = Comfort().uiScale = 1.f;
  Comfort().safeMargin = 0.f;
  Comfort().Commit();
  // The layout is compared as a whole, so a scale, mirroring or inset left over from the cases
  // would fail here.
  EXPECT_EQ(bl::ScreenLayout::Current(), bl::ScreenLayoutValues{});
  monster.Flash({1, 1, 1, 1}, 0.5f);
  EXPECT_GT(monster.flashTint().a, 0.9f);
  // The same call that gave 0.5 above now gives the full 2, so the reduction is applied as a shake
  // starts and is not stored in the shaker.
  shaker.StartShack(2.f, 3.f);
  EXPECT_FLOAT_EQ(camera.noise.amplitudeGain, 2.f);
}

}  // namespace
}  // namespace gametest

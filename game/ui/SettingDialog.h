#pragma once
// The settings dialog: the sound and vibration switches and the player's comfort choices (music
// and effects volume, calmer shakes and flashes, joystick size, left-handed layout, UI size and
// safe margins). Each switch flips its service, shows the matching sprite on its button and
// stores the new state; each comfort widget edits ComfortSettings and commits it at once. At
// start-up the save store has it apply the saved switches (LoadSetting): vibration first, then
// sound, then the comfort choices.
//
// Vibration on a fresh save: the stored flag is missing, which reads as on (the service starts
// on and the button agrees); a stored flag is applied as stored.
//
// The panel holds two columns of rows: side by side on a wide screen, one above the other on a
// tall one, and scaled to fit whatever the screen, UI size and margins leave. DONE and the back
// key close the dialog through the settings button, so that button's idea of whether the dialog
// is open stays right.
#include <array>
#include <vector>

#include "game/flow/ComfortSettings.h"
#include "game/ui/framework/Zel_Dialog.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

class SettingDialog final : public Zel::UI::Zel_Dialog {
  BL_COMPONENT(SettingDialog)

 public:
  static inline bl::Ref<SettingDialog> instance;

  // The steps the dialog offers; a saved value between steps shows the nearest one chosen.
  static constexpr std::array<float, 3> kJoystickSizes{0.8f, 1.0f, 1.3f};
  // Above 1.12 the menu's full-width rows no longer fit a portrait phone.
  static constexpr std::array<float, 3> kUiScales{0.85f, 1.0f, 1.12f};
  static constexpr std::array<float, 3> kSafeMargins{0.f, 0.035f, 0.07f};

  // An on/off switch: a track tinted onColor or offColor with a knob at its right or left end.
  struct Switch {
    bl::Ref<bl::Button> button;
    bl::Ref<bl::Image> track;
    bl::Ref<bl::RectTransform> knob;
  };
  // The comfort widgets (scene data). Step buttons are in the order of the step tables above.
  struct ComfortWidgets {
    bl::Ref<bl::Slider> musicVolume;
    bl::Ref<bl::Slider> effectsVolume;
    Switch reduceShake;
    Switch reduceFlashes;
    Switch mono;
    Switch leftHanded;
    Switch fullResolution;  // read by the browser page's pixel budget
    std::vector<bl::Ref<bl::Button>> joystickSize;
    std::vector<bl::Ref<bl::Button>> uiScale;
    std::vector<bl::Ref<bl::Button>> safeMargin;
    bl::Ref<bl::Button> done;
    bl::Ref<bl::Button> settingsButton;  // the gear that opens and closes this dialog
  };
  // What Arrange moves (scene data): the panel, its header and footer, and the two columns,
  // whose own sizes are kept.
  struct PanelLayout {
    bl::Ref<bl::RectTransform> panel;
    bl::Ref<bl::RectTransform> header;
    bl::Ref<bl::RectTransform> firstColumn;
    bl::Ref<bl::RectTransform> secondColumn;
    bl::Ref<bl::RectTransform> footer;
    float padding = 30;
    float gap = 24;
    float largest = 1.5f;  // the most the panel is scaled up on a wide screen
  };

 private:
  bl::Ref<bl::Button> soundButton;
  bl::Ref<bl::Button> vibrationButton;
  bl::TextureId activeSound = 0;
  bl::TextureId diactiveSound = 0;
  bl::TextureId activeVibration = 0;
  bl::TextureId diactiveVibration = 0;
  ComfortWidgets comfort;
  PanelLayout layout;

 public:
  bl::Color onColor{0.3f, 0.72f, 0.38f, 1};
  bl::Color offColor{0.27f, 0.31f, 0.43f, 1};

  // Scene data.
  void SetSceneData(bl::Button* sound, bl::Button* vibration, bl::TextureId soundOn, bl::TextureId soundOff,
                    bl::TextureId vibrationOn, bl::TextureId vibrationOff) {
    soundButton = sound;
    vibrationButton = vibration;
    activeSound = soundOn;
    diactiveSound = soundOff;
    activeVibration = vibrationOn;
    diactiveVibration = vibrationOff;
  }
  void SetComfortWidgets(const ComfortWidgets& widgets) { comfort = widgets; }
  void SetPanelLayout(const PanelLayout& panelLayout) { layout = panelLayout; }

  // Applies the saved sound, vibration and comfort settings.
  void LoadSetting();
  // Shows the current comfort values on the widgets.
  void ShowComfort();
  // Places the columns side by side (wide) or stacked, sizes the panel around them and scales
  // it to fit `room` (canvas units); the dialog does it itself whenever its room changes.
  void Arrange(bl::Vec2 room);
  // Whether the last Arrange put the columns side by side.
  bool IsWide() const { return wide_; }

  void SetValues() override;
  void SetValuesOnSceneLoad() override {
    if (!instance) instance = this;
  }
  void LateUpdate() override;
  void VisitRefs(bl::RefVisitor& v) override;

 private:
  void ShowSound(bool muted);
  void ShowVibration(bool active);
  void BindSwitch(const Switch& s, bool ComfortSettings::*field);
  void BindSteps(const std::vector<bl::Ref<bl::Button>>& buttons, const float* steps, size_t count,
                 float ComfortSettings::*field);
  void BindSlider(bl::Slider* slider, float ComfortSettings::*field);
  void ShowSwitch(const Switch& s, bool on) const;
  void ShowSteps(const std::vector<bl::Ref<bl::Button>>& buttons, const float* steps, size_t count,
                 float value) const;
  void Close();
  bl::Vec2 Room() const;

  bl::NotCopied<bl::Vec2> arrangedFor_;  // the room of the last Arrange
  bl::NotCopied<bool> wide_;
};

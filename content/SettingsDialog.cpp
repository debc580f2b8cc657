// The settings dialog of the menu scene: a dimmed screen with one panel of two columns, the
// sound group (sound and vibration switches, music and effects volume, calmer shakes and
// flashes) and the layout group (joystick size, left-handed play, UI size, safe margins), and
// DONE below. The settings gear in the main menu's corner opens it. Every widget has a stable
// name, so a bot and the tests can press it.
//
// Left-handed play mirrors the corner buttons of every screen and the start/shop row: they are
// found here by their names, after all screens are built, and get a MirrorWithHand.
#include <array>
#include <string>
#include <string_view>

#include "content/UiBuild.h"
#include "game/ui/SettingDialog.h"
#include "game/ui/UI_Manager.h"
#include "game/ui/framework/Setting_Item.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/MirrorWithHand.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteLibrary.h"

namespace content {

namespace {

using namespace ui;

// A little more opaque than other panels: its rows are dense and the menu is busy behind it.
constexpr bl::Color kDensePanel{0.12f, 0.16f, 0.27f, 0.96f};  // kPanel, more opaque
constexpr bl::Color kTrack{0.06f, 0.08f, 0.15f, 1};
constexpr bl::Color kClear{1, 1, 1, 0};

constexpr float kRowWidth = 1000;
constexpr float kRowHeight = 130;
constexpr float kRowSpacing = 12;
constexpr float kControlWidth = 560;
constexpr float kStepSpacing = 12;
// Only the browser page draws fewer pixels than the screen has (web/PixelBudget.h), so only
// there is there a switch to draw them all.
#ifdef __EMSCRIPTEN__
constexpr int kPixelBudgetRows = 1;
#else
constexpr int kPixelBudgetRows = 0;
#endif

// Widgets on the main menu, the shop and the HUD that sit in a corner or in the start/shop row.
// The HUD's health row swaps its ends too, so its count stays clear of the gun.
// In landscape the HUD's power-up row, its sign and the stick's area sit on a side too.
constexpr std::array<std::string_view, 16> kMirroredByName{
    "Coin Bar",     "Shop Back Button", "Shop Title",    "Pause Button",   "Level Pill",  "Coins",
    "Gun",          "FPS Text",         "Monster Health Bar", "Monster Icon", "Monsters Left", "Start Button",
    "Shop Button",  "Power Boost",      "Power-Up Tiles", "Joystick"};

bl::GameObject* FindByName(bl::GameObject& root, std::string_view name) {
  for (bl::Transform* t : root.GetComponentsInChildren<bl::Transform>(true))
    if (t->gameObject().name() == name) return &t->gameObject();
  return nullptr;
}

bl::GameObject& Column(bl::Scene& scene, bl::GameObject& panel, const std::string& name, int rows) {
  bl::GameObject& o = Pinned(scene, panel, name, {0.5f, 1}, {kRowWidth, rows * kRowHeight + (rows - 1) * kRowSpacing});
  auto& group = o.AddComponent<bl::VerticalLayoutGroup>();
  group.spacing = kRowSpacing;
  group.childAlignment = bl::TextAnchor::UpperCenter;
  return o;
}

bl::Text& LeftLabel(bl::Scene& scene, bl::GameObject& parent, const std::string& name, const std::string& text,
                    bl::Vec2 anchor, float width) {
  bl::Text& label = Label(scene, parent, name, text, anchor, {width, kRowHeight - 20}, 44, true);
  label.gameObject().GetComponent<bl::RectTransform>()->pivot = {0, 0.5f};
  label.alignment = bl::TextAlign::Left;
  return label;
}

// A row: its caption on the left, the returned control area on the right.
bl::GameObject& Row(bl::Scene& scene, bl::GameObject& column, const std::string& name, const std::string& caption) {
  bl::GameObject& row = Pinned(scene, column, name + " Row", {0.5f, 0.5f}, {kRowWidth, kRowHeight});
  LeftLabel(scene, row, name + " Caption", caption, {0, 0.5f}, kRowWidth - kControlWidth - 30).gameObject()
      .GetComponent<bl::RectTransform>()
      ->anchoredPosition = {20, 0};
  bl::GameObject& control = Pinned(scene, row, name + " Control", {1, 0.5f}, {kControlWidth, kRowHeight}, {-10, 0});
  control.GetComponent<bl::RectTransform>()->pivot = {1, 0.5f};
  return control;
}

bl::Button& TextButton(bl::Scene& scene, bl::GameObject& parent, const std::string& name, const std::string& caption,
                       bl::Vec2 anchor, bl::Vec2 size, bl::Color color, float fontSize, bl::Vec2 position = bl::Vec2{0}) {
  bl::GameObject& o = Pinned(scene, parent, name, anchor, size, position);
  Picture(o, bl::sprites::kRoundedRect, color);
  auto& button = o.AddComponent<bl::Button>();
  bl::GameObject& label = Widget(scene, o, name + " Label");
  label.GetComponent<bl::RectTransform>()->Stretch();
  auto& text = label.AddComponent<bl::Text>();
  text.text = caption;
  text.fontSize = fontSize;
  text.bold = true;
  return button;
}

// The rounded sprite's whole corner drawn at half the height: a pill.
void Pill(bl::Image& image, float height) {
  image.SetSliced(bl::sprites::kRoundedRectBorder);
  image.pixelsPerUnitMultiplier = height * 0.5f / bl::sprites::kRoundedRectBorder;
}

// A volume slider over the control area: a thin track the player can grab anywhere in the row's
// height.
bl::Slider& VolumeSlider(bl::Scene& scene, bl::GameObject& control, const std::string& name) {
  constexpr float kThickness = 34;
  bl::GameObject& o = Pinned(scene, control, name, {0.5f, 0.5f}, {kControlWidth - 80, kThickness});
  Pill(Picture(o, bl::sprites::kRoundedRect, kTrack), kThickness);
  auto& slider = o.AddComponent<bl::Slider>();
  bl::GameObject& touch = Widget(scene, o, name + " Touch Area");
  auto* touchRect = touch.GetComponent<bl::RectTransform>();
  touchRect->Stretch();
  touchRect->sizeDelta = {80, kRowHeight - kThickness};
  Picture(touch, "", kClear);
  bl::GameObject& fill = Widget(scene, o, name + " Fill");
  fill.GetComponent<bl::RectTransform>()->sizeDelta = bl::Vec2{0};
  Pill(Picture(fill, bl::sprites::kRoundedRect, kBlue), kThickness);
  fill.GetComponent<bl::Image>()->raycastTarget = false;
  bl::GameObject& handle = Widget(scene, o, name + " Handle");
  handle.GetComponent<bl::RectTransform>()->sizeDelta = {74, 74 - kThickness};
  Picture(handle, bl::sprites::kCircle).raycastTarget = false;
  slider.fillRect = fill.GetComponent<bl::RectTransform>();
  slider.handleRect = handle.GetComponent<bl::RectTransform>();
  return slider;
}

SettingDialog::Switch OnOffSwitch(bl::Scene& scene, bl::GameObject& control, const std::string& name) {
  SettingDialog::Switch s;
  bl::GameObject& o = Pinned(scene, control, name, {1, 0.5f}, {220, kRowHeight});
  o.GetComponent<bl::RectTransform>()->pivot = {1, 0.5f};
  Picture(o, "", kClear);
  s.button = &o.AddComponent<bl::Button>();
  bl::GameObject& track = Pinned(scene, o, name + " Track", {0.5f, 0.5f}, {180, 84});
  s.track = &Picture(track, bl::sprites::kRoundedRect);
  Pill(*s.track, 84);
  s.track->raycastTarget = false;
  bl::GameObject& knob = Pinned(scene, track, name + " Knob", {0.28f, 0.5f}, {66, 66});
  Picture(knob, bl::sprites::kCircle).raycastTarget = false;
  s.knob = knob.GetComponent<bl::RectTransform>();
  return s;
}

template <size_t N>
std::vector<bl::Ref<bl::Button>> StepButtons(bl::Scene& scene, bl::GameObject& control, const std::string& name,
                                             const std::array<const char*, N>& captions) {
  std::vector<bl::Ref<bl::Button>> buttons;
  const float width = (kControlWidth - (N - 1) * kStepSpacing) / N;
  for (size_t i = 0; i < N; ++i) {
    const float x = -kControlWidth * 0.5f + width * 0.5f + static_cast<float>(i) * (width + kStepSpacing);
    const std::string caption = captions[i];
    buttons.emplace_back(&TextButton(scene, control, name + " " + caption + " Button", caption, {0.5f, 0.5f},
                                     {width, kRowHeight}, kBlue, 40, {x, 0}));
  }
  return buttons;
}

bl::Button& IconSwitch(bl::Scene& scene, bl::GameObject& row, const std::string& name, std::string_view sprite,
                       bl::Vec2 anchor) {
  bl::GameObject& o = Pinned(scene, row, name, anchor, {130, 130});
  Picture(o, sprite);
  return o.AddComponent<bl::Button>();
}

void MirrorCorners(bl::GameObject& canvas) {
  for (std::string_view name : kMirroredByName) {
    if (bl::GameObject* o = FindByName(canvas, name)) {
      if (!o->GetComponent<bl::MirrorWithHand>()) o->AddComponent<bl::MirrorWithHand>();
    } else {
      bl::Log::Warning("CONTENT", "no widget named '", name, "' to move for left-handed play");
    }
  }
}

}  // namespace

void AddSettings(bl::Scene& scene, bl::GameObject& canvas, UI_Manager& ui) {
  bl::GameObject& screen = Widget(scene, canvas, "Setting Dialog");
  screen.GetComponent<bl::RectTransform>()->Stretch();
  Picture(screen, "", kDim);  // takes the pointer: nothing behind reacts while it shows
  auto& settings = screen.AddComponent<SettingDialog>();

  bl::GameObject& panel = Pinned(scene, screen, "Settings Panel", {0.5f, 0.5f}, {1060, 1600});
  Picture(panel, bl::sprites::kRoundedRect, kDensePanel);
  bl::GameObject& header = Pinned(scene, panel, "Settings Header", {0.5f, 1}, {kRowWidth, 120});
  Label(scene, header, "Settings Title", "SETTINGS", {0.5f, 0.5f}, {kRowWidth, 120}, 90, true);

  bl::GameObject& sound = Column(scene, panel, "Settings Sound Column", 6);
  bl::GameObject& switches = Pinned(scene, sound, "Sound Switches Row", {0.5f, 0.5f}, {kRowWidth, kRowHeight});
  LeftLabel(scene, switches, "Sound Caption", "SOUND", {0, 0.5f}, 260).gameObject()
      .GetComponent<bl::RectTransform>()->anchoredPosition = {20, 0};
  bl::Button& soundButton = IconSwitch(scene, switches, "Sound Button", bl::sprites::kSoundOn, {0.36f, 0.5f});
  LeftLabel(scene, switches, "Vibration Caption", "VIBRATION", {0.5f, 0.5f}, 300);
  bl::Button& vibration = IconSwitch(scene, switches, "Vibration Button", bl::sprites::kVibrationOn, {0.88f, 0.5f});
  settings.SetSceneData(&soundButton, &vibration, bl::SpriteLibrary::Find(bl::sprites::kSoundOn),
                        bl::SpriteLibrary::Find(bl::sprites::kSoundOff),
                        bl::SpriteLibrary::Find(bl::sprites::kVibrationOn),
                        bl::SpriteLibrary::Find(bl::sprites::kVibrationOff));

  SettingDialog::ComfortWidgets w;
  w.musicVolume = &VolumeSlider(scene, Row(scene, sound, "Music Volume", "MUSIC"), "Music Volume Slider");
  w.effectsVolume = &VolumeSlider(scene, Row(scene, sound, "Effects Volume", "EFFECTS"), "Effects Volume Slider");
  w.reduceShake = OnOffSwitch(scene, Row(scene, sound, "Reduce Shake", "REDUCE SHAKE"), "Reduce Shake Switch");
  w.reduceFlashes = OnOffSwitch(scene, Row(scene, sound, "Reduce Flashes", "REDUCE FLASHES"), "Reduce Flashes Switch");
  w.mono = OnOffSwitch(scene, Row(scene, sound, "Mono Sound", "MONO SOUND"), "Mono Sound Switch");

  bl::GameObject& layoutColumn = Column(scene, panel, "Settings Layout Column", 4 + kPixelBudgetRows);
  w.joystickSize = StepButtons(scene, Row(scene, layoutColumn, "Joystick Size", "JOYSTICK"), "Joystick",
                               std::array<const char*, 3>{"SMALL", "MEDIUM", "LARGE"});
  w.leftHanded = OnOffSwitch(scene, Row(scene, layoutColumn, "Left Handed", "LEFT-HANDED"), "Left Handed Switch");
  w.uiScale = StepButtons(scene, Row(scene, layoutColumn, "UI Size", "UI SIZE"), "UI Size",
                          std::array<const char*, 3>{"85%", "100%", "112%"});
  w.safeMargin = StepButtons(scene, Row(scene, layoutColumn, "Safe Margin", "SAFE MARGINS"), "Safe Margin",
                             std::array<const char*, 3>{"OFF", "SMALL", "LARGE"});
  if (kPixelBudgetRows > 0)
    w.fullResolution = OnOffSwitch(scene, Row(scene, layoutColumn, "Full Resolution", "FULL RESOLUTION"),
                                   "Full Resolution Switch");

  bl::GameObject& footer = Pinned(scene, panel, "Settings Footer", {0.5f, 0}, {kRowWidth, kRowHeight});
  w.done = &TextButton(scene, footer, "Settings Done Button", "DONE", {0.5f, 0.5f}, {440, kRowHeight}, kGreen, 60);

  // The gear in the main menu's top-left corner opens and closes the dialog; DONE closes it
  // through the gear.
  if (Zel::UI::Zel_Page* menu = ui.mainMenu.Get()) {
    bl::GameObject& gearObject = Pinned(scene, menu->gameObject(), "Settings Button", {0.08f, 0.955f}, {130, 130});
    Picture(gearObject, bl::sprites::kGear);
    auto& gear = gearObject.AddComponent<Zel::UI::Setting_Item>();
    auto& gearButton = gearObject.AddComponent<bl::Button>();
    gear.SetButton(&gearButton);
    gearObject.AddComponent<bl::MirrorWithHand>();
    menu->items.emplace_back(&gear);
    w.settingsButton = &gearButton;
  }
  settings.SetComfortWidgets(w);

  SettingDialog::PanelLayout layout;
  layout.panel = panel.GetComponent<bl::RectTransform>();
  layout.header = header.GetComponent<bl::RectTransform>();
  layout.firstColumn = sound.GetComponent<bl::RectTransform>();
  layout.secondColumn = layoutColumn.GetComponent<bl::RectTransform>();
  layout.footer = footer.GetComponent<bl::RectTransform>();
  settings.SetPanelLayout(layout);
  ui.allDialogs.emplace_back(&settings);

  MirrorCorners(canvas);
}

}  // namespace content

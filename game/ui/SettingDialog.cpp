#include "game/ui/SettingDialog.h"

#include <algorithm>
#include <cmath>

#include "game/feedback/Mox_Vibration.h"
#include "game/feedback/SoundManager.h"
#include "game/flow/GameServices.h"
#include "game/flow/SaveOrLoadManager.h"
#include "game/ui/UI_Manager.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"

namespace {
constexpr const char* kVibrationTag = "VIBRATION_ENABLE_TAG";

// The button's targetGraphic is used when it is an Image, otherwise the Image on the button's own
// object; with neither, nothing changes.
void ShowOn(bl::Button* button, bl::TextureId sprite) {
  if (!button) return;
  bl::Image* image = dynamic_cast<bl::Image*>(button->targetGraphic.Get());
  if (!image) image = button->gameObject().GetComponent<bl::Image>();
  if (image) image->SetSprite(sprite);
}

bl::Image* LookOf(bl::Button* button) {
  if (!button) return nullptr;
  bl::Image* image = dynamic_cast<bl::Image*>(button->targetGraphic.Get());
  return image ? image : button->gameObject().GetComponent<bl::Image>();
}

// Each rebinding drops every listener added by code and adds exactly one.
template <class Event, class Fn>
void Rebind(Event& event, Fn&& fn) {
  // UI_Manager::OpenDialog calls SetValues on every opening. Without this clearing, the second
  // opening would leave two listeners, and one press would flip a switch twice, back to where it
  // was.
  event.RemoveAllListeners();
  event.AddListener(std::forward<Fn>(fn));
}

// Index of the step closest to `value`. The comparison is strict, so a tie goes to the earlier
// step. For a joystick size of 1.2 the distances are 0.4, 0.2 and 0.1, which gives index 2.
size_t Nearest(const float* steps, size_t count, float value) {
  size_t best = 0;
  for (size_t i = 1; i < count; ++i)
    if (std::abs(steps[i] - value) < std::abs(steps[best] - value)) best = i;
  return best;
}
}  // namespace

void SettingDialog::VisitRefs(bl::RefVisitor& v) {
  Zel_Dialog::VisitRefs(v);
  v(soundButton);
  v(vibrationButton);
  v(comfort.musicVolume);
  v(comfort.effectsVolume);
  for (Switch* s : {&comfort.reduceShake, &comfort.reduceFlashes, &comfort.mono, &comfort.leftHanded,
                    &comfort.fullResolution}) {
    v(s->button);
    v(s->track);
    v(s->knob);
  }
  v(comfort.joystickSize);
  v(comfort.uiScale);
  v(comfort.safeMargin);
  v(comfort.done);
  v(comfort.settingsButton);
  v(layout.panel);
  v(layout.header);
  v(layout.firstColumn);
  v(layout.secondColumn);
  v(layout.footer);
}

void SettingDialog::SetValues() {
  bl::Ref<SettingDialog> self(this);
  if (bl::Button* button = soundButton.Get()) {
    Rebind(button->onClick, [self] {
      const bool muted = SoundManager::ChangeActiveState();
      if (self) self->ShowSound(muted);
      if (SaveOrLoadManager::instance) SaveOrLoadManager::instance->SoundMute(muted);
    });
  }
  if (bl::Button* button = vibrationButton.Get()) {
    Rebind(button->onClick, [self] {
      const bool active = Mox_Vibration::ChangeActiveState();
      if (self) self->ShowVibration(active);
      if (SaveOrLoadManager::instance) SaveOrLoadManager::instance->VibrationEnabled(active);
    });
  }
  BindSlider(comfort.musicVolume.Get(), &ComfortSettings::musicVolume);
  BindSlider(comfort.effectsVolume.Get(), &ComfortSettings::effectsVolume);
  BindSwitch(comfort.reduceShake, &ComfortSettings::reduceShake);
  BindSwitch(comfort.reduceFlashes, &ComfortSettings::reduceFlashes);
  BindSwitch(comfort.mono, &ComfortSettings::mono);
  BindSwitch(comfort.leftHanded, &ComfortSettings::leftHanded);
  BindSwitch(comfort.fullResolution, &ComfortSettings::fullResolution);
  BindSteps(comfort.joystickSize, kJoystickSizes.data(), kJoystickSizes.size(), &ComfortSettings::joystickSize);
  BindSteps(comfort.uiScale, kUiScales.data(), kUiScales.size(), &ComfortSettings::uiScale);
  BindSteps(comfort.safeMargin, kSafeMargins.data(), kSafeMargins.size(), &ComfortSettings::safeMargin);
  if (bl::Button* done = comfort.done.Get()) {
    Rebind(done->onClick, [self] {
      if (self) self->Close();
    });
  }
  ShowComfort();
  Arrange(Room());
}

// The listener looks the settings up when it fires and needs no reference to the dialog. It skips
// ShowComfort, as the slider already shows the value just set.
void SettingDialog::BindSlider(bl::Slider* slider, float ComfortSettings::*field) {
  if (!slider) return;
  Rebind(slider->onValueChanged, [field](float value) {
    ComfortSettings& settings = ComfortSettings::Get();
    settings.*field = value;
    settings.Commit();
  });
}

void SettingDialog::BindSwitch(const Switch& s, bool ComfortSettings::*field) {
  bl::Button* button = s.button.Get();
  if (!button) return;
  bl::Ref<SettingDialog> self(this);
  Rebind(button->onClick, [self, field] {
    ComfortSettings& settings = ComfortSettings::Get();
    settings.*field = !(settings.*field);
    settings.Commit();
    if (self) self->ShowComfort();
  });
}

// Button i writes steps[i], so the third joystick button stores 1.3. An empty entry is skipped
// without shifting the others, and buttons beyond `count` get no listener.
void SettingDialog::BindSteps(const std::vector<bl::Ref<bl::Button>>& buttons, const float* steps, size_t count,
                              float ComfortSettings::*field) {
  bl::Ref<SettingDialog> self(this);
  for (size_t i = 0; i < buttons.size() && i < count; ++i) {
    bl::Button* button = buttons[i].Get();
    if (!button) continue;
    const float value = steps[i];
    Rebind(button->onClick, [self, field, value] {
      ComfortSettings& settings = ComfortSettings::Get();
      settings.*field = value;
      settings.Commit();
      if (self) self->ShowComfort();
    });
  }
}

void SettingDialog::ShowComfort() {
  const ComfortSettings& settings = ComfortSettings::Get();
  if (bl::Slider* s = comfort.musicVolume.Get()) s->SetValueWithoutNotify(settings.musicVolume);
  if (bl::Slider* s = comfort.effectsVolume.Get()) s->SetValueWithoutNotify(settings.effectsVolume);
  ShowSwitch(comfort.reduceShake, settings.reduceShake);
  ShowSwitch(comfort.reduceFlashes, settings.reduceFlashes);
  ShowSwitch(comfort.mono, settings.mono);
  ShowSwitch(comfort.leftHanded, settings.leftHanded);
  ShowSwitch(comfort.fullResolution, settings.fullResolution);
  ShowSteps(comfort.joystickSize, kJoystickSizes.data(), kJoystickSizes.size(), settings.joystickSize);
  ShowSteps(comfort.uiScale, kUiScales.data(), kUiScales.size(), settings.uiScale);
  ShowSteps(comfort.safeMargin, kSafeMargins.data(), kSafeMargins.size(), settings.safeMargin);
}

void SettingDialog::ShowSwitch(const Switch& s, bool on) const {
  if (bl::Image* track = s.track.Get()) track->color = on ? onColor : offColor;
  // With equal min and max anchors the knob sits at one point, 72% or 28% across its parent, and
  // is not stretched.
  if (bl::RectTransform* knob = s.knob.Get()) knob->anchorMin.x = knob->anchorMax.x = on ? 0.72f : 0.28f;
}

void SettingDialog::ShowSteps(const std::vector<bl::Ref<bl::Button>>& buttons, const float* steps, size_t count,
                              float value) const {
  // The index is always below `count`, so any surplus button is painted offColor.
  const size_t chosen = Nearest(steps, count, value);
  for (size_t i = 0; i < buttons.size(); ++i)
    if (bl::Image* look = LookOf(buttons[i].Get())) look->color = i == chosen ? onColor : offColor;
}

void SettingDialog::Close() {
  // Through the gear when there is one: it keeps its own idea of whether the dialog is open.
  if (bl::Button* gear = comfort.settingsButton.Get(); gear && gear->IsActiveAndEnabled()) {
    gear->onClick.Invoke();
    // The dialog's own flag tells whether the gear's listeners closed it; if it is still active,
    // it is closed directly below.
    if (!gameObject().activeSelf()) return;
  }
  // CloseDialog acts only on a dialog listed in allDialogs; the direct route serves a scene
  // without a manager.
  if (UI_Manager* ui = UI_Manager::instance.Get()) ui->CloseDialog(this);
  else gameObject().SetActive(false);
}

bl::Vec2 SettingDialog::Room() const {
  const bl::RectTransform* rt = gameObject().GetComponent<bl::RectTransform>();
  return rt ? rt->LayoutSize() : bl::Vec2{0};
}

void SettingDialog::LateUpdate() {
  // The back key closes the dialog as DONE does (the main menu under it ignores the key).
  const bl::Input& input = bl::Input::Current();
  if (input.GetKeyDown(bl::Key::Escape) || input.GetKeyDown(bl::Key::Back)) {
    Close();
    return;
  }
  // The window may turn, and the UI size and margins change the room, while the dialog is open.
  const bl::Vec2 room = Room();
  const bl::Vec2 last = arrangedFor_;
  if (room != last) Arrange(room);
}

void SettingDialog::Arrange(bl::Vec2 room) {
  arrangedFor_ = room;
  bl::RectTransform* panel = layout.panel.Get();
  bl::RectTransform* first = layout.firstColumn.Get();
  bl::RectTransform* second = layout.secondColumn.Get();
  if (!panel || !first || !second || !(room.x > 0.f) || !(room.y > 0.f)) return;
  const bl::Vec2 a = first->sizeDelta, b = second->sizeDelta;
  const float headerHeight = layout.header ? layout.header->sizeDelta.y : 0.f;
  const float footerHeight = layout.footer ? layout.footer->sizeDelta.y : 0.f;
  const float p = layout.padding, gap = layout.gap;
  wide_ = room.x >= room.y;
  const bl::Vec2 content = wide_ ? bl::Vec2{a.x + gap + b.x, std::max(a.y, b.y)}
                                 : bl::Vec2{std::max(a.x, b.x), a.y + gap + b.y};
  // Side by side, DONE goes under the shorter column where it fits, so the longer column alone
  // sets the panel's height and the rows stay a finger's size on a short screen.
  const float shorter = std::min(a.y, b.y);
  const bool footerBeside = wide_ && shorter + gap + footerHeight <= content.y;
  const float below = footerBeside ? 0.f : gap + footerHeight;
  const bl::Vec2 size{content.x + 2 * p, p + headerHeight + content.y + below + p};
  panel->Pin({0.5f, 0.5f}, size);

  const float top = -(p + headerHeight);
  for (bl::RectTransform* column : {first, second}) {
    column->anchorMin = column->anchorMax = {0.5f, 1.f};
    column->pivot = {0.5f, 1.f};
  }
  if (wide_) {
    first->anchoredPosition = {-content.x * 0.5f + a.x * 0.5f, top};
    second->anchoredPosition = {content.x * 0.5f - b.x * 0.5f, top};
  } else {
    first->anchoredPosition = {0, top};
    second->anchoredPosition = {0, top - a.y - gap};
  }
  if (bl::RectTransform* header = layout.header.Get()) {
    header->anchorMin = header->anchorMax = header->pivot = {0.5f, 1.f};
    header->anchoredPosition = {0, -p};
  }
  if (bl::RectTransform* footer = layout.footer.Get()) {
    if (footerBeside) {
      const bl::RectTransform* under = a.y <= b.y ? first : second;
      footer->anchorMin = footer->anchorMax = footer->pivot = {0.5f, 1.f};
      footer->anchoredPosition = {under->anchoredPosition.x, top - shorter - gap};
    } else {
      footer->anchorMin = footer->anchorMax = footer->pivot = {0.5f, 0.f};
      footer->anchoredPosition = {0, p};
    }
  }
  // Scaled to fit with a little air. A wide screen leaves the stacked rows small, so there it
  // may grow up to `largest`; a tall one keeps the player's UI size where it fits.
  const float cap = wide_ ? layout.largest : 1.f;
  const float fit = std::min({cap, room.x * 0.96f / size.x, room.y * 0.96f / size.y});
  const bl::Vec3 s = panel->transform().localScale();
  panel->transform().SetLocalScale({fit, fit, s.z});
}

void SettingDialog::LoadSetting() {
  SaveOrLoadManager* save = SaveOrLoadManager::instance.Get();
  // A flag never stored reads false from the save store; vibration starts on, so only a stored
  // flag turns it off.
  const bool stored = GameServices::Get().saveStore.HasKey(SaveOrLoadManager::Key(kVibrationTag));
  // The null test comes first, as the last term dereferences `save`. Without a save manager
  // vibration is on and, below, sound is not muted.
  const bool vibration = !save || !stored || save->VibrationEnabled();
  Mox_Vibration::SetLoadSetting(vibration);
  ShowVibration(vibration);
  const bool muted = save && save->SoundMute();
  ShowSound(muted);
  SoundManager::SetLoadSetting(muted);
  // Has to come before ShowComfort, which paints whatever ComfortSettings holds at that moment.
  ComfortSettings::Get().Load();
  ShowComfort();
}

void SettingDialog::ShowSound(bool muted) { ShowOn(soundButton.Get(), muted ? diactiveSound : activeSound); }

void SettingDialog::ShowVibration(bool active) {
  ShowOn(vibrationButton.Get(), active ? activeVibration : diactiveVibration);
}

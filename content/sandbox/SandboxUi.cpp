#include "content/sandbox/SandboxUi.h"

#include <cstdio>
#include <memory>
#include <string>

#include "platform/core/Scene.h"
#include "platform/ui/Ui.h"

namespace sandbox {

using namespace bl;

namespace {

// Writes the joystick's direction into a label each frame.
class JoystickReadout : public Behaviour {
  BL_COMPONENT(JoystickReadout)

 public:
  Ref<FloatingJoystick> joystick;
  Ref<Text> label;

  void Update() override {
    // If either reference is empty the frame is skipped and the label keeps its last text.
    if (!joystick || !label) return;
    const Vec2 d = joystick->Direction();
    char buffer[48];
    // The + flag prints the sign for positive values too, so a direction of {0.5, -1} reads "x
    // +0.50  y -1.00" and the text keeps its width. snprintf cuts off at the buffer's size instead
    // of writing past it.
    std::snprintf(buffer, sizeof buffer, "x %+.2f  y %+.2f", static_cast<double>(d.x), static_cast<double>(d.y));
    label->text = buffer;
  }
  void VisitRefs(RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(joystick);
    v(label);
  }
};

// Places a node by one anchor point, a size and an offset from that anchor. Callers that want a
// stretched rectangle pass zeros and change the anchors or call Stretch() afterwards.
RectTransform& Node(Scene& scene, const char* name, Transform& parent, Vec2 anchor, Vec2 size, Vec2 position) {
  GameObject& o = scene.CreateObject(name, &parent);
  auto& rt = o.AddComponent<RectTransform>();
  rt.Pin(anchor, size, position);
  return rt;
}

Text& Label(Scene& scene, const char* name, Transform& parent, Vec2 anchor, Vec2 size, Vec2 position,
            const char* text, float fontSize) {
  RectTransform& rt = Node(scene, name, parent, anchor, size, position);
  Text& t = rt.gameObject().AddComponent<Text>();
  t.text = text;
  t.fontSize = fontSize;
  return t;
}

Image& Picture(RectTransform& rt, std::string_view sprite, Color color) {
  Image& image = rt.gameObject().AddComponent<Image>();
  image.SetSprite(sprite);
  image.color = color;
  return image;
}

}  // namespace

void AddSandboxUi(Scene& scene) {
  GameObject& root = scene.CreateObject(kSandboxCanvasName);
  root.AddComponent<Canvas>();
  Transform& canvas = root.transform();

  Label(scene, "Title", canvas, {0.5f, 1}, {1000, 120}, {0, -110}, "SANDBOX", 96).bold = true;

  // Coins, top left.
  Picture(Node(scene, "Coin", canvas, {0, 1}, {96, 96}, {90, -250}), sprites::kCircle, {1.f, 0.84f, 0.25f, 1});
  Text& coins = Label(scene, "Coins", canvas, {0, 1}, {300, 96}, {300, -250}, "0", 64);
  coins.alignment = TextAlign::Left;

  // The slider, filled by the button.
  RectTransform& track = Node(scene, "Slider", canvas, {0.5f, 0.5f}, {800, 60}, {0, 300});
  Picture(track, sprites::kRoundedRect, {0.15f, 0.18f, 0.25f, 1});
  Slider& slider = track.gameObject().AddComponent<Slider>();
  slider.SetMaxValue(10);
  slider.interactable = true;
  RectTransform& fill = Node(scene, "Fill", track.transform(), {0, 0}, {0, 0}, {0, 0});
  Picture(fill, sprites::kRoundedRect, {0.3f, 0.8f, 0.4f, 1});
  slider.fillRect = &fill;
  RectTransform& knob = Node(scene, "Handle", track.transform(), {0, 0.5f}, {90, 90}, {0, 0});
  knob.sizeDelta = {90, 30};  // across the full height plus 30
  Picture(knob, sprites::kCircle, Colors::White).raycastTarget = false;
  slider.handleRect = &knob;

  // The button: each press adds a coin and moves the slider on.
  RectTransform& buttonRect = Node(scene, "Button", canvas, {0.5f, 0.5f}, {520, 160}, {0, 60});
  Picture(buttonRect, sprites::kRoundedRect, {0.95f, 0.55f, 0.15f, 1});
  Button& button = buttonRect.gameObject().AddComponent<Button>();
  Label(scene, "Label", buttonRect.transform(), {0.5f, 0.5f}, {500, 140}, {0, 0}, "PRESS", 72).bold = true;
  auto presses = std::make_shared<int>(0);
  Ref<Text> coinsRef = &coins;
  Ref<Slider> sliderRef = &slider;
  button.onClick.AddListener([presses, coinsRef, sliderRef] {
    ++*presses;
    if (Text* t = coinsRef.Get()) t->text = std::to_string(*presses);
    if (Slider* s = sliderRef.Get()) s->SetValue(static_cast<float>(*presses % 11));
  });

  // The joystick over the lower half, with its direction shown above it.
  RectTransform& area = Node(scene, "Joystick", canvas, {0, 0}, {0, 0}, {0, 0});
  area.anchorMax = {1, 0.45f};
  area.pivot = {0.5f, 0};
  FloatingJoystick& joystick = area.gameObject().AddComponent<FloatingJoystick>();
  RectTransform& base = Node(scene, "Base", area.transform(), {0.5f, 0.5f}, {320, 320}, {0, 0});
  Picture(base, sprites::kRing, {1, 1, 1, 0.8f}).raycastTarget = false;
  RectTransform& handle = Node(scene, "Handle", base.transform(), {0.5f, 0.5f}, {130, 130}, {0, 0});
  Picture(handle, sprites::kCircle, {1, 1, 1, 0.9f}).raycastTarget = false;
  joystick.background = &base;
  joystick.handle = &handle;
  Text& readout = Label(scene, "Direction", canvas, {0.5f, 0.45f}, {800, 80}, {0, 60}, "x +0.00  y +0.00", 48);
  auto& driver = root.AddComponent<JoystickReadout>();
  driver.joystick = &joystick;
  driver.label = &readout;

  // A health bar floating above the origin.
  GameObject& barObject = scene.CreateObject("Health Bar");
  barObject.transform().SetPosition({0, 2.5f, 0});
  auto& barRect = barObject.AddComponent<RectTransform>();
  barRect.sizeDelta = {220, 36};
  barRect.pivot = {0.5f, 0};
  Canvas& barCanvas = barObject.AddComponent<Canvas>();
  barCanvas.renderMode = CanvasRenderMode::WorldSpace;
  barCanvas.worldSizing = WorldCanvasSizing::ScaleWithDistance;
  RectTransform& barBack = Node(scene, "Back", barObject.transform(), {0, 0}, {0, 0}, {0, 0});
  barBack.Stretch();
  Picture(barBack, sprites::kWhite, {0.1f, 0.1f, 0.1f, 0.8f});
  RectTransform& barTrack = Node(scene, "Track", barObject.transform(), {0, 0}, {0, 0}, {0, 0});
  barTrack.Stretch();
  barTrack.sizeDelta = {-8, -8};
  ScrollBar& bar = barTrack.gameObject().AddComponent<ScrollBar>();
  bar.interactable = false;
  RectTransform& barFill = Node(scene, "Fill", barTrack.transform(), {0, 0}, {0, 0}, {0, 0});
  Picture(barFill, sprites::kWhite, {0.9f, 0.2f, 0.2f, 1});
  bar.handleRect = &barFill;
  bar.SetSize(0.7f);
}

}  // namespace sandbox

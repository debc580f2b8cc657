#include "content/sandbox/UiSandbox.h"

#include <string>
#include <vector>

#include "platform/anim/UiGraph.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/Ui.h"

namespace sandbox {

using namespace bl;

namespace {

// Flashes "isSelected" on each child of the grid in turn, one every `interval` seconds.
class SelectionWalker final : public Behaviour {
  BL_COMPONENT(SelectionWalker)

 public:
  Ref<Transform> grid;
  float interval = 0.6f;

  void Update() override {
    Transform* g = grid.Get();
    // Besides a missing grid this covers an empty one, which would otherwise make the % below
    // divide by zero. Time does not accumulate while there is nothing to flash.
    if (!g || g->childCount() == 0) return;
    // The compound assignment needs the wrapped float itself, hence get(); the comparison and the
    // plain assignment below work on the wrapper directly.
    elapsed_.get() += Time::DeltaTime();
    if (elapsed_ < interval) return;
    elapsed_ = 0.f;
    // The index counts positions, not particular portraits, and is taken modulo the current child
    // count, so it stays in range when children come or go. If Shuffle runs just after position 3
    // flashed, that portrait slides to position 4 and flashes again.
    next_ = (next_ + 1) % g->childCount();
    // A child without an Animator is passed over but still uses up its turn.
    if (auto* a = g->children()[static_cast<size_t>(next_.get())]->gameObject().GetComponent<Animator>())
      a->SetTrigger(ui_triggers::kSelected);
  }
  void VisitRefs(RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(grid);
  }

 private:
  NotCopied<float> elapsed_;
  NotCopied<int> next_;
};

RectTransform& Node(Scene& scene, const std::string& name, Transform& parent, Vec2 anchor, Vec2 size, Vec2 position) {
  GameObject& o = scene.CreateObject(name, &parent);
  auto& rt = o.AddComponent<RectTransform>();
  rt.Pin(anchor, size, position);
  return rt;
}

Image& Picture(RectTransform& rt, std::string_view sprite, Color color = Colors::White) {
  Image& image = rt.gameObject().AddComponent<Image>();
  image.SetSprite(sprite);
  image.color = color;
  return image;
}

Text& Label(Scene& scene, const std::string& name, Transform& parent, Vec2 anchor, Vec2 size, Vec2 position,
            const std::string& text, float fontSize) {
  Text& t = Node(scene, name, parent, anchor, size, position).gameObject().AddComponent<Text>();
  t.text = text;
  t.fontSize = fontSize;
  return t;
}

// A sliced rounded button with a bold caption, animated by the stock graph through its events.
// A disc of its own colour with a white star of i + 3 points: run-time sprites in a row.
void DrawBadge(sprite::Painter& p, int i) {
  const Color colors[] = {{0.95f, 0.6f, 0.15f, 1}, {0.2f, 0.75f, 0.35f, 1}, {0.85f, 0.18f, 0.18f, 1},
                          {0.2f, 0.45f, 0.9f, 1},  {0.1f, 0.58f, 0.62f, 1}, {0.6f, 0.3f, 0.85f, 1},
                          {0.95f, 0.45f, 0.08f, 1}};
  const Vec2 c{64, 64};
  p.Fill(sprite::Circle(c, 60), sprite::Darker(colors[i], 0.7f));
  p.Fill(sprite::Circle(c, 53), colors[i]);
  p.Fill(sprite::Starburst(c, 38, 16, i + 3), Colors::White);
}

// A round face whose eyes, mouth and colour change with i: a grid of distinct run-time sprites.
void DrawFace(sprite::Painter& p, int i) {
  const Color skin{0.35f + 0.08f * static_cast<float>(i), 0.75f - 0.06f * static_cast<float>(i), 0.4f, 1};
  const Vec2 c{64, 66};
  p.Fill(sprite::Circle(c, 54), sprite::Darker(skin, 0.7f));
  p.Fill(sprite::Circle(c, 48), skin);
  const int eyes = 1 + i % 3;
  for (int e = 0; e < eyes; ++e) {
    const float x = eyes == 1 ? 64.f : 40.f + 48.f * static_cast<float>(e) / static_cast<float>(eyes - 1);
    p.Fill(sprite::Circle({x, 54}, 10), Colors::White);
    p.Fill(sprite::Circle({x + 2, 56}, 5), {0.08f, 0.08f, 0.1f, 1});
  }
  if (i % 2 == 0) p.Fill(sprite::Intersect(sprite::Ring({64, 74}, 20, 6), sprite::Box({20, 80}, {108, 110})), {0.3f, 0.05f, 0.08f, 1});
  else p.Fill(sprite::Box({44, 86}, {84, 94}, 4), {0.3f, 0.05f, 0.08f, 1});
}

// A sliced rounded button with a bold caption, animated by the stock graph through its events.
Button& AnimatedButton(Scene& scene, const std::string& name, Transform& parent, Vec2 position, Color color) {
  // The position is measured from the middle of the parent's bottom edge. At 300 wide, buttons
  // placed 340 apart leave gaps of 40.
  RectTransform& rt = Node(scene, name, parent, {0.5f, 0}, {300, 130}, position);
  Picture(rt, sprites::kRoundedRect, color).SetSliced(sprites::kRoundedRectBorder);
  Button& b = rt.gameObject().AddComponent<Button>();
  // The name serves twice, as the object's name and as the visible caption.
  Label(scene, "Label", rt.transform(), {0.5f, 0.5f}, {280, 110}, {0, 0}, name, 56).bold = true;
  // The three listeners keep this bare pointer, so the Animator has to live as long as the button.
  // Both sit on the same object; do not remove the Animator alone.
  Animator* a = &AddUiAnimation(rt.gameObject());
  b.onPress.AddListener([a] { a->SetTrigger(ui_triggers::kPressed); });
  b.onRelease.AddListener([a] { a->SetTrigger(ui_triggers::kRelease); });
  b.onClick.AddListener([a] { a->SetTrigger(ui_triggers::kClick); });
  return b;
}

void BuildUiSandbox(Scene& scene) {
  GameObject& cameraObject = scene.CreateObject("Camera");
  cameraObject.AddComponent<Camera>().clearColor = {0.12f, 0.14f, 0.2f, 1};

  GameObject& root = scene.CreateObject("UI Sandbox Canvas");
  root.AddComponent<Canvas>();
  Transform& canvas = root.transform();
  Label(scene, "Title", canvas, {0.5f, 1}, {1000, 110}, {0, -90}, "UI PIECES", 88).bold = true;

  // A nine-slice panel with wrapped, top-left aligned text.
  RectTransform& panel = Node(scene, "Panel", canvas, {0.5f, 1}, {960, 420}, {0, -400});
  Picture(panel, sprites::kRoundedRect, {0.2f, 0.26f, 0.38f, 1}).SetSliced(sprites::kRoundedRectBorder);
  RectTransform& inner = Node(scene, "Text", panel.transform(), {0, 0}, {0, 0}, {0, 0});
  inner.Stretch();
  inner.sizeDelta = {-80, -60};
  Text& paragraph = inner.gameObject().AddComponent<Text>();
  paragraph.text =
      "A nine-slice panel keeps its corners round however it stretches. This text wraps at the "
      "panel's width by itself.\nAn explicit break starts this line.";
  paragraph.fontSize = 46;
  paragraph.wordWrap = true;
  paragraph.alignment = TextAlign::Left;
  paragraph.verticalAlignment = TextVerticalAlign::Top;

  // Badges drawn here at run time with the sprite primitives, in a row, the last one pulsing.
  RectTransform& row = Node(scene, "Items", canvas, {0.5f, 1}, {1000, 130}, {0, -700});
  auto& rowLayout = row.gameObject().AddComponent<HorizontalLayoutGroup>();
  rowLayout.spacing = 16;
  rowLayout.childAlignment = TextAnchor::MiddleCenter;
  for (int i = 0; i < 7; ++i) {
    const std::string name = "sandbox_badge_" + std::to_string(i);
    Node(scene, name, row.transform(), {0.5f, 0.5f}, {120, 120}, {0, 0})
        .gameObject()
        .AddComponent<Image>()
        .SetSprite(SpriteLibrary::Add(name, [i](sprite::Painter& p) { DrawBadge(p, i); }));
  }
  AddUiAnimation(row.transform().children().back()->gameObject()).SetTrigger(ui_triggers::kActive);

  // The platform's small icons, the check pulsing.
  RectTransform& icons = Node(scene, "Icons", canvas, {0.5f, 1}, {1000, 100}, {0, -850});
  auto& iconLayout = icons.gameObject().AddComponent<HorizontalLayoutGroup>();
  iconLayout.spacing = 30;
  iconLayout.childAlignment = TextAnchor::MiddleCenter;
  for (std::string_view icon : {sprites::kCircle, sprites::kGear, sprites::kPause, sprites::kLock, sprites::kSoundOn,
                                sprites::kCheck})
    Picture(Node(scene, std::string(icon), icons.transform(), {0.5f, 0.5f}, {90, 90}, {0, 0}), icon);
  AddUiAnimation(icons.transform().children().back()->gameObject()).SetTrigger(ui_triggers::kActive);

  // Faces in a grid, drawn at run time; the walker flashes them in turn.
  RectTransform& grid = Node(scene, "Portraits", canvas, {0.5f, 1}, {1000, 440}, {0, -1140});
  auto& gridLayout = grid.gameObject().AddComponent<GridLayoutGroup>();
  gridLayout.cellSize = {180, 180};
  gridLayout.spacing = {20, 20};
  gridLayout.childAlignment = TextAnchor::UpperCenter;
  for (int i = 0; i < 8; ++i) {
    const std::string name = "sandbox_face_" + std::to_string(i);
    RectTransform& face = Node(scene, name, grid.transform(), {0.5f, 0.5f}, {1, 1}, {0, 0});
    face.gameObject().AddComponent<Image>().SetSprite(
        SpriteLibrary::Add(name, [i](sprite::Painter& p) { DrawFace(p, i); }));
    AddUiAnimation(face.gameObject());
  }
  auto& walker = root.AddComponent<SelectionWalker>();
  walker.grid = &grid.transform();

  // Buttons: Press animates itself; Shuffle moves the last portrait to the front; Bounce
  // starts and stops the dock icon.
  AnimatedButton(scene, "PRESS", canvas, {-340, 120}, {0.95f, 0.55f, 0.15f, 1});
  Button& shuffle = AnimatedButton(scene, "SHUFFLE", canvas, {0, 120}, {0.3f, 0.65f, 0.35f, 1});
  Ref<Transform> gridRef = &grid.transform();
  shuffle.onClick.AddListener([gridRef] {
    if (Transform* g = gridRef.Get(); g && g->childCount() > 0) g->children().back()->SetAsFirstSibling();
  });
  Button& bounce = AnimatedButton(scene, "BOUNCE", canvas, {340, 120}, {0.3f, 0.45f, 0.85f, 1});
  RectTransform& dock = Node(scene, "Dock", canvas, {0.5f, 0}, {150, 150}, {340, 330});
  Picture(dock, sprites::kPlay, {1, 0.85f, 0.3f, 1});
  Animator* dockAnimator = &AddUiAnimation(dock.gameObject());
  auto bouncing = std::make_shared<bool>(false);
  bounce.onClick.AddListener([dockAnimator, bouncing] {
    *bouncing = !*bouncing;
    dockAnimator->SetTrigger(*bouncing ? ui_triggers::kBounce : ui_triggers::kStopBounce);
  });
}

}  // namespace

// The build function is passed on, not called: registering creates no objects.
void RegisterUiSandboxScene(Engine& engine) { engine.RegisterScene(kUiSandboxSceneName, BuildUiSandbox); }

}  // namespace sandbox

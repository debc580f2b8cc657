#pragma once
// An engine with a screen canvas and helpers to build rects and drive the pointer.
#include <gtest/gtest.h>

#include <string>

#include "platform/input/Input.h"
#include "platform/ui/Ui.h"
#include "tests/support/EngineFixture.h"

namespace bl::test {

class UiTest : public EngineTest {
 protected:
  void SetUp() override {
    scene = &MakeScene();
    Window(540, 960);  // portrait, half the reference size: 0.5 pixels per canvas unit
    canvasObject = &scene->CreateObject("Canvas");
    canvas = &canvasObject->AddComponent<Canvas>();
  }

  Input& In() { return Input::Current(); }
  void Window(int w, int h) { In().SetWindowSize(w, h); }

  // A pinned rect: its pivot at `position` canvas units from the parent's anchor point.
  RectTransform& Rect(const std::string& name, Transform* parent, Vec2 size, Vec2 position = Vec2{0},
                      Vec2 anchor = Vec2{0.5f}) {
    GameObject& o = scene->CreateObject(name, parent ? parent : &canvasObject->transform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.Pin(anchor, size, position);
    return rt;
  }
  Button& MakeButton(const std::string& name, Vec2 size, Vec2 position, Transform* parent = nullptr) {
    RectTransform& rt = Rect(name, parent, size, position);
    rt.gameObject().AddComponent<Image>();
    return rt.gameObject().AddComponent<Button>();
  }

  // Canvas point (units from the bottom-left) -> window pixel, for the portrait window above.
  Vec2 Px(Vec2 canvasPoint) const {
    const float k = canvas->ScaleFactor();
    return {canvasPoint.x * k, static_cast<float>(Input::Current().WindowHeight()) - canvasPoint.y * k};
  }
  // Canvas point of an offset from the canvas centre.
  Vec2 FromCentre(Vec2 offset) const { return canvas->Size() * 0.5f + offset; }

  void Down(Vec2 px, int id = 0) { Push(PointerEvent::Type::Down, px, id); }
  void Move(Vec2 px, int id = 0) { Push(PointerEvent::Type::Move, px, id); }
  void Up(Vec2 px, int id = 0) { Push(PointerEvent::Type::Up, px, id); }
  // Press and release at one point, one frame each.
  void Tap(Vec2 px, int id = 0) {
    Down(px, id);
    Frames(1);
    Up(px, id);
    Frames(1);
  }

  const DrawList& Drawn() { return UiSystem::Get().OwnList(); }

  Scene* scene = nullptr;
  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;

 private:
  void Push(PointerEvent::Type type, Vec2 px, int id) { In().PushPointer({type, id, px}); }
};

}  // namespace bl::test

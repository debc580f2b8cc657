#pragma once
// Small builders the menu scene's screens share: a widget under a parent, pinned by anchor, with
// a picture or a label, and the palette the menu, the end pages and the dialogs share.
#include <string>
#include <string_view>
#include <utility>

#include "game/ui/TextFit.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/Text.h"

namespace content::ui {

// The palette of docs/art-direction.md.
inline constexpr bl::Color kOrange{0.95f, 0.62f, 0.15f, 1};
inline constexpr bl::Color kGreen{0.3f, 0.72f, 0.38f, 1};
inline constexpr bl::Color kBlue{0.25f, 0.5f, 0.85f, 1};
inline constexpr bl::Color kGold{1, 0.84f, 0.3f, 1};
inline constexpr bl::Color kRed{0.88f, 0.28f, 0.28f, 1};
inline constexpr bl::Color kCalm{0.55f, 0.66f, 0.85f, 1};
inline constexpr bl::Color kGrey{0.45f, 0.48f, 0.56f, 1};
inline constexpr bl::Color kPanel{0.12f, 0.16f, 0.27f, 0.92f};
inline constexpr bl::Color kDim{0.03f, 0.04f, 0.08f, 0.6f};
inline constexpr bl::Color kFade{0.06f, 0.08f, 0.14f, 1};

inline bl::GameObject& Widget(bl::Scene& scene, bl::GameObject& parent, std::string name) {
  bl::GameObject& o = scene.CreateObject(std::move(name), &parent.transform());
  o.AddComponent<bl::RectTransform>();
  return o;
}

inline bl::GameObject& Pinned(bl::Scene& scene, bl::GameObject& parent, std::string name, bl::Vec2 anchor,
                              bl::Vec2 size, bl::Vec2 position = bl::Vec2{0}) {
  bl::GameObject& o = Widget(scene, parent, std::move(name));
  o.GetComponent<bl::RectTransform>()->Pin(anchor, size, position);
  return o;
}

// The rounded sprite keeps its corners at any size (nine-sliced).
inline bl::Image& Picture(bl::GameObject& o, std::string_view sprite, bl::Color color = {1, 1, 1, 1}) {
  auto& image = o.AddComponent<bl::Image>();
  if (!sprite.empty()) image.SetSprite(sprite);
  if (sprite == bl::sprites::kRoundedRect) image.SetSliced(bl::sprites::kRoundedRectBorder);
  image.color = color;
  return image;
}

inline bl::Text& Label(bl::Scene& scene, bl::GameObject& parent, std::string name, const std::string& text,
                       bl::Vec2 anchor, bl::Vec2 size, float fontSize, bool bold = false) {
  auto& label = Pinned(scene, parent, std::move(name), anchor, size).AddComponent<bl::Text>();
  label.text = text;
  label.fontSize = fontSize;
  label.bold = bold;
  return label;
}

// A one-line label whose font shrinks when its text would run out of its rect.
inline bl::Text& Fitted(bl::Text& label) {
  label.gameObject().AddComponent<TextFit>().label = &label;
  return label;
}

// Corner widgets keep 40 units from the screen's edges, whatever its shape.
inline constexpr float kEdgeMargin = 40;
inline bl::Vec2 FromTopLeft(bl::Vec2 size) { return {kEdgeMargin + size.x / 2, -(kEdgeMargin + size.y / 2)}; }
inline bl::Vec2 FromTopRight(bl::Vec2 size) { return {-(kEdgeMargin + size.x / 2), -(kEdgeMargin + size.y / 2)}; }

}  // namespace content::ui

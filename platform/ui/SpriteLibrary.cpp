// The platform's own UI shapes, drawn with the sprite primitives (SpritePainter.h); the game's
// icons and portraits are drawn by content/ and added under names of their own.
#include "platform/ui/SpriteLibrary.h"

#include <array>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/TextureLibrary.h"

namespace bl {

namespace {

using namespace sprite;

constexpr float kN = static_cast<float>(SpriteLibrary::kSize);
constexpr Color kWhiteC{1, 1, 1, 1};

Sdf Speaker() {
  return Union(Box({14, 46}, {38, 82}, 3), Polygon({{34, 46}, {66, 20}, {66, 108}, {34, 82}}));
}

Sdf Phone() { return Subtract(Box({42, 18}, {86, 110}, 9), Box({50, 28}, {78, 96}, 2)); }

// Four strokes from y 36 down to 92, starting and ending at x0 and swinging out to x1. Passing x1
// below x0 mirrors it, which is how the two sides of the vibrating phone are made.
Sdf Zigzag(float x0, float x1) {
  Sdf z = Segment({x0, 36}, {x1, 50}, 6);
  z = Union(z, Segment({x1, 50}, {x0, 64}, 6));
  z = Union(z, Segment({x0, 64}, {x1, 78}, 6));
  return Union(z, Segment({x1, 78}, {x0, 92}, 6));
}

Bitmap Draw(std::string_view name) {
  Painter p;
  const Vec2 c{kN * 0.5f};
  if (name == sprites::kWhite) {
    p.Fill(Box({-4, -4}, {kN + 4, kN + 4}), kWhiteC);
  } else if (name == sprites::kCircle) {
    p.Fill(Circle(c, 60), kWhiteC);
  } else if (name == sprites::kRing) {
    p.Fill(Circle(c, 56), {1, 1, 1, 0.25f});
    p.Fill(Ring(c, 56, 8), kWhiteC);
  } else if (name == sprites::kRoundedRect) {
    p.Fill(Box({4, 4}, {kN - 4, kN - 4}, 24), kWhiteC);
  } else if (name == sprites::kLock) {
    p.Fill(Intersect(Ring({64, 56}, 28, 12), Box({0, 0}, {kN, 60})), kWhiteC);
    p.Fill(Box({58 - 30, 56}, {70 + 30, 60}), kWhiteC);
    p.Fill(Box({24, 56}, {104, 116}, 12), kWhiteC);
    p.Erase(Union(Circle({64, 80}, 9), Box({60, 80}, {68, 100}, 3)));
  } else if (name == sprites::kArrow || name == sprites::kBack) {
    std::vector<Vec2> pts{{16, 52}, {70, 52}, {70, 26}, {114, 64}, {70, 102}, {70, 76}, {16, 76}};
    if (name == sprites::kBack)
      for (Vec2& v : pts) v.x = kN - v.x;
    p.Fill(Polygon(pts), kWhiteC);
  } else if (name == sprites::kPause) {
    p.Fill(Union(Box({30, 22}, {54, 106}, 6), Box({74, 22}, {98, 106}, 6)), kWhiteC);
  } else if (name == sprites::kPlay) {
    p.Fill(Polygon({{36, 20}, {110, 64}, {36, 108}}), kWhiteC);
  } else if (name == sprites::kGear) {
    Sdf gear = Circle(c, 40);
    for (int i = 0; i < 8; ++i) {
      const float a = 45.f * static_cast<float>(i);
      gear = Union(gear, Polygon({Polar(c, 36, a - 14), Polar(c, 58, a - 9), Polar(c, 58, a + 9), Polar(c, 36, a + 14)}));
    }
    p.Fill(Subtract(gear, Circle(c, 17)), kWhiteC);
  } else if (name == sprites::kSoundOn) {
    p.Fill(Speaker(), kWhiteC);
    const Sdf wedge = Polygon({{66, 64}, {130, 0}, {130, 128}});
    p.Fill(Intersect(Union(Ring({66, 64}, 22, 8), Ring({66, 64}, 42, 8)), wedge), kWhiteC);
  } else if (name == sprites::kSoundOff) {
    p.Fill(Speaker(), kWhiteC);
    p.Fill(Union(Segment({80, 46}, {112, 82}, 9), Segment({80, 82}, {112, 46}, 9)), kWhiteC);
  } else if (name == sprites::kVibrationOn) {
    p.Fill(Phone(), kWhiteC);
    p.Fill(Union(Zigzag(30, 20), Zigzag(98, 108)), kWhiteC);
  } else if (name == sprites::kVibrationOff) {
    p.Fill(Phone(), kWhiteC);
    p.Erase(Segment({18, 18}, {110, 110}, 20));
    p.Fill(Segment({20, 20}, {108, 108}, 9), kWhiteC);
  } else if (name == sprites::kCheck) {
    p.Fill(Union(Segment({22, 66}, {52, 96}, 20), Segment({52, 96}, {108, 32}, 20)), kWhiteC);
  }
  return p.ToImage(name);
}

constexpr std::array kNames{sprites::kWhite,   sprites::kCircle,      sprites::kRing,    sprites::kRoundedRect,
                            sprites::kLock,    sprites::kArrow,       sprites::kBack,    sprites::kPause,
                            sprites::kPlay,    sprites::kGear,        sprites::kSoundOn, sprites::kSoundOff,
                            sprites::kVibrationOn, sprites::kVibrationOff, sprites::kCheck};

}  // namespace

SpriteLibrary::SpriteLibrary(Engine& engine) : store_(engine.System<TextureLibrary>().store) {
  for (std::string_view name : kNames) store_.AddLazy(std::string(name), [name] { return Draw(name); });
}

SpriteLibrary& SpriteLibrary::Get() { return Engine::Current().System<SpriteLibrary>(); }

TextureId SpriteLibrary::Find(std::string_view name) {
  // Called only for its effect: it makes the library if needed, so the sprites are in the store
  // before the lookup.
  Get();
  return TextureLibrary::Store().Find(name);
}

bool SpriteLibrary::Has(std::string_view name) {
  for (std::string_view n : Names())
    if (n == name) return true;
  return false;
}

std::vector<std::string_view> SpriteLibrary::Names() {
  std::vector<std::string_view> names(kNames.begin(), kNames.end());
  for (const std::string& added : Get().added_) names.push_back(added);
  return names;
}

TextureId SpriteLibrary::Add(std::string_view name, const std::function<void(sprite::Painter&)>& draw) {
  if (name.empty()) {
    Log::Warning("UI", "a sprite needs a name; not drawn");
    return 0;
  }
  SpriteLibrary& library = Get();
  if (!Has(name)) library.added_.emplace_back(name);
  return library.store_.AddLazy(std::string(name), [name = std::string(name), draw] {
    Painter p;
    draw(p);
    return p.ToImage(name);
  });
}

}  // namespace bl

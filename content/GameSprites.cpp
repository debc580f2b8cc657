#include "content/GameSprites.h"

#include <algorithm>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/TextureLibrary.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/SpritePainter.h"

namespace content {

namespace {

using namespace bl::sprite;
using bl::Color;
using bl::Vec2;

constexpr float kN = static_cast<float>(Painter::kSize);
constexpr Color kWhiteC{1, 1, 1, 1};
constexpr Color kGunGrey{0.22f, 0.23f, 0.26f, 1};
constexpr Color kGunDark{0.12f, 0.12f, 0.14f, 1};

// A lightning bolt, pointing down, in a box of about 60 x 90 around c.
Sdf Bolt(Vec2 c, float k) {
  std::vector<Vec2> pts{{8, -46}, {-20, 6}, {-2, 6}, {-10, 46}, {22, -10}, {4, -10}, {16, -46}};
  for (Vec2& v : pts) v = c + v * k;
  return Polygon(std::move(pts));
}

// A power-up icon's disc: a darker rim around the colour.
void Disc(Painter& p, Color c) {
  p.Fill(Circle({64, 64}, 60), Darker(c, 0.7f));
  p.Fill(Circle({64, 64}, 53), c);
  p.Fill(Intersect(Circle({64, 64}, 53), Circle({52, 40}, 40)), {1, 1, 1, 0.12f});  // sheen
}

void DrawMonster(Painter& p, const MonsterPortraitStyle& st) {
  const Vec2 c{64, 70};
  Sdf head;
  switch (st.shape) {
    case MonsterShape::Square: head = Box({14, 24}, {114, 120}, 18); break;
    case MonsterShape::Spiky: head = Union(Circle(c, 44), Starburst(c, 60, 42, 11)); break;
    case MonsterShape::Horned:
    case MonsterShape::Round: head = Circle(c, 50); break;
  }
  if (st.shape == MonsterShape::Horned) {
    p.Fill(Polygon({{22, 44}, {14, 4}, {44, 30}}), st.accent);
    p.Fill(Polygon({{106, 44}, {114, 4}, {84, 30}}), st.accent);
  }
  if (st.shape == MonsterShape::Spiky) p.Fill(Starburst(c, 62, 40, 11), st.accent);
  p.Fill(head, Darker(st.body, 0.75f));
  p.Fill(Intersect(head, Circle(c + Vec2{0, -4}, 46)), st.body);
  if (st.shape != MonsterShape::Spiky) {  // spots
    p.Fill(Circle({30, 92}, 7), st.accent);
    p.Fill(Circle({98, 96}, 5), st.accent);
  }
  const int eyes = std::clamp(st.eyes, 1, 3);
  const float eyeY = 58;
  const float spread = eyes == 1 ? 0.f : eyes == 2 ? 20.f : 28.f;
  const float r = eyes == 1 ? 17.f : eyes == 2 ? 13.f : 10.f;
  for (int i = 0; i < eyes; ++i) {
    const float x = 64.f + (eyes == 1 ? 0.f : spread * (2.f * static_cast<float>(i) / static_cast<float>(eyes - 1) - 1.f));
    const float y = eyes == 3 && i == 1 ? eyeY - 8.f : eyeY;
    p.Fill(Circle({x, y}, r), kWhiteC);
    p.Fill(Circle({x + r * 0.2f, y + r * 0.15f}, r * 0.5f), {0.08f, 0.08f, 0.1f, 1});
  }
  // An angry brow over the eyes, then the mouth.
  p.Fill(Segment({64 - spread - r, eyeY - r - 8}, {64 - 4, eyeY - r + 2}, 6), Darker(st.body, 0.45f));
  p.Fill(Segment({64 + spread + r, eyeY - r - 8}, {64 + 4, eyeY - r + 2}, 6), Darker(st.body, 0.45f));
  const Sdf mouth = Intersect(Circle({64, 78}, 26), Box({20, 86}, {108, 128}));
  p.Fill(mouth, {0.3f, 0.05f, 0.08f, 1});
  if (st.teeth) {
    for (float x : {50.f, 64.f, 78.f}) p.Fill(Polygon({{x - 6, 88}, {x + 6, 88}, {x, 98}}), kWhiteC);
  }
}

void DrawSkin(Painter& p, const SkinPortraitStyle& st) {
  // Shoulders and shirt.
  const Sdf shoulders = Box({12, 92}, {116, 150}, 26);
  p.Fill(shoulders, Darker(st.body, 0.75f));
  p.Fill(Intersect(shoulders, Box({16, 96}, {112, 150}, 22)), st.body);
  p.Fill(Box({54, 84}, {74, 100}, 4), Darker(st.skin, 0.85f));  // neck
  const Vec2 c{64, 56};
  if (st.headGear == HeadGear::Hair) p.Fill(Union(Circle(c + Vec2{0, -4}, 36), Box({28, 50}, {100, 84}, 10)), st.gear);
  p.Fill(Circle(c, 32), st.skin);
  p.Fill(Circle({52, 58}, 4.5f), {0.1f, 0.1f, 0.12f, 1});
  p.Fill(Circle({76, 58}, 4.5f), {0.1f, 0.1f, 0.12f, 1});
  p.Fill(Intersect(Ring({64, 66}, 12, 4), Box({40, 70}, {88, 90})), Darker(st.skin, 0.6f));  // smile
  switch (st.headGear) {
    case HeadGear::Cap:
      p.Fill(Intersect(Circle(c, 34), Box({0, 0}, {128, 46})), st.gear);
      p.Fill(Box({56, 40}, {108, 48}, 4), Darker(st.gear, 0.8f));  // peak
      break;
    case HeadGear::Helmet:
      p.Fill(Intersect(Circle(c, 37), Box({0, 0}, {128, 50})), st.gear);
      p.Fill(Box({24, 46}, {104, 52}, 3), Darker(st.gear, 0.7f));  // rim
      p.Fill(Box({60, 20}, {68, 46}, 3), Darker(st.gear, 0.85f));  // ridge
      break;
    case HeadGear::Hair:
      p.Fill(Intersect(Circle(c + Vec2{0, -4}, 36), Box({0, 0}, {128, 42})), st.gear);
      break;
    case HeadGear::None: break;
  }
}

void DrawCoin(Painter& p) {
  const Vec2 c{kN * 0.5f};
  p.Fill(Circle(c, 58), {0.96f, 0.72f, 0.1f, 1});
  p.Fill(Circle(c, 46), {1.f, 0.84f, 0.25f, 1});
  p.Fill(Ring(c, 46, 5), {0.85f, 0.58f, 0.05f, 1});
  p.Fill(Box({56, 36}, {72, 92}, 6), {0.9f, 0.64f, 0.08f, 1});
  p.Fill(Circle({46, 44}, 8), {1, 1, 0.85f, 0.8f});
}

void DrawHeart(Painter& p) {
  const Sdf lobes = Union(Circle({42, 48}, 28), Circle({86, 48}, 28));
  p.Fill(Union(lobes, Polygon({{16, 58}, {112, 58}, {64, 114}})), {0.9f, 0.16f, 0.22f, 1});
  p.Fill(Circle({38, 42}, 9), {1, 0.6f, 0.62f, 0.8f});
}

void DrawStar(Painter& p) {
  std::vector<Vec2> pts;
  for (int i = 0; i < 10; ++i) pts.push_back(Polar({64, 68}, i % 2 ? 26.f : 62.f, -90.f + 36.f * static_cast<float>(i)));
  p.Fill(Polygon(pts), {1.f, 0.82f, 0.12f, 1});
}

void DrawPistol(Painter& p) {
  p.Fill(Box({16, 34}, {112, 60}, 5), kGunGrey);                          // slide
  p.Fill(Polygon({{52, 56}, {84, 56}, {76, 112}, {44, 112}}), kGunGrey);  // grip
  p.Fill(Subtract(Box({84, 56}, {104, 82}, 10), Box({88, 58}, {100, 76}, 6)), kGunGrey);  // trigger guard
  p.Fill(Box({20, 40}, {108, 44}), kGunDark);
}

void DrawShotgun(Painter& p) {
  p.Fill(Box({4, 42}, {124, 54}, 4), kGunGrey);                           // barrel
  p.Fill(Box({34, 54}, {74, 66}, 4), kGunDark);                           // pump
  p.Fill(Polygon({{80, 42}, {124, 46}, {124, 74}, {100, 66}, {80, 62}}), kGunGrey);  // stock
  p.Fill(Polygon({{82, 60}, {94, 60}, {90, 84}, {78, 84}}), kGunGrey);    // grip
}

void DrawMinigun(Painter& p) {
  for (float y : {42.f, 56.f, 70.f}) p.Fill(Box({44, y - 5}, {124, y + 5}, 4), kGunGrey);  // barrels
  p.Fill(Box({96, 34}, {106, 78}, 3), kGunDark);                          // barrel clamp
  p.Fill(Box({8, 30}, {50, 84}, 8), kGunGrey);                            // housing
  p.Fill(Intersect(Ring({30, 30}, 18, 7), Box({0, 0}, {kN, 30})), kGunDark);  // carry handle
  p.Fill(Box({18, 84}, {30, 104}, 4), kGunGrey);                          // grip
}

void DrawBadgeDot(Painter& p) {
  const Vec2 c{kN * 0.5f};
  p.Fill(Circle(c, 58), kWhiteC);
  p.Fill(Circle(c, 48), {0.9f, 0.12f, 0.15f, 1});
  p.Fill(Circle({50, 48}, 12), {1, 0.55f, 0.55f, 0.6f});
}

void DrawPowerBoost(Painter& p) {
  const Vec2 c{kN * 0.5f};
  p.Fill(Starburst(c, 62, 44, 12), {0.95f, 0.45f, 0.08f, 1});
  p.Fill(Starburst(c, 54, 38, 12), {1.f, 0.7f, 0.12f, 1});
  p.Fill(Bolt(c, 1.08f), {0.55f, 0.2f, 0.02f, 1});
  p.Fill(Bolt(c, 0.92f), {1.f, 0.97f, 0.6f, 1});
}

void DrawItemGun(Painter& p) {
  Disc(p, {0.95f, 0.6f, 0.15f, 1});
  p.Fill(Box({28, 46}, {102, 64}, 4), kGunGrey);                          // slide
  p.Fill(Polygon({{56, 60}, {80, 60}, {74, 98}, {50, 98}}), kGunGrey);    // grip
  p.Fill(Subtract(Box({78, 62}, {94, 80}, 7), Box({81, 64}, {91, 76}, 4)), kGunGrey);
}

void DrawItemSpeed(Painter& p) {
  Disc(p, {0.2f, 0.75f, 0.35f, 1});
  for (float x : {34.f, 62.f}) p.Fill(Polygon({{x, 36}, {x + 18, 36}, {x + 40, 64}, {x + 18, 92}, {x, 92}, {x + 22, 64}}), kWhiteC);
}

void DrawItemDamage(Painter& p) {
  const Vec2 c{kN * 0.5f};
  Disc(p, {0.85f, 0.18f, 0.18f, 1});
  p.Fill(Starburst(c, 40, 18, 8, -67.5f), kWhiteC);
  p.Fill(Starburst(c, 22, 10, 8, -67.5f), {1.f, 0.8f, 0.3f, 1});
}

void DrawItemRange(Painter& p) {
  const Vec2 c{kN * 0.5f};
  Disc(p, {0.2f, 0.45f, 0.9f, 1});
  p.Fill(Union(Ring(c, 32, 7), Ring(c, 15, 6)), kWhiteC);
  p.Fill(Union(Box({61, 20}, {67, 40}), Box({61, 88}, {67, 108})), kWhiteC);
  p.Fill(Union(Box({20, 61}, {40, 67}), Box({88, 61}, {108, 67})), kWhiteC);
}

void DrawItemFireRate(Painter& p) {
  Disc(p, {0.1f, 0.58f, 0.62f, 1});
  // Three rounds in a volley, staggered: brass cases, pointed tips.
  const float xs[] = {24.f, 36.f, 24.f};
  const float ys[] = {42.f, 64.f, 86.f};
  for (int i = 0; i < 3; ++i) {
    const float x = xs[i], y = ys[i];
    p.Fill(Box({x, y - 8}, {x + 44, y + 8}, 2), {0.98f, 0.78f, 0.25f, 1});
    p.Fill(Box({x, y - 8}, {x + 6, y + 8}, 1), {0.8f, 0.55f, 0.12f, 1});
    p.Fill(Polygon({{x + 46, y - 8}, {x + 60, y - 6}, {x + 70, y}, {x + 60, y + 6}, {x + 46, y + 8}}), {0.92f, 0.92f, 0.95f, 1});
  }
}

void DrawItemBundle(Painter& p) {
  Disc(p, {0.6f, 0.3f, 0.85f, 1});
  p.Fill(Box({32, 52}, {96, 100}, 5), kWhiteC);             // box
  p.Fill(Box({28, 42}, {100, 56}, 4), {0.95f, 0.95f, 1, 1});  // lid
  p.Fill(Union(Box({59, 42}, {69, 100}), Box({32, 70}, {96, 78})), {1.f, 0.8f, 0.2f, 1});  // ribbon
  p.Fill(Union(Circle({54, 36}, 9), Circle({74, 36}, 9)), {1.f, 0.8f, 0.2f, 1});            // bow
}

void DrawMonsterPortrait(Painter& p) {
  DrawMonster(p, {});
}

void DrawSkinPortrait(Painter& p) {
  DrawSkin(p, {});
}

struct GameSprite {
  std::string_view name;
  void (*draw)(Painter&);
};

// In the order they are added to the library.
const GameSprite kSprites[] = {
    {sprites::kCoin, DrawCoin},
    {sprites::kHeart, DrawHeart},
    {sprites::kStar, DrawStar},
    {sprites::kPistol, DrawPistol},
    {sprites::kShotgun, DrawShotgun},
    {sprites::kMinigun, DrawMinigun},
    {sprites::kBadgeDot, DrawBadgeDot},
    {sprites::kPowerBoost, DrawPowerBoost},
    {sprites::kItemGun, DrawItemGun},
    {sprites::kItemSpeed, DrawItemSpeed},
    {sprites::kItemDamage, DrawItemDamage},
    {sprites::kItemRange, DrawItemRange},
    {sprites::kItemFireRate, DrawItemFireRate},
    {sprites::kItemBundle, DrawItemBundle},
    {sprites::kMonsterPortrait, DrawMonsterPortrait},
    {sprites::kSkinPortrait, DrawSkinPortrait},
};

// Painted when something first asks for the pixels: a headless run paints none.
bl::TextureId AddPortrait(std::string_view name, std::function<void(Painter&)> draw) {
  if (name.empty()) {
    bl::Log::Warning("UI", "a portrait needs a name; not drawn");
    return 0;
  }
  return bl::TextureLibrary::Store().AddLazy(std::string(name), [name = std::string(name), draw = std::move(draw)] {
    Painter p;
    draw(p);
    return p.ToImage(name);
  });
}

}  // namespace

void RegisterGameSprites() {
  if (bl::SpriteLibrary::Has(kSprites[0].name)) return;
  for (const GameSprite& sprite : kSprites) bl::SpriteLibrary::Add(sprite.name, sprite.draw);
}

bl::TextureId MakeMonsterPortrait(std::string_view name, const MonsterPortraitStyle& style) {
  return AddPortrait(name, [style](Painter& p) { DrawMonster(p, style); });
}

bl::TextureId MakeSkinPortrait(std::string_view name, const SkinPortraitStyle& style) {
  return AddPortrait(name, [style](Painter& p) { DrawSkin(p, style); });
}

}  // namespace content

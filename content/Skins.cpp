#include "content/Skins.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "content/Content.h"
#include "content/DataCheck.h"
#include "content/GameSprites.h"
#include "platform/anim/CharacterRig.h"
#include "platform/render/FigureShadow.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextureLibrary.h"
#include "platform/services/Json.h"
#include "platform/ui/SpriteLibrary.h"

namespace content {

namespace {

// A table far longer than this is a mistake in the file, not a shop.
constexpr int kMaxSkins = 256;

// Headgear, each with its own silhouette so skins read apart from the battle camera's height.
enum class HeadShape { Beret, Helmet, Crest, Cap, Beanie, Goggles };

struct HeadPart {
  HeadShape shape;
  bl::Color color;
  bl::Color accent;  // the cap's peak, the beanie's pompom, the goggles' lenses
};
// The position in this array is the headSkinNumber used in the skin file, so reordering rows
// changes what existing tables show; new headgear goes at the end, with kHeadParts raised. A row
// left out would still compile and become a Beret, the enum's first value.
constexpr std::array<HeadPart, kHeadParts> kHeads{{
    {HeadShape::Beret, {0.85f, 0.2f, 0.2f, 1}, {0.6f, 0.12f, 0.12f, 1}},
    {HeadShape::Helmet, {0.35f, 0.45f, 0.25f, 1}, {0.25f, 0.32f, 0.18f, 1}},
    {HeadShape::Crest, {0.95f, 0.75f, 0.1f, 1}, {0.8f, 0.5f, 0.05f, 1}},
    {HeadShape::Cap, {0.2f, 0.4f, 0.85f, 1}, {0.12f, 0.22f, 0.5f, 1}},
    {HeadShape::Beanie, {0.92f, 0.94f, 0.98f, 1}, {0.3f, 0.75f, 0.95f, 1}},
    {HeadShape::Goggles, {0.2f, 0.2f, 0.22f, 1}, {1, 0.6f, 0.15f, 1}},
}};

// What an outfit carries on the back or shoulders: it changes the figure's outline from above.
enum class Pack { Pouches, ShoulderPads, Backpack, Radio, Bedroll, Tanks };

struct BodyPart {
  bl::Color color;
  Pack pack;
  bl::Color packColor;
};
// Indexed by bodySkinNumber, under the same ordering rule as kHeads. Both the portrait and the 3D
// parts read these rows, so a colour changed here changes in both.
constexpr std::array<BodyPart, kBodyParts> kBodies{{
    {{0.2f, 0.35f, 0.75f, 1}, Pack::Pouches, {0.45f, 0.32f, 0.2f, 1}},         // blue vest
    {{0.55f, 0.58f, 0.62f, 1}, Pack::ShoulderPads, {0.38f, 0.4f, 0.45f, 1}},   // plate
    {{0.9f, 0.45f, 0.12f, 1}, Pack::Backpack, {0.4f, 0.3f, 0.2f, 1}},          // jacket
    {{0.36f, 0.46f, 0.26f, 1}, Pack::Radio, {0.22f, 0.24f, 0.22f, 1}},         // fatigues
    {{0.85f, 0.9f, 0.97f, 1}, Pack::Bedroll, {0.7f, 0.25f, 0.22f, 1}},         // snow parka
    {{0.16f, 0.18f, 0.26f, 1}, Pack::Tanks, {0.75f, 0.78f, 0.8f, 1}},          // night gear
}};

// The name is a view and owns nothing; it points at the text of kCharacterModels.
struct ModelLook {
  std::string_view name;
  bl::CharacterLook look;
};

// Fields not set here keep CharacterLook's defaults.
bl::CharacterLook Look(bl::Color head, bl::Color limbs, float height) {
  bl::CharacterLook look;
  look.head = head;
  look.limbs = limbs;
  look.height = height;
  return look;
}

// Built on the first call and kept for the life of the program. FindModel returns pointers into it
// and the template builders hold references to its elements, so it must not become a temporary or
// a container that moves them. Each name in kCharacterModels needs a row here.
const std::array<ModelLook, std::size(kCharacterModels)>& Models() {
  static const std::array<ModelLook, std::size(kCharacterModels)> models{{
      {kCharacterModels[0], Look({0.95f, 0.8f, 0.65f, 1}, {0.2f, 0.25f, 0.35f, 1}, 1.8f)},
      {kCharacterModels[1], Look({0.62f, 0.45f, 0.32f, 1}, {0.45f, 0.4f, 0.25f, 1}, 1.65f)},
      {kCharacterModels[2], Look({0.45f, 0.3f, 0.22f, 1}, {0.3f, 0.3f, 0.34f, 1}, 1.95f)},
  }};
  return models;
}

// Null for an unknown name; ParseSkin then leaves out the painted portrait.
const ModelLook* FindModel(std::string_view name) {
  for (const ModelLook& m : Models())
    if (m.name == name) return &m;
  return nullptr;
}

// Position and size are in the parent's space, and callers have already multiplied them by the
// model's height. The name serves both the object and its material.
bl::GameObject& Part(bl::Transform& parent, const std::string& name, bl::PrimitiveMesh mesh, const bl::Vec3& at,
                     const bl::Vec3& size, const bl::Color& color) {
  bl::GameObject& o = bl::GameObject::Create(name, &parent);
  o.transform().SetLocalPosition(at);
  o.transform().SetLocalScale(size);
  auto& renderer = o.AddComponent<bl::MeshRenderer>();
  renderer.mesh = mesh;
  renderer.SetMaterial(bl::Material::CreateRim(name, color, bl::Colors::Clear));
  return o;
}

// --- portraits --------------------------------------------------------------------------------

struct Painter {
  // Held by reference: the bitmap has to outlive the painter and keep its size while shapes are
  // drawn.
  bl::Bitmap& img;
  void Fill(int x, int y, const bl::Color& c) {
    // Clipping here lets the shapes run over the edge: in Portrait the arms' ellipse reaches y =
    // 168 on a grid of 128.
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
    uint8_t* p = &img.rgba[static_cast<size_t>((y * img.width + x) * 4)];
    // Overwrites all four channels, alpha included, with no blending, so the last shape drawn
    // wins. Adding 0.5 rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(std::clamp(c[i], 0.f, 1.f) * 255.f + 0.5f);
  }
  // y grows downwards.
  void Box(float x0, float y0, float x1, float y1, const bl::Color& c) {
    // The far edges are left out, so boxes that share an edge do not overlap: x from 52 to 58
    // fills columns 52 to 57.
    for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y)
      for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x) Fill(x, y, c);
  }
  // Walks the bounding box and keeps the pixels whose centre, scaled by the radii, lies within the
  // unit circle. Both radii must be above zero because they divide. The upper half includes the
  // row of the centre itself.
  void Ellipse(float cx, float cy, float rx, float ry, const bl::Color& c, bool upperHalfOnly = false) {
    for (int y = static_cast<int>(cy - ry); y <= static_cast<int>(cy + ry); ++y)
      for (int x = static_cast<int>(cx - rx); x <= static_cast<int>(cx + rx); ++x) {
        const float dx = (static_cast<float>(x) + 0.5f - cx) / rx, dy = (static_cast<float>(y) + 0.5f - cy) / ry;
        if (dx * dx + dy * dy <= 1 && (!upperHalfOnly || static_cast<float>(y) <= cy)) Fill(x, y, c);
      }
  }
};

// The skin's bust: its body part as shoulders, the model's face and limbs' colours, its head part.
bl::Bitmap Portrait(const std::string& name, const ModelLook& model, int head, int body) {
  // Paints from back to front, since each shape replaces what lies under it. The head and body
  // numbers index the arrays unchecked, so the caller has to test them first, as ParseSkin does.
  bl::Bitmap img;
  img.name = name;
  img.width = img.height = bl::SpriteLibrary::kSize;
  // All zero bytes make the background fully transparent; only painted shapes show.
  img.rgba.assign(static_cast<size_t>(img.width * img.height * 4), 0);
  img.repeat = false;
  Painter c{img};
  // Coordinates below are on a 128 x 128 grid and s stretches them to the real size: a bitmap 256
  // wide would give s = 2 and put the face's centre at (128, 120).
  const float s = static_cast<float>(img.width) / 128.f;
  const bl::Color& limbs = model.look.limbs;
  const BodyPart& outfit = kBodies[static_cast<size_t>(body)];
  const bl::Color& packColor = outfit.packColor;
  // What sticks out behind the shoulders is drawn first.
  switch (outfit.pack) {
    case Pack::Backpack: c.Box(20 * s, 86 * s, 108 * s, 124 * s, packColor); break;
    case Pack::Radio:
      c.Box(90 * s, 20 * s, 94 * s, 92 * s, packColor);  // antenna
      c.Box(22 * s, 84 * s, 106 * s, 122 * s, packColor);
      break;
    case Pack::Bedroll: c.Ellipse(64 * s, 84 * s, 50 * s, 11 * s, packColor); break;
    case Pack::Tanks:
      c.Ellipse(26 * s, 96 * s, 10 * s, 26 * s, packColor);
      c.Ellipse(102 * s, 96 * s, 10 * s, 26 * s, packColor);
      break;
    // Pouches and shoulder pads have nothing behind the body; they are drawn in the second switch.
    default: break;
  }
  // Centred on the bottom edge with a radius of 40, so only the top half, from y = 88, lands in
  // the picture. It spans x from 10 to 118 against the torso's 28 to 100, which leaves 18 of arm
  // on each side.
  c.Ellipse(64 * s, 128 * s, 54 * s, 40 * s, limbs);  // arms behind the shoulders
  c.Box(28 * s, 92 * s, 100 * s, 128 * s, outfit.color);
  // The second pass over the same pack adds what lies in front of the torso. A backpack and a
  // radio appear in both passes: the body of the pack behind, its straps here.
  switch (outfit.pack) {
    case Pack::Pouches:
      c.Box(36 * s, 110 * s, 52 * s, 124 * s, packColor);
      c.Box(76 * s, 110 * s, 92 * s, 124 * s, packColor);
      break;
    case Pack::ShoulderPads:
      c.Ellipse(30 * s, 96 * s, 16 * s, 10 * s, packColor);
      c.Ellipse(98 * s, 96 * s, 16 * s, 10 * s, packColor);
      break;
    case Pack::Backpack:
    case Pack::Radio:
      c.Box(40 * s, 92 * s, 46 * s, 128 * s, packColor);  // straps
      c.Box(82 * s, 92 * s, 88 * s, 128 * s, packColor);
      break;
    default: break;
  }
  c.Ellipse(64 * s, 60 * s, 28 * s, 30 * s, model.look.head);
  const bl::Color dark{0.1f, 0.1f, 0.12f, 1};
  c.Box(52 * s, 56 * s, 58 * s, 63 * s, dark);  // eyes
  c.Box(70 * s, 56 * s, 76 * s, 63 * s, dark);
  // Headgear comes last so that it covers the top of the face. The helmet's band ends at y = 54,
  // just above the eyes at 56.
  const HeadPart& part = kHeads[static_cast<size_t>(head)];
  switch (part.shape) {
    case HeadShape::Beret:
      c.Ellipse(62 * s, 36 * s, 34 * s, 12 * s, part.color);
      c.Ellipse(82 * s, 30 * s, 6 * s, 5 * s, part.accent);
      break;
    case HeadShape::Helmet:
      c.Ellipse(64 * s, 52 * s, 33 * s, 31 * s, part.color, true);
      c.Box(30 * s, 48 * s, 98 * s, 54 * s, part.accent);
      break;
    case HeadShape::Crest:
      c.Box(58 * s, 14 * s, 70 * s, 44 * s, part.color);
      break;
    case HeadShape::Cap:
      c.Ellipse(64 * s, 44 * s, 30 * s, 20 * s, part.color, true);
      c.Box(60 * s, 40 * s, 108 * s, 47 * s, part.accent);  // the peak, to one side
      break;
    case HeadShape::Beanie:
      c.Ellipse(64 * s, 44 * s, 30 * s, 24 * s, part.color, true);
      c.Box(34 * s, 40 * s, 94 * s, 48 * s, part.accent);
      c.Ellipse(64 * s, 16 * s, 9 * s, 9 * s, part.accent);
      break;
    case HeadShape::Goggles:
      c.Box(35 * s, 46 * s, 93 * s, 54 * s, part.color);
      c.Ellipse(54 * s, 50 * s, 10 * s, 8 * s, part.accent);
      c.Ellipse(74 * s, 50 * s, 10 * s, 8 * s, part.accent);
      break;
  }
  return img;
}

// --- the file ---------------------------------------------------------------------------------

bool IsLibrarySprite(std::string_view name) {
  for (std::string_view known : bl::SpriteLibrary::Names())
    if (known == name) return true;
  return false;
}

// The parts a "_MENU" template really carries: the file is checked against the content.
bool PartCounts(bl::Engine& engine, const std::string& model, int& heads, int& bodies) {
  // Both counts are written only when the result is true. The SkinManager is looked for on the
  // template's root, where RegisterCharacterTemplates puts it.
  const std::string name = model + "_MENU";
  if (!engine.Templates().Has(name)) return false;
  bl::GameObject* root = engine.Templates().Find(name);
  const SkinManager* skins = root ? root->GetComponent<SkinManager>() : nullptr;
  if (!skins) return false;
  heads = static_cast<int>(skins->headSkins.size());
  bodies = static_cast<int>(skins->bodySkins.size());
  return true;
}

PlayerSkin ParseSkin(const bl::JsonValue& v, DataChecker& check, bl::Engine& engine) {
  if (!v.IsObject()) check.Fail("must be an object, not " + Shown(v));
  check.OnlyKnown(v, {"templateName", "headSkinNumber", "bodySkinNumber", "image"});
  PlayerSkin skin;
  skin.templateName = check.String(v, "templateName");
  int heads = 0, bodies = 0;
  if (!PartCounts(engine, skin.templateName, heads, bodies)) {
    std::string models;
    for (std::string_view m : kCharacterModels) models += (models.empty() ? "" : ", ") + std::string(m);
    check.Fail("no character template '" + Clip(skin.templateName) + "_MENU' with a SkinManager (models: " + models + ")");
  }
  if (heads == 0 || bodies == 0) check.Fail("model '" + skin.templateName + "' carries no head or body parts");
  skin.headSkinNumber = check.Int(v, "headSkinNumber", 0, heads - 1);
  skin.bodySkinNumber = check.Int(v, "bodySkinNumber", 0, bodies - 1);
  if (v.Has("image")) {
    const std::string image = check.String(v, "image");
    if (!IsLibrarySprite(image)) check.Fail("image '" + Clip(image) + "' is not a sprite of the sprite library");
    skin.image = bl::SpriteLibrary::Find(image);
  } else if (const ModelLook* model = FindModel(skin.templateName);
             model && skin.headSkinNumber < kHeadParts && skin.bodySkinNumber < kBodyParts) {
    const std::string name = "skin_portrait_" + skin.templateName + "_" + std::to_string(skin.headSkinNumber) + "_" +
                             std::to_string(skin.bodySkinNumber);
    skin.image = bl::TextureLibrary::Store().Add(Portrait(name, *model, skin.headSkinNumber, skin.bodySkinNumber));
  }
  return skin;
}

// Runs before the entry has been checked, so it must cope with one that is not an object or has no
// usable name; such an entry is called by its zero-based number alone.
std::string Label(const bl::JsonValue& entry, int i) {
  std::string label = "skin " + std::to_string(i);
  if (entry.IsObject() && entry.Get("templateName").IsString())
    label += " (\"" + Clip(entry.Get("templateName").AsString()) + "\")";
  return label;
}

}  // namespace

SkinTable ParseSkinTable(std::string_view text, DataChecker& check, bl::Engine& engine) {
  RegisterGameSprites();  // "image" names one of the library's sprites
  SkinTable result;
  check.File([&] {
    const bl::JsonValue root = check.Root(text, IndexedNamer("skins", "skin", 0), "an object with a \"skins\" array");
    check.OnlyKnown(root, {"skins"});
    const bl::JsonValue skins = check.Required(root, "skins");
    if (!skins.IsArray() || skins.Count() == 0)
      check.Fail("\"skins\" must be an array with at least one skin (the saved current skin starts at 0), not " +
                 Shown(skins));
    check.List(skins, "\"skins\"", kMaxSkins, "skins");
    for (int i = 0; i < skins.Count(); ++i) {
      const bl::JsonValue entry = skins[i];
      check.Entry(Label(entry, i), [&] {
        PlayerSkin skin = ParseSkin(entry, check, engine);
        for (size_t j = 0; j < result.skins.size(); ++j) {
          const PlayerSkin& other = result.skins[j];
          if (other.templateName == skin.templateName && other.headSkinNumber == skin.headSkinNumber &&
              other.bodySkinNumber == skin.bodySkinNumber)
            check.Fail("looks the same as skin " + std::to_string(j) + " (same model, head and body)");
        }
        result.skins.push_back(std::move(skin));
      });
    }
  });
  if (!check.ok()) {
    result.skins.clear();
    result.error = check.Message();
  }
  return result;
}

SkinTable ParseSkinTable(std::string_view text, std::string_view fileName, bl::Engine& engine) {
  DataChecker check{std::string(fileName)};
  return ParseSkinTable(text, check, engine);
}

SkinTable LoadSkinTable(const std::filesystem::path& file, bl::Engine& engine) {
  SkinTable result;
  std::string text;
  // A file that cannot be read returns an empty table with the reader's own error; parsing is not
  // tried.
  if (!ReadDataFile(file, text, result.error)) return result;
  return ParseSkinTable(text, file.string(), engine);
}

// The manager goes on the holder and the parts go under the model's bones, so the two objects may
// differ. Every outfit and headgear is built here, and none is hidden or chosen.
SkinManager& AddSkinParts(bl::GameObject& holder, bl::GameObject& model, float height) {
  auto& skins = holder.AddComponent<SkinManager>();
  const float h = height;
  bl::Transform* bodyBone = model.transform().Find("Root/Body");
  bl::Transform* headBone = model.transform().Find("Root/Body/Head");
  if (!bodyBone || !headBone) return skins;  // not a character model: nothing to switch
  // Each part is a group switched as one; its pieces are sized in heights of the model. The
  // figure faces +z, so packs hang at -z.
  auto group = [](bl::Transform& bone, const std::string& name) -> bl::Transform& {
    return bl::GameObject::Create(name, &bone).transform();
  };
  using M = bl::PrimitiveMesh;
  for (int i = 0; i < kBodyParts; ++i) {
    const BodyPart& outfit = kBodies[static_cast<size_t>(i)];
    bl::Transform& g = group(*bodyBone, "Body Skin " + std::to_string(i));
    const bl::Color& pc = outfit.packColor;
    // Sits from just below the bone up to 0.36 of the height, and its front face is at z = 0.12h.
    // At a height of 1.8 it is about 0.68 wide and 0.67 tall.
    Part(g, "Torso", M::Box, {0, 0.175f * h, 0}, {0.38f * h, 0.37f * h, 0.24f * h}, outfit.color);
    switch (outfit.pack) {
      case Pack::Pouches:
        for (float x : {-0.1f, 0.1f}) Part(g, "Pouch", M::Box, {x * h, 0.05f * h, 0.13f * h}, {0.09f * h, 0.08f * h, 0.05f * h}, pc);
        Part(g, "Belt", M::Box, {0, 0.02f * h, 0}, {0.4f * h, 0.04f * h, 0.26f * h}, pc);
        break;
      case Pack::ShoulderPads:
        for (float x : {-0.21f, 0.21f}) Part(g, "Pad", M::Sphere, {x * h, 0.33f * h, 0}, {0.14f * h, 0.08f * h, 0.16f * h}, pc);
        break;
      case Pack::Backpack:
        // Taller than the shoulders, so it shows from the front too.
        Part(g, "Pack", M::Box, {0, 0.24f * h, -0.17f * h}, {0.3f * h, 0.36f * h, 0.12f * h}, pc);
        // Turned a quarter about z, the capsule lies across the shoulders, so its y size sets how
        // wide the roll is.
        Part(g, "Roll", M::Capsule, {0, 0.45f * h, -0.16f * h}, {0.08f * h, 0.17f * h, 0.08f * h}, pc)
            .transform().SetLocalEulerAngles({0, 0, 90});
        break;
      case Pack::Radio:
        Part(g, "Radio", M::Box, {0, 0.22f * h, -0.17f * h}, {0.26f * h, 0.3f * h, 0.12f * h}, pc);
        Part(g, "Antenna", M::Cylinder, {0.09f * h, 0.52f * h, -0.19f * h}, {0.015f * h, 0.18f * h, 0.015f * h}, pc);
        Part(g, "Antenna Tip", M::Sphere, {0.09f * h, 0.71f * h, -0.19f * h}, bl::Vec3(0.04f * h), {0.9f, 0.2f, 0.2f, 1});
        break;
      case Pack::Bedroll:
        // Wider than the shoulders, across the top of the pack.
        Part(g, "Pack", M::Box, {0, 0.2f * h, -0.16f * h}, {0.26f * h, 0.28f * h, 0.1f * h}, {0.6f, 0.62f, 0.66f, 1});
        Part(g, "Bedroll", M::Capsule, {0, 0.4f * h, -0.14f * h}, {0.1f * h, 0.3f * h, 0.1f * h}, pc)
            .transform().SetLocalEulerAngles({0, 0, 90});
        break;
      case Pack::Tanks:
        // Their domes rise beside the head.
        for (float x : {-0.12f, 0.12f})
          Part(g, "Tank", M::Capsule, {x * h, 0.28f * h, -0.16f * h}, {0.1f * h, 0.22f * h, 0.1f * h}, pc);
        break;
    }
    // These four hang on the back and need straps. Each strap is 0.01h deep and centred at 0.122h,
    // so it reaches 0.127h and stands out from the torso's front at 0.12h instead of sharing its
    // plane.
    if (outfit.pack == Pack::Backpack || outfit.pack == Pack::Radio || outfit.pack == Pack::Bedroll ||
        outfit.pack == Pack::Tanks)
      for (float x : {-0.1f, 0.1f})
        Part(g, "Strap", M::Box, {x * h, 0.2f * h, 0.122f * h}, {0.045f * h, 0.34f * h, 0.01f * h}, pc);
    // Added once per round, in array order, so the list index equals the bodySkinNumber. Skipping
    // an outfit would shift all the later ones.
    skins.bodySkins.emplace_back(&g.gameObject());
  }
  for (int i = 0; i < kHeadParts; ++i) {
    const HeadPart& part = kHeads[static_cast<size_t>(i)];
    // Hung on the head bone, so headgear follows the head and not the torso.
    bl::Transform& g = group(*headBone, "Head Skin " + std::to_string(i));
    switch (part.shape) {
      case HeadShape::Beret:
        Part(g, "Beret", M::Sphere, {0.01f * h, 0.185f * h, 0}, {0.23f * h, 0.07f * h, 0.23f * h}, part.color);
        Part(g, "Badge", M::Sphere, {0.06f * h, 0.19f * h, 0.1f * h}, bl::Vec3(0.035f * h), part.accent);
        break;
      case HeadShape::Helmet:
        Part(g, "Helmet", M::Sphere, {0, 0.125f * h, -0.01f * h}, {0.225f * h, 0.19f * h, 0.225f * h}, part.color);
        Part(g, "Rim", M::Cylinder, {0, 0.1f * h, -0.01f * h}, {0.25f * h, 0.01f * h, 0.25f * h}, part.accent);
        break;
      case HeadShape::Crest:
        Part(g, "Crest", M::Box, {0, 0.2f * h, -0.01f * h}, {0.05f * h, 0.09f * h, 0.2f * h}, part.color);
        Part(g, "Crest Tip", M::Box, {0, 0.25f * h, -0.04f * h}, {0.04f * h, 0.05f * h, 0.1f * h}, part.accent);
        break;
      case HeadShape::Cap:
        Part(g, "Cap", M::Sphere, {0, 0.16f * h, 0}, {0.215f * h, 0.12f * h, 0.215f * h}, part.color);
        // Reaches from z = 0.07h to 0.17h, forward over the face, as the figure looks along +z.
        Part(g, "Peak", M::Box, {0, 0.15f * h, 0.12f * h}, {0.15f * h, 0.015f * h, 0.1f * h}, part.accent);
        break;
      case HeadShape::Beanie:
        Part(g, "Beanie", M::Sphere, {0, 0.16f * h, 0}, {0.215f * h, 0.15f * h, 0.215f * h}, part.color);
        Part(g, "Band", M::Cylinder, {0, 0.13f * h, 0}, {0.22f * h, 0.015f * h, 0.22f * h}, part.accent);
        Part(g, "Pompom", M::Sphere, {0, 0.25f * h, 0}, bl::Vec3(0.07f * h), part.accent);
        break;
      case HeadShape::Goggles:
        Part(g, "Strap", M::Cylinder, {0, 0.12f * h, 0}, {0.21f * h, 0.02f * h, 0.21f * h}, part.color);
        for (float x : {-0.045f, 0.045f})
          Part(g, "Lens", M::Sphere, {x * h, 0.125f * h, 0.095f * h}, {0.06f * h, 0.045f * h, 0.03f * h}, part.accent);
        Part(g, "Tuft", M::Sphere, {0, 0.19f * h, -0.01f * h}, {0.16f * h, 0.06f * h, 0.16f * h}, {0.3f, 0.2f, 0.12f, 1});
        break;
    }
    // The same index rule holds for headSkinNumber.
    skins.headSkins.emplace_back(&g.gameObject());
  }
  return skins;
}

void RegisterCharacterTemplates(bl::Engine& engine) {
  for (const ModelLook& model : Models()) {
    engine.Templates().Register(std::string(model.name) + "_MENU", [&model](bl::GameObject& root) {
      bl::GameObject& body = bl::GameObject::Create("Model", &root.transform());
      bl::CharacterRig& rig = bl::BuildCharacterModel(body, model.look);
      AddSkinParts(root, body, model.look.height);
      body.AddComponent<bl::FigureShadow>().centre = rig.bone(bl::RigBone::Body);
    });
  }
}

}  // namespace content

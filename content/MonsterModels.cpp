/*
 * Builds a monster's body out of primitive meshes hung on named bones, then attaches a character
 * rig that can find those bones. BuildMonsterModel makes the materials and the root bone, hands
 * both to the builder for the chosen silhouette, and binds the rig last, once the skeleton exists.
 * Each builder lays out legs on the root, then a body bone at hip height carrying a trunk pivot,
 * arms and a head. Bones and pivots are left unscaled and meshes are leaves below them, so offsets
 * stay in model units. The ground is at y = 0, the face looks along +Z and left is -X.
 */
#include "content/MonsterModels.h"

#include <cmath>
#include <memory>
#include <string>

#include "platform/anim/CharacterRig.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace content {

namespace {

// MonsterModel::height in the header defaults to the same 1.8 as a separate literal, so a change
// here has to be repeated there.
constexpr float h = 1.8f;  // every size below is a fraction of the model's height
constexpr float kPi = 3.1415927f;

bl::Color Scaled(const bl::Color& c, float k) { return {c.r * k, c.g * k, c.b * k, 1}; }
// Linear blend: k = 0 gives c and k = 1 gives `to`. Alpha comes out as 1 whatever the inputs hold,
// so a caller that wants another alpha sets it afterwards, as MakeKit does for the rim.
bl::Color Toward(const bl::Color& c, const bl::Color& to, float k) {
  return {c.r + (to.r - c.r) * k, c.g + (to.g - c.g) * k, c.b + (to.b - c.b) * k, 1};
}

// One set of materials shared by a model's parts. Some serve more than their name says: `mouth`
// also colours Lean's pupil, `eyes` also lights Blocky's rune, and `limbs` covers humps, spikes,
// ears and stones.
struct Kit {
  std::shared_ptr<bl::Material> body, belly, limbs, eyes, mouth, bone;
};

Kit MakeKit(const MonsterLook& look) {
  Kit k;
  // A faint rim in the body's own colour keeps the outline readable against any ground.
  const bl::Color rim = Toward(look.body, {1, 1, 1, 1}, 0.5f);
  // The rim is the body colour moved halfway to white, with its alpha replaced by 0.35. The
  // default body (0.4, 0.78, 0.3) gives a rim of (0.7, 0.89, 0.65, 0.35).
  k.body = bl::Material::CreateRim("Monster Body", look.body, {rim.r, rim.g, rim.b, 0.35f});
  k.belly = bl::Material::CreateRim("Monster Belly", Toward(look.body, {1, 0.97f, 0.85f, 1}, 0.35f), bl::Colors::Clear);
  // Darkening the body colour keeps limbs distinct from the trunk they overlap: the default green
  // channel drops from 0.78 to about 0.48.
  k.limbs = bl::Material::CreateRim("Monster Limbs", Scaled(look.body, 0.62f), bl::Colors::Clear);
  k.eyes = bl::Material::Create("Monster Eyes", look.eyes);
  k.eyes->unlit = true;
  k.mouth = bl::Material::Create("Monster Mouth", {0.22f, 0.04f, 0.07f, 1});
  k.bone = bl::Material::CreateRim("Monster Horn", {0.96f, 0.91f, 0.78f, 1}, bl::Colors::Clear);
  return k;
}

// Creates a joint under the name the rig gives that bone. Spelling the name by hand instead would
// risk a joint that the rig can't match.
bl::Transform& Bone(bl::RigBone bone, bl::Transform& parent, const bl::Vec3& at) {
  bl::GameObject& o = bl::GameObject::Create(std::string(bl::CharacterRig::BoneName(bone)), &parent);
  o.transform().SetLocalPosition(at);
  return o.transform();
}

// Like Bone, but the caller picks the name. The builders use it for the trunk, which is handed
// back as `breath`: moving or scaling it carries the torso meshes along, while the head and arms,
// which hang from the body bone, stay put.
bl::Transform& Pivot(const char* name, bl::Transform& parent, const bl::Vec3& at) {
  bl::GameObject& o = bl::GameObject::Create(name, &parent);
  o.transform().SetLocalPosition(at);
  return o.transform();
}

// Makes a leaf object holding one mesh, centred on `at` in the parent's space. The size goes on
// this object's own scale, along the mesh's axes before rotation, so don't parent anything to a
// part: it would inherit the stretch. The renderer is returned so that callers can switch its
// shadow off.
bl::MeshRenderer& Part(const std::string& name, bl::Transform& parent, bl::PrimitiveMesh mesh, const bl::Vec3& at,
                       const bl::Vec3& size, const std::shared_ptr<bl::Material>& material,
                       const bl::Quat& rotation = bl::IdentityRotation()) {
  bl::GameObject& o = bl::GameObject::Create(name, &parent);
  o.transform().SetLocalPosition(at);
  o.transform().SetLocalRotation(rotation);
  o.transform().SetLocalScale(size);
  auto& r = o.AddComponent<bl::MeshRenderer>();
  r.mesh = mesh;
  r.SetMaterial(material);
  return r;
}

// A small part on the surface of a larger one: its shadow would fall inside the larger one's.
void Detail(const std::string& name, bl::Transform& parent, bl::PrimitiveMesh mesh, const bl::Vec3& at,
            const bl::Vec3& size, const std::shared_ptr<bl::Material>& material) {
  Part(name, parent, mesh, at, size, material).castShadows = false;
}

bl::Quat Euler(float x, float y, float z) { return bl::EulerToQuat({x, y, z}); }

// Turns a cone (apex on +Y) to point along `direction`.
bl::Quat PointAlong(bl::Vec3 direction) {
  // Callers may pass a direction of any length except zero, which has no direction to normalize.
  direction = glm::normalize(direction);
  const bl::Vec3 up{0, 1, 0};
  const float c = glm::dot(up, direction);
  // Close to straight up or down, within about 0.8 degrees, the cross product below shrinks
  // towards zero and can't give a reliable axis. Up needs no turn, and down takes a half turn
  // about X, though any horizontal axis would do.
  if (c > 0.9999f) return bl::IdentityRotation();
  if (c < -0.9999f) return glm::angleAxis(kPi, bl::Vec3(1, 0, 0));
  // Turns +Y by the angle between the two vectors, about the axis perpendicular to both. Lean's
  // tail direction (0, 0.3, -1) gives c of about 0.29, so the cone tips back by about 73 degrees.
  return glm::angleAxis(std::acos(c), glm::normalize(glm::cross(up, direction)));
}

void Eye(const std::string& name, bl::Transform& head, const bl::Vec3& at, const bl::Vec3& size, const Kit& kit) {
  Part(name, head, bl::PrimitiveMesh::Sphere, at, size, kit.eyes).castShadows = false;
}

// Legs hang from the root at hip height; a leg's mesh reaches the ground.
void Legs(bl::Transform& root, float hip, float apart, float thickness, const Kit& kit, bool blocky = false) {
  for (int side = -1; side <= 1; side += 2) {
    // The joint sits at the hip and the mesh is centred half a leg below it, so a swing turns the
    // leg about its top. With Round's hip of 0.28h = 0.504, the mesh is centred 0.252 down and
    // ends at y = 0. Each builder must pass the same hip height that it gives its body bone, or
    // legs and trunk come apart.
    bl::Transform& leg = Bone(side < 0 ? bl::RigBone::LegLeft : bl::RigBone::LegRight, root, {apart * side, hip, 0});
    // The box is one unit tall and takes the full hip height as its scale, while the cylinder is
    // two units tall and takes half. Mixing the two up would leave legs short of the ground or
    // sunk into it.
    if (blocky)
      Part("Leg", leg, bl::PrimitiveMesh::Box, {0, -hip / 2, 0}, {thickness, hip, thickness * 1.1f}, kit.limbs);
    else
      Part("Leg", leg, bl::PrimitiveMesh::Cylinder, {0, -hip / 2, 0}, {thickness, hip / 2, thickness}, kit.limbs);
  }
}

// Arms hang from the shoulders; `length` from the shoulder to the end of the mesh.
void Arms(bl::Transform& body, const bl::Vec3& shoulder, float length, float thickness, const Kit& kit) {
  for (int side = -1; side <= 1; side += 2) {
    // `shoulder` is given for the right side in the body's space, and only its x is mirrored. As
    // with the legs, the capsule is two units tall, so half the length as scale makes it run from
    // the joint down to -length.
    bl::Transform& arm = Bone(side < 0 ? bl::RigBone::ArmLeft : bl::RigBone::ArmRight, body,
                              {shoulder.x * side, shoulder.y, shoulder.z});
    Part("Arm", arm, bl::PrimitiveMesh::Capsule, {0, -length / 2, 0}, {thickness, length / 2, thickness}, kit.limbs);
  }
}

// A green blob: a round trunk with a pale belly, a big round head, two eyes, stubby limbs and two
// nubs on top.
MonsterModel Round(bl::Transform& root, const Kit& kit) {
  // The hip height here and the body bone's height on the next line are the same 0.28h and have to
  // change together.
  Legs(root, 0.28f * h, 0.13f * h, 0.17f * h, kit);
  bl::Transform& body = Bone(bl::RigBone::Body, root, {0, 0.28f * h, 0});
  bl::Transform& trunk = Pivot("Trunk", body, {0, 0.2f * h, 0});
  Part("Belly", trunk, bl::PrimitiveMesh::Sphere, {0, 0, 0}, {0.56f * h, 0.5f * h, 0.5f * h}, kit.body);
  Detail("Belly Patch", trunk, bl::PrimitiveMesh::Sphere, {0, -0.03f * h, 0.16f * h}, {0.36f * h, 0.32f * h, 0.2f * h},
       kit.belly);
  Arms(body, {0.29f * h, 0.27f * h, 0}, 0.26f * h, 0.12f * h, kit);
  bl::Transform& head = Bone(bl::RigBone::Head, body, {0, 0.4f * h, 0});
  Part("Skull", head, bl::PrimitiveMesh::Sphere, {0, 0.13f * h, 0}, bl::Vec3(0.38f * h), kit.body);
  for (int side = -1; side <= 1; side += 2) {
    Eye(side < 0 ? "EyeL" : "EyeR", head, {0.08f * h * side, 0.15f * h, 0.15f * h}, bl::Vec3(0.1f * h), kit);
    Part(side < 0 ? "NubL" : "NubR", head, bl::PrimitiveMesh::Sphere, {0.11f * h * side, 0.3f * h, 0},
         bl::Vec3(0.08f * h), kit.limbs);
  }
  Detail("Mouth", head, bl::PrimitiveMesh::Box, {0, 0.06f * h, 0.17f * h}, {0.16f * h, 0.035f * h, 0.04f * h}, kit.mouth);
  // The height is a figure written by hand in each builder and isn't measured from the meshes, so
  // moving the head or what sits on it calls for a new value.
  return {&trunk, 1.0f * h};
}

// A sprinter: long legs, a slim trunk tipped forward, a head with one big slit-pupilled eye and
// long ears swept back.
MonsterModel Lean(bl::Transform& root, const Kit& kit) {
  Legs(root, 0.4f * h, 0.1f * h, 0.13f * h, kit);
  bl::Transform& body = Bone(bl::RigBone::Body, root, {0, 0.4f * h, 0});
  bl::Transform& trunk = Pivot("Trunk", body, {0, 0.15f * h, 0});
  // The forward tilt is on the chest mesh and not on the trunk pivot, so the tail's placement and
  // the breathing axes stay upright.
  Part("Chest", trunk, bl::PrimitiveMesh::Capsule, {0, 0, 0}, {0.3f * h, 0.16f * h, 0.26f * h}, kit.body,
       Euler(18, 0, 0));
  Part("Tail", trunk, bl::PrimitiveMesh::Cone, {0, -0.05f * h, -0.1f * h}, {0.06f * h, 0.3f * h, 0.06f * h},
       kit.limbs, PointAlong({0, 0.3f, -1}));
  Arms(body, {0.19f * h, 0.27f * h, 0.02f * h}, 0.3f * h, 0.1f * h, kit);
  bl::Transform& head = Bone(bl::RigBone::Head, body, {0, 0.32f * h, 0.06f * h});
  Part("Skull", head, bl::PrimitiveMesh::Sphere, {0, 0.1f * h, 0.03f * h}, {0.3f * h, 0.27f * h, 0.34f * h}, kit.body);
  Eye("Eye", head, {0, 0.12f * h, 0.17f * h}, {0.15f * h, 0.15f * h, 0.1f * h}, kit);
  // The pupil's centre lies 0.045h in front of the eye's, so that it shows on the surface instead
  // of being buried inside.
  Detail("Pupil", head, bl::PrimitiveMesh::Sphere, {0, 0.12f * h, 0.215f * h}, {0.035f * h, 0.09f * h, 0.03f * h},
       kit.mouth);
  Detail("Mouth", head, bl::PrimitiveMesh::Box, {0, 0.02f * h, 0.165f * h}, {0.12f * h, 0.025f * h, 0.04f * h}, kit.mouth);
  for (int side = -1; side <= 1; side += 2)
    Part(side < 0 ? "EarL" : "EarR", head, bl::PrimitiveMesh::Cone, {0.09f * h * side, 0.18f * h, -0.03f * h},
         {0.09f * h, 0.2f * h, 0.06f * h}, kit.limbs, PointAlong({0.5f * side, 0.7f, -1}));
  return {&trunk, 0.94f * h};
}

// A ball of spikes with three eyes and a crest: it looks ready to burst (and does).
MonsterModel Spiky(bl::Transform& root, const Kit& kit) {
  Legs(root, 0.24f * h, 0.14f * h, 0.16f * h, kit);
  bl::Transform& body = Bone(bl::RigBone::Body, root, {0, 0.24f * h, 0});
  bl::Transform& trunk = Pivot("Trunk", body, {0, 0.28f * h, 0});
  Part("Ball", trunk, bl::PrimitiveMesh::Sphere, {0, 0, 0}, bl::Vec3(0.6f * h), kit.body);
  for (int i = 0; i < 7; ++i) {
    // Around the sides and back, leaving the face clear.
    const float a = kPi * (0.5f + 0.28f * static_cast<float>(i));
    // Odd spikes tilt up and even ones slightly down, which staggers neighbours around the ball.
    const bl::Vec3 out{std::cos(a), i % 2 ? 0.35f : -0.15f, std::sin(a)};
    // The raw vector is longer than 1, about 1.06 for odd spikes and 1.01 for even ones.
    // Normalizing it puts each spike's centre at the same 0.26h from the middle of the ball, and
    // the same vector then aims the cone outwards.
    const bl::Vec3 d = glm::normalize(out);
    Part("Spike " + std::to_string(i + 1), trunk, bl::PrimitiveMesh::Cone, d * (0.26f * h),
         {0.13f * h, 0.22f * h, 0.13f * h}, kit.limbs, PointAlong(d));
  }
  Arms(body, {0.3f * h, 0.3f * h, 0.04f * h}, 0.2f * h, 0.11f * h, kit);
  bl::Transform& head = Bone(bl::RigBone::Head, body, {0, 0.5f * h, 0.04f * h});
  Part("Skull", head, bl::PrimitiveMesh::Sphere, {0, 0.06f * h, 0}, {0.36f * h, 0.3f * h, 0.32f * h}, kit.body);
  for (int i = -1; i <= 1; ++i)
    Part("Crest " + std::to_string(i + 2), head, bl::PrimitiveMesh::Cone, {0.08f * h * i, 0.17f * h, -0.03f * h},
         {0.09f * h, 0.2f * h, 0.09f * h}, kit.limbs, PointAlong({0.5f * static_cast<float>(i), 1, -0.3f}));
  // The middle eye sits 0.04h higher than its neighbours, so the three form an arch. Adding 2 to i
  // names them 1 to 3.
  for (int i = -1; i <= 1; ++i)
    Eye("Eye " + std::to_string(i + 2), head, {0.085f * h * i, i == 0 ? 0.12f * h : 0.08f * h, 0.145f * h},
        bl::Vec3(0.088f * h), kit);
  Detail("Mouth", head, bl::PrimitiveMesh::Box, {0, -0.02f * h, 0.17f * h}, {0.14f * h, 0.03f * h, 0.04f * h}, kit.mouth);
  return {&trunk, 1.02f * h};
}

// Hunched and heavy: a wide chest with a hump, the head low in front between the shoulders,
// curved horns, tusks and long arms ending in fists near the ground.
MonsterModel Horned(bl::Transform& root, const Kit& kit) {
  Legs(root, 0.3f * h, 0.15f * h, 0.2f * h, kit);
  bl::Transform& body = Bone(bl::RigBone::Body, root, {0, 0.3f * h, 0});
  bl::Transform& trunk = Pivot("Trunk", body, {0, 0.24f * h, -0.02f * h});
  Part("Chest", trunk, bl::PrimitiveMesh::Sphere, {0, 0, 0}, {0.68f * h, 0.52f * h, 0.48f * h}, kit.body, Euler(15, 0, 0));
  Part("Hump", trunk, bl::PrimitiveMesh::Sphere, {0, 0.2f * h, -0.08f * h}, {0.52f * h, 0.3f * h, 0.36f * h}, kit.limbs);
  Detail("Belly Patch", trunk, bl::PrimitiveMesh::Sphere, {0, -0.05f * h, 0.15f * h}, {0.4f * h, 0.3f * h, 0.2f * h},
       kit.belly);
  // The arms are built here because Arms keeps its joints to itself, and the fist must hang from
  // the same joint to swing along. It is a child of the bone and not of the arm mesh, whose uneven
  // scale would distort it.
  for (int side = -1; side <= 1; side += 2) {
    bl::Transform& arm = Bone(side < 0 ? bl::RigBone::ArmLeft : bl::RigBone::ArmRight, body, {0.36f * h * side, 0.36f * h, 0.02f * h});
    Part("Arm", arm, bl::PrimitiveMesh::Capsule, {0, -0.2f * h, 0}, {0.19f * h, 0.2f * h, 0.19f * h}, kit.limbs);
    Part("Fist", arm, bl::PrimitiveMesh::Sphere, {0, -0.44f * h, 0.02f * h}, {0.22f * h, 0.2f * h, 0.22f * h}, kit.body);
  }
  bl::Transform& head = Bone(bl::RigBone::Head, body, {0, 0.4f * h, 0.15f * h});
  Part("Skull", head, bl::PrimitiveMesh::Sphere, {0, 0.05f * h, 0.04f * h}, {0.3f * h, 0.27f * h, 0.28f * h}, kit.body);
  for (int side = -1; side <= 1; side += 2) {
    // The side is multiplied into both the position and the x of the direction, so the horns
    // spread outwards as mirror images.
    Part(side < 0 ? "HornL" : "HornR", head, bl::PrimitiveMesh::Cone, {0.12f * h * side, 0.12f * h, 0},
         {0.1f * h, 0.3f * h, 0.1f * h}, kit.bone, PointAlong({1.1f * side, 1, 0.15f}));
    Eye(side < 0 ? "EyeL" : "EyeR", head, {0.07f * h * side, 0.09f * h, 0.16f * h}, {0.09f * h, 0.07f * h, 0.05f * h},
        kit);
    Detail(side < 0 ? "TuskL" : "TuskR", head, bl::PrimitiveMesh::Cone, {0.06f * h * side, -0.02f * h, 0.16f * h},
         {0.04f * h, 0.08f * h, 0.04f * h}, kit.bone);
  }
  Detail("Jaw", head, bl::PrimitiveMesh::Box, {0, -0.03f * h, 0.13f * h}, {0.2f * h, 0.07f * h, 0.12f * h}, kit.limbs);
  return {&trunk, 1.08f * h};
}

// Stone blocks: a slab trunk with a glowing rune, shoulder boulders, a small square head with
// slit eyes, and heavy block arms.
MonsterModel Blocky(bl::Transform& root, const Kit& kit) {
  Legs(root, 0.3f * h, 0.14f * h, 0.2f * h, kit, true);
  bl::Transform& body = Bone(bl::RigBone::Body, root, {0, 0.3f * h, 0});
  bl::Transform& trunk = Pivot("Trunk", body, {0, 0.24f * h, 0});
  Part("Slab", trunk, bl::PrimitiveMesh::Box, {0, 0, 0}, {0.6f * h, 0.46f * h, 0.38f * h}, kit.body);
  Part("Back Stone", trunk, bl::PrimitiveMesh::Box, {0.04f * h, 0.08f * h, -0.2f * h}, {0.44f * h, 0.28f * h, 0.12f * h},
       kit.limbs, Euler(0, 0, 8));
  // The slab's front face is at 0.19h, half its depth of 0.38h. The rune spans 0.187h to 0.197h,
  // so it is rooted in the stone and stands 0.007h proud; flush with the face, the two surfaces
  // would flicker. The unlit eye material makes it glow.
  Part("Rune", trunk, bl::PrimitiveMesh::Box, {0, 0.02f * h, 0.192f * h}, {0.05f * h, 0.22f * h, 0.01f * h}, kit.eyes)
      .castShadows = false;
  // Mirroring across the middle keeps the turn about X and flips those about Y and Z: the right
  // boulder gets (10, 15, -12) and the left (10, -15, 12). Both hang from the trunk, so they move
  // with its breathing while the arms below don't.
  for (int side = -1; side <= 1; side += 2)
    Part(side < 0 ? "ShoulderL" : "ShoulderR", trunk, bl::PrimitiveMesh::Box, {0.33f * h * side, 0.22f * h, 0},
         {0.24f * h, 0.18f * h, 0.26f * h}, kit.limbs, Euler(10, 15.f * side, -12.f * side));
  for (int side = -1; side <= 1; side += 2) {
    bl::Transform& arm = Bone(side < 0 ? bl::RigBone::ArmLeft : bl::RigBone::ArmRight, body, {0.41f * h * side, 0.4f * h, 0});
    Part("Arm", arm, bl::PrimitiveMesh::Box, {0, -0.2f * h, 0}, {0.18f * h, 0.4f * h, 0.2f * h}, kit.body);
    Part("Fist", arm, bl::PrimitiveMesh::Box, {0, -0.45f * h, 0.02f * h}, {0.25f * h, 0.2f * h, 0.27f * h}, kit.limbs);
  }
  bl::Transform& head = Bone(bl::RigBone::Head, body, {0, 0.47f * h, 0.05f * h});
  Part("Skull", head, bl::PrimitiveMesh::Box, {0, 0.1f * h, 0}, {0.26f * h, 0.2f * h, 0.24f * h}, kit.body);
  for (int side = -1; side <= 1; side += 2) {
    // Built with Part because Eye makes spheres. The head's front is at 0.12h and the slits reach
    // 0.132h, so they stand out from it.
    Part(side < 0 ? "EyeL" : "EyeR", head, bl::PrimitiveMesh::Box, {0.062f * h * side, 0.12f * h, 0.122f * h},
         {0.085f * h, 0.045f * h, 0.02f * h}, kit.eyes)
        .castShadows = false;
  }
  // This height is the top of the skull: hip 0.3h, head joint 0.47h, skull centre 0.1h and half
  // the skull's height, 0.1h.
  return {&trunk, 0.97f * h};
}

}  // namespace

// Call it once per model: it adds a new root bone and clears nothing that is already there. The
// returned `breath` doesn't own the trunk, so it must not be used after the model is destroyed.
MonsterModel BuildMonsterModel(bl::GameObject& model, const MonsterLook& look) {
  const Kit kit = MakeKit(look);
  bl::Transform& root = Bone(bl::RigBone::Root, model.transform(), bl::Vec3(0));
  MonsterModel built;
  // There is no default case: a value outside the enum would leave `built` with a null `breath`
  // and the model with just its root bone. A new build needs a case here as well as its builder.
  switch (look.build) {
    case MonsterBuild::Round: built = Round(root, kit); break;
    case MonsterBuild::Lean: built = Lean(root, kit); break;
    case MonsterBuild::Spiky: built = Spiky(root, kit); break;
    case MonsterBuild::Horned: built = Horned(root, kit); break;
    case MonsterBuild::Blocky: built = Blocky(root, kit); break;
  }
  // A rig already on the model is reused, so it doesn't end up with two driving the same bones.
  bl::CharacterRig* rig = model.GetComponent<bl::CharacterRig>();
  if (!rig) rig = &model.AddComponent<bl::CharacterRig>();
  rig->amplitude = look.motion;
  // Binding comes after the builder has run, because the joints must exist before the rig can be
  // tied to them.
  rig->Bind();
  return built;
}

}  // namespace content

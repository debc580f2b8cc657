// The gunner's template: the body (layer 12, upright, its height frozen), the posed model whose
// rim materials blink while invincible, the gun hand in the model's right hand, the fire-range
// sphere and the area blast on children of their own (layer 12, so they still meet monsters while
// the body sits on 13), the blast's ring and effect, the power-up sign, the gunner's ring and
// health bar at his feet, and the camera of the end shot.
#include <string>

#include "content/Content.h"
#include "content/ParticlePresets.h"
#include "content/PhysicsLayers.h"
#include "content/Skins.h"
#include "content/Tuning.h"
#include "game/defenders/GunnerMarker.h"
#include "game/defenders/PlayerControl.h"
#include "game/defenders/PlayerFireRangeObject.h"
#include "game/enemies/CharacterAnimatorController.h"
#include "game/weapons/DamageInRange.h"
#include "game/weapons/Guns_Base.h"
#include "game/weapons/HealthBar_ScrollBar.h"
#include "game/weapons/ShockRing.h"
#include "platform/anim/CharacterRig.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/FigureShadow.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/VirtualCamera.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/Ui.h"

namespace content {

namespace {

constexpr float kHeight = 1.8f;
constexpr float kBlastRadius = 1.2f;  // local; times the area's scale (blast.json) in the world

bl::GameObject& Child(bl::TemplateStore& store, bl::GameObject& parent, const char* name, const bl::Vec3& at) {
  bl::GameObject& o = store.CreateChild(parent, name);
  o.transform().SetLocalPosition(at);
  return o;
}

// A flat disc on the ground (a ring sprite on a box would show its corners over the blob shadow).
bl::MeshRenderer& GroundDisc(bl::TemplateStore& store, bl::GameObject& parent, const char* name, float diameter,
                             float y, const bl::Color& color) {
  bl::GameObject& o = Child(store, parent, name, {0, y, 0});
  o.transform().SetLocalScale({diameter, 0.004f, diameter});
  auto& mesh = o.AddComponent<bl::MeshRenderer>();
  mesh.mesh = bl::PrimitiveMesh::Cylinder;
  mesh.castShadows = false;
  auto material = bl::Material::Create(name, color);
  material->unlit = true;
  mesh.SetMaterial(material);
  return mesh;
}

// The gunner's marks on an unturned holder at his feet: his disc (bright cyan, apart from the
// allies' blue, the ground colours and every skin) inside the blast's charge ring, and
// his health bar on the ground just in front, split in quarters (a monster's contact costs one).
void BuildGunnerMarks(bl::TemplateStore& store, PlayerControl& player, const BattleFeedback& feedback) {
  bl::GameObject& holder = Child(store, player.gameObject(), "Gunner Marks", {0, 0, 0});
  auto& marker = player.gameObject().AddComponent<GunnerMarker>();
  marker.player = &player;
  marker.holder = &holder.transform();
  marker.lowHealthShare = feedback.lowHealthShare;
  marker.warningRepeatSeconds = feedback.lowHealthRepeatSeconds;
  marker.ring = &GroundDisc(store, holder, "Gunner Ring", 1.35f, 0.045f, marker.ringColor);
  marker.warningClip = bl::ClipLibrary::Get().Find("low_health");

  bl::GameObject& barObject = Child(store, holder, "Health Bar", {0, 0.05f, -0.95f});
  barObject.AddComponent<bl::RectTransform>().sizeDelta = {220, 26};
  auto& canvas = barObject.AddComponent<bl::Canvas>();
  canvas.renderMode = bl::CanvasRenderMode::WorldSpace;
  canvas.worldSizing = bl::WorldCanvasSizing::ScaleWithDistance;
  canvas.referenceDistance = 25;
  barObject.AddComponent<bl::Image>().color = {0.05f, 0.06f, 0.1f, 0.85f};
  auto& scroll = barObject.AddComponent<bl::ScrollBar>();
  scroll.interactable = false;
  bl::GameObject& fill = store.CreateChild(barObject, "Fill");
  fill.AddComponent<bl::RectTransform>().sizeDelta = {-6, -6};
  marker.barFill = &fill.AddComponent<bl::Image>();
  marker.barFill->color = marker.healthyColor;
  scroll.handleRect = fill.GetComponent<bl::RectTransform>();
  scroll.SetSize(1);
  for (const float x : {-55.f, 0.f, 55.f}) {
    bl::GameObject& tick = store.CreateChild(barObject, "Quarter");
    auto& rect = tick.AddComponent<bl::RectTransform>();
    rect.sizeDelta = {4, 26};
    rect.anchoredPosition = {x, 0};
    tick.AddComponent<bl::Image>().color = {0.05f, 0.06f, 0.1f, 0.85f};
  }
  auto& bar = barObject.AddComponent<HealthBar_ScrollBar>();
  bar.slider = &scroll;
  bar.alwaysShown = true;
  marker.bar = &bar;
  player.healthBar = &bar;
}

void BuildBlast(bl::TemplateStore& store, PlayerControl& player, const BlastTuning& numbers) {
  bl::GameObject& area = Child(store, player.gameObject(), "Area Blast", {0, 0, 0});
  area.SetLayer(layers::Player);
  auto& sphere = area.AddComponent<bl::SphereCollider>();
  sphere.SetRadius(kBlastRadius);
  sphere.SetTrigger(true);
  auto& blast = area.AddComponent<DamageInRange>();
  blast.startSize = numbers.startSize;
  blast.maxScaleForRangeX = numbers.maxScaleForRangeX;
  blast.expandRatePerDamageAmount = numbers.expandRatePerDamageAmount;
  blast.damageAmount = numbers.damageAmount;
  blast.pushBackForce = numbers.pushBackForce;
  area.transform().SetLocalScale(bl::Vec3(blast.startSize));
  blast.calculatedScale = bl::Vec3(blast.startSize);

  // The charge shows as a ring on the ground, as wide as the volume, over a faint disc: a filled
  // disc alone turns the grass around the gunner to mud.
  bl::GameObject& ring = Child(store, area, "Charge Ring", {0, 0.03f, 0});
  ring.transform().SetLocalScale({2 * kBlastRadius, 0.01f, 2 * kBlastRadius});
  auto& ringMesh = ring.AddComponent<bl::MeshRenderer>();
  ringMesh.mesh = bl::PrimitiveMesh::Cylinder;
  ringMesh.castShadows = false;
  auto ringMaterial = bl::Material::Create("Blast Disc", {1, 0.7f, 0.25f, 0.12f});
  ringMaterial->unlit = true;
  ringMesh.SetMaterial(ringMaterial);
  bl::GameObject& rim = Child(store, area, "Charge Rim", {0, 0.08f, 0});
  rim.transform().SetLocalScale({2 * kBlastRadius, 0.005f, 2 * kBlastRadius});
  auto& rimMesh = rim.AddComponent<bl::MeshRenderer>();
  rimMesh.mesh = bl::PrimitiveMesh::Box;  // a thin box: its top face carries the ring
  rimMesh.castShadows = false;
  auto rimMaterial = bl::Material::Create("Blast Rim", {1, 0.8f, 0.35f, 0.9f});
  rimMaterial->unlit = true;
  rimMaterial->SetMainTexture(bl::SpriteLibrary::Find(bl::sprites::kRing));
  rimMesh.SetMaterial(rimMaterial);

  // A sibling, not a child: the release gives it the charged size as its own scale.
  bl::GameObject& burst = Child(store, player.gameObject(), "Blast Effect", {0, 0.4f, 0});
  // Speeds and sizes grow with the charged scale: the burst reaches the area's rim.
  auto& effect = burst.AddComponent<bl::ParticleEffect>();
  effect.burst = particles::BlastFire();
  blast.effect = &effect;

  // Clods and stones thrown up and falling back, sized with the burst.
  auto& debris = Child(store, burst, "Debris", {0, 0, 0}).AddComponent<bl::ParticleEffect>();
  debris.burst = particles::BlastDebris();
  blast.debris = &debris;

  // The shock wave: a bright ring on the ground racing out to the charged area's rim.
  bl::GameObject& wave = Child(store, player.gameObject(), "Shock Ring", {0, 0.06f, 0});
  bl::GameObject& waveLook = Child(store, wave, "Ring", {0, 0, 0});
  waveLook.transform().SetLocalScale({1, 0.005f, 1});
  auto& waveMesh = waveLook.AddComponent<bl::MeshRenderer>();
  waveMesh.mesh = bl::PrimitiveMesh::Box;  // a thin box: its top face carries the ring
  waveMesh.castShadows = false;
  auto waveMaterial = bl::Material::Create("Shock Ring", {1, 0.8f, 0.4f, 0.85f});
  waveMaterial->unlit = true;
  waveMaterial->SetMainTexture(bl::SpriteLibrary::Find(bl::sprites::kRing));
  waveMesh.SetMaterial(waveMaterial);
  auto& shock = wave.AddComponent<ShockRing>();
  shock.ring = &waveMesh;
  blast.shockRing = &shock;
  blast.blastSoundClip = bl::ClipLibrary::Get().Find("blast");
  player.damageInRangeObject = &blast;
}

void BuildPlayer(bl::Engine& engine, bl::GameObject& root, const BlastTuning& blast, const BattleFeedback& feedback) {
  bl::TemplateStore& store = engine.Templates();
  root.SetLayer(layers::Player);
  auto& body = root.AddComponent<bl::Rigidbody>();
  body.SetMass(70);
  body.SetDrag(8);  // a shove from a monster dies out
  // Gravity off and the height frozen: the per-frame velocity writes would fight gravity.
  body.SetUseGravity(false);
  body.SetConstraints(bl::RigidbodyConstraints::FreezePositionY | bl::RigidbodyConstraints::FreezeRotation);
  auto& capsule = root.AddComponent<bl::CapsuleCollider>();
  capsule.SetCenter({0, kHeight / 2, 0});
  capsule.SetRadius(0.4f);
  capsule.SetHeight(kHeight);

  auto& player = root.AddComponent<PlayerControl>();

  bl::GameObject& model = store.CreateChild(root, "Model");
  bl::CharacterLook look;
  look.withWeapon = false;  // the held gun is a copy of its own template
  look.height = kHeight;
  bl::CharacterRig& rig = bl::BuildCharacterModel(model, look);
  player.characterAnimatorController = &model.AddComponent<CharacterAnimatorController>();
  player.meshParent = &model;
  AddSkinParts(root, model, kHeight);  // wears the current skin
  // One disc for the figure, its gun and its skin, under the hips wherever the pose takes them.
  model.AddComponent<bl::FigureShadow>().centre = rig.bone(bl::RigBone::Body);
  // The guns' barrels run along +z; the hand's +z points up once the arm is raised to shoot, so the
  // guns sit in a grip turned to run along the arm (down at rest, forward when shooting).
  bl::GameObject& grip = store.CreateChild(rig.bone(bl::RigBone::WeaponHand)->gameObject(), "Gun Hand");
  grip.transform().SetLocalEulerAngles({90, 0, 0});
  player.gunHand = &grip.transform();
  player.invinsibleMaterial = bl::Material::CreateRim("Player Invincible", {0.85f, 0.92f, 1, 1}, bl::Colors::White);

  bl::GameObject& range = Child(store, root, "Fire Range", {0, kHeight / 2, 0});
  range.SetLayer(layers::Player);
  auto& rangeSphere = range.AddComponent<bl::SphereCollider>();
  rangeSphere.SetTrigger(true);
  player.fireRangeObject = &range.AddComponent<PlayerFireRangeObject>();

  BuildBlast(store, player, blast);

  bl::GameObject& sign = Child(store, root, "Power Up Sign", {0, kHeight + 0.25f, 0});
  sign.transform().SetLocalScale({0.3f, 0.3f, 0.3f});
  auto& signMesh = sign.AddComponent<bl::MeshRenderer>();
  signMesh.mesh = bl::PrimitiveMesh::Sphere;
  signMesh.castShadows = false;
  auto signMaterial = bl::Material::Create("Power Up Sign", {0.4f, 1, 0.5f, 1});
  signMaterial->unlit = true;
  signMesh.SetMaterial(signMaterial);
  sign.SetActive(false);
  player.PowerUpSignObject = &sign;

  BuildGunnerMarks(store, player, feedback);

  bl::GameObject& endShot = Child(store, root, "End Camera", {0, 2.4f, 4.5f});
  auto& endCamera = endShot.AddComponent<bl::VirtualCamera>();
  endCamera.priority = 0;
  endCamera.lookAt = &model.transform();
  endCamera.lookAtOffset = {0, 1, 0};
  player.virtualCamera = &endCamera;

  if (bl::GameObject* gun = store.Find("NormalCharacterRifle")) player.defaultGun = gun->GetComponent<Guns_Base>();
}

}  // namespace

void RegisterPlayerTemplate(bl::Engine& engine, const Tuning& tuning) {
  engine.Templates().Register("Player", [&engine, blast = tuning.blast, feedback = tuning.feedback](bl::GameObject& root) {
    BuildPlayer(engine, root, blast, feedback);
  });
}

}  // namespace content

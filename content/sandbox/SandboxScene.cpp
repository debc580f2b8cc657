/*
 * Builds a demonstration scene wholly in code and hands its build function to the engine under a
 * name, together with a second scene for UI pieces. BuildSandbox creates the objects, attaches
 * components, fills in their fields and wires references between them, then ends by adding the
 * canvas through AddSandboxUi. After that the scene moves by itself: three small behaviours count
 * or scale by Time::DeltaTime() to change poses, scroll a texture and trigger hits. Parts
 * cooperate by sharing objects, such as the one path material held by both the line renderer and
 * the scroller.
 */
#include "content/sandbox/SandboxScene.h"

#include "content/sandbox/SandboxUi.h"
#include "content/sandbox/UiSandbox.h"

#include <array>
#include <string_view>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/CharacterRig.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/TextureLibrary.h"
#include "platform/render/VirtualCamera.h"
#include "platform/services/FeedbackPlayer.h"

namespace sandbox {

using namespace bl;

namespace {

// Steps the character through every pose of the stock graph, one every `interval` seconds.
class SandboxPoseCycler final : public Behaviour {
  BL_COMPONENT(SandboxPoseCycler)

 public:
  float interval = 1.6f;
  float turnSpeed = 20.f;  // degrees per second, so the poses show from every side

  void Update() override {
    transform().Rotate({0, turnSpeed * Time::DeltaTime(), 0});
    elapsed_ += Time::DeltaTime();
    if (elapsed_ < interval) return;
    // The timer restarts from zero instead of keeping the overshoot, so a step at 1.65 s does not
    // shorten the next wait by 0.05 s. A very long frame also gives one step, not several.
    elapsed_ = 0;
    // The lookup runs at each step, so an Animator added later is still found. Without one the
    // method returns before next_ moves, and the pose order resumes where it stood.
    Animator* a = gameObject().GetComponent<Animator>();
    if (!a) return;
    // The size is spelled out in the type: a fourteenth name would not compile, while removing one
    // without lowering 13 leaves an empty name that the cycle still reaches.
    static constexpr std::array<std::string_view, 13> kOrder = {
        "Idle", "Walk", "Run", "Shoot", "Reload", "Rage", "Stun", "PushBack", "Jump", "Dance", "Superpower", "Duplicate", "Die"};
    // Advancing before use makes "Walk" (index 1) the first pose requested; "Idle" is requested
    // only after the wrap, (12 + 1) % 13 = 0.
    next_ = (next_ + 1) % kOrder.size();
    // With no current state the trigger path is taken; Play is kept for states that would not
    // react to a trigger.
    const AnimatorState* s = a->currentState();
    // Death poses ignore triggers: jump straight to the next pose from them.
    if (s && s->ignoresAnyState) a->Play(kOrder[next_]);
    else a->SetTrigger(kOrder[next_]);
  }

 private:
  float elapsed_ = 0;
  size_t next_ = 0;
};

// Scrolls a material's texture, as the monsters' path lines do.
class SandboxTextureScroller final : public Behaviour {
  BL_COMPONENT(SandboxTextureScroller)

 public:
  // This must be the same object the renderer draws with, since the scrolling is done by changing
  // its offset in place. Whatever else uses the material scrolls too.
  std::shared_ptr<Material> material;
  Vec2 speed{1, 0};  // texture units per second

  void Update() override {
    // Lowering the offset makes the pattern travel towards +u for a positive speed; at {1, 0} it
    // moves one whole texture width per second.
    if (material) material->mainTextureOffset -= speed * Time::DeltaTime();
  }
};

// Plays a feedback player every `interval` seconds.
class SandboxHitter final : public Behaviour {
  BL_COMPONENT(SandboxHitter)

 public:
  Ref<FeedbackPlayer> player;
  float interval = 1.5f;

  // A new Ref field needs its own v(...) call here, after the base class has visited its own.
  void VisitRefs(RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(player);
  }
  void Update() override {
    elapsed_ += Time::DeltaTime();
    // The early return leaves elapsed_ running while there is no player, so one assigned after the
    // interval has passed is played on the next update.
    if (elapsed_ < interval || !player) return;
    elapsed_ = 0;
    // The hit lands one unit above this object's origin. For the target at {-3, 0, 3} that is {-3,
    // 1, 3}, the same point where its body is centred.
    player->Play(transform().position() + Vec3(0, 1, 0), 1.f);
  }

 private:
  float elapsed_ = 0;
};

// Draws one repeatable tile of the path texture. The bands recur every 16 columns and the tile is
// 32 wide, so two periods fit exactly and no seam shows when it repeats along the line.
Bitmap StripeImage() {
  Bitmap img;
  // BuildSandbox gives the path material this same string as its texture name, so the two must
  // change together.
  img.name = "sandbox_path_stripes";
  img.width = 32;
  img.height = 8;
  // Four bytes per pixel, row after row: 32 * 8 * 4 = 1024 bytes.
  img.rgba.resize(static_cast<size_t>(img.width * img.height * 4));
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      // Chevrons pointing along +u: a band whose column shifts with the distance from the middle row.
      const int shifted = (x + std::abs(y - img.height / 2) * 2) % 16;
      // In the middle row (y = 4) columns 0-7 and 16-23 are on; in row 0 the shift is 8, so
      // columns 8-15 and 24-31 are on. The outer rows trail the middle one, which forms the point.
      const bool on = shifted < 8;
      uint8_t* p = &img.rgba[static_cast<size_t>((y * img.width + x) * 4)];
      // Band pixels are opaque red, the gaps white at alpha 90, so the ground shows through
      // between the chevrons.
      p[0] = 255;
      p[1] = on ? 60 : 255;
      p[2] = on ? 40 : 255;
      p[3] = on ? 255 : 90;
    }
  return img;
}

// Creates a parentless object with one mesh and returns it, so the caller can go on to change it,
// as the ground does with its shadows and the target body with its parent.
GameObject& Primitive(Scene& scene, const char* name, PrimitiveMesh mesh, const Vec3& at, const Vec3& size,
                      std::shared_ptr<Material> material) {
  GameObject& o = scene.CreateObject(name);
  o.transform().SetPosition(at);
  o.transform().SetLocalScale(size);
  MeshRenderer& r = o.AddComponent<MeshRenderer>();
  r.mesh = mesh;
  r.SetMaterial(std::move(material));
  return o;
}

void BuildSandbox(Scene& scene) {
  // Ground and a row of lit primitives.
  Primitive(scene, "Ground", PrimitiveMesh::Plane, Vec3(0), Vec3(3, 1, 3), Material::Create("Ground", {0.42f, 0.55f, 0.36f, 1}))
      .GetComponent<MeshRenderer>()->castShadows = false;
  // The heights depend on the sizes: y is half the y scale for the crate and ball, equal to it for
  // the pill and drum, and 0 for the spike. Rescaling a shape means adjusting its y as well.
  Primitive(scene, "Crate", PrimitiveMesh::Box, {-4, 0.5f, 5}, Vec3(1), Material::Create("Crate", {0.7f, 0.5f, 0.3f, 1}));
  Primitive(scene, "Ball", PrimitiveMesh::Sphere, {-2, 0.5f, 7}, Vec3(1),
            Material::CreateRim("Ball", {0.3f, 0.45f, 0.95f, 1}, {1, 1, 1, 0.6f}));
  Primitive(scene, "Pill", PrimitiveMesh::Capsule, {0, 1, 8}, Vec3(1), Material::Create("Pill", {0.9f, 0.8f, 0.2f, 1}));
  Primitive(scene, "Drum", PrimitiveMesh::Cylinder, {2, 0.75f, 7}, {1, 0.75f, 1}, Material::Create("Drum", {0.8f, 0.2f, 0.2f, 1}));
  Primitive(scene, "Spike", PrimitiveMesh::Cone, {4, 0, 5}, {1, 1.5f, 1}, Material::Create("Spike", {0.6f, 0.6f, 0.65f, 1}));

  // Light.
  GameObject& sun = scene.CreateObject("Sun");
  sun.transform().SetEulerAngles({50, -30, 0});
  sun.AddComponent<Light>().intensity = 1.1f;

  // The character, cycling its poses.
  GameObject& gunner = scene.CreateObject("Gunner");
  BuildCharacterModel(gunner);
  // The cycler searches its own object for the Animator and also turns that object, so it belongs
  // on the character's root and not on a child.
  gunner.AddComponent<SandboxPoseCycler>();

  // Camera driven by a virtual camera that frames the character.
  GameObject& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.transform().SetPosition({0, 6, -8});
  Camera& camera = cameraObject.AddComponent<Camera>();
  camera.clearColor = {0.55f, 0.7f, 0.85f, 1};
  cameraObject.AddComponent<CameraBrain>();
  cameraObject.AddComponent<AudioListener>();
  GameObject& view = scene.CreateObject("Sandbox View");
  VirtualCamera& vcam = view.AddComponent<VirtualCamera>();
  vcam.follow = &gunner.transform();
  vcam.followOffset = {3.5f, 4.5f, -6.5f};
  vcam.lookAt = &gunner.transform();
  vcam.lookAtOffset = {0, 1.2f, 2};
  vcam.lens.fieldOfView = 50;
  vcam.noise.amplitudeGain = 0.1f;  // a gentle hand-held sway

  // A path line lying on the ground with its texture scrolling.
  TextureLibrary::Store().Add(StripeImage());
  auto pathMaterial = Material::Create("Sandbox Path", Colors::White);
  pathMaterial->SetMainTexture("sandbox_path_stripes");
  pathMaterial->unlit = true;
  GameObject& anchor = scene.CreateObject("Path Anchor");
  anchor.transform().SetEulerAngles({-90, 0, 0});  // its Z points up: the ribbon lies flat
  LineRenderer& line = anchor.AddComponent<LineRenderer>();
  // A height of 0.05 keeps the ribbon just clear of the ground plane at y = 0; at equal depth the
  // two would flicker.
  const Vec3 path[] = {{-3, 0.05f, 2}, {0, 0.05f, 3.5f}, {3, 0.05f, 6}};
  line.SetPositions(path);
  line.SetWidth(0.5f);
  line.textureMode = LineTextureMode::Tile;
  // The ribbon faces along the anchor's Z axis instead of turning to the camera, which is why the
  // anchor's rotation above matters.
  line.alignment = LineAlignment::TransformZ;
  line.sortingOrder = 10;
  line.SetMaterial(pathMaterial);
  anchor.AddComponent<SandboxTextureScroller>().material = pathMaterial;

  // A looping particle burst.
  GameObject& sparks = scene.CreateObject("Sparks");
  sparks.transform().SetPosition({1.8f, 0.2f, 4.5f});
  ParticleEffect& fx = sparks.AddComponent<ParticleEffect>();
  fx.burst.count = 30;
  fx.burst.loop = true;
  fx.burst.duration = 1.2f;
  fx.burst.gravity = 6;
  fx.burst.spreadAngle = 35;
  fx.burst.speedMin = 3;
  fx.burst.speedMax = 6;
  // Nothing here calls Play on this effect, so this flag is what starts it. The hit burst further
  // down leaves it alone and is wired to the feedback player instead.
  fx.playOnEnable = true;

  // A target that takes a hit now and then: punch, flash, burst.
  GameObject& target = scene.CreateObject("Target");
  target.transform().SetPosition({-3, 0, 3});
  GameObject& body = Primitive(scene, "Target Body", PrimitiveMesh::Cylinder, Vec3(0), {0.8f, 1, 0.8f},
                               Material::Create("Target", {0.85f, 0.85f, 0.85f, 1}));
  body.transform().SetParent(&target.transform(), false);
  // Set after parenting, so the body stands one unit above the target's origin; this replaces the
  // position given to Primitive.
  body.transform().SetLocalPosition({0, 1, 0});
  GameObject& hit = scene.CreateObject("Hit Feedback", &target.transform());
  FeedbackPlayer& player = hit.AddComponent<FeedbackPlayer>();
  // The punch acts on the body and not on the target itself, which keeps the transform that
  // SandboxHitter measures the hit position from undisturbed.
  player.punchTarget = &body.transform();
  player.flashColor = {1, 0.2f, 0.2f, 0.9f};
  GameObject& burst = scene.CreateObject("Hit Burst", &hit.transform());
  ParticleEffect& hitFx = burst.AddComponent<ParticleEffect>();
  hitFx.burst.count = 16;
  hitFx.burst.colorStart = {1, 1, 1, 1};
  hitFx.burst.colorEnd = {1, 0.4f, 0.4f, 0};
  // The renderer lookup relies on Primitive having added a MeshRenderer to the body. Both
  // receivers must exist by now, so the list is filled after the burst is made.
  player.receivers = {Ref<Behaviour>(body.GetComponent<MeshRenderer>()), Ref<Behaviour>(&hitFx)};
  target.AddComponent<SandboxHitter>().player = &player;

  AddSandboxUi(scene);
}

}  // namespace

void RegisterSandboxScene(Engine& engine) {
  engine.RegisterScene(kSandboxSceneName, BuildSandbox);
  RegisterUiSandboxScene(engine);
}

}  // namespace sandbox

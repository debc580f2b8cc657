// The culling pass: visibility against every camera that is on, the main camera's draw list,
// and its reuse between frames.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/VisibilityGroup.h"
#include "tests/support/EngineFixture.h"

namespace bl {
namespace {

// Builds small scenes of cameras, boxes, lights and lines, runs frames so that the culling pass
// happens, then reads isVisible() on the renderers and the draw list of the RenderSystem. The
// helpers place objects by world position and leave them unturned, so the expected results can be
// worked out from coordinates alone.
class CullingTest : public test::EngineTest {
 protected:
  CullingTest() : scene(&MakeScene()) {}

  GameObject& Object(const std::string& name, const Vec3& position) {
    GameObject& o = scene->CreateObject(name);
    o.transform().SetPosition(position);
    return o;
  }
  // A camera at `position` looking along +Z.
  Camera& MakeCamera(const Vec3& position, float depth = 0) {
    Camera& c = Object("Camera", position).AddComponent<Camera>();
    c.depth = depth;
    // Set here so that the far plane is known: a box at z = 150 lies beyond it, while the others
    // placed ahead of a camera stay well within it.
    c.farClipPlane = 100.f;
    return c;
  }
  // The mesh is left at its default, a box that reaches 0.5 from its centre along each axis. The
  // edge cases below rely on that half width.
  MeshRenderer& MakeBox(const Vec3& position) {
    return Object("Box", position).AddComponent<MeshRenderer>();
  }

  // Borrowed, never deleted here. The fade test unloads this scene without pointing the field at
  // the next one, so Object and the helpers built on it must not be called after that.
  Scene* scene;
};

TEST_F(CullingTest, RendererInsideTheFrustumIsVisibleOutsideIsNot) {
  MakeCamera(Vec3(0));
  struct Case {
    const char* what;
    Vec3 position;
    bool visible;
  };
  const Case cases[] = {
      {"straight ahead", {0, 0, 10}, true},
      {"behind the camera", {0, 0, -10}, false},
      {"past the far plane", {0, 0, 150}, false},
      {"far off to the side", {60, 0, 10}, false},
      {"just inside the near plane's reach", {0, 0, 0.5f}, true},
      {"straddling the right edge", {3.6f, 0, 10}, true},  // edge at x 3.25; the box reaches 3.1
      {"above the top edge", {0, 10, 10}, false},
  };
  std::vector<MeshRenderer*> boxes;
  // All boxes share one pass and are kept in the order of the cases, so the index of a box also
  // finds its expected result.
  for (const Case& c : cases) boxes.push_back(&MakeBox(c.position));
  for (MeshRenderer* b : boxes) EXPECT_FALSE(b->isVisible()) << "before the first pass";
  Frames(1);
  for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(boxes[i]->isVisible(), cases[i].visible) << cases[i].what;
}

// A run that draws nothing (headless) keeps the visibility of the renderers that watch it, and of
// no others; the list stays empty.
TEST_F(CullingTest, WithoutADrawListOnlyWatchedVisibilityIsKept) {
  MakeCamera(Vec3(0));
  MeshRenderer& seen = MakeBox({0, 0, 10});
  MeshRenderer& behind = MakeBox({0, 0, -10});
  MeshRenderer& unwatched = MakeBox({0, 0, 12});
  MeshRenderer& later = MakeBox({1, 0, 10});
  later.SetEnabled(false);
  seen.WatchVisibility();
  behind.WatchVisibility();
  later.WatchVisibility();  // asked while off: watched once it comes on
  ParticleEffect& sparks = Object("Sparks", {0, 0, 10}).AddComponent<ParticleEffect>();
  sparks.Play();
  RenderSystem& render = engine->System<RenderSystem>();
  Frames(1);
  ASSERT_TRUE(unwatched.isVisible()) << "with a draw list every renderer is tested";
  render.SetDrawListWanted(false);
  EXPECT_FALSE(unwatched.isVisible()) << "no stale answer from the last drawn pass";
  Frames(2);
  EXPECT_TRUE(seen.isVisible());
  EXPECT_FALSE(behind.isVisible());
  EXPECT_FALSE(unwatched.isVisible()) << "not tested";
  EXPECT_TRUE(render.drawList().meshes.empty());
  EXPECT_TRUE(render.drawList().billboards.empty());

  later.SetEnabled(true);
  seen.gameObject().SetActive(false);  // leaves the watched list with its slot taken over
  EXPECT_EQ(render.watchedCount(), 2u);
  Frames(1);
  EXPECT_TRUE(later.isVisible());
  EXPECT_FALSE(seen.isVisible());
  behind.transform().SetPosition({0, 0, 10});
  Frames(1);
  EXPECT_TRUE(behind.isVisible()) << "a watched box follows its transform";

  render.SetDrawListWanted(true);
  Frames(1);
  EXPECT_TRUE(unwatched.isVisible());
  EXPECT_EQ(render.drawList().meshes.size(), 3u);
  EXPECT_FALSE(render.drawList().billboards.empty());
}

// A group read in order up to its first visible member: where nothing draws, the pass tests only
// that far, and the reader still gets what a full pass tells it, for any placement of the members.
TEST_F(CullingTest, AGroupTellsItsReaderWhatAFullPassWould) {
  MakeCamera(Vec3(0));
  struct Case {
    const char* name;
    bool inView[3];
    bool off[3];
  };
  const Case cases[] = {
      {"none in view", {false, false, false}, {}},
      {"the first", {true, true, true}, {}},
      {"only the last", {false, false, true}, {}},
      {"the middle one", {false, true, false}, {}},
      {"the one in view is off", {false, true, false}, {false, true, false}},
      {"the first is off", {true, false, true}, {true, false, false}},
  };
  RenderSystem& render = engine->System<RenderSystem>();
  auto firstVisible = [](const VisibilityGroup& g) {
    for (size_t i = 0; i < g.members().size(); ++i)
      if (const Renderer* r = g.members()[i].Get(); r && r->isVisible()) return static_cast<int>(i);
    return -1;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Ref<Renderer>> members;
    for (int i = 0; i < 3; ++i) {
      MeshRenderer& box = MakeBox({static_cast<float>(i), 0, c.inView[i] ? 10.f : -10.f});
      box.SetEnabled(!c.off[i]);
      members.emplace_back(&box);
    }
    VisibilityGroup group;
    group.Set(members);
    render.SetDrawListWanted(true);
    Frames(1);
    const int full = firstVisible(group);
    render.SetDrawListWanted(false);
    Frames(1);
    EXPECT_EQ(firstVisible(group), full);
    for (size_t i = static_cast<size_t>(full) + 1; full >= 0 && i < members.size(); ++i)
      EXPECT_FALSE(members[i]->isVisible()) << "not tested past the first seen: " << i;
    for (const Ref<Renderer>& m : members) Destroy(m->gameObject());
    Frames(1);
  }
  EXPECT_EQ(render.watchedCount(), 0u) << "a group watches no renderer on its own";

  MeshRenderer& first = MakeBox({0, 0, 10});
  MeshRenderer& watched = MakeBox({1, 0, 10});
  watched.WatchVisibility();
  VisibilityGroup group;
  group.Set({Ref<Renderer>(&first), Ref<Renderer>(&watched)});
  Frames(1);
  EXPECT_TRUE(watched.isVisible()) << "a member also watched on its own keeps its own answer";
}

TEST_F(CullingTest, VisibilityFollowsTheObjectAndTheCamera) {
  Camera& cam = MakeCamera(Vec3(0));
  MeshRenderer& box = MakeBox({0, 0, 10});
  Frames(1);
  ASSERT_TRUE(box.isVisible());

  box.transform().SetPosition({0, 0, -10});  // moved behind: invisible from the next pass
  Frames(1);
  EXPECT_FALSE(box.isVisible());

  box.transform().SetPosition({0, 0, 10});
  // The box was put back in front first, so the missing camera is the only thing left that can
  // hide it.
  cam.gameObject().SetActive(false);  // no camera on: nothing is visible
  Frames(1);
  EXPECT_FALSE(box.isVisible());

  cam.gameObject().SetActive(true);
  Frames(1);
  EXPECT_TRUE(box.isVisible());
  box.SetEnabled(false);  // a renderer that is off is not visible
  // Checked before a frame runs: a disabled renderer reports false at once, without waiting for a
  // pass. The check after the next frame shows that the pass does not bring it back.
  EXPECT_FALSE(box.isVisible());
  Frames(1);
  EXPECT_FALSE(box.isVisible());
}

TEST_F(CullingTest, AnyCameraThatIsOnMakesARendererVisibleButOnlyTheMainOneDraws) {
  Camera& front = MakeCamera(Vec3(0), /*depth*/ 1);
  Camera& back = MakeCamera(Vec3(0), /*depth*/ 0);
  back.transform().SetEulerAngles({0, 180, 0});  // looks along -Z
  MeshRenderer& ahead = MakeBox({0, 0, 10});
  MeshRenderer& behind = MakeBox({0, 0, -10});
  Frames(1);
  EXPECT_EQ(Camera::Main(), &front);
  EXPECT_TRUE(ahead.isVisible());
  EXPECT_TRUE(behind.isVisible()) << "seen by the second camera";
  // Held by reference, so after later frames the same variable shows the new contents.
  const DrawList& list = RenderSystem::Get().drawList();
  ASSERT_TRUE(list.hasCamera);
  ASSERT_EQ(list.meshes.size(), 1u) << "only what the main camera sees is drawn";
  // Column 3 of the world matrix is the translation, so its z tells which of the two boxes was
  // drawn.
  EXPECT_FLOAT_EQ(list.meshes[0].world[3].z, 10.f);

  // The greater depth wins: -1 is now below the other camera's 0, so the list must switch to the
  // box at z = -10 on the next frame.
  front.depth = -1;  // the other camera becomes the main one
  Frames(1);
  EXPECT_EQ(Camera::Main(), &back);
  ASSERT_EQ(list.meshes.size(), 1u);
  EXPECT_FLOAT_EQ(list.meshes[0].world[3].z, -10.f);
}

TEST_F(CullingTest, WithoutACameraTheListHasNoCameraAndNothingIsVisible) {
  MeshRenderer& box = MakeBox({0, 0, 10});
  Frames(2);
  EXPECT_EQ(Camera::Main(), nullptr);
  EXPECT_FALSE(box.isVisible());
  EXPECT_FALSE(RenderSystem::Get().drawList().hasCamera);
  EXPECT_TRUE(RenderSystem::Get().drawList().meshes.empty());
}

TEST_F(CullingTest, LightsAndCamerasAreOnlyUsedWhileTheirObjectIsActive) {
  Camera& cam = MakeCamera(Vec3(0));
  // Added before the stronger light, so a pass that simply took the first light would fail the
  // check for intensity 2.
  Light& dim = Object("Dim", Vec3(0)).AddComponent<Light>();
  dim.intensity = 0.5f;
  Light& bright = Object("Bright", Vec3(0)).AddComponent<Light>();
  bright.intensity = 2.f;
  bright.color = Colors::Red;
  Frames(1);
  const DrawList& list = RenderSystem::Get().drawList();
  EXPECT_EQ(list.light.color, Colors::Red);
  EXPECT_FLOAT_EQ(list.light.intensity, 2.f);

  bright.gameObject().SetActive(false);
  Frames(1);
  EXPECT_FLOAT_EQ(list.light.intensity, 0.5f);
  // The other light went out with its object; this one is switched off as a component. Both ways
  // must take a light out of the choice.
  dim.SetEnabled(false);
  Frames(1);
  EXPECT_FLOAT_EQ(list.light.intensity, 0.f) << "no light on";

  cam.SetEnabled(false);
  // No frame runs in between: Main() stops returning a camera as soon as it is disabled.
  EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CullingTest, LinesAreDrawnInSortingOrderWithTheirSettings) {
  MakeCamera(Vec3(0, 0, -5));
  // The x given to each line marks it, so the strips can still be told apart after sorting. The
  // orders 10, -3 and 0 are added unsorted on purpose, since lines added in order would prove
  // nothing.
  auto addLine = [&](int order, float x) -> LineRenderer& {
    LineRenderer& l = Object("Line", Vec3(0)).AddComponent<LineRenderer>();
    const Vec3 pts[] = {{x, 0, 5}, {x, 0, 8}};
    l.SetPositions(pts);
    l.sortingOrder = order;
    return l;
  };
  addLine(10, 1.f);
  LineRenderer& tiled = addLine(-3, 2.f);
  tiled.textureMode = LineTextureMode::Tile;
  tiled.alignment = LineAlignment::TransformZ;
  tiled.transform().SetEulerAngles({90, 0, 0});
  tiled.SetWidth(0.4f);
  addLine(0, 3.f);
  // A line with one point draws nothing but does not disturb the others.
  Object("Dot", Vec3(0)).AddComponent<LineRenderer>().SetPositionCount(1);
  Frames(1);
  const DrawList& list = RenderSystem::Get().drawList();
  // Four line renderers exist, but the one with a single point has no segment to draw and gets no
  // strip.
  ASSERT_EQ(list.lines.size(), 3u);
  EXPECT_EQ(list.lines[0].sortingOrder, -3);
  EXPECT_EQ(list.lines[1].sortingOrder, 0);
  EXPECT_EQ(list.lines[2].sortingOrder, 10);
  // The strip with order -3 sorts first, so this is the tiled line although it was added second.
  const LineStrip& t = list.lines[0];
  EXPECT_TRUE(t.tileTexture);
  EXPECT_TRUE(t.alignToZ);
  EXPECT_NEAR(t.alignNormal.y, -1.f, 1e-5f) << "the transform's Z after a 90 degree pitch";
  EXPECT_FLOAT_EQ(t.startWidth, 0.4f);
  ASSERT_EQ(t.pointCount, 2u);
  // The strips share one array of points, and each finds its own through firstPoint and
  // pointCount. The last strip is the line added first, with x = 1, so sorting the strips must not
  // break their link to the points.
  EXPECT_FLOAT_EQ(list.linePoints[t.firstPoint].x, 2.f) << "each strip keeps its own points";
  EXPECT_FLOAT_EQ(list.linePoints[list.lines[2].firstPoint].x, 1.f);
}

TEST_F(CullingTest, LocalSpaceLinePointsFollowTheTransform) {
  MakeCamera(Vec3(0));
  LineRenderer& l = Object("Line", {1, 0, 10}).AddComponent<LineRenderer>();
  l.useWorldSpace = false;
  l.SetPositionCount(2);
  l.SetPosition(1, {0, 0, 2});
  Frames(1);
  EXPECT_TRUE(l.isVisible());
  // The local point (0, 0, 2) is carried by an object at (1, 0, 10), giving (1, 0, 12). Sums of
  // small whole numbers are exact in floats, so plain equality is enough.
  EXPECT_EQ(l.WorldPoint(1), Vec3(1, 0, 12));
  const DrawList& list = RenderSystem::Get().drawList();
  ASSERT_EQ(list.linePoints.size(), 2u);
  EXPECT_EQ(list.linePoints[1], Vec3(1, 0, 12));
}

TEST_F(CullingTest, TheListIsReusedAndLeavesTheUiPartAlone) {
  MakeCamera(Vec3(0));
  // The boxes lie at x -2 to 2 and z 10 to 29, all inside the view, so every pass draws the full
  // 20 and the list needs the same room each time.
  for (int i = 0; i < 20; ++i) MakeBox({static_cast<float>(i % 5) - 2.f, 0, 10.f + i});
  DrawList& list = RenderSystem::Get().mutableDrawList();
  // These frames let the buffers grow to their working size. The pointer and capacity are recorded
  // only afterwards, because growth during the first passes is expected.
  Frames(2);
  // Added between frames, so the quad is still there after five more passes only if culling clears
  // nothing but its own parts of the list.
  list.AddUiQuad(UiQuad{});
  const MeshInstance* meshes = list.meshes.data();
  const size_t capacity = list.meshes.capacity();
  Frames(5);
  EXPECT_EQ(list.meshes.size(), 20u);
  EXPECT_EQ(list.meshes.data(), meshes) << "no reallocation once warm";
  EXPECT_EQ(list.meshes.capacity(), capacity);
  EXPECT_EQ(list.uiQuads.size(), 1u) << "the UI clears its own part";
}

TEST_F(CullingTest, BadLineIndexesAreIgnoredWithOneLogLine) {
  LineRenderer& l = Object("Line", Vec3(0)).AddComponent<LineRenderer>();
  l.SetPositionCount(2);
  LogCapture log;
  for (int i = 0; i < 5; ++i) l.SetPosition(7, Vec3(1));
  // A bad read gives a zero vector and a bad write changes nothing; index 7 does not make the line
  // longer either. Six bad calls in all leave a single log line.
  EXPECT_EQ(l.GetPosition(-1), Vec3(0));
  EXPECT_EQ(l.positionCount(), 2);
  EXPECT_EQ(log.Count("point index"), 1);
}

// Mesh boxes are kept between passes: every change of placement (own, an ancestor's, a new
// parent) or of the mesh must still reach visibility and the drawn matrix.
TEST_F(CullingTest, KeptMeshBoxesFollowEveryChangeOfPlacementOrMesh) {
  MakeCamera(Vec3(0));  // at z 10 the view reaches x 3.25 either side
  GameObject& holder = Object("Holder", {0, 0, 10});
  GameObject& other = Object("Other", {0, 0, -10});
  MeshRenderer& part = GameObject::Create("Part", &holder.transform()).AddComponent<MeshRenderer>();
  Transform& t = part.transform();
  struct Case {
    const char* what;
    std::function<void()> change;
    bool visible;
  };
  // The changes add up: each case starts from the placement the one before it left. At 4.5 the box
  // begins at x 4, outside the edge. Stretched by 4 it spans 2.5 to 6.5 and crosses it. With the
  // holder turned and tripled, the centre is at -13.5 and the half width 6, so the part ends at
  // -7.5, out of view. Under the other object the local 4.5 stays, so -4.5 there brings the part
  // to x 0.
  const Case cases[] = {
      {"first pass", [] {}, true},
      {"holder moved behind the camera", [&] { holder.transform().SetPosition({0, 0, -10}); }, false},
      {"holder back", [&] { holder.transform().SetPosition({0, 0, 10}); }, true},
      {"part moved past the right edge", [&] { t.SetLocalPosition({4.5f, 0, 0}); }, false},
      {"its mesh became a wide plane", [&] { part.mesh = PrimitiveMesh::Plane; }, true},
      {"back to a box", [&] { part.mesh = PrimitiveMesh::Box; }, false},
      {"part stretched across the edge", [&] { t.SetLocalScale({4, 1, 1}); }, true},
      {"holder turned half round", [&] { holder.transform().SetEulerAngles({0, 180, 0}); }, true},
      {"holder grown until the part leaves the view", [&] { holder.transform().SetLocalScale(Vec3(3)); }, false},
      {"part moved under the other object, keeping its local placement",
       [&] { t.SetParent(&other.transform(), false); }, false},
      {"the other object brought in front", [&] { other.transform().SetPosition({-4.5f, 0, 20}); }, true},
  };
  const DrawList& list = RenderSystem::Get().drawList();
  for (const Case& c : cases) {
    c.change();
    Frames(1);
    EXPECT_EQ(part.isVisible(), c.visible) << c.what;
    if (!c.visible) continue;
    // The part is the only renderer in the scene, so any second entry would be a leftover or a
    // duplicate.
    ASSERT_EQ(list.meshes.size(), 1u) << c.what;
    // Compared with the transform's matrix as it is now, column by column, so a stored matrix left
    // over from an earlier case shows up even when the visibility happens to be right.
    const Mat4 want = t.LocalToWorldMatrix();
    for (int col = 0; col < 4; ++col)
      EXPECT_NEAR(glm::distance(list.meshes[0].world[col], want[col]), 0.f, 1e-5f) << c.what << ", column " << col;
  }
}

TEST_F(CullingTest, AKeptBoxStaysWithItsRendererWhenAnotherLeavesTheList) {
  MakeCamera(Vec3(0));
  MeshRenderer& near = MakeBox({0, 0, 10});
  MeshRenderer& far = MakeBox({40, 0, 10});
  // The test needs equal stamps to mean anything. With different ones, a box left in the wrong
  // slot would be recomputed anyway and the mix-up would stay hidden.
  ASSERT_EQ(near.transform().changeStamp(), far.transform().changeStamp())
      << "made the same way, so a box left in the wrong slot would pass for current";
  Frames(1);
  ASSERT_TRUE(near.isVisible());
  ASSERT_FALSE(far.isVisible());
  near.SetEnabled(false);  // the far box takes the freed slot
  Frames(1);
  // If the slot still held the box of the disabled renderer, which is in view, the far one would
  // wrongly count as visible.
  EXPECT_FALSE(far.isVisible());
  EXPECT_TRUE(RenderSystem::Get().drawList().meshes.empty());
  near.SetEnabled(true);
  far.transform().SetPosition({1, 0, 10});
  Frames(1);
  EXPECT_TRUE(near.isVisible());
  EXPECT_TRUE(far.isVisible());
}

TEST_F(CullingTest, ABadLensFallsBackWithOneLogLine) {
  Camera& cam = MakeCamera(Vec3(0));
  MeshRenderer& box = MakeBox({0, 0, 10});
  // A NaN compares false with everything, so a plain range check can let it through, and it would
  // then spread into the projection and the frustum.
  cam.fieldOfView = std::numeric_limits<float>::quiet_NaN();
  cam.nearClipPlane = -1;
  LogCapture log;
  Frames(3);
  EXPECT_TRUE(box.isVisible());
  // Two bad values over three frames still give one line, so a camera left like this does not fill
  // the log.
  EXPECT_EQ(log.Count("bad lens"), 1);
  EXPECT_TRUE(std::isfinite(RenderSystem::Get().drawList().camera.projection[0][0]));
}

TEST_F(CullingTest, ScreenPointsUseTheViewportWithATopLeftOrigin) {
  RenderSystem::Get().SetViewport(1000, 2000);
  Camera& cam = MakeCamera(Vec3(0));
  const Vec3 centre = cam.WorldToScreenPoint({0, 0, 10});
  EXPECT_NEAR(centre.x, 500.f, 1e-2f);
  EXPECT_NEAR(centre.y, 1000.f, 1e-2f);
  // The z of a screen point is the depth in front of the camera in world units, not a value
  // between 0 and 1.
  EXPECT_NEAR(centre.z, 10.f, 1e-4f);
  const Vec3 upRight = cam.WorldToScreenPoint({1, 1, 10});
  EXPECT_GT(upRight.x, 500.f);
  EXPECT_LT(upRight.y, 1000.f) << "up on screen is a smaller y";
  const Ray ray = cam.ScreenPointToRay({upRight.x, upRight.y});
  // Follows the ray to the plane z = 10, where the point was taken. Dividing by direction.z makes
  // this work for any origin along the ray and any direction length, and the result must come back
  // to (1, 1).
  const Vec3 hit = ray.origin + ray.direction * ((10.f - ray.origin.z) / ray.direction.z);
  EXPECT_NEAR(hit.x, 1.f, 1e-3f);
  EXPECT_NEAR(hit.y, 1.f, 1e-3f);
}

TEST_F(CullingTest, FogAndVignetteReachTheListOnlyWhenOnAndSane) {
  Camera& cam = MakeCamera(Vec3(0));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    bool fogOn;
    float start, end;
    bool vignetteOn;
    float strength;
    bool fog;
    float vignette;
  };
  // The last two columns are what the list must hold. Fog is dropped when its end is not beyond
  // its start, which also covers a NaN end, but a start of -5 is only raised to 0 or more. A
  // strength of 3 is cut to 1, and a NaN strength counts as 0.
  const Case cases[] = {
      {"both off (the default)", false, 30, 90, false, 0.35f, false, 0.f},
      {"both on", true, 20, 60, true, 0.4f, true, 0.4f},
      {"fog ending before it starts", true, 60, 20, false, 0.35f, false, 0.f},
      {"fog with a NaN end", true, 20, nan, false, 0.35f, false, 0.f},
      {"fog starting behind the eye", true, -5, 40, false, 0.35f, true, 0.f},
      {"vignette past full strength", false, 30, 90, true, 3.f, false, 1.f},
      {"NaN vignette", false, 30, 90, true, nan, false, 0.f},
  };
  // One camera serves all cases, so every case sets all five fields and nothing carries over from
  // the one before.
  for (const Case& c : cases) {
    cam.fogEnabled = c.fogOn;
    cam.fogStart = c.start;
    cam.fogEnd = c.end;
    cam.vignetteEnabled = c.vignetteOn;
    cam.vignetteStrength = c.strength;
    Frames(1);
    const CameraView& v = RenderSystem::Get().drawList().camera;
    EXPECT_EQ(v.fog, c.fog) << c.what;
    EXPECT_FLOAT_EQ(v.vignette, c.vignette) << c.what;
    if (c.fog) {
      EXPECT_GE(v.fogStart, 0.f) << c.what;
      EXPECT_GT(v.fogEnd, v.fogStart) << c.what;
    }
  }
}

TEST_F(CullingTest, TheScreenFadeIsClampedAndOutlivesTheScene) {
  RenderSystem& rs = RenderSystem::Get();
  EXPECT_EQ(rs.drawList().screenFade.a, 0.f) << "no fade until asked";
  rs.SetScreenFade({2.f, -1.f, std::numeric_limits<float>::quiet_NaN(), 0.5f});
  // Each channel is brought into 0 to 1 on its own, and the NaN becomes 0; had it been kept, this
  // comparison could not succeed, since NaN never equals itself.
  EXPECT_EQ(rs.screenFade(), Color(1, 0, 0, 0.5f));
  MakeCamera(Vec3(0));
  Frames(2);
  engine->UnloadScene(*scene);
  // The new scene gets no camera, so the fade must reach the list without one.
  MakeScene("Next");
  Frames(2);
  EXPECT_EQ(rs.drawList().screenFade, Color(1, 0, 0, 0.5f)) << "a fade spans a scene change";
  rs.SetScreenFade({0, 0, 0, 0});
  // The list takes the new fade during a frame, so one has to run before the alpha is read from
  // it.
  Frames(1);
  EXPECT_EQ(rs.drawList().screenFade.a, 0.f);
}

}  // namespace
}  // namespace bl

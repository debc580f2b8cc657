#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout_internal.h"
#include "platform/ui/LayoutGroup.h"

namespace bl {

namespace {

// A widget laid out this pass, with what maps pointers into its space.
struct Receiver {
  // Set to null when the widget unregisters before the next pass; the entry stays so that the
  // indices in hits remain valid.
  Selectable* selectable = nullptr;
  NodeLayout layout;
  PixelMap map;
};

// Something that takes the pointer where it is drawn: a raycast-target graphic or a joystick
// area, in draw order.
struct Hit {
  UiRect pixels;
  ObjectHandle target;
  int receiver = -1;  // into receivers, -1 when nothing handles it (it only blocks)
};

struct Visit {
  Transform* transform = nullptr;
  int parent = -1;  // into the pass's laid-out parents, -1 for the canvas itself
  // Index of the nearest selectable at or above the parent, inherited by children, so a press on
  // an image inside a button reaches the button.
  int receiver = -1;
};

struct PointerState {
  int id = 0;
  ObjectHandle target;  // the Selectable that took the down, if any
  // Stays true while the pointer is held even when target is empty, as with a press on a plain
  // blocking graphic or a disabled widget.
  bool consumed = false;
};

bool ProjectThrough(const CameraView& camera, int width, int height, const Vec3& world, Vec2& pixel, float& distance) {
  const Vec4 eye = camera.view * Vec4(world, 1.f);
  const Vec4 clip = camera.projection * eye;
  // The negated tests also reject NaN. Points at or behind the eye plane have no usable
  // projection, and the division by w needs w clearly above zero.
  if (!(clip.w > 1e-6f) || !(eye.z > 0.f)) return false;
  const Vec3 ndc = Vec3(clip) / clip.w;
  // NDC y points up and pixel y down, hence the minus: in a 1000 by 800 window, NDC (0, 0.5)
  // becomes pixel (500, 200).
  pixel = {(ndc.x * 0.5f + 0.5f) * static_cast<float>(width), (0.5f - ndc.y * 0.5f) * static_cast<float>(height)};
  distance = eye.z;
  return std::isfinite(pixel.x) && std::isfinite(pixel.y);
}

}  // namespace

struct UiSystem::State {
  Engine* engine = nullptr;
  std::vector<Canvas*> canvases;
  std::vector<Selectable*> selectables;
  uint64_t enableCounter = 0;
  uint64_t passSerial = 0;

  WorldToScreen projection;
  CameraView camera;
  bool hasCamera = false;
  DrawList* target = nullptr;
  DrawList own;

  // Rebuilt each pass; kept for their capacity.
  std::vector<Canvas*> order;
  std::vector<Visit> stack;
  std::vector<NodeLayout> parents;  // the nodes whose children are on the stack
  std::vector<Receiver> receivers;
  std::vector<Hit> hits;
  std::vector<PointerState> pointers;
  std::vector<int> consumedThisFrame;

  // Lays out every canvas; `place` projects the world canvases first (the draw knows this
  // frame's camera), `list` (when set) gets the drawing.
  void Pass(DrawList* list, bool place);
  void Traverse(Canvas& canvas, const PixelMap& map, bool takesPointer, DrawList* list, int width, int height);
  void PlaceWorldCanvas(Canvas& canvas, int width, int height);
  // Draws the node (when `list` is set) and adds its hit.
  void DrawAndHit(const NodeLayout& node, const NodeParts& parts, const PixelMap& map, const NodeLayout& root,
                 bool inset, bool takesPointer, int receiver, DrawList* list, int height);
  int TopHit(Vec2 pixel) const;
  Selectable* ReceiverAt(Vec2 pixel) const;
  bool MakePointer(Selectable& s, Vec2 pixel, PointerData& out) const;
  void Dispatch(const PointerEvent& e);
  PointerState* FindPointer(int id);
  void Release(PointerState& p, Vec2 pixel, bool cancelled);
};

UiSystem::UiSystem(Engine& engine) : s_(std::make_unique<State>()) {
  s_->engine = &engine;
  engine.System<Input>();  // made first, so it outlives this system
  engine.Subscribe(FramePhase::EarlyUpdate, *this);
  engine.Subscribe(FramePhase::Render, *this);
}

UiSystem::~UiSystem() = default;

UiSystem& UiSystem::Get() { return Engine::Current().System<UiSystem>(); }

void UiSystem::SetWorldToScreen(WorldToScreen projection) { s_->projection = std::move(projection); }

void UiSystem::SetCamera(const CameraView& camera) {
  s_->camera = camera;
  s_->hasCamera = true;
}

void UiSystem::SetDrawTarget(DrawList* list) { s_->target = list; }

const DrawList& UiSystem::OwnList() const { return s_->own; }

void UiSystem::DrawInto(DrawList& list) {
  if (!s_->projection && list.hasCamera) SetCamera(list.camera);
  s_->Pass(&list, true);
}

void UiSystem::Layout() { s_->Pass(nullptr, false); }

Component* UiSystem::Raycast(Vec2 pixel) const {
  const int i = s_->TopHit(pixel);
  return i >= 0 ? static_cast<Component*>(ResolveHandle(s_->hits[static_cast<size_t>(i)].target)) : nullptr;
}

bool UiSystem::IsPointerConsumed(int pointerId) const {
  for (const PointerState& p : s_->pointers)
    if (p.id == pointerId && p.consumed) return true;
  // Covers a pointer that went down and up within the same frame's events, whose state is already
  // erased.
  return std::find(s_->consumedThisFrame.begin(), s_->consumedThisFrame.end(), pointerId) != s_->consumedThisFrame.end();
}

void UiSystem::OnPhase(FramePhase phase) {
  State& s = *s_;
  if (phase == FramePhase::EarlyUpdate) {
    s.consumedThisFrame.clear();
    s.Pass(nullptr, false);
    for (const PointerEvent& e : Input::Current().PointerEvents()) s.Dispatch(e);
  } else if (phase == FramePhase::Render) {
    DrawList* shared = s.target;
    bool drawn = true;
    if (!shared)
      if (auto* render = s.engine->FindSystem<RenderSystem>()) {
        shared = &render->mutableDrawList();
        drawn = render->drawListWanted();
      }
    DrawList& list = shared ? *shared : s.own;
    if (shared) {
      list.uiQuads.clear();
      list.uiTexts.clear();
      list.uiOrder.clear();
    } else {
      list.Clear();
    }
    if (drawn) {
      DrawInto(list);
    } else {
      // Nothing reads the list (a headless run): the same layout and placement, no drawing.
      if (!s.projection && list.hasCamera) SetCamera(list.camera);
      s.Pass(nullptr, true);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Registration

void UiSystem::Register(Canvas& canvas) {
  if (canvas.systemIndex_ >= 0) return;
  canvas.systemIndex_ = static_cast<int32_t>(s_->canvases.size());
  canvas.enableSerial_ = ++s_->enableCounter;
  s_->canvases.push_back(&canvas);
}

void UiSystem::Unregister(Canvas& canvas) {
  auto& list = s_->canvases;
  const int32_t i = canvas.systemIndex_;
  if (i < 0 || static_cast<size_t>(i) >= list.size() || list[static_cast<size_t>(i)] != &canvas) return;
  // Removal moves the last canvas into the gap. This shuffles the array, which does not affect
  // drawing since each pass sorts by its own keys. The index is set to -1 last, because the moved
  // canvas may be this very one.
  list[static_cast<size_t>(i)] = list.back();
  list[static_cast<size_t>(i)]->systemIndex_ = i;
  list.pop_back();
  canvas.systemIndex_ = -1;
  // The hit list may point into this canvas until the next pass.
  s_->hits.clear();
  s_->receivers.clear();
  // Makes the widgets' stored layout indices stale, so MakePointer fails and a pointer released
  // before the next pass is cancelled instead of delivered.
  ++s_->passSerial;
}

void UiSystem::Register(Selectable& selectable) {
  if (selectable.systemIndex_ >= 0) return;
  selectable.systemIndex_ = static_cast<int32_t>(s_->selectables.size());
  s_->selectables.push_back(&selectable);
}

void UiSystem::Unregister(Selectable& selectable) {
  auto& list = s_->selectables;
  const int32_t i = selectable.systemIndex_;
  if (i >= 0 && static_cast<size_t>(i) < list.size() && list[static_cast<size_t>(i)] == &selectable) {
    list[static_cast<size_t>(i)] = list.back();
    list[static_cast<size_t>(i)]->systemIndex_ = i;
    list.pop_back();
  }
  selectable.systemIndex_ = -1;
  // The pointer's state remains, without a target, so the rest of the gesture stays consumed and
  // cannot land on another widget. pointerId_ is reset before the cancel handler runs, so a nested
  // unregister does not cancel twice.
  if (selectable.pointerId_ >= 0) {
    for (PointerState& p : s_->pointers)
      if (p.target == selectable.Handle()) p.target = {};
    selectable.pointerId_ = -1;
    selectable.OnPointerCancel();
  }
  if (selectable.layoutSerial_ == s_->passSerial && selectable.layoutIndex_ >= 0 &&
      static_cast<size_t>(selectable.layoutIndex_) < s_->receivers.size()) {
    s_->receivers[static_cast<size_t>(selectable.layoutIndex_)].selectable = nullptr;
  }
  selectable.layoutIndex_ = -1;
}

// ---------------------------------------------------------------------------------------------
// Layout, hits and drawing

void UiSystem::State::PlaceWorldCanvas(Canvas& canvas, int width, int height) {
  canvas.onScreen_ = false;
  const Vec3 world = canvas.transform().position() + canvas.worldOffset;
  Vec2 pixel{0};
  float distance = 0.f;
  bool ok = false;
  if (projection) {
    ok = projection(world, pixel, distance);
  } else if (const Camera* main = Camera::Main()) {
    // The camera works in the render viewport's pixels; the UI in the window's.
    const auto* render = engine->FindSystem<RenderSystem>();
    const Vec3 p = main->WorldToScreenPoint(world);
    const float sx = render ? static_cast<float>(width) / static_cast<float>(render->viewportWidth()) : 1.f;
    const float sy = render ? static_cast<float>(height) / static_cast<float>(render->viewportHeight()) : 1.f;
    pixel = {p.x * sx, p.y * sy};
    distance = p.z;
    ok = p.z > 0.f;
  } else if (hasCamera) {
    ok = ProjectThrough(camera, width, height, world, pixel, distance);
  }
  if (!ok || !std::isfinite(pixel.x) || !std::isfinite(pixel.y) || !std::isfinite(distance)) return;
  float k = canvas.ScaleFor(width, height);
  if (canvas.worldSizing == WorldCanvasSizing::ScaleWithDistance) {
    const float ref = std::isfinite(canvas.referenceDistance) ? std::max(canvas.referenceDistance, 0.f) : 0.f;
    // A canvas at twice its reference distance is drawn at half size. The floor on distance avoids
    // a division by zero; a reference of zero gives a scale of zero, which the test below rejects.
    k *= ref / std::max(distance, 1e-3f);
  }
  if (!(k > 0.f) || !std::isfinite(k)) return;
  canvas.onScreen_ = true;
  canvas.projectedPivot_ = pixel;
  canvas.projectedScale_ = k;
  canvas.drawDistance_ = distance;
}

void UiSystem::State::Pass(DrawList* list, bool place) {
  ++passSerial;
  receivers.clear();
  hits.clear();
  const Input& in = Input::Current();
  const int width = in.WindowWidth(), height = in.WindowHeight();

  // Press tints for this pass's drawing.
  if (list)
    for (Selectable* sel : selectables) {
      Graphic* g = sel->targetGraphic.Get();
      if (!g) g = UiLayout::Parts(sel->gameObject()).graphic;
      if (!g) continue;
      g->press_->tint = sel->IsActiveAndEnabled() ? sel->CurrentTint() : Color{1, 1, 1, 1};
      g->press_->serial = passSerial;
    }

  order.clear();
  for (Canvas* c : canvases) {
    if (c->IsWorldSpace()) {
      if (place) PlaceWorldCanvas(*c, width, height);
      if (!c->onScreen_) continue;
    }
    order.push_back(c);
  }
  std::sort(order.begin(), order.end(), [](const Canvas* a, const Canvas* b) {
    if (a->IsWorldSpace() != b->IsWorldSpace()) return a->IsWorldSpace();
    if (a->IsWorldSpace()) {
      if (a->drawDistance_ != b->drawDistance_) return a->drawDistance_ > b->drawDistance_;
    } else if (a->sortOrder != b->sortOrder) {
      return a->sortOrder < b->sortOrder;
    }
    return a->enableSerial_ < b->enableSerial_;
  });
  for (Canvas* c : order) {
    const PixelMap map = UiLayout::MapFor(*c, width, height);
    Traverse(*c, map, !c->IsWorldSpace(), list, width, height);
  }
}

void UiSystem::State::Traverse(Canvas& canvas, const PixelMap& map, bool takesPointer, DrawList* list, int width,
                               int height) {
  stack.clear();
  parents.clear();
  // The canvas object itself is the root node: its rect is the canvas.
  stack.push_back({&canvas.transform(), -1, -1});
  const NodeLayout root = UiLayout::Root(canvas, width, height);
  // Safe margins shrink the root rect; what covers all of it (a page's backdrop) still fills the
  // window, so the margins show the dimmed or painted page and not the world behind it.
  const float fullHeight = map.scale > 0.f ? static_cast<float>(height) / map.scale : 0.f;
  const bool inset = !canvas.IsWorldSpace() && (root.local.min.y > 0.f || root.local.max.y < fullHeight);
  bool isRoot = true;
  while (!stack.empty()) {
    const Visit v = stack.back();
    stack.pop_back();
    Transform& t = *v.transform;
    GameObject& o = t.gameObject();
    if (!o.activeInHierarchy()) continue;
    const NodeParts parts = UiLayout::Parts(o);
    NodeLayout node;
    if (isRoot) {
      node = root;
      isRoot = false;
    } else {
      if (parts.canvas) continue;  // a canvas of its own
      const NodeLayout& parent = parents[static_cast<size_t>(v.parent)];
      node = parts.rect ? UiLayout::ChildCommit(parent, *parts.rect, t) : parent;
    }

    if (parts.group) parts.group->ArrangeIn(node.local.Size());

    int receiver = v.receiver;
    Selectable* sel = parts.selectable;
    if (sel) {
      sel->OnLayout();
      if (!o.activeInHierarchy()) continue;
      if (takesPointer) {
        receiver = static_cast<int>(receivers.size());
        sel->layoutIndex_ = receiver;
        sel->layoutSerial_ = passSerial;
        receivers.push_back({sel, node, map});
      }
    }

    // The node's pixels, for what is drawn or hit here only.
    const Graphic* shown = parts.graphic;
    if ((shown && (list || (takesPointer && shown->raycastTarget))) ||
        (takesPointer && sel && receiver >= 0 && sel->IsPointerArea()))
      DrawAndHit(node, parts, map, root, inset, takesPointer, receiver, list, height);

    const auto& children = t.children();
    if (children.empty()) continue;
    const int at = static_cast<int>(parents.size());
    parents.push_back(node);
    for (size_t i = children.size(); i-- > 0;)  // an inactive child is skipped with all below it
      if (children[i]->gameObject().activeSelf()) stack.push_back({children[i], at, receiver});
  }
}

void UiSystem::State::DrawAndHit(const NodeLayout& node, const NodeParts& parts, const PixelMap& map,
                                const NodeLayout& root, bool inset, bool takesPointer, int receiver, DrawList* list,
                                int height) {
  const UiRect canvasRect = node.CanvasRect();
  UiRect pixels = map.ToPixels(canvasRect);
  if (inset && parts.graphic && canvasRect.min.y <= root.local.min.y + 0.5f &&
      canvasRect.max.y >= root.local.max.y - 0.5f && dynamic_cast<const Image*>(parts.graphic)) {
    pixels.min.y = std::min(pixels.min.y, 0.f);
    pixels.max.y = std::max(pixels.max.y, static_cast<float>(height));
  }
  bool hitAdded = false;
  if (Graphic* g = parts.graphic) {
    if (list) {
      const Color press = g->press_->serial == passSerial ? g->press_->tint : Color{1, 1, 1, 1};
      const Color tint = press * g->animation_->tint;
      g->AppendTo(*list, pixels, map.scale * std::abs(node.toCanvas.scale.y), tint);
    }
    if (takesPointer && g->raycastTarget) {
      hits.push_back({pixels, g->Handle(), receiver});
      hitAdded = true;
    }
  }
  Selectable* sel = parts.selectable;
  if (takesPointer && !hitAdded && sel && receiver >= 0 && sel->IsPointerArea())
    hits.push_back({pixels, sel->Handle(), receiver});
}

int UiSystem::State::TopHit(Vec2 pixel) const {
  for (size_t i = hits.size(); i-- > 0;)
    if (hits[i].pixels.Contains(pixel)) return static_cast<int>(i);
  return -1;
}

Selectable* UiSystem::State::ReceiverAt(Vec2 pixel) const {
  const int h = TopHit(pixel);
  if (h < 0) return nullptr;
  const int r = hits[static_cast<size_t>(h)].receiver;
  return r >= 0 ? receivers[static_cast<size_t>(r)].selectable : nullptr;
}

// Expresses a window pixel in the widget's own space, and fails when the widget was not part of
// the latest pass. The caller fills in pointerId. The local point is not clamped, so during a drag
// it can lie outside rect.
bool UiSystem::State::MakePointer(Selectable& s, Vec2 pixel, PointerData& out) const {
  if (s.layoutSerial_ != passSerial || s.layoutIndex_ < 0 || static_cast<size_t>(s.layoutIndex_) >= receivers.size())
    return false;
  const Receiver& r = receivers[static_cast<size_t>(s.layoutIndex_)];
  out.pixel = pixel;
  out.local = r.layout.toCanvas.Inverse(r.map.ToCanvas(pixel));
  out.rect = r.layout.local;
  // False when another widget covers this one at the pixel, even inside its rect; true over a
  // child graphic that inherited this receiver.
  out.over = ReceiverAt(pixel) == &s;
  return true;
}

PointerState* UiSystem::State::FindPointer(int id) {
  for (PointerState& p : pointers)
    if (p.id == id) return &p;
  return nullptr;
}

void UiSystem::State::Release(PointerState& p, Vec2 pixel, bool cancelled) {
  if (auto* sel = static_cast<Selectable*>(ResolveHandle(p.target))) {
    PointerData data;
    data.pointerId = p.id;
    const bool laidOut = MakePointer(*sel, pixel, data);
    // Reset after MakePointer but before the handler: if the handler disables the widget,
    // Unregister finds no pointer held and does not send a cancel as well.
    sel->pointerId_ = -1;
    if (cancelled || !laidOut) sel->OnPointerCancel();
    else sel->OnPointerUp(data);
  }
  if (p.consumed) consumedThisFrame.push_back(p.id);
  // Copied first, because p refers into the vector being erased from.
  const int id = p.id;
  std::erase_if(pointers, [id](const PointerState& q) { return q.id == id; });
}

void UiSystem::State::Dispatch(const PointerEvent& e) {
  using Type = PointerEvent::Type;
  if (e.type == Type::Down) {
    if (PointerState* stale = FindPointer(e.pointerId)) Release(*stale, e.position, true);  // its release was lost
    PointerState state;
    state.id = e.pointerId;
    const int h = TopHit(e.position);
    state.consumed = h >= 0;
    if (h >= 0) {
      const int r = hits[static_cast<size_t>(h)].receiver;
      Selectable* sel = r >= 0 ? receivers[static_cast<size_t>(r)].selectable : nullptr;
      PointerData data;
      data.pointerId = e.pointerId;
      // A widget already held by another pointer does not take a second one; that press is
      // consumed but goes nowhere.
      if (sel && sel->IsInteractable() && sel->pointerId_ < 0 && MakePointer(*sel, e.position, data)) {
        const ObjectHandle handle = sel->Handle();
        if (sel->OnPointerDown(data)) {
          // The handler may have switched the widget off (and with that released it).
          if (auto* live = static_cast<Selectable*>(ResolveHandle(handle)); live && live->IsActiveAndEnabled()) {
            live->pointerId_ = e.pointerId;
            state.target = handle;
          }
        }
      }
    }
    if (state.consumed) consumedThisFrame.push_back(state.id);
    pointers.push_back(state);
    return;
  }
  PointerState* p = FindPointer(e.pointerId);
  if (!p) return;  // went down before the UI was listening
  if (e.type == Type::Up) {
    Release(*p, e.position, false);
    return;
  }
  auto* sel = static_cast<Selectable*>(ResolveHandle(p->target));
  if (!sel || sel->pointerId_ != e.pointerId) return;
  PointerData data;
  data.pointerId = e.pointerId;
  if (MakePointer(*sel, e.position, data)) sel->OnPointerMove(data);
}

}  // namespace bl

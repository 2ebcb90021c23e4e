/*
 * Converts points and sizes between world, screen and canvas space, measures and clamps UI
 * rectangles, and tests or forwards pointer events. The conversions build on each other: world
 * values are projected to screen pixels by a camera and then brought into the canvas, through the
 * canvas's camera if it has one and by its scale factor otherwise. The pointer tests share one
 * static hit list, filled by Raycast and emptied when the test returns. A single cached event
 * serves both the tests by pointer id and the WrapEventData and RestoreEventData pair, so all of
 * this relies on running on one thread.
 */
#include "ui/widgets/ui_utility.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/object/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/raycasters.h"
#include "engine/ui/rect_transform.h"

namespace vorne {

using engine::Bounds;
using engine::Camera;
using engine::RectTransform;
using engine::SceneObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using engine::ui::Canvas;
using engine::ui::PointerKind;

namespace {

Vector2 Abs(Vector2 v) { return {std::fabs(v.x), std::fabs(v.y)}; }
Vector2 Xy(Vector3 v) { return {v.x, v.y}; }

const RectTransform* CanvasRect(const Canvas* canvas) { return canvas ? canvas->rectTransform() : nullptr; }
Camera* CameraOf(const Canvas* canvas) { return canvas ? canvas->worldCamera() : nullptr; }
Vector2 CanvasSize(const Canvas* canvas) {
    const RectTransform* rt = CanvasRect(canvas);
    if (!rt) return {};
    engine::Rect r = rt->rect();
    return {r.width, r.height};
}

// The shared results of the pointer tests; emptied after every test.
std::vector<engine::ui::PointerHit>& Scratch() {
    static std::vector<engine::ui::PointerHit> hits;
    return hits;
}
// Empties the shared list on every way out of a test. The destructor runs after the return value
// has been formed, so a test may return something it read from the list.
struct ScratchClear {
    ~ScratchClear() { Scratch().clear(); }
};

// The bounds (in `root`'s local space) of the four world corners.
void GrowBy(Bounds& b, bool& any, const Transform* root, const std::array<Vector3, 4>& corners) {
    for (const Vector3& c : corners) {
        Vector3 p = root->PointToLocal(c);
        // The first corner replaces the box instead of growing it; otherwise the default box would
        // be counted in and stretch the result.
        if (!any) {
            b = Bounds(p, Vector3::zero());
            any = true;
        } else {
            b.Grow(p);
        }
    }
}

// A local box seen from world space: the box around its eight corners moved by `t`.
Bounds ToWorld(const Bounds& local, const Transform* t) {
    Vector3 mn = local.min(), mx = local.max();
    Bounds out(t->PointToWorld(mn), Vector3::zero());
    // The bits of i choose the corner: i = 5 (binary 101) takes max x, min y and max z. Corner 0
    // has already seeded the box. All eight are needed because under a rotation the moved min and
    // max alone need not enclose the box.
    for (int i = 1; i < 8; ++i) {
        Vector3 c{(i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z};
        out.Grow(t->PointToWorld(c));
    }
    return out;
}

Canvas* RootCanvasOf(const Transform* t) {
    if (!t) return nullptr;
    Canvas* c = t->sceneObject()->FindInParents<Canvas>();
    return c ? c->rootCanvas() : nullptr;
}

struct CachedEventSlot {
    std::unique_ptr<engine::ui::PointerEvent> event;
    int ownerId = 0;  // instance id of the event system it was made for (0: none)
};
CachedEventSlot& Cached() {
    static CachedEventSlot slot;
    return slot;
}

}  // namespace

// A size has no position, so it is measured as the distance on screen between the projected world
// origin and the projected size. If these land at (640, 360) and (740, 410), the result is (100,
// 50). With a perspective camera the answer therefore holds for something at the world origin.
Vector2 UIUtility::WorldToScreenSize(Vector3 worldSize, const Camera* camera) {
    if (!camera) return {};
    return Abs(Xy(camera->WorldToScreen(worldSize)) - Xy(camera->WorldToScreen(Vector3::zero())));
}

Vector3 UIUtility::ScreenToCanvasPoint(const Canvas* canvas, Vector2 screenPoint) {
    if (!canvas) return {};
    // If the screen point cannot be mapped onto the canvas through its camera, control falls
    // through to the scale arithmetic below.
    if (Camera* cam = CameraOf(canvas)) {
        Vector2 local;
        if (engine::ui::ScreenToLocalPoint(CanvasRect(canvas), screenPoint, cam, local)) return {local.x, local.y, 0};
    }
    const float scale = canvas->scaleFactor();
    const Vector2 size = CanvasSize(canvas);
    // Screen points count from a corner, canvas points from the centre. With scale 2 and a 960 x
    // 540 canvas, the screen point (1920, 1080) becomes (960 - 480, 540 - 270) = (480, 270).
    return {screenPoint.x / scale - size.x / 2, screenPoint.y / scale - size.y / 2, 0};
}

Vector2 UIUtility::CanvasToScreenPoint(const Canvas* canvas, Vector2 canvasPoint) {
    if (!canvas) return {};
    if (Camera* cam = CameraOf(canvas))
        return Xy(cam->WorldToScreen(CanvasRect(canvas)->PointToWorld({canvasPoint.x, canvasPoint.y, 0})));
    // The reverse of the arithmetic in ScreenToCanvasPoint: (480, 270) plus half of 960 x 540,
    // times scale 2, gives (1920, 1080) again.
    return (canvasPoint + CanvasSize(canvas) * 0.5f) * canvas->scaleFactor();
}

Vector2 UIUtility::CanvasToScreenSize(const Canvas* canvas, Vector2 size) {
    if (!canvas) return {};
    if (Camera* cam = CameraOf(canvas)) {
        const RectTransform* rt = CanvasRect(canvas);
        return Abs(Xy(cam->WorldToScreen(rt->PointToWorld({size.x, size.y, 0}))) -
                   Xy(cam->WorldToScreen(rt->PointToWorld(Vector3::zero()))));
    }
    return size * canvas->scaleFactor();
}

Vector2 UIUtility::ScreenToCanvasSize(const Canvas* canvas, Vector2 size) {
    if (!canvas) return {};
    if (Camera* cam = CameraOf(canvas)) {
        // Both the size and the screen origin must map onto the canvas; if either fails, the plain
        // division by the scale is used.
        Vector2 a, b;
        if (engine::ui::ScreenToLocalPoint(CanvasRect(canvas), size, cam, a) &&
            engine::ui::ScreenToLocalPoint(CanvasRect(canvas), Vector2::zero(), cam, b))
            return Abs(a - b);
    }
    return size / canvas->scaleFactor();
}

Vector3 UIUtility::CanvasToWorldSize(const Canvas* canvas, Vector2 size) {
    const RectTransform* rt = CanvasRect(canvas);
    if (!rt) return {};
    // Only the x and y parts of the world distance are kept, so any extent along world z is lost.
    Vector2 d = Abs(Xy(rt->PointToWorld({size.x, size.y, 0})) - Xy(rt->PointToWorld(Vector3::zero())));
    return {d.x, d.y, 0};
}

Vector3 UIUtility::WorldToCanvasSize(const Canvas* canvas, Vector3 worldSize, const Camera* camera) {
    // Goes by way of screen pixels. Without a camera the pixel size is already zero.
    Vector2 s = ScreenToCanvasSize(canvas, WorldToScreenSize(worldSize, camera));
    return {s.x, s.y, 0};
}

Vector3 UIUtility::WorldToCanvasPoint(const Canvas* canvas, Vector3 worldPosition, const Camera* camera) {
    // The zero returned without a camera is also a valid canvas point, so callers cannot tell the
    // two apart.
    if (!camera) return {};
    return ScreenToCanvasPoint(canvas, Xy(camera->WorldToScreen(worldPosition)));
}

Vector3 UIUtility::WorldToCanvasLocalPoint(const Canvas* canvas, Vector3 worldPosition, const Camera* camera,
                                           const Transform* child) {
    const RectTransform* rt = CanvasRect(canvas);
    if (!rt || !child) return {};
    // Goes from world to canvas point, back to world through the canvas rectangle, and then into
    // child's space. With a null camera the middle step is zero, so the result is the canvas
    // origin as child sees it.
    return child->PointToLocal(rt->PointToWorld(WorldToCanvasPoint(canvas, worldPosition, camera)));
}

// Uses only the opposite corners 0 and 2, so the order matters: (10, 20) and (110, 70) give a
// rectangle at (10, 20) sized 100 x 50. If corner 2 lies below or left of corner 0, the size turns
// negative.
engine::Rect UIUtility::CornersToRect(const std::array<Vector3, 4>& c) {
    return engine::Rect(c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y);
}

void UIUtility::ClampOnRect(RectTransform* root, RectTransform* child) {
    if (!root || !child) return;
    const Bounds b = CalculateRelativeRectTransformsBounds(root, child, false);
    const engine::Rect r = root->rect();
    // The root's edges are taken to lie half its size on either side of its local origin.
    const Vector2 half{r.width / 2, r.height / 2};
    const Vector3 mn = b.min(), mx = b.max();
    Vector2 p = child->anchoredPosition();
    // Each line adds a push only for an edge that sticks out. With a root 800 wide, a child
    // spanning 350 to 450 passes the edge at 400 and moves left by 50. A child wider than the root
    // can get both pushes, which add up, and it still overhangs.
    p.x += std::max(0.0f, -half.x - mn.x);
    p.y += std::max(0.0f, -half.y - mn.y);
    p.x -= std::max(0.0f, mx.x - half.x);
    p.y -= std::max(0.0f, mx.y - half.y);
    child->set_anchoredPosition(p);
}

void UIUtility::ClampOnRectWithAspect(RectTransform* target, const RectTransform* parent, float aspect) {
    // Written as a negated comparison so that NaN is refused too; isfinite then refuses infinity.
    if (!target || !parent || !(aspect > 0) || !std::isfinite(aspect)) return;
    const engine::Rect r = parent->rect();
    if (r.height <= 0) return;
    // Picks the side that limits the fit inside the parent. For an 800 x 600 parent, aspect 1.6 is
    // wider than 1.33 and gives 800 x 500, while aspect 1 gives 600 x 600.
    if (aspect >= r.width / r.height)
        target->set_sizeDelta({r.width, r.width / aspect});
    else
        target->set_sizeDelta({r.height * aspect, r.height});
}

// Corners pass through world space into root's space, so scale and rotation between the two are
// counted. If no rectangle is found, the bounds keep their default value, and the caller gets no
// other sign of it.
Bounds UIUtility::CalculateRelativeRectTransformsBounds(const Transform* root, const Transform* child,
                                                        bool ignoreChildBounds) {
    if (!root || !child) return {};
    Bounds b;
    bool any = false;
    if (ignoreChildBounds) {
        if (auto* rt = dynamic_cast<const RectTransform*>(child)) GrowBy(b, any, root, rt->WorldCorners());
        return b;
    }
    for (RectTransform* rt : child->sceneObject()->FindAllInSubtree<RectTransform>())
        GrowBy(b, any, root, rt->WorldCorners());
    return b;
}

// Tries sources in a fixed order: colliders if asked for, then a renderer, then a mesh, and
// finally the bare position. Only one source is used; the boxes of several objects are not merged.
Bounds UIUtility::GetWorldBounds(const Transform* transform, bool includeInactive, bool testCollider) {
    if (!transform) return {};
    const SceneObject* go = transform->sceneObject();
    if (testCollider) {
        const engine::Collider* flat = nullptr;
        for (engine::Collider* c : go->FindAllInSubtree<engine::Collider>(includeInactive)) {
            // The first collider that is not flat wins at once. A flat one is only remembered, and
            // used when the whole search finds no other kind.
            if (!c->flat()) return c->bounds();
            if (!flat) flat = c;
        }
        if (flat) return flat->bounds();
    }
    if (auto* r = go->FindInSubtree<engine::Renderer>(includeInactive)) return r->worldBounds();
    if (auto* f = go->FindInSubtree<engine::MeshFilter>(includeInactive)) {
        // The mesh's box is in its own space: seen from the world it moves with the filter.
        if (engine::Mesh* mesh = f->mesh()) return ToWorld(mesh->bounds(), f->transform());
    }
    // Nothing measurable was found, so callers get a box of zero size at the object's position.
    return Bounds(transform->position(), Vector3::zero());
}

Bounds UIUtility::CalculateObjectBoundsOnGraphic(const engine::ui::Graphic* graphic, const Transform* target,
                                                 bool testCollider, bool ignoreChild, const Camera* camera) {
    if (!graphic || !target) return {};
    // Root canvases are compared, so nested canvases under the same root count as one.
    Canvas* own = graphic->canvas() ? graphic->canvas()->rootCanvas() : nullptr;
    if (!own) return {};
    const Camera* cam = camera;
    if (dynamic_cast<const RectTransform*>(target)) {
        Canvas* other = RootCanvasOf(target);
        if (other && other != own) {
            // The camera argument goes first, then the camera of the target's canvas, then that of
            // the graphic's canvas, and the main camera last.
            if (!cam) cam = other->worldCamera();
            if (!cam) cam = own->worldCamera();
            if (!cam) cam = Camera::Main();
            const Bounds rel = CalculateRelativeRectTransformsBounds(other->rectTransform(), target, ignoreChild);
            const Vector3 worldSize = CanvasToWorldSize(other, Xy(rel.size()));
            Vector3 centre = WorldToCanvasPoint(own, target->position(), cam);
            Vector3 size = WorldToCanvasSize(own, worldSize, cam);
            return Bounds({centre.x, centre.y, 0}, {size.x, size.y, 0});
        }
        // On a shared root canvas no camera is needed: the target is measured directly in the
        // graphic's local space.
        if (other == own) return CalculateRelativeRectTransformsBounds(graphic->rectTransform(), target, ignoreChild);
    }
    // Reached by targets that are not rectangles, and by rectangles with no canvas above them.
    // Both are measured by their world bounds, with inactive objects left out.
    if (!cam) cam = own->worldCamera();
    if (!cam) cam = Camera::Main();
    const Bounds world = GetWorldBounds(target, false, testCollider);
    Vector3 centre = WorldToCanvasPoint(own, world.center, cam);
    Vector3 size = WorldToCanvasSize(own, world.size(), cam);
    return Bounds({centre.x, centre.y, 0}, {size.x, size.y, 0});
}

// Builds a ring with a rectangular opening. Vertices 0 to 3 are the graphic's corners and 4 to 7
// those of the opening, both in the order bottom left, top left, top right, bottom right; the
// triangle table depends on that order. With pivot 0.5 and width 100 the outer x runs from -50 to
// 50.
void UIUtility::PopulateHollowMesh(engine::ui::MeshBuilder& vertices, const engine::ui::Graphic* graphic,
                                   const RectTransform* hollow) {
    vertices.Clear();
    if (!graphic || !graphic->rectTransform()) return;
    const RectTransform* rt = graphic->rectTransform();
    const engine::Rect r = rt->rect();
    const float w = r.width, h = r.height;
    const Vector2 p = rt->pivot();
    const engine::Rgba8 color(graphic->color());
    const Bounds b = hollow ? CalculateRelativeRectTransformsBounds(rt, hollow, false) : Bounds();
    const Vector3 mn = b.min(), mx = b.max();
    const Vector2 corners[8] = {
        {-p.x * w, -p.y * h}, {-p.x * w, (1 - p.y) * h}, {(1 - p.x) * w, (1 - p.y) * h}, {(1 - p.x) * w, -p.y * h},
        {mn.x, mn.y},         {mn.x, mx.y},              {mx.x, mx.y},                   {mx.x, mn.y},
    };
    for (const Vector2& c : corners) {
        engine::ui::Vertex v;
        v.position = {c.x, c.y, 0};
        v.color = color;
        vertices.AddVertex(v);
    }
    // Two triangles for each side: left, top, right, bottom. Every triangle uses at least one
    // outer vertex, so none covers the opening.
    static constexpr int kTriangles[8][3] = {{4, 0, 1}, {4, 1, 5}, {5, 1, 2}, {5, 2, 6},
                                             {6, 2, 3}, {6, 3, 7}, {7, 3, 0}, {7, 0, 4}};
    for (const auto& t : kTriangles) vertices.AddTriangle(t[0], t[1], t[2]);
}

// Without a current event system the list stays empty, and the tests then report no hit.
void UIUtility::Raycast(const PointerEvent& event) {
    Scratch().clear();
    if (engine::ui::EventSystem* system = engine::ui::EventSystem::current()) system->RaycastAll(event, Scratch());
}

// Returns a copy, so the result outlives the clearing of the shared list. With no valid hit it
// returns a default one, which callers check with valid().
UIUtility::PointerHit UIUtility::FindFirstRaycast(const std::vector<PointerHit>& results) {
    for (const PointerHit& h : results)
        if (h.valid()) return h;
    return {};
}

// searchDepth is the index of the last hit examined: with five hits, depth 2 looks at three, and a
// negative depth at all five. Only the object itself matches; a hit on one of its children does
// not count.
bool UIUtility::IsPointerContainsTarget(const PointerEvent& event, const SceneObject* target, int searchDepth) {
    if (!target) return false;
    Raycast(event);
    ScratchClear clear;
    const auto& hits = Scratch();
    // Counted in 64 bits, so the largest depth means every hit rather than an overflow.
    const std::size_t n = searchDepth < 0 ? hits.size()
                                          : static_cast<std::size_t>(std::min<std::int64_t>(
                                                static_cast<std::int64_t>(searchDepth) + 1,
                                                static_cast<std::int64_t>(hits.size())));
    for (std::size_t i = 0; i < n; ++i)
        if (hits[i].object.get() == target) return true;
    return false;
}

bool UIUtility::IsPointerContainsTarget(int pointerId, Vector2 screenPosition, const SceneObject* target) {
    // Borrows the cached event and overwrites only its id and position. The object references that
    // WrapEventData stored there stay as they are.
    PointerEvent& e = CachedEvent();
    e.pointerId = pointerId;
    e.position = screenPosition;
    return IsPointerContainsTarget(e, target, -1);
}

// Depth counts from 1, so 1 is the first hit. Zero, a negative depth or one beyond the list gives
// null.
SceneObject* UIUtility::FindRaycastTarget(const PointerEvent& event, int searchDepth) {
    if (searchDepth <= 0) return nullptr;
    Raycast(event);
    ScratchClear clear;
    const auto& hits = Scratch();
    if (static_cast<std::size_t>(searchDepth) > hits.size()) return nullptr;
    return hits[static_cast<std::size_t>(searchDepth) - 1].object.get();
}

bool UIUtility::IsPointerContainsAndFindTarget(const PointerEvent& event, const SceneObject* target, int searchDepth,
                                               SceneObject*& searchTarget) {
    // Set before anything else, so the caller never reads a stale pointer. One raycast then
    // answers both questions: the object at searchDepth, and whether target is anywhere in the
    // list, whatever the depth.
    searchTarget = nullptr;
    Raycast(event);
    ScratchClear clear;
    const auto& hits = Scratch();
    if (searchDepth > 0 && static_cast<std::size_t>(searchDepth) <= hits.size())
        searchTarget = hits[static_cast<std::size_t>(searchDepth) - 1].object.get();
    if (!target) return false;
    for (const auto& h : hits)
        if (h.object.get() == target) return true;
    return false;
}

// Stricter than IsPointerContainsTarget: target has to be the first valid hit, so an object in
// front of it makes this false.
bool UIUtility::IsPointerOverTarget(const PointerEvent& event, const SceneObject* target) {
    if (!target) return false;
    Raycast(event);
    ScratchClear clear;
    const PointerHit first = FindFirstRaycast(Scratch());
    return first.valid() && first.object.get() == target;
}

bool UIUtility::IsPointerOverTarget(int pointerId, Vector2 screenPosition, const SceneObject* target) {
    PointerEvent& e = CachedEvent();
    e.pointerId = pointerId;
    e.position = screenPosition;
    return IsPointerOverTarget(e, target);
}

// Only these three references are put back after the handler has run; other changes it makes to
// the event remain visible to the caller.
void UIUtility::Pass(SceneObject* target, PointerKind kind, PointerEvent& event) {
    // Saved on this call's own stack: a handler that forwards another event (or this one again)
    // cannot overwrite what this call puts back.
    const engine::Ref<SceneObject> dragged = event.draggedObject;
    const engine::Ref<SceneObject> entered = event.enteredObject;
    const engine::Ref<SceneObject> pressed = event.pressedObject;
    engine::ui::Execute(target, kind, event);
    event.draggedObject = dragged;
    event.enteredObject = entered;
    event.pressedObject = pressed;
}

void UIUtility::PassPointerClickEventToTarget(SceneObject* t, PointerEvent& e) { Pass(t, PointerKind::Click, e); }
void UIUtility::PassPointerUpEventToTarget(SceneObject* t, PointerEvent& e) { Pass(t, PointerKind::Up, e); }
void UIUtility::PassPointerDownEventToTarget(SceneObject* t, PointerEvent& e) { Pass(t, PointerKind::Down, e); }
void UIUtility::PassBeginDragEventToTarget(SceneObject* t, PointerEvent& e) { Pass(t, PointerKind::BeginDrag, e); }
void UIUtility::PassDragEventToTarget(SceneObject* t, PointerEvent& e) { Pass(t, PointerKind::Drag, e); }
void UIUtility::PassEndDragEventToTarget(SceneObject* t, PointerEvent& e) { Pass(t, PointerKind::EndDrag, e); }

// Copies just the three object references. Position and pointer id are left alone.
void UIUtility::CopyEventDataProperties(const PointerEvent& from, PointerEvent& to) {
    to.draggedObject = from.draggedObject;
    to.enteredObject = from.enteredObject;
    to.pressedObject = from.pressedObject;
}

// Stores the references for a later RestoreEventData. There is one slot, so a second call before
// the restore replaces the first. Both calls must happen under the same event system, since a
// change makes CachedEvent start a new event and the stored references are gone.
void UIUtility::WrapEventData(PointerEvent& event, SceneObject* /*target*/) {
    CopyEventDataProperties(event, CachedEvent());
}

void UIUtility::RestoreEventData(PointerEvent& event) { CopyEventDataProperties(CachedEvent(), event); }

UIUtility::PointerEvent& UIUtility::CachedEvent() {
    CachedEventSlot& slot = Cached();
    engine::ui::EventSystem* now = engine::ui::EventSystem::current();
    const int id = now ? now->instanceId() : 0;
    // Rebuilt on first use and whenever the current event system differs from the one it was made
    // for. A reference returned earlier is invalid after that, so callers should not hold on to
    // it.
    if (!slot.event || slot.ownerId != id) {
        slot.event = std::make_unique<PointerEvent>();
        slot.ownerId = id;
    }
    return *slot.event;
}

}  // namespace vorne

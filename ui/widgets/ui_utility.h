#pragma once
// UIUtility: conversions between world, screen and canvas coordinates and sizes, bounds of UI
// elements and of 3D objects as seen on a canvas, the hollow frame mesh of guide overlays,
// pointer hit tests against given elements, and forwarding of pointer events to another element
// without disturbing the event's press state.
//
// A canvas "with camera" has a world camera; otherwise it counts as a screen-overlay canvas and
// its scale factor converts. Main thread only: the scratch data is shared.
#include <array>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/object/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_event.h"

namespace engine {
class Camera;
class RectTransform;
class Transform;
}  // namespace engine
namespace engine::ui {
class Canvas;
class EventSystem;
}  // namespace engine::ui

namespace vorne {

class UIUtility {
public:
    using PointerEvent = engine::ui::PointerEvent;
    using PointerHit = engine::ui::PointerHit;

    // Conversions. A null canvas or camera gives zeros.
    static engine::Vector2 WorldToScreenSize(engine::Vector3 worldSize, const engine::Camera* camera);
    static engine::Vector3 ScreenToCanvasPoint(const engine::ui::Canvas* canvas, engine::Vector2 screenPoint);
    static engine::Vector2 CanvasToScreenPoint(const engine::ui::Canvas* canvas, engine::Vector2 canvasPoint);
    static engine::Vector2 CanvasToScreenSize(const engine::ui::Canvas* canvas, engine::Vector2 size);
    static engine::Vector2 ScreenToCanvasSize(const engine::ui::Canvas* canvas, engine::Vector2 size);
    static engine::Vector3 CanvasToWorldSize(const engine::ui::Canvas* canvas, engine::Vector2 size);
    static engine::Vector3 WorldToCanvasSize(const engine::ui::Canvas* canvas, engine::Vector3 worldSize,
                                             const engine::Camera* camera);
    static engine::Vector3 WorldToCanvasPoint(const engine::ui::Canvas* canvas, engine::Vector3 worldPosition,
                                              const engine::Camera* camera);
    static engine::Vector3 WorldToCanvasLocalPoint(const engine::ui::Canvas* canvas, engine::Vector3 worldPosition,
                                                   const engine::Camera* camera, const engine::Transform* child);
    static engine::Rect CornersToRect(const std::array<engine::Vector3, 4>& corners);

    // Layout and bounds.
    static void ClampOnRect(engine::RectTransform* root, engine::RectTransform* child);
    static void ClampOnRectWithAspect(engine::RectTransform* target, const engine::RectTransform* parent, float aspect);
    static engine::Bounds CalculateRelativeRectTransformsBounds(const engine::Transform* root,
                                                                const engine::Transform* child,
                                                                bool ignoreChildBounds);
    // In world space, whatever the object carries: collider, renderer or mesh.
    static engine::Bounds GetWorldBounds(const engine::Transform* transform, bool includeInactive, bool testCollider);
    static engine::Bounds CalculateObjectBoundsOnGraphic(const engine::ui::Graphic* graphic,
                                                         const engine::Transform* target, bool testCollider,
                                                         bool ignoreChild, const engine::Camera* camera);
    static void PopulateHollowMesh(engine::ui::MeshBuilder& vertices, const engine::ui::Graphic* graphic,
                                   const engine::RectTransform* hollow);

    // Pointer tests through the current event system (false or null without one).
    static PointerHit FindFirstRaycast(const std::vector<PointerHit>& results);
    // Among the first searchDepth + 1 hits; every hit when searchDepth is negative.
    static bool IsPointerContainsTarget(const PointerEvent& event, const engine::SceneObject* target, int searchDepth);
    static bool IsPointerContainsTarget(int pointerId, engine::Vector2 screenPosition, const engine::SceneObject* target);
    // Hit number searchDepth counting from 1; null for 0, a negative depth or past the last hit.
    static engine::SceneObject* FindRaycastTarget(const PointerEvent& event, int searchDepth);
    static bool IsPointerContainsAndFindTarget(const PointerEvent& event, const engine::SceneObject* target,
                                               int searchDepth, engine::SceneObject*& searchTarget);
    static bool IsPointerOverTarget(const PointerEvent& event, const engine::SceneObject* target);
    static bool IsPointerOverTarget(int pointerId, engine::Vector2 screenPosition, const engine::SceneObject* target);

    // Forwarding: the target's handlers of that kind run with the event, on the target object
    // only; afterwards the event names the same dragged, entered and pressed objects as before.
    static void PassPointerClickEventToTarget(engine::SceneObject* target, PointerEvent& event);
    static void PassPointerUpEventToTarget(engine::SceneObject* target, PointerEvent& event);
    static void PassPointerDownEventToTarget(engine::SceneObject* target, PointerEvent& event);
    static void PassBeginDragEventToTarget(engine::SceneObject* target, PointerEvent& event);
    static void PassDragEventToTarget(engine::SceneObject* target, PointerEvent& event);
    static void PassEndDragEventToTarget(engine::SceneObject* target, PointerEvent& event);
    // The steps of that through the cached event, for scripts that forward by hand.
    static void WrapEventData(PointerEvent& event, engine::SceneObject* target);
    static void RestoreEventData(PointerEvent& event);
    static void CopyEventDataProperties(const PointerEvent& from, PointerEvent& to);

    // The event reused by the position-based tests and as the save area of WrapEventData, made
    // for the current event system; a new one once that system is gone (a scene load).
    static PointerEvent& CachedEvent();

private:
    static void Pass(engine::SceneObject* target, engine::ui::PointerKind kind, PointerEvent& event);
    static void Raycast(const PointerEvent& event);
};

}  // namespace vorne

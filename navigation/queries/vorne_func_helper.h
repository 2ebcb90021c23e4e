#pragma once
// VorneFuncHelper: the engine's physics, nav-mesh and UI event queries in forms the scripts call
// cheaply (flat float arguments, out parameters that come back as extra results) and that the
// movers, cameras and warnings reuse: ground height, ray casts, nav-mesh sampling and
// straight-line paths, pointer tests and pointer-event execution, float tweens into a script
// setter, a publisher's request signature and layer changes.
//
// The pointer and ray operations share one result list and one transform list between calls, so
// the class is not re-entrant. Main thread only.
#include <optional>
#include <string>
#include <vector>

#include "engine/math/ray.h"
#include "engine/math/vector.h"
#include "engine/navmesh/nav_types.h"
#include "engine/object/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/volume.h"
#include "engine/tween/tween.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/rect_transform.h"
#include "script/engine/navmesh_values.h"
#include "script/engine/physics_values.h"
#include "script/state/function.h"

namespace vorne {

class VorneFuncHelper {
public:
    // Straight down.
    static engine::Vector3 v3Down;
    // Last query positions, kept for inspection only.
    static engine::Vector3 tmpPos;
    static engine::Vector2 mousePos;

    // 1 shifted left by the index of the layer named "Terrain", taken when first asked for; 0
    // while no layer has that name (a missing layer must not shift by -1). Scripts may set it.
    static int maskTerrain();
    static void set_maskTerrain(int mask);

    // Ray from (x, y + 1000, z) straight down over 10000 units on maskTerrain. Hit: fixedY is
    // the hit's height; miss: fixedY = y.
    static bool GetHitY(float x, float y, float z, float& fixedY);
    static bool Raycast(float ox, float oy, float oz, float dx, float dy, float dz, engine::RayHit& hit,
                        float maxDistance, int layerMask);
    static bool RaycastOutHit(const engine::Ray& ray, engine::RayHit& hit);
    static bool RaycastOutHitWithParams(const engine::Ray& ray, engine::RayHit& hit, float maxDistance,
                                        int layerMask);
    // Every hit along the main camera's ray through the mouse (desktop editor platform) or the
    // first touch (elsewhere); false with no main camera or, on touch platforms, no touch.
    static bool RaycastAll(std::vector<engine::RayHit>& hits, float distance, int layerMask);

    // Every UI raycast result of the current event system for that pointer (empty without one).
    static std::vector<engine::ui::PointerHit> TouchRaycastAll(const engine::ui::PointerEvent& eventData);
    static bool IsPointerOverGameObject(float x, float y);
    // The same, and remembers the point in mousePos.
    static bool IsPointerOverGameObjectXY(float x, float y);
    // Type 1 click, 2 pointer up, 3 pointer down: runs that handler on the object (not its
    // parents) and says whether one took it; any other type runs nothing.
    static bool ExecutePointerEvent(engine::SceneObject* go, engine::ui::PointerEvent& eventData, int eventType);

    static bool SamplePosition(float x, float y, float z, engine::nav::NavHit& hit, float maxDistance, int areaMask);
    static bool SamplePositionFilter(float x, float y, float z, engine::nav::NavHit& hit, float maxDistance,
                                     const engine::nav::NavQueryFilter& filter);
    // A nav-mesh path from the source toward the target that stops at the first obstacle on the
    // straight line between them; none when the target (or the blocking point) has no nav-mesh
    // point within 10 units or no path is found.
    static std::optional<engine::nav::NavPath> GetLinePath(float sx, float sy, float sz, float tx, float ty,
                                                           float tz, int areaMask);

    static bool ScreenPointToLocalPointInRectangle(const engine::RectTransform* rect, float x, float y,
                                                   engine::Camera* camera, engine::Vector2& localPoint);

    // A running vector tween gets a new end value (and, above 0, a new duration); with
    // snapStartValue it starts again from its current value.
    static void ChangeTweenerEndValueV3(engine::tween::TweenHandle tweener, float x, float y, float z,
                                        float newDuration, bool snapStartValue);
    // A float tween from start to end; every step calls onUpdate with the current value.
    static engine::tween::TweenHandle MalvoTo(float start, float end, float duration, script::Function onUpdate);

    // The depth-of-field override of the volume's profile, or null.
    static engine::DepthOfField* TryGetDepthOfField(const engine::Volume* volume);

    // The publisher's request signature: the JSON object's pairs ordered by name (byte order),
    // joined as name=value with "&", the key appended, MD5 in lower-case hexadecimal. Throws
    // engine::FormatError for text that is not a JSON object or an empty object.
    static std::string GetKelvadEncrypt(const std::string& jsonText, const std::string& secretKey);
    static std::string Str2MD5(const std::string& text);
    static std::string MD52Str(const std::string& text);

    // The object and every descendant active in the hierarchy go to the layer.
    static void ChangeLayer(engine::SceneObject* go, int layer);
    static void ExitGame();

    // maskTerrain is taken again on next use; the last positions go back to zero (tests).
    static void Reset();
};

}  // namespace vorne

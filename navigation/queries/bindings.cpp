// Script surface of the scene query helpers. Out parameters come back to the scripts as extra
// results after the operation's own result, in parameter order:
//   local ok, y = Native.VorneFuncHelper.GetHitY(x, y, z)
//   local ok, hit = Native.VorneFuncHelper.Raycast(ox, oy, oz, dx, dy, dz, 100, mask)
#include "navigation/queries/bindings.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/navmesh/nav_types.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/volume.h"
#include "engine/ui/rect_transform.h"
#include "navigation/queries/nav_mesh_tool.h"
#include "navigation/queries/physics_tool.h"
#include "navigation/queries/vorne_func_helper.h"
#include "script/class/class_builder.h"
#include "script/convert/containers.h"
#include "script/engine/navmesh_values.h"
#include "script/engine/physics_values.h"
#include "script/engine/pointer_values.h"
#include "script/engine/tween_values.h"
#include "script/state/env.h"

namespace vorne {

// The strings are the names scripts call and the pointers are what runs, so renaming a C++
// function needs no script change, while changing a string breaks its callers. Arguments and
// results follow the bound signature: a new or reordered parameter, out parameters included,
// shifts what scripts pass or receive.
void RegisterVorneFuncHelper(script::Env& env) {
    using H = VorneFuncHelper;
    // maskTerrain is bound as a getter and setter pair, so a script's read or write runs code,
    // whereas v3Down, tmpPos and mousePos are bound as plain variables.
    script::Class<VorneFuncHelper>(env, "VorneFuncHelper")
        .StaticField("v3Down", &H::v3Down)
        .StaticProperty("maskTerrain", &H::maskTerrain, &H::set_maskTerrain)
        .StaticField("tmpPos", &H::tmpPos)
        .StaticField("mousePos", &H::mousePos)
        .StaticMethod("GetHitY", &H::GetHitY)
        .StaticMethod("Raycast", &H::Raycast)
        .StaticMethod("RaycastOutHit", &H::RaycastOutHit)
        .StaticMethod("RaycastOutHitWithParams", &H::RaycastOutHitWithParams)
        .StaticMethod("RaycastAll", &H::RaycastAll)
        .StaticMethod("TouchRaycastAll", &H::TouchRaycastAll)
        .StaticMethod("IsPointerOverGameObject", &H::IsPointerOverGameObject)
        .StaticMethod("IsPointerOverGameObjectXY", &H::IsPointerOverGameObjectXY)
        .StaticMethod("ExecutePointerEvent", &H::ExecutePointerEvent)
        .StaticMethod("SamplePosition", &H::SamplePosition)
        .StaticMethod("SamplePositionFilter", &H::SamplePositionFilter)
        // A path object the script owns, or nil.
        .StaticMethod("GetLinePath",
                      [](float sx, float sy, float sz, float tx, float ty, float tz,
                         int areaMask) -> std::shared_ptr<engine::nav::NavPath> {
                          // The optional held by value becomes shared ownership here: the script's
                          // handle keeps the path alive after this local is gone, and an empty
                          // optional becomes a null pointer.
                          std::optional<engine::nav::NavPath> path = H::GetLinePath(sx, sy, sz, tx, ty, tz, areaMask);
                          if (!path) return nullptr;
                          return std::make_shared<engine::nav::NavPath>(std::move(*path));
                      })
        .StaticMethod("ScreenPointToLocalPointInRectangle", &H::ScreenPointToLocalPointInRectangle)
        .StaticMethod("ChangeTweenerEndValueV3", &H::ChangeTweenerEndValueV3)
        .StaticMethod("MalvoTo", &H::MalvoTo)
        .StaticMethod("TryGetDepthOfField", &H::TryGetDepthOfField)
        .StaticMethod("GetKelvadEncrypt", &H::GetKelvadEncrypt)
        .StaticMethod("Str2MD5", &H::Str2MD5)
        .StaticMethod("MD52Str", &H::MD52Str)
        .StaticMethod("ChangeLayer", &H::ChangeLayer)
        .StaticMethod("ExitGame", &H::ExitGame);
}

// Scripts can construct this type although its bound operations are all static; doing so only
// gives the constructor's patch slot a chance to run. Patches hands over the same static table
// that the methods test on each call, so a slot filled later takes effect from the next call.
void RegisterPhysicsTool(script::Env& env) {
    using P = PhysicsTool;
    script::Class<PhysicsTool>(env, "PhysicsTool")
        .Constructor<>()
        .Patches(PhysicsTool::patches)
        .StaticMethod("Linecast", &P::Linecast)
        .StaticMethod("GetHitY", &P::GetHitY)
        .StaticMethod("RayCastLayer", &P::RayCastLayer)
        .StaticMethod("RayCastLayers", &P::RayCastLayers)
        .StaticMethod("LineCastLayer", &P::LineCastLayer)
        .StaticMethod("LineCastLayers", &P::LineCastLayers);
}

void RegisterNavMeshTool(script::Env& env) {
    script::Class<NavMeshTool>(env, "NavMeshTool")
        .StaticMethod("GetClosestEdge", [](const engine::Transform* trans, float x, float y, float z, float radius) {
            // Unlike GetLinePath, this never gives a null pointer: a null transform reaches the
            // script as a path object without corners, so callers have to look at the corners
            // instead of testing for nil.
            return std::make_shared<engine::nav::NavPath>(NavMeshTool::GetClosestEdge(trans, x, y, z, radius));
        });
}

}  // namespace vorne

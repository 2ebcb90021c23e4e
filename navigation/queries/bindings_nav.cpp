// Script surface of the nav-mesh path queries and the ring obstacle:
//   local points = Native.NavMeshUtil.GetPath(from, to, true)     -- a list of vectors
//   ring:ResetRadius(0.5)
#include "navigation/queries/bindings_nav.h"

#include "navigation/queries/nav_mesh_ring_obstacle.h"
#include "navigation/queries/nav_mesh_util.h"
#include "script/class/class_builder.h"
#include "script/convert/containers.h"
#include "script/engine/bindings.h"
#include "script/state/env.h"

namespace vorne {

void RegisterNavMeshUtil(script::Env& env) {
    script::Class<NavMeshUtil>(env, "NavMeshUtil")
        .StaticMethod("GetPath", &NavMeshUtil::GetPath)
        .StaticMethod("CanMoveToPos", &NavMeshUtil::CanMoveToPos)
        .StaticMethod("GetPosY", &NavMeshUtil::GetPosY);
}

void RegisterNavMeshRingObstacle(script::Env& env) {
    using R = NavMeshRingObstacle;
    script::AllowAddComponent<R>();
    script::Class<R>(env, "NavMeshRingObstacle")
        .Base<engine::LiveComponent>()
        .StaticProperty("SPLIT_CNT", [] { return R::SPLIT_CNT; })
        .Field("template", &R::template_)
        .Field("radius", &R::radius)
        .Field("templateList", &R::templateList)
        .Field("pool", &R::pool)
        .Method("ResetRadius", &R::ResetRadius);
}

}  // namespace vorne

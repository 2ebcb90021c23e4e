// Native.Engine types of engine/physics that the scene queries hand out: a cast's hit and the
// collider it met.
#include "engine/object/transform.h"
#include "engine/physics/collider.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"
#include "script/engine/physics_values.h"

namespace script {

using engine::Collider;
using engine::RayHit;

void RegisterCollider(Env& env) {
    Class<Collider>(env, "Engine.Collider")
        .Base<engine::Component>()
        .Property("enabled", &Collider::enabled, &Collider::set_enabled)
        .Property("isTrigger", &Collider::trigger, &Collider::set_trigger)
        .Property("layer", &Collider::layer)
        .Property("bounds", &Collider::bounds);
}

void RegisterRayHit(Env& env) {
    Class<RayHit>(env, "Engine.RayHit")
        .Constructor<>()
        .Field("point", &RayHit::point)
        .Field("normal", &RayHit::normal)
        .Field("distance", &RayHit::distance)
        .Field("triangle", &RayHit::triangle)
        .Property("collider", [](const RayHit& h) { return h.collider.get(); })
        // The hit object's transform, nil when the collider is gone.
        .Property("transform", [](const RayHit& h) -> engine::Transform* {
            const Collider* c = h.collider.get();
            return c ? c->transform() : nullptr;
        });
}

}  // namespace script

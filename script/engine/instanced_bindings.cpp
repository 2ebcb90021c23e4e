// Native.Engine.Matrix4x4 and Native.Engine.Plane: the values instanced drawing and view-volume
// culling hand to the scripts (instance matrices, frustum planes), as copies.
#include "engine/math/matrix4x4.h"
#include "engine/math/plane.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"
#include "script/state/env.h"

namespace script {

// Exposes a 4x4 matrix and a plane to scripts, in two registrations that share only the Env passed
// in. Scripts start from the zero or identity matrix or from TRS, work on it with Get and Set, and
// combine matrices with *. translation, rotation and inverse are bound without setters, so a
// script can read them but not assign them.
void RegisterMatrix4x4(Env& env) {
    using engine::Matrix4x4;
    Class<Matrix4x4>(env, "Engine.Matrix4x4")
        .Constructor<>()
        .StaticProperty("zero", &Matrix4x4::zero)
        .StaticProperty("identity", &Matrix4x4::identity)
        .StaticMethod("TRS", &Matrix4x4::Compose)
        .Method("Get", &Matrix4x4::Get)
        .Method("Set", &Matrix4x4::Set)
        .Method("GetColumn", &Matrix4x4::column)
        .Method("GetRow", &Matrix4x4::row)
        .Method("MapPoint", &Matrix4x4::MapPoint)
        .Method("MapVector", &Matrix4x4::MapVector)
        .Property("translation", &Matrix4x4::translation)
        .Property("rotation", &Matrix4x4::rotation)
        .Property("inverse", &Matrix4x4::inverse)
        .MetaMethod("__eq", [](const Matrix4x4& a, const Matrix4x4& b) { return a == b; })
        .MetaMethod("__mul", [](const Matrix4x4& a, const Matrix4x4& b) { return a * b; });
}

void RegisterPlane(Env& env) {
    using engine::Plane;
    // normal and distance are separate plain fields, and writing one leaves the other as it was.
    // Flipping a plane therefore takes two writes, normal to its negative and distance to its
    // negative.
    Class<Plane>(env, "Engine.Plane")
        .Constructor<>()
        .Constructor<engine::Vector3, engine::Vector3>()
        .Field("normal", &Plane::normal)
        .Field("distance", &Plane::distance)
        .Method("SignedDistance", &Plane::SignedDistance);
}

}  // namespace script

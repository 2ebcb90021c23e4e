// Script surface of the entity components and the model camera.
#include "presentation/entity/bindings.h"

#include <optional>

#include "presentation/entity/bill_board.h"
#include "presentation/entity/entity_attr.h"
#include "presentation/entity/render_camera_tool.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"
#include "script/state/env.h"

namespace vorne {

// The fields are bound by member pointer, so scripts read and write the component's own data with
// no copy to keep in step.
void RegisterEntityAttr(script::Env& env) {
    using E = EntityAttr;
    // The component types registered here each make this call in addition to the class
    // registration.
    script::AllowAddComponent<E>();
    script::Class<E>(env, "EntityAttr")
        .Base<engine::LiveComponent>()
        .Field("EntityType", &E::EntityType)
        .Field("EntitySubType", &E::EntitySubType)
        .Field("uid", &E::uid)
        .Field("baseID", &E::baseID)
        .Field("zoneID", &E::zoneID)
        .Field("platform", &E::platform)
        .Field("visibleEvent", &E::visibleEvent)
        .Method("SetIsInCamera", &E::SetIsInCamera);
}

// attr is the only member bound here; the rest of what scripts see comes from the LiveComponent
// base.
void RegisterCameraVisibleCheck(script::Env& env) {
    using C = CameraVisibleCheck;
    script::AllowAddComponent<C>();
    script::Class<C>(env, "CameraVisibleCheck").Base<engine::LiveComponent>().Field("attr", &C::attr);
}

// rotation takes a quaternion and SetRotation takes Euler degrees, but both set the same member.
// Update writes it to the transform each frame, so a rotation that a script sets on the transform
// directly lasts only until then.
void RegisterFixedEffectRotation(script::Env& env) {
    using F = FixedEffectRotation;
    script::AllowAddComponent<F>();
    script::Class<F>(env, "FixedEffectRotation")
        .Base<engine::LiveComponent>()
        .Field("rotation", &F::rotation)
        .Method("SetRotation", &F::SetRotation);
}

// LateUpdate copies scale to all three axes each frame, so scripts must change the size through
// this field: a local scale set on the transform is overwritten.
void RegisterModelScale(script::Env& env) {
    using M = ModelScale;
    script::AllowAddComponent<M>();
    script::Class<M>(env, "ModelScale").Base<engine::LiveComponent>().Field("scale", &M::scale);
}

// Unlike the components above, this class is registered with neither a LiveComponent base nor
// AllowAddComponent; CreateCamera and CreateRender are bound as static calls.
void RegisterRenderCameraTool(script::Env& env) {
    using T = RenderCameraTool;
    using engine::Camera;
    using engine::RenderTexture;
    using engine::SceneObject;
    using engine::Vector3;
    using engine::ui::TextureImage;
    // The lambdas give each argument count its own entry: SetTarget takes the object alone, with a
    // position, or with position and rotation, where the optionals allow a value to be left empty.
    // GetBytes is one name for an instance call and two static ones, told apart by their argument.
    // TARGET_POS and TARGET_ROT have getters only, so scripts cannot replace them.
    script::Class<T>(env, "RenderCameraTool")
        .ReflectionOnly()
        .StaticProperty("TARGET_POS", [] { return T::TARGET_POS; })
        .StaticProperty("TARGET_ROT", [] { return T::TARGET_ROT; })
        .Field("renderCamera", &T::renderCamera)
        .Field("target", &T::target)
        .Field("renderTexture", &T::renderTexture)
        .StaticMethod("CreateCamera", &T::CreateCamera)
        .StaticMethod("CreateRender", [](Camera* c, TextureImage* raw, int w, int h, int d, int f) {
            return T::CreateRender(c, raw, w, h, d, f);
        })
        .StaticMethod("CreateRender", [](Camera* c, int w, int h, int d, int f) { return T::CreateRender(c, w, h, d, f); })
        .Method("AddRenderTex", &T::AddRenderTex)
        .Method("SetTarget", [](T& t, SceneObject* go) { t.SetTarget(go); })
        .Method("SetTarget", [](T& t, SceneObject* go, std::optional<Vector3> pos) { t.SetTarget(go, pos); })
        .Method("SetTarget", [](T& t, SceneObject* go, std::optional<Vector3> pos, std::optional<Vector3> rot) {
            t.SetTarget(go, pos, rot);
        })
        .Method("SetVisible", &T::SetVisible)
        .Method("Destroy", &T::Destroy)
        .Method("GetBytes", [](T& t) { return t.GetBytes(); })
        .StaticMethod("GetBytes", [](RenderTexture* rt) { return T::GetBytes(rt); })
        .StaticMethod("GetBytes", [](TextureImage* image) { return T::GetBytes(image); })
        .StaticMethod("TextureToTexture2D", &T::TextureToTexture2D)
        .Patches(T::patches);
}

}  // namespace vorne

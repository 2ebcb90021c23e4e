// Script surface of GameTool, GameObjectUtil and CameraUtil: static operations with real
// booleans; out parameters come back as extra results.
#include "boot/effects_bindings.h"

#include "boot/camera_util.h"
#include "boot/game_object_util.h"
#include "boot/game_tool.h"
#include "engine/animation/animator.h"
#include "engine/object/object.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "script/class/class_builder.h"
#include "script/convert/containers.h"
#include "script/engine/bindings.h"
#include "script/state/env.h"

namespace vorne {

// Each entry pairs a script name with a C++ function. The string is what the scripts call, so
// renaming a C++ method leaves them working while changing the string breaks them; spellings such
// as GetAxisHorizonetal have to stay for that reason. A plain &T::Name needs the method to have a
// single overload, since a second one would make the address ambiguous.
void RegisterGameTool(script::Env& env) {
    using T = GameTool;
    // The shadow pair passes the result of get() on as a pointer because SetShadows tests it and
    // returns early on null. Methods such as SetGoAlpha take a reference and have no such test of
    // their own.
    script::Class<T>(env, "GameTool")
        .StaticMethod("DeletePersistentDir", &T::DeletePersistentDir)
        .StaticMethod("GetFPS", &T::GetFPS)
        .StaticMethod("HideFPS", &T::HideFPS)
        .StaticMethod("RunGC", &T::RunGC)
        // Handles: a destroyed object counts as none, as for a null one.
        .StaticMethod("CloseShadow", [](const engine::Ref<engine::SceneObject>& go) { T::CloseShadow(go.get()); })
        .StaticMethod("OpenShadow", [](const engine::Ref<engine::SceneObject>& go) { T::OpenShadow(go.get()); })
        .StaticMethod("SetEffectActive", &T::SetEffectActive)
        .StaticMethod("SetGoAlpha", &T::SetGoAlpha)
        .StaticMethod("SetRenderQueue", &T::SetRenderQueue)
        .StaticMethod("SetTransparent", &T::SetTransparent)
        .StaticMethod("SetUIParticleMaskShow", &T::SetUIParticleMaskShow)
        .StaticMethod("SetVision", &T::SetVision)
        .StaticMethod("ResetShader", &T::ResetShader)
        .StaticMethod("ResetSkyMat", &T::ResetSkyMat)
        .StaticMethod("LoadBank", &T::LoadBank)
        .StaticMethod("GetAxisHorizonetal", &T::GetAxisHorizonetal)
        .StaticMethod("GetAxisVertonetal", &T::GetAxisVertonetal)
        .StaticMethod("GetShortNameHash", &T::GetShortNameHash)
        .StaticMethod("GetNormalizedTime", &T::GetNormalizedTime)
        .StaticMethod("GetAnimatorStateInfoLen", &T::GetAnimatorStateInfoLen)
        .StaticMethod("GetVecMul", &T::GetVecMul)
        .StaticMethod("LookRotation", &T::LookRotation)
        .StaticMethod("LerpRotation", &T::LerpRotation)
        .StaticMethod("LerpLocalRotation", &T::LerpLocalRotation)
        .StaticMethod("SetBloomVolume", &T::SetBloomVolume)
        .StaticMethod("GetBloomVolume", &T::GetBloomVolume)
        .StaticMethod("SetColorAdjustments", &T::SetColorAdjustments)
        .StaticMethod("GetColorAdjustments", &T::GetColorAdjustments)
        .StaticMethod("GetLuminSetting", &T::GetLuminSetting);
}

// SetTransparent differs from the GameTool entry of the same name: this one takes a number and
// writes a cutoff on skinned meshes, while GameTool's takes a flag and also sets tags, blend
// factors and shadow casting. A script that swaps the two classes has to change the argument as
// well.
void RegisterGameObjectUtil(script::Env& env) {
    using T = GameObjectUtil;
    script::Class<T>(env, "GameObjectUtil")
        // A handle, not a pointer: a destroyed object is an answer here, not an error.
        .StaticMethod("IsNull", [](const engine::Ref<engine::Object>& o) { return T::IsNull(o.get()); })
        .StaticMethod("SetActive", &T::SetActive)
        .StaticMethod("SetTransparent", &T::SetTransparent)
        .StaticMethod("SetUIModelAO", &T::SetUIModelAO);
}

// The fields are registered by address, so the box size and the corner cache stay in CameraUtil's
// own statics and the binding holds no second set. LayerBit and Reset get no entry here.
void RegisterCameraUtil(script::Env& env) {
    using T = CameraUtil;
    script::Class<T>(env, "CameraUtil")
        .StaticField("size", &T::size)
        .StaticField("isInit", &T::isInit)
        .StaticField("pos1", &T::pos1)
        .StaticField("pos2", &T::pos2)
        .StaticField("pos3", &T::pos3)
        .StaticField("pos4", &T::pos4)
        .StaticField("pos5", &T::pos5)
        .StaticField("pos6", &T::pos6)
        .StaticField("pos7", &T::pos7)
        .StaticField("pos8", &T::pos8)
        .StaticField("posList", &T::posList)
        .StaticMethod("IsVisableInCamera", &T::IsVisableInCamera)
        .StaticMethod("AddCullingMaskByLayerID", &T::AddCullingMaskByLayerID)
        .StaticMethod("RemoveCullingMaskByLayerID", &T::RemoveCullingMaskByLayerID)
        .StaticMethod("ClearCullingMaskByLayerID", &T::ClearCullingMaskByLayerID)
        .StaticMethod("SetColliderTarget", &T::SetColliderTarget);
}

}  // namespace vorne

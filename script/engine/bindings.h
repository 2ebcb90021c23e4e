#pragma once
// The engine's script surface, Native.Engine.*: one registrar per type, in one file per engine
// folder (object_bindings.cpp for engine/object, math_bindings.cpp for engine/math, ...).
// Every script::Env runs RegisterEngineTypes in its constructor, so every environment (the
// shell's, a test's, a tool's) has the engine surface; the shell's registrar list
// (boot/registrars.cpp) adds the shell's types on top. Registration order does not matter.
#include <type_traits>

#include "engine/math/bounds.h"
#include "engine/math/ray.h"
#include "engine/object/scene_object.h"
#include "script/class/class_info.h"
#include "script/class/signature.h"
#include "script/convert/stack.h"

namespace script {

class Env;

// Boxes and rays reach the scripts as copies, like the vectors they are made of (registered with
// the render types, whose members hand them out).
template <>
struct IsValueType<engine::Bounds> : std::true_type {};
template <>
struct IsValueType<engine::Ray> : std::true_type {};

// A component kind as the scripts name it: the type object of a registered component type, as in
// go:AddComponent(Native.Engine.Camera). Anything but such a type object is a conversion error.
struct ComponentType {
    const detail::ClassInfo* cls = nullptr;
};

template <>
struct IsValueType<ComponentType> : std::true_type {};

template <>
struct Traits<ComponentType> {
    static void Push(lua_State* L, const ComponentType& t);
    static ComponentType Get(lua_State* L, int index);
    static bool Is(lua_State* L, int index);
};

template <>
struct TypeRefOf<ComponentType> {
    static constexpr TypeRef value = detail::LuaType("type");
};

// The kinds scripts may add: each addable kind's registrar lists it once (any number of
// environments share the list; listing a kind again changes nothing).
using ComponentMaker = engine::Component* (*)(engine::SceneObject&);
void AllowAddComponent(int typeId, ComponentMaker make);
template <class T>
void AllowAddComponent() {
    static_assert(std::is_base_of_v<engine::Component, T>);
    AllowAddComponent(detail::TypeIdOf<T>(),
                      [](engine::SceneObject& go) -> engine::Component* { return go.AddComponent<T>(); });
}
// A new component of that kind on the object; null, with an error line, for a kind nobody listed
// (a Transform, a shell component the scripts do not create) or a destroyed object.
engine::Component* AddComponentOfType(engine::SceneObject& go, ComponentType type);
// The object's first component of that kind or of a registered kind derived from it; null when
// there is none.
engine::Component* FindComponentOfType(lua_State* L, const engine::SceneObject& go, ComponentType type);

// All of the below (bindings.cpp).
void RegisterEngineTypes(Env& env);

// engine/base
void RegisterEngineLog(Env& env);  // Native.Engine.Log: the engine log
// engine/math
void RegisterVector2(Env& env);
void RegisterVector3(Env& env);
void RegisterVector4(Env& env);
void RegisterQuaternion(Env& env);
void RegisterColor(Env& env);
void RegisterRect(Env& env);
// engine/object
void RegisterObject(Env& env);
void RegisterComponent(Env& env);
void RegisterLiveComponent(Env& env);
void RegisterSceneObject(Env& env);
void RegisterTransform(Env& env);
// engine/runtime
void RegisterTime(Env& env);
void RegisterFileWriteTask(Env& env);
// engine/device
void RegisterApplication(Env& env);
// engine/assets
void RegisterTextAsset(Env& env);
void RegisterTexture2D(Env& env);
void RegisterAudioClip(Env& env);
void RegisterAssetBundle(Env& env);
void RegisterBundleManifest(Env& env);
void RegisterBundleLoadOperation(Env& env);
// engine/web
void RegisterDownloadHandler(Env& env);
void RegisterMemoryDownloadHandler(Env& env);
void RegisterStreamingDownloadHandler(Env& env);
void RegisterBundleDownloadHandler(Env& env);
void RegisterTextureDownloadHandler(Env& env);
void RegisterAudioClipDownloadHandler(Env& env);
void RegisterPostForm(Env& env);
void RegisterWebRequest(Env& env);
// engine/android
void RegisterJavaClass(Env& env);
void RegisterJavaObject(Env& env);
// engine/render (render_bindings.cpp), with the two value types its members hand out
void RegisterBounds(Env& env);
void RegisterRay(Env& env);
void RegisterPropertyIds(Env& env);
void RegisterMesh(Env& env);
void RegisterMeshFilter(Env& env);
void RegisterRenderer(Env& env);
void RegisterMeshRenderer(Env& env);
void RegisterShader(Env& env);
void RegisterMaterial(Env& env);
void RegisterCamera(Env& env);
void RegisterRenderTexture(Env& env);
// engine/ui (ui_bindings.cpp)
void RegisterRectTransform(Env& env);
void RegisterText(Env& env);
void RegisterLayoutElement(Env& env);
void RegisterCanvas(Env& env);
void RegisterScreenScaler(Env& env);
void RegisterCanvasGroup(Env& env);
void RegisterImage(Env& env);
void RegisterCanvasRaycaster(Env& env);
// engine/skeleton (skeleton_bindings.cpp)
void RegisterSkeletonModel(Env& env);
void RegisterSkeletonImage(Env& env);

// engine/physics (physics_bindings.cpp): a cast's hit and the collider it met
void RegisterCollider(Env& env);
void RegisterRayHit(Env& env);
// engine/tween (tween_bindings.cpp)
void RegisterTweenHandle(Env& env);
// engine/ui pointer events (pointer_bindings.cpp)
void RegisterPointerHit(Env& env);
void RegisterPointerEvent(Env& env);
// engine/render volumes (volume_bindings.cpp)
void RegisterVolume(Env& env);
void RegisterDepthOfField(Env& env);
// engine/ui controls (ui_control_bindings.cpp)
void RegisterScrollView(Env& env);
void RegisterButton(Env& env);

// engine/render sprites (render_bindings.cpp)
void RegisterSprite(Env& env);
// engine/animation (animation_bindings.cpp)
void RegisterAnimator(Env& env);
void RegisterAnimClip(Env& env);
// engine/navmesh (navmesh_bindings.cpp): the queries, their values, agents and obstacles
void RegisterNavHit(Env& env);
void RegisterNavQueryFilter(Env& env);
void RegisterNavPath(Env& env);
void RegisterNavMesh(Env& env);
void RegisterNavAgent(Env& env);
void RegisterNavObstacle(Env& env);

// engine/text (text_bindings.cpp)
void RegisterQtxTextBase(Env& env);
void RegisterQtxUIText(Env& env);
void RegisterQtxWorldText(Env& env);
void RegisterQtxSpriteAsset(Env& env);

// engine/ui event routing (ui_control_bindings.cpp)
void RegisterEventSystem(Env& env);
void RegisterPointerInput(Env& env);

// engine/camera_device (camera_device_bindings.cpp), with the preview element's UI types
void RegisterDeviceCameraTexture(Env& env);
void RegisterTextureImage(Env& env);
void RegisterAspectFitter(Env& env);

// engine/audio (audio_bindings.cpp): the microphone
void RegisterMicrophone(Env& env);

// engine/rig (rig_bindings.cpp): brain, virtual cameras and stages, path, impulses, director
void RegisterRigBrain(Env& env);
void RegisterVirtualCamera(Env& env);
void RegisterThirdPersonFollow(Env& env);
void RegisterTrackedDolly(Env& env);
void RegisterSmoothPath(Env& env);
void RegisterFramingTransposer(Env& env);
void RegisterComposer(Env& env);
void RegisterImpulses(Env& env);
void RegisterRigDirector(Env& env);
// engine/animation (animation_bindings.cpp): clip events, controllers, the timeline player
void RegisterClipEvent(Env& env);
void RegisterAnimController(Env& env);
void RegisterStateController(Env& env);
void RegisterOverrideController(Env& env);
void RegisterTimelinePlayer(Env& env);

// engine/render pipeline (pipeline_bindings.cpp): the asset, its renderers and features
void RegisterPipelineAsset(Env& env);
void RegisterPipelineRenderer(Env& env);
void RegisterRendererFeature(Env& env);
void RegisterRenderObjectsFeature(Env& env);
void RegisterRenderQuality(Env& env);

// engine/render instanced drawing values (instanced_bindings.cpp): instance matrices and planes
void RegisterMatrix4x4(Env& env);
void RegisterPlane(Env& env);

}  // namespace script

// Instance matrices and planes reach the scripts as copies (instanced_bindings.cpp).
#include "engine/math/matrix4x4.h"
#include "engine/math/plane.h"
namespace script {
template <>
struct IsValueType<engine::Matrix4x4> : std::true_type {};
template <>
struct IsValueType<engine::Plane> : std::true_type {};
}  // namespace script

// The engine surface every environment starts with. Order does not matter: a type's bases and
// the types its members name may be registered before or after it.
#include "script/engine/bindings.h"

#include <mutex>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "engine/base/log.h"
#include "script/state/env.h"

namespace script {

namespace {

// Shared by every environment: a type's id is the same in all of them.
struct Makers {
    // Guards byType for both the writes in AllowAddComponent and the lookup in AddComponentOfType.
    // It covers the map only and is not held while a maker runs.
    std::mutex lock;
    // Keyed by detail::TypeIdOf. The values are plain function pointers, so a copy taken under the
    // lock stays usable after it is released.
    std::unordered_map<int, ComponentMaker> byType;
};

// Built on the first call, which C++ makes thread-safe for a local static, and never deleted, so
// the table still exists while other statics are being destroyed at exit.
Makers& AllMakers() {
    static auto* makers = new Makers();
    return *makers;
}

// Null covers two cases: this environment has no entry for Component, or it has one whose
// registration has not run yet. Get and Is both take null to mean that nothing matches.
const detail::ClassInfo* ComponentClass(lua_State* L) {
    const detail::ClassInfo* c = Env::From(L)->FindClass(detail::TypeIdOf<engine::Component>());
    return c && c->registered ? c : nullptr;
}

}  // namespace

// An empty kind becomes nil. Otherwise the script receives the class table itself, fetched through
// its registry reference, which is the same sort of value Get accepts.
void Traits<ComponentType>::Push(lua_State* L, const ComponentType& t) {
    if (!t.cls) {
        lua_pushnil(L);
        return;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, t.cls->classTable);
}

// A table alone is not enough: it must resolve to a class that derives from Component, so the type
// object of a plain value such as Vector3 is refused. Nothing is returned after ThrowExpected, so
// this relies on that call not coming back.
ComponentType Traits<ComponentType>::Get(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TTABLE) {
        const detail::ClassInfo* cls = detail::ClassAt(L, index);
        const detail::ClassInfo* component = ComponentClass(L);
        if (cls && component && detail::Derives(cls, component)) return {cls};
    }
    detail::ThrowExpected(L, index, "component type");
}

// The same test as Get, with false in place of the error. Keep the two in step, or a value that Is
// accepts could make Get throw.
bool Traits<ComponentType>::Is(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TTABLE) return false;
    const detail::ClassInfo* cls = detail::ClassAt(L, index);
    const detail::ClassInfo* component = ComponentClass(L);
    return cls && component && detail::Derives(cls, component);
}

// Assignment through operator[] replaces an existing entry, so a registrar that runs again for a
// second environment leaves the table with one maker per type id.
void AllowAddComponent(int typeId, ComponentMaker make) {
    Makers& m = AllMakers();
    std::lock_guard<std::mutex> lock(m.lock);
    m.byType[typeId] = make;
}

// type.cls must not be null, since it is dereferenced for both the lookup and the error text; a
// ComponentType that came from Traits::Get meets this.
engine::Component* AddComponentOfType(engine::SceneObject& go, ComponentType type) {
    ComponentMaker make = nullptr;
    {
        Makers& m = AllMakers();
        std::lock_guard<std::mutex> lock(m.lock);
        // Only the pointer is copied under the lock. The maker is called after this block ends
        // because it runs engine code, and std::mutex cannot be locked twice by one thread if that
        // code came back here.
        if (auto it = m.byType.find(type.cls->typeId); it != m.byType.end()) make = it->second;
    }
    if (!make) {
        engine::Log::Error("AddComponent: " + type.cls->name + " cannot be added by scripts");
        return nullptr;
    }
    return make(go);
}

// Components are tried in index order and the first match wins. Asked for LiveComponent, for
// example, it accepts an AspectFitter, whose registration names LiveComponent as its base.
engine::Component* FindComponentOfType(lua_State* L, const engine::SceneObject& go, ComponentType type) {
    Env* env = Env::From(L);
    for (std::size_t i = 0; i < go.componentCount(); ++i) {
        engine::Component* c = go.ComponentAt(i);
        if (!c) continue;
        // The lookup starts from the component's own C++ class. If that class is not registered in
        // this environment the component is passed over, even when one of its C++ bases is
        // registered.
        const detail::ClassInfo* cls = env->FindClass(std::type_index(typeid(*c)));
        if (cls && cls->registered && detail::Derives(cls, type.cls)) return c;
    }
    return nullptr;
}

// A registrar declared in bindings.h takes effect only once it is called here. This runs once per
// environment, so what a registrar does to shared state, such as AllowAddComponent, must bear
// repeating.
void RegisterEngineTypes(Env& env) {
    RegisterEngineLog(env);

    RegisterVector2(env);
    RegisterVector3(env);
    RegisterVector4(env);
    RegisterQuaternion(env);
    RegisterColor(env);
    RegisterRect(env);

    RegisterObject(env);
    RegisterComponent(env);
    RegisterLiveComponent(env);
    RegisterSceneObject(env);
    RegisterTransform(env);

    RegisterTime(env);
    RegisterFileWriteTask(env);
    RegisterApplication(env);

    RegisterTextAsset(env);
    RegisterTexture2D(env);
    RegisterAudioClip(env);
    RegisterAssetBundle(env);
    RegisterBundleManifest(env);
    RegisterBundleLoadOperation(env);

    RegisterDownloadHandler(env);
    RegisterMemoryDownloadHandler(env);
    RegisterStreamingDownloadHandler(env);
    RegisterBundleDownloadHandler(env);
    RegisterTextureDownloadHandler(env);
    RegisterAudioClipDownloadHandler(env);
    RegisterPostForm(env);
    RegisterWebRequest(env);

    RegisterJavaClass(env);
    RegisterJavaObject(env);

    RegisterBounds(env);
    RegisterRay(env);
    RegisterPropertyIds(env);
    RegisterMesh(env);
    RegisterMeshFilter(env);
    RegisterRenderer(env);
    RegisterMeshRenderer(env);
    RegisterShader(env);
    RegisterMaterial(env);
    RegisterCamera(env);
    RegisterRenderTexture(env);

    RegisterRectTransform(env);
    RegisterText(env);
    RegisterLayoutElement(env);
    RegisterCanvas(env);
    RegisterScreenScaler(env);
    RegisterCanvasGroup(env);
    RegisterImage(env);
    RegisterCanvasRaycaster(env);

    RegisterSkeletonModel(env);
    RegisterSkeletonImage(env);

    RegisterCollider(env);
    RegisterRayHit(env);
    RegisterTweenHandle(env);
    RegisterPointerHit(env);
    RegisterPointerEvent(env);
    RegisterVolume(env);
    RegisterDepthOfField(env);
    RegisterScrollView(env);
    RegisterButton(env);
    RegisterSprite(env);
    RegisterAnimator(env);
    RegisterAnimClip(env);
    RegisterNavHit(env);
    RegisterNavQueryFilter(env);
    RegisterNavPath(env);
    RegisterNavMesh(env);
    RegisterNavAgent(env);
    RegisterNavObstacle(env);

    RegisterQtxTextBase(env);
    RegisterQtxUIText(env);
    RegisterQtxWorldText(env);
    RegisterQtxSpriteAsset(env);

    RegisterEventSystem(env);
    RegisterPointerInput(env);

    RegisterDeviceCameraTexture(env);
    RegisterTextureImage(env);
    RegisterAspectFitter(env);

    RegisterMicrophone(env);

    RegisterRigBrain(env);
    RegisterVirtualCamera(env);
    RegisterThirdPersonFollow(env);
    RegisterTrackedDolly(env);
    RegisterSmoothPath(env);
    RegisterFramingTransposer(env);
    RegisterComposer(env);
    RegisterImpulses(env);
    RegisterRigDirector(env);

    RegisterClipEvent(env);
    RegisterAnimController(env);
    RegisterStateController(env);
    RegisterOverrideController(env);
    RegisterTimelinePlayer(env);

    RegisterPipelineAsset(env);
    RegisterPipelineRenderer(env);
    RegisterRendererFeature(env);
    RegisterRenderObjectsFeature(env);
    RegisterRenderQuality(env);

    RegisterMatrix4x4(env);
    RegisterPlane(env);
}

}  // namespace script

// Native.Engine types of engine/object: objects, components, scene objects and transforms.
// Scripts hold them as weak handles (IsNull() once destroyed).
#include <optional>
#include <string>
#include <string_view>

#include "engine/object/scene_object.h"
#include "engine/object/object.h"
#include "engine/object/transform.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"

namespace script {

using engine::Component;
using engine::SceneObject;
using engine::Object;
using engine::Transform;

// Puts the engine's object model in front of scripts. A script starts from SceneObject(name) or
// SceneObject.Find, adds or fetches components by their type object, and walks the tree through
// transform, parent and GetChild. The Base calls follow the C++ inheritance, so name and
// instanceId, bound once on Object, serve components, scene objects and transforms alike.
void RegisterObject(Env& env) {
    Class<Object>(env, "Engine.Object")
        .Property("name", [](const Object& o) { return o.name(); },
                  [](Object& o, std::string name) { o.set_name(std::move(name)); })
        .Property("instanceId", &Object::instanceId);
}

void RegisterComponent(Env& env) {
    // tag has no setter on a component; the writable one is on SceneObject, so a script writes
    // component.sceneObject.tag = value.
    Class<Component>(env, "Engine.Component")
        .Base<Object>()
        .Property("sceneObject", &Component::sceneObject)
        .Property("transform", &Component::transform)
        .Property("tag", [](const Component& c) { return c.tag(); });
}

// The base of the shell's components: the enabled switch that turns their frame hooks on and off.
void RegisterLiveComponent(Env& env) {
    // Scripts write enabled, while isLive is read-only. Camera, NavAgent and NavObstacle build on
    // this class; Collider and Renderer derive from Component directly and bind an enabled of
    // their own.
    Class<engine::LiveComponent>(env, "Engine.LiveComponent")
        .Base<Component>()
        .Property("enabled", &engine::LiveComponent::enabled, &engine::LiveComponent::set_enabled)
        .Property("isLive", &engine::LiveComponent::isLive)
        .Method("StopAllRoutines", &engine::LiveComponent::StopAllRoutines);
}

void RegisterSceneObject(Env& env) {
    // activeOwn and activeInTree are read-only, and SetActive is the way to change the state. The
    // constructor's name is optional and falls back to "SceneObject". The tag setter receives its
    // string by value and moves it on, which saves a second copy.
    Class<SceneObject>(env, "Engine.SceneObject")
        .Base<Object>()
        .Property("tag", [](const SceneObject& g) { return g.tag(); },
                  [](SceneObject& g, std::string tag) { g.set_tag(std::move(tag)); })
        .Property("layer", &SceneObject::layer, &SceneObject::set_layer)
        .Property("activeOwn", &SceneObject::activeOwn)
        .Property("activeInTree", &SceneObject::activeInTree)
        .Method("SetActive", &SceneObject::SetActive)
        .Property("transform", &SceneObject::transform)
        // Native.Engine.SceneObject(name): a new root object of the active scene.
        .Constructor([](std::optional<std::string> name) { return SceneObject::Create(name.value_or("SceneObject")); })
        // By type object: go:AddComponent(Native.Engine.Camera) (bindings.h).
        .Method("AddComponent", [](SceneObject& g, ComponentType type) { return AddComponentOfType(g, type); })
        .Method("GetComponent", [](lua_State* L, const SceneObject& g, ComponentType type) {
            // The lookup needs the Lua state, which the lambda takes as its first parameter. The
            // script does not pass it and writes only go:GetComponent(Native.Engine.Camera).
            return FindComponentOfType(L, g, type);
        })
        .StaticMethod("Find", [](std::string_view name) { return SceneObject::Find(name); });
}

void RegisterTransform(Env& env) {
    // Vectors and rotations reach scripts as copies, so t.position.x = 1 changes only the copy; a
    // script changes the vector and assigns it back whole. Position, rotation and euler come in a
    // world and a local form, but scale only in a local one.
    Class<Transform>(env, "Engine.Transform")
        .Base<Component>()
        .Property("position", &Transform::position, &Transform::set_position)
        .Property("localPosition", &Transform::localPosition, &Transform::set_localPosition)
        .Property("rotation", &Transform::rotation, &Transform::set_rotation)
        .Property("localRotation", &Transform::localRotation, &Transform::set_localRotation)
        .Property("localScale", &Transform::localScale, &Transform::set_localScale)
        .Property("euler", &Transform::euler, &Transform::set_euler)
        .Property("localEuler", &Transform::localEuler,
                  &Transform::set_localEuler)
        .Property("parent", &Transform::parent, &Transform::set_parent)
        .Method("SetParent", [](Transform& t, Transform* parent) { t.SetParent(parent); })
        .Method("SetParent", [](Transform& t, Transform* parent, bool keepWorldPlacement) {
            // The flag goes to the engine as given. The one-argument form above leaves it out, so
            // there the engine's own default decides.
            t.SetParent(parent, keepWorldPlacement);
        })
        .Method("Find", [](const Transform& t, std::string_view path) { return t.Find(path); })
        .Property("childCount", &Transform::childCount)
        .Method("GetChild", &Transform::GetChild);
}

}  // namespace script

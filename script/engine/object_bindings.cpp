// Native.Engine types of engine/object: objects, components, scene objects and transforms.
// Scripts hold them as weak handles (IsNull() once destroyed).
#include <string>
#include <string_view>

#include "engine/object/game_object.h"
#include "engine/object/object.h"
#include "engine/object/transform.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"

namespace script {

using engine::Component;
using engine::GameObject;
using engine::Object;
using engine::Transform;

void RegisterObject(Env& env) {
    Class<Object>(env, "Engine.Object")
        .Property("name", [](const Object& o) { return o.name(); },
                  [](Object& o, std::string name) { o.set_name(std::move(name)); })
        .Method("GetInstanceID", &Object::GetInstanceID);
}

void RegisterComponent(Env& env) {
    Class<Component>(env, "Engine.Component")
        .Base<Object>()
        .Property("gameObject", &Component::gameObject)
        .Property("transform", &Component::transform)
        .Property("tag", [](const Component& c) { return c.tag(); });
}

void RegisterGameObject(Env& env) {
    Class<GameObject>(env, "Engine.GameObject")
        .Base<Object>()
        .Property("tag", [](const GameObject& g) { return g.tag(); },
                  [](GameObject& g, std::string tag) { g.set_tag(std::move(tag)); })
        .Property("layer", &GameObject::layer, &GameObject::set_layer)
        .Property("activeSelf", &GameObject::activeSelf)
        .Property("activeInHierarchy", &GameObject::activeInHierarchy)
        .Method("SetActive", &GameObject::SetActive)
        .Property("transform", &GameObject::transform)
        .StaticMethod("Find", [](std::string_view name) { return GameObject::Find(name); });
}

void RegisterTransform(Env& env) {
    Class<Transform>(env, "Engine.Transform")
        .Base<Component>()
        .Property("position", &Transform::position, &Transform::set_position)
        .Property("localPosition", &Transform::localPosition, &Transform::set_localPosition)
        .Property("rotation", &Transform::rotation, &Transform::set_rotation)
        .Property("localRotation", &Transform::localRotation, &Transform::set_localRotation)
        .Property("localScale", &Transform::localScale, &Transform::set_localScale)
        .Property("eulerAngles", &Transform::eulerAngles, &Transform::set_eulerAngles)
        .Property("localEulerAngles", &Transform::localEulerAngles,
                  &Transform::set_localEulerAngles)
        .Property("parent", &Transform::parent, &Transform::set_parent)
        .Method("SetParent", [](Transform& t, Transform* parent) { t.SetParent(parent); })
        .Method("SetParent", [](Transform& t, Transform* parent, bool worldPositionStays) {
            t.SetParent(parent, worldPositionStays);
        })
        .Method("Find", [](const Transform& t, std::string_view path) { return t.Find(path); })
        .Property("childCount", &Transform::childCount)
        .Method("GetChild", &Transform::GetChild);
}

}  // namespace script

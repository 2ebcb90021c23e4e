#pragma once
// Base of scene components that exist once per type. Instance() finds the component in the
// loaded scenes or creates an object named after the type (under "Unit" when that object
// exists); every such component keeps its object across scene loads and initialises itself, but
// only the first one takes the instance slot.
#include <string>
#include <typeinfo>

#include "engine/object/scene_object.h"
#include "engine/object/scene.h"
#include "engine/object/transform.h"

namespace vorne {

// The type's name without namespaces or template arguments ("vorne::LoggerHelper" -> "LoggerHelper").
std::string ShortTypeName(const std::type_info& type);

template <class T>
class MonoSingleton : public engine::LiveComponent {
public:
    static T* Instance() {
        if (T* stored = mInstance.get()) return stored;
        T* found = engine::FindComponent<T>();
        if (!found) {
            engine::SceneObject* go = engine::SceneObject::Create(ShortTypeName(typeid(T)));
            found = go->AddComponent<T>();
            if (engine::SceneObject* unit = engine::SceneObject::Find("Unit"))
                go->transform()->SetParent(unit->transform());
        }
        mInstance = engine::Ref<T>(found);
        return found;
    }

    // Does nothing: `Instance()->Startup()` only forces creation.
    void Startup() {}

    void DestroySelf() {
        Dispose();
        if (mInstance.get() == static_cast<T*>(this)) mInstance.reset();
        engine::Object::Destroy(sceneObject());
    }

    virtual void Dispose() {}
    virtual void Init() {}

    // The creation step; a subclass that has its own OnCreated calls this one first.
    void OnCreated() override {
        if (!mInstance) mInstance = engine::Ref<T>(static_cast<T*>(this));
        engine::KeepAcrossLoads(sceneObject());
        Init();
    }

protected:
    static inline engine::Ref<T> mInstance;
};

}  // namespace vorne

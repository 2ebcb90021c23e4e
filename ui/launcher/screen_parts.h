#pragma once
// Finding a part of a launcher or notice screen by its fixed child path. A screen that lacks the
// path (or the component there) gets one error line naming the path, and the part stays empty.
#include <string>

#include "core/log/logger.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"

namespace vorne {

template <class T>
T* FindScreenPart(const char* owner, engine::SceneObject* screen, const char* path) {
    engine::Transform* t = screen && screen->transform() ? screen->transform()->Find(path) : nullptr;
    T* part = nullptr;
    if constexpr (std::is_same_v<T, engine::SceneObject>) {
        part = t ? t->sceneObject() : nullptr;
    } else {
        part = t ? t->GetComponent<T>() : nullptr;
    }
    if (!part) {
        Logger::LogError("{0}: the screen \"{1}\" has no {2} at \"{3}\"", owner, screen ? screen->name() : std::string(),
                         t ? "expected component" : "child", path);
    }
    return part;
}

}  // namespace vorne

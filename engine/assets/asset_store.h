#pragma once
// Owner of the engine's loaded assets that are not scene objects (objects loaded from bundles,
// downloaded textures and clips, the bundles themselves). Everything else refers to them through
// Ref<T>; an asset lives until it is unloaded here, so objects loaded from a bundle outlive the
// bundle when it is unloaded keeping them. Main thread only.
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>

#include "engine/object/object.h"

namespace engine {

class AssetStore {
public:
    template <class T, class... A>
    static T* Create(A&&... args) {
        auto obj = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = obj.get();
        Adopt(std::move(obj));
        return raw;
    }
    static void Adopt(std::unique_ptr<Object> object);
    // Frees the asset now; false when the store does not own it.
    static bool Unload(Object* object);
    static bool Owns(const Object* object);
    static std::size_t Count();
    // Frees every asset (tests).
    static void Clear();
};

}  // namespace engine

/*
 * Holds the engine's loaded assets in one process-wide table that owns each object and is keyed by
 * the object's own address. Adopt puts an object in, and Unload and Clear take objects out of the
 * table before their destructors run, so those destructors may call back into the store.
 */
#include "engine/assets/asset_store.h"

#include <vector>

namespace engine {

namespace {
// Allocated once and never deleted, so the table outlasts static destructors that may still reach
// the store at exit.
std::unordered_map<const Object*, std::unique_ptr<Object>>& Store() {
    static auto* store = new std::unordered_map<const Object*, std::unique_ptr<Object>>();
    return *store;
}
}  // namespace

void AssetStore::Adopt(std::unique_ptr<Object> object) {
    if (!object) return;
    const Object* key = object.get();
    // The key was read before this move, which empties object.
    Store()[key] = std::move(object);
}

bool AssetStore::Unload(Object* object) {
    auto& s = Store();
    auto it = s.find(object);
    if (it == s.end()) return false;
    // Detach before destroying: a destructor that unloads other assets must find a sound table.
    std::unique_ptr<Object> doomed = std::move(it->second);
    s.erase(it);
    doomed.reset();
    return true;
}

bool AssetStore::Owns(const Object* object) { return Store().count(object) != 0; }

std::size_t AssetStore::Count() { return Store().size(); }

void AssetStore::Clear() {
    auto& s = Store();
    while (!s.empty()) {
        // The outer loop runs again when a destructor adopts something new.
        std::vector<std::unique_ptr<Object>> doomed;
        for (auto& [k, v] : s) doomed.push_back(std::move(v));
        s.clear();
        doomed.clear();
    }
}

}  // namespace engine

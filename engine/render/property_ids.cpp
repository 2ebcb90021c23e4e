/*
 * Interns strings as ints: a map finds the id for a name, a vector indexed by id gives the name
 * back, and one mutex keeps both in step.
 */
#include "engine/render/property_ids.h"

#include <mutex>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

struct Table {
    std::mutex mutex;
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names{std::string()};  // index 0 unused
};

Table& TheTable() {
    // Never deleted, so code running in static destructors can still use it.
    static auto* t = new Table();
    return *t;
}

}  // namespace

int PropertyIds::Of(std::string_view name) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    auto it = t.ids.find(std::string(name));
    if (it != t.ids.end()) return it->second;
    // Size before the append: with only slot 0 filled, the first name gets 1.
    int id = static_cast<int>(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(std::string(name), id);
    return id;
}

std::string PropertyIds::NameOf(int id) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    if (id <= 0 || id >= static_cast<int>(t.names.size())) return {};
    // Copied under the lock, since a later Of can reallocate the vector.
    return t.names[static_cast<std::size_t>(id)];
}

int PropertyIds::count() {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    return static_cast<int>(t.names.size()) - 1;
}

}  // namespace engine

/*
 * Keeps the sorting layers in one list whose order is the drawing order; new layers go at the end,
 * and lookups scan the list by id or name.
 */
#include "engine/render/sorting_layers.h"

namespace engine {

namespace {

struct Table {
    std::vector<SortingLayer> layers{{0, "Default"}};
    int next_id = 1;
};

Table& T() {
    static auto* t = new Table();
    return *t;
}

}  // namespace

int SortingLayers::Add(std::string_view name) {
    if (int id = IdOf(name); id >= 0) return id;
    Table& t = T();
    // Ids start at 1 because 0 belongs to Default: the first two new names get 1 and 2.
    int id = t.next_id++;
    t.layers.push_back({id, std::string(name)});
    return id;
}

int SortingLayers::IdOf(std::string_view name) {
    for (auto& l : T().layers)
        if (l.name == name) return l.id;
    return -1;
}

std::string SortingLayers::NameOf(int id) {
    for (auto& l : T().layers)
        if (l.id == id) return l.name;
    return {};
}

int SortingLayers::ValueOf(int id) {
    auto& ls = T().layers;
    for (std::size_t i = 0; i < ls.size(); ++i)
        if (ls[i].id == id) return static_cast<int>(i);
    return 0;
}

bool SortingLayers::IsValid(int id) {
    for (auto& l : T().layers)
        if (l.id == id) return true;
    return false;
}

std::vector<SortingLayer> SortingLayers::All() { return T().layers; }

// Numbering restarts too, so an id kept from before may then name a different layer.
void SortingLayers::Reset() { T() = Table(); }

}  // namespace engine

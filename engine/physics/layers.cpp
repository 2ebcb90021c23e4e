/*
 * Keeps one process-wide table of 32 layer names, indexed by layer number, and turns names into
 * indices and bit masks. Each lookup scans that table, so a rename through Set shows in the next
 * IndexOf or MaskOf.
 */
#include "engine/physics/layers.h"

#include <array>

#include "engine/base/format.h"
#include "engine/base/log.h"

namespace engine {

namespace {
std::array<std::string, LayerNames::kCount>& Table() {
    // Allocated once and never deleted, so the names stay readable while other statics are
    // destroyed at exit.
    static auto* table = [] {
        auto* t = new std::array<std::string, LayerNames::kCount>();
        (*t)[0] = "Default";
        (*t)[2] = "NoCasts";
        return t;
    }();
    return *table;
}
}  // namespace

int LayerNames::IndexOf(std::string_view name) {
    if (name.empty()) return -1;
    auto& t = Table();
    for (int i = 0; i < kCount; ++i)
        if (t[i] == name) return i;
    return -1;
}

const std::string& LayerNames::NameOf(int index) {
    static const std::string none;
    return index >= 0 && index < kCount ? Table()[index] : none;
}

void LayerNames::Set(int index, std::string name) {
    if (index < 0 || index >= kCount) {
        Log::Error(Format("Layer index {0} is outside 0..31; the name '{1}' is not set", index, name));
        return;
    }
    Table()[index] = std::move(name);
}

int LayerNames::MaskOf(std::initializer_list<std::string_view> names) {
    // Unsigned, so that setting bit 31 is well defined. Layers 0 and 2 give 1 + 4 = 5.
    unsigned mask = 0;
    for (std::string_view n : names)
        if (int i = IndexOf(n); i >= 0) mask |= 1u << i;
    return static_cast<int>(mask);
}

void LayerNames::Reset() {
    auto& t = Table();
    for (auto& n : t) n.clear();
    t[0] = "Default";
    t[2] = "NoCasts";
}

}  // namespace engine

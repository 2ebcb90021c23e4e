/*
 * Keeps a registry of terrains in creation order, maintained by the constructors and destructor,
 * which Active() searches from the front.
 */
#include "engine/render/terrain.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"

namespace engine {
namespace {

// Allocated once and never freed, so a terrain destroyed during static teardown can still remove
// itself.
std::vector<Terrain*>& Registry() {
    static auto* r = new std::vector<Terrain*>();
    return *r;
}

}  // namespace

Terrain::Terrain() { Registry().push_back(this); }

// A copy must register itself too, or Active() would never find cloned terrains.
Terrain::Terrain(const Terrain& other) : Cloneable<Terrain>(other), size_(other.size_), prototypes_(other.prototypes_) {
    Registry().push_back(this);
}

Terrain::~Terrain() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void Terrain::set_size(Vector3 size) {
    auto ok = [](float v) { return std::isfinite(v) && v >= 0; };
    if (!ok(size.x) || !ok(size.y) || !ok(size.z)) {
        Log::Error("Terrain: size must be finite and not negative");
        return;
    }
    size_ = size;
}

Terrain* Terrain::Active() {
    for (Terrain* t : Registry())
        if (!t->IsDestroyed() && t->isLive()) return t;
    return nullptr;
}

}  // namespace engine

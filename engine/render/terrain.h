#pragma once
// Terrains, as far as the shell reads them: the size of the terrain's data (x, height, z) and its
// tree prototypes, each naming the template object whose copies the authoring tools place. Height
// maps and the drawing of terrain surfaces are not modelled.
//
// The active terrain (Terrain::Active) is the first created terrain that is enabled and on an
// active object; null when there is none. Main thread only.
#include <utility>
#include <vector>

#include "engine/math/vector.h"
#include "engine/object/scene_object.h"

namespace engine {

// One kind of tree or plant the terrain can place: its template object (held weakly).
struct TreePrototype {
    Ref<SceneObject> prefab;

    TreePrototype() = default;
    explicit TreePrototype(SceneObject* object) : prefab(object) {}
};

class Terrain : public Cloneable<Terrain> {
public:
    Terrain();
    Terrain(const Terrain& other);
    ~Terrain() override;

    // Width (x), height (y) and length (z) of the terrain's data, in world units.
    Vector3 size() const noexcept { return size_; }
    // Negative or non-finite parts are refused (the size stays).
    void set_size(Vector3 size);

    const std::vector<TreePrototype>& treePrototypes() const noexcept { return prototypes_; }
    void set_treePrototypes(std::vector<TreePrototype> prototypes) { prototypes_ = std::move(prototypes); }
    int treePrototypeCount() const noexcept { return static_cast<int>(prototypes_.size()); }

    static Terrain* Active();

private:
    Vector3 size_{1000, 600, 1000};
    std::vector<TreePrototype> prototypes_;
};

}  // namespace engine

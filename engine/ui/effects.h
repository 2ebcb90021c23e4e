#pragma once
// Mesh effects that copy the graphic's mesh: a drop shadow (one copy) and an outline (four
// copies, one per diagonal). The copies come first, so the original draws on top of them.
// A copy takes the effect colour; with useGraphicAlpha its alpha is also scaled by each
// vertex's own alpha. Distances are kept within [-600, 600].
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

class Shadow : public Cloneable<Shadow, MeshEffect> {
public:
    Color effectColor() const noexcept { return color_; }
    void set_effectColor(Color c);
    Vector2 effectDistance() const noexcept { return distance_; }
    void set_effectDistance(Vector2 d);
    bool useGraphicAlpha() const noexcept { return use_alpha_; }
    void set_useGraphicAlpha(bool v);

    void ModifyMesh(MeshBuilder& mb) override;

protected:
    // Appends a copy of vertices [0, count) moved by `offset`, in the effect colour.
    void AddCopy(std::vector<Vertex>& out, const std::vector<Vertex>& source, Vector2 offset) const;

private:
    Color color_{0, 0, 0, 0.5f};
    Vector2 distance_{1, -1};
    bool use_alpha_ = true;
};

class Outline : public Cloneable<Outline, Shadow> {
public:
    void ModifyMesh(MeshBuilder& mb) override;
};

}  // namespace engine::ui

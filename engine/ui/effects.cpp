/*
 * Rebuilds a graphic's mesh so that tinted, shifted copies of its vertices are drawn along with
 * it. The setters store a value and call Touch; ModifyMesh later has AddCopy build one vertex list
 * per offset and Assemble join them into the builder.
 */
#include "engine/ui/effects.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
// NaN and infinities become 0, as clamping alone would let a NaN through to the vertex positions;
// 700 becomes 600.
float Limit(float v) { return std::isfinite(v) ? std::clamp(v, -600.0f, 600.0f) : 0.0f; }

// The copies first, then the original: indices repeat per copy, shifted by the copy's start.
void Assemble(MeshBuilder& mb, const std::vector<std::vector<Vertex>>& copies) {
    std::vector<Vertex> original = mb.vertices();
    std::vector<int> idx = mb.indices();
    auto n = static_cast<int>(original.size());
    std::vector<Vertex> verts;
    std::vector<int> indices;
    verts.reserve(original.size() * (copies.size() + 1));
    int block = 0;
    auto add = [&](const std::vector<Vertex>& vs) {
        verts.insert(verts.end(), vs.begin(), vs.end());
        // Each block needs exactly n vertices for this shift to hold: with n = 4, index 2 becomes
        // 10 in the third block.
        for (int i : idx) indices.push_back(i + block * n);
        ++block;
    };
    for (const auto& c : copies) add(c);
    add(original);
    mb.vertices() = std::move(verts);
    mb.indices() = std::move(indices);
}
}  // namespace

void Shadow::set_effectColor(Color c) {
    color_ = c;
    Touch();
}
void Shadow::set_effectDistance(Vector2 d) {
    Vector2 v{Limit(d.x), Limit(d.y)};
    // Compares the limited value, so asking for 700 while already at 600 leaves the graphic
    // untouched.
    if ((v - distance_).lengthSquared() < 1e-10f) return;
    distance_ = v;
    Touch();
}
void Shadow::set_useGraphicAlpha(bool v) {
    use_alpha_ = v;
    Touch();
}

void Shadow::AddCopy(std::vector<Vertex>& out, const std::vector<Vertex>& source, Vector2 offset) const {
    Rgba8 c(color_);
    for (Vertex v : source) {
        v.position.x += offset.x;
        v.position.y += offset.y;
        std::uint8_t a = c.a;
        // Integer scaling: 128 under a vertex alpha of 128 gives 64.
        if (use_alpha_) a = static_cast<std::uint8_t>(c.a * v.color.a / 255);
        v.color = Rgba8(c.r, c.g, c.b, a);
        out.push_back(v);
    }
}

void Shadow::ModifyMesh(MeshBuilder& mb) {
    if (mb.vertexCount() == 0) return;
    std::vector<std::vector<Vertex>> copies(1);
    AddCopy(copies[0], mb.vertices(), effectDistance());
    Assemble(mb, copies);
}

void Outline::ModifyMesh(MeshBuilder& mb) {
    if (mb.vertexCount() == 0) return;
    Vector2 d = effectDistance();
    const Vector2 offsets[4] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
    std::vector<std::vector<Vertex>> copies(4);
    // All four copies read the mesh before Assemble replaces it, so none is a copy of another
    // copy.
    for (int k = 0; k < 4; ++k) AddCopy(copies[static_cast<std::size_t>(k)], mb.vertices(), offsets[k]);
    Assemble(mb, copies);
}

}  // namespace engine::ui

/*
 * Builds the overlay mesh with a hole and hands clip limits to the materials of effects. For the
 * overlay, CalcBounds stores the target and outer boxes in one local space, and BuildMesh later
 * turns those stored boxes into a frame plus four corner fans. The two masks read world corners,
 * take corner 0 as the minimum and corner 2 as the maximum, and write them with a keyword into the
 * materials below them. They write at Start or on request, so a mask that moves needs another
 * call.
 */
#include "ui/graphics/hollow_image.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/object/transform.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"

namespace vorne {

using engine::Vector2;
using engine::ui::MeshBuilder;
using engine::ui::Vertex;

namespace {

constexpr const char* kClipKeyword = "UI_Particle_Mask";

}  // namespace

// ---- HollowImage ----

void HollowImage::OnCreated() {
    // Must come before CalcBounds, which returns at once without an outer transform.
    outer_trans = rectTransform();
    CalcBounds();
}

void HollowImage::Update() {
    if (!realtimeRefresh) return;
    CalcBounds();
    SetAllDirty();
}

// Takes the target's four corners through world space into the overlay's local space and keeps
// their enclosing box, so a rotated target gets an upright hole around it. If either transform is
// missing, the earlier bounds stay.
void HollowImage::CalcBounds() {
    engine::RectTransform* inner = inner_trans.get();
    engine::RectTransform* outer = outer_trans.get();
    if (!inner || !outer) return;
    // The extremes make the first corner replace all four values. lowest() is needed because min()
    // of a float is the smallest positive number.
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (const engine::Vector3& c : inner->WorldCorners()) {
        const engine::Vector3 p = outer->PointToLocal(c);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    inner_lb = {minX, minY};
    inner_rt = {maxX, maxY};
    const engine::Rect r = outer->rect();
    outer_lb = {r.x, r.y};
    outer_rt = {r.x + r.width, r.y + r.height};
}

// Maps a point measured from the local origin to a coordinate around 0.5: with tw 200, x = -50
// gives -0.25 + 0.5 = 0.25.
std::vector<Vector2> HollowImage::GetTextureUVS(const std::vector<Vector2>& points, float tw, float th) {
    std::vector<Vector2> uvs;
    uvs.reserve(points.size());
    for (const Vector2& p : points)
        uvs.push_back({tw != 0 ? p.x / tw + 0.5f : 0.5f, th != 0 ? p.y / th + 0.5f : 0.5f});
    return uvs;
}

void HollowImage::AddVert(float x, float y, float tw, float th, MeshBuilder& mb, const Vertex& templ) {
    Vertex v = templ;
    v.position = {x, y, 0};
    v.uv0 = GetTextureUVS({{x, y}}, tw, th)[0];
    mb.AddVertex(v);
}

void HollowImage::BuildMesh(MeshBuilder& mb) {
    mb.Clear();
    const float tw = std::fabs(inner_lb.x - inner_rt.x);
    const float th = std::fabs(inner_lb.y - inner_rt.y);
    // Written as a negation so that NaN becomes 0 too. Both fields can be set from outside, and
    // TriangleNum is a divisor below.
    if (!(Radius >= 0)) Radius = 0;
    if (TriangleNum < 1) TriangleNum = 1;
    // Radius is a divisor of the hole's width, so a larger value makes smaller corners: width 200
    // and Radius 10 give 20. Radius 1 would give 200 and is cut to 100, half the width; 0 also
    // gives 100.
    const float r = std::max(0.0f, std::min(tw * 0.5f, Radius > 0 ? tw / Radius : tw * 0.5f));
    Vertex templ;
    templ.color = color8();
    auto add = [&](Vector2 p) {
        Vertex v = templ;
        v.position = {p.x, p.y, 0};
        mb.AddVertex(v);
    };
    const Vector2 lb = inner_lb, rt = inner_rt;
    add(outer_lb);
    add({outer_lb.x, outer_rt.y});
    add(outer_rt);
    add({outer_rt.x, outer_lb.y});
    add(lb);
    add({lb.x, rt.y});
    add(rt);
    add({rt.x, lb.y});
    // With the hole off, two triangles cover the outer box and vertices 4 to 7 stay unused.
    if (!ShowHollowOut) {
        mb.AddTriangle(0, 1, 2);
        mb.AddTriangle(2, 3, 0);
        return;
    }
    // Vertices 0 to 3 are the outer box and 4 to 7 the hole, both from lower left by way of upper
    // left. Two triangles fill each side, in the order left, top, right, bottom, so the order of
    // the add calls must not change.
    const int frame[8][3] = {{0, 1, 4}, {1, 4, 5}, {1, 5, 2}, {2, 5, 6}, {2, 6, 3}, {6, 3, 7}, {4, 7, 3}, {0, 4, 3}};
    for (const auto& t : frame) mb.AddTriangle(t[0], t[1], t[2]);
    constexpr float pi = std::numbers::pi_v<float>;
    struct Corner {
        Vector2 p, c, s;
        float a0;
    };
    // Per corner: the hole's corner, the arc's centre, the arc's first point and the angle of that
    // point. The arc then runs a quarter turn counter-clockwise.
    const Corner corners[4] = {
        {{lb.x, lb.y}, {lb.x + r, lb.y + r}, {lb.x, lb.y + r}, pi},
        {{lb.x, rt.y}, {lb.x + r, rt.y - r}, {lb.x + r, rt.y}, pi / 2},
        {{rt.x, rt.y}, {rt.x - r, rt.y - r}, {rt.x, rt.y - r}, 0},
        {{rt.x, lb.y}, {rt.x - r, lb.y + r}, {rt.x - r, lb.y}, 3 * pi / 2},
    };
    for (const Corner& k : corners) {
        const int p = mb.vertexCount();
        AddVert(k.p.x, k.p.y, tw, th, mb, templ);
        const int n = mb.vertexCount();
        AddVert(k.s.x, k.s.y, tw, th, mb, templ);
        // Fills the area between the square corner and the arc, which rounds the hole. With
        // TriangleNum 6 a step is 15 degrees, and vertex n + i is already there when triangle i
        // uses it.
        for (int i = 0; i < TriangleNum; ++i) {
            const float a = k.a0 + static_cast<float>(i + 1) * (pi / 2) / static_cast<float>(TriangleNum);
            AddVert(k.c.x + r * std::cos(a), k.c.y + r * std::sin(a), tw, th, mb, templ);
            mb.AddTriangle(p, n + i, n + i + 1);
        }
    }
}

// ---- ParticleMask ----

void ParticleMask::Start() {
    m_RendererList.clear();
    for (auto* r : sceneObject()->FindAllInSubtree<engine::ParticleRenderer>(true)) m_RendererList.emplace_back(r);
    m_Mask = sceneObject()->FindInParents<engine::ui::RectMask>(true);
    SetClip();
}

void ParticleMask::SetClip() {
    engine::ui::RectMask* mask = m_Mask.get();
    // Without a mask the renderer list and the materials stay as they are.
    if (!mask || !mask->rectTransform()) return;
    const auto c = mask->rectTransform()->WorldCorners();
    m_RendererList.clear();
    for (auto* r : sceneObject()->FindAllInSubtree<engine::ParticleRenderer>(false)) m_RendererList.emplace_back(r);
    for (const auto& ref : m_RendererList) {
        engine::Renderer* r = ref.get();
        if (!r) continue;
        if (engine::Material* m = r->ownMaterial()) {
            m->SetFloat("_MaskMinX", c[0].x);
            m->SetFloat("_MaskMinY", c[0].y);
            m->SetFloat("_MaskMaxX", c[2].x);
            m->SetFloat("_MaskMaxY", c[2].y);
            m->EnableKeyword(kClipKeyword);
        }
    }
}

// ---- UIParticleMask ----

void UIParticleMask::Start() {
    RectMask::Start();
    ResetView();
}

void UIParticleMask::ResetView() {
    // Without a rectangle the previous corners are used again, zeros at first.
    if (engine::RectTransform* rt = rectTransform()) corners = rt->WorldCorners();
    MaskMinX = corners[0].x;
    MaskMinY = corners[0].y;
    MaskMaxX = corners[2].x;
    MaskMaxY = corners[2].y;
    ResetRender();
}

void UIParticleMask::ResetRender() {
    std::vector<engine::Material*> materials;
    for (engine::Renderer* r : sceneObject()->FindAllInSubtree<engine::Renderer>(true)) {
        // The Append calls add to the vector, so the last renderer's materials must go first.
        materials.clear();
        ShareMat ? r->AppendSharedMaterials(materials) : r->AppendOwnMaterials(materials);
        for (engine::Material* m : materials) {
            if (!m) continue;
            const std::pair<const char*, float> values[] = {
                {"_MaskMinX", MaskMinX}, {"_MaskMinY", MaskMinY}, {"_MaskMaxX", MaskMaxX}, {"_MaskMaxY", MaskMaxY}};
            // Materials lacking a limit are passed over, but the keyword is still set on them. The
            // limits are written even while RenderOn is false.
            for (const auto& [name, value] : values)
                if (m->HasProperty(name)) m->SetFloat(name, value);
            m->SetKeyword(kClipKeyword, RenderOn);
        }
    }
}

void UIParticleMask::SetRenderOn(bool on) {
    // An unchanged flag writes nothing; use ResetRender to force a write.
    if (on == RenderOn) return;
    RenderOn = on;
    ResetRender();
}

}  // namespace vorne

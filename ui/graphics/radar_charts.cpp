/*
 * Draws two kinds of radar chart as meshes around the local origin. RadarGraphic is a plain filled
 * polygon whose corners are scaled by weights; RadarMap adds rings and spokes and can let its
 * values glide to new ones. Both take their directions from Spoke, so corners and values are
 * matched by index. Setters store a value and mark the graphic dirty, and BuildMesh later reads
 * the stored state. In RadarMap the data polygon is drawn just when the number of values equals
 * the side count, which set_SideCount keeps true.
 */
#include "ui/graphics/radar_charts.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/log.h"
#include "engine/ui/rect_transform.h"

namespace vorne {

using engine::Vector2;
using engine::ui::MeshBuilder;

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Sine on x and cosine on y put index 0 straight up and go clockwise: with n = 4, index 1 points
// right. n must not be 0, which both BuildMesh methods rule out beforehand.
Vector2 Spoke(int i, int n, float length) {
    const float a = static_cast<float>(i) * kTwoPi / static_cast<float>(n);
    return {std::sin(a) * length, std::cos(a) * length};
}

Vector2 Unit(Vector2 v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    // Very short vectors give zero, which avoids a division by almost nothing.
    return len <= 0.00001f ? Vector2{0, 0} : Vector2{v.x / len, v.y / len};
}

void Add(MeshBuilder& mb, Vector2 p, engine::Rgba8 c) { mb.AddVertex({p.x, p.y, 0}, c, {0, 0}); }

}  // namespace

// ---- RadarGraphic ----

void RadarGraphic::SetWeights(std::vector<float> weights) {
    Weights = std::move(weights);
    SetAllDirty();
}

void RadarGraphic::SetFiveWeights(float a, float b, float c, float d, float e) {
    // Set together with the list so that the five weights meet five corners.
    VertexCount = 5;
    Weights = {a, b, c, d, e};
    SetAllDirty();
}

void RadarGraphic::Update() {
    if (engine::RectTransform* rt = rectTransform()) {
        const engine::Rect r = rt->rect();
        // Half the shorter side keeps a weight of 1 within both dimensions when the origin is
        // central. BuildMesh uses the size stored last.
        m_size = std::min(r.width, r.height) * 0.5f;
    }
}

void RadarGraphic::BuildMesh(MeshBuilder& mb) {
    mb.Clear();
    if (VertexCount <= 0) return;
    const engine::Rgba8 c = color8();
    for (int i = 0; i < VertexCount; ++i) {
        // Corners without a weight count as 1, so a short or empty list still gives a full
        // polygon.
        const float w = static_cast<std::size_t>(i) < Weights.size() ? Weights[static_cast<std::size_t>(i)] : 1.0f;
        Add(mb, Spoke(i, VertexCount, m_size * w), c);
    }
    // A fan from corner 0: five corners give (0,1,2), (0,2,3) and (0,3,4). Fewer than three give
    // no triangle.
    for (int i = 0; i + 2 < VertexCount; ++i) mb.AddTriangle(0, i + 1, i + 2);
}

// ---- RadarMap ----

void RadarMap::OnCreated() { m_Values.assign(static_cast<std::size_t>(std::max(m_SideCount, 0)), 0.0f); }

void RadarMap::set_SideCount(int n) {
    if (n != m_SideCount) {
        // Keeps the leading values and fills the rest with 0: going from 3 to 5 sides turns {1, 2,
        // 3} into {1, 2, 3, 0, 0}. A negative count gives an empty list.
        std::vector<float> values(static_cast<std::size_t>(std::max(n, 0)), 0.0f);
        std::copy_n(m_Values.begin(), std::min(values.size(), m_Values.size()), values.begin());
        m_Values = std::move(values);
        m_SideCount = n;
    }
    SetVerticesDirty();
}
void RadarMap::set_Split(int n) {
    m_Split = n;
    SetVerticesDirty();
}
void RadarMap::set_Radius(float r) {
    m_Radius = r;
    SetVerticesDirty();
}
void RadarMap::set_LineColor(engine::Color c) {
    m_LineColor = c;
    SetVerticesDirty();
}
void RadarMap::set_Width(float w) {
    m_Width = w;
    SetVerticesDirty();
}

Vector2 RadarMap::GetHorizontalDir(Vector2 d) {
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len <= 0.00001f) return {0, 0};
    // The unit vector at a right angle, turned clockwise: (0, 1) gives (1, 0).
    return {d.y / len, -d.x / len};
}

void RadarMap::SetData(std::vector<float> values, bool animate) {
    // A mismatch is logged but not refused; the side count then follows the data.
    if (static_cast<int>(values.size()) != m_SideCount) engine::Log::Error("数据应尽量和雷达图边数保持一致");
    set_SideCount(static_cast<int>(values.size()));
    if (!animate) {
        m_Values = std::move(values);
        SetVerticesDirty();
        return;
    }
    // A running glide is stopped first, as two of them would both write m_Values. The new one
    // starts from the values reached so far, so the shape does not jump.
    if (gliding_) StopRoutine(twnner);
    gliding_ = true;
    twnner = StartRoutine(Glide(m_Values, std::move(values)));
    if (!twnner) gliding_ = false;
}

// The lists are taken by value because the routine outlives the call that starts it. Its 50 waits
// of 0.01 s add up to about half a second or more.
VORNE_ROUTINE_BODY engine::Routine RadarMap::Glide(std::vector<float> from, std::vector<float> to) {
    m_Values = from;
    for (int step = 1; step <= 50; ++step) {
        co_await engine::WaitSeconds{0.01f};
        const float k = std::clamp(static_cast<float>(step) / 50.0f, 0.0f, 1.0f);
        // The side count may have changed since the start: only the values that exist move.
        const std::size_t n = std::min({m_Values.size(), from.size(), to.size()});
        // Linear blend from the start values, so errors do not build up: at step 25 k is 0.5, and
        // a move from 2 to 6 stands at 4.
        for (std::size_t i = 0; i < n; ++i) m_Values[i] = from[i] + k * (to[i] - from[i]);
        SetVerticesDirty();
    }
    // Tells SetData that there is no routine left to stop.
    gliding_ = false;
}

void RadarMap::BuildMesh(MeshBuilder& mb) {
    mb.Clear();
    const int n = m_SideCount;
    if (n < 3) return;
    const engine::Rgba8 line(m_LineColor);
    const float w = m_Width;
    std::vector<Vector2> outer(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) outer[static_cast<std::size_t>(i)] = Spoke(i, n, m_Radius);

    // Rings: a closed band of thickness 2w along each ring.
    std::vector<Vector2> last(static_cast<std::size_t>(n), Vector2{0, 0});
    for (int r = 0; r < m_Split; ++r) {
        // Each ring adds 2n vertices, even ones on the inner edge and odd ones on the outer, so
        // this is the ring's first index.
        const int base = r * 2 * n;
        for (int j = 0; j < n; ++j) {
            // With radius 100 and a split of 4 the rings lie at 25, 50, 75 and 100.
            const Vector2 p = outer[static_cast<std::size_t>(j)] / static_cast<float>(m_Split) * static_cast<float>(r + 1);
            last[static_cast<std::size_t>(j)] = p;
            const Vector2 u = Unit(p);
            Add(mb, p - u * w, line);
            Add(mb, p + u * w, line);
        }
        for (int j = 0; j < n; ++j) {
            const int k = 2 * j;
            // The remainder closes the band: with n = 5, the last side has k = 8, and k + 2 wraps
            // to 0.
            mb.AddTriangle(base + k, base + k + 1, base + (k + 2) % (2 * n));
            mb.AddTriangle(base + (k + 2) % (2 * n), base + k + 1, base + (k + 3) % (2 * n));
        }
    }

    // Spokes on the last ring's points.
    const int s = mb.vertexCount();
    for (int j = 0; j < n; ++j) {
        const Vector2 p = last[static_cast<std::size_t>(j)];
        const Vector2 q = last[static_cast<std::size_t>((j + n - 1) % n)];
        // Points midway between this spoke and the previous one; a vertex there, w from the
        // centre, is shared by both spokes.
        const Vector2 b = Unit(p + q);
        const Vector2 h = GetHorizontalDir(p);
        Add(mb, b * w, line);
        Add(mb, p - h * w, line);
        Add(mb, p + h * w, line);
    }
    for (int j = 0; j < n; ++j) {
        const int u = s + 3 * j;
        mb.AddTriangle(u, u + 1, u + 2);
        // Uses the next spoke's hub vertex, or the first one's for the last spoke.
        mb.AddTriangle(u, u + 2, j == n - 1 ? s : u + 3);
    }

    // The data polygon.
    if (static_cast<int>(m_Values.size()) != n) return;
    const float span = m_MaxValue - m_MinValue;
    const engine::Rgba8 fill = color8();
    const int d = mb.vertexCount();
    Add(mb, {0, 0}, fill);
    for (int i = 0; i < n; ++i) {
        // Places the value between minimum and maximum: 5 in a range of 0 to 10 gives 0.5. It is
        // not clamped, so larger values reach past the outer ring. An empty range or a result that
        // is not finite falls to the centre.
        const float f = span != 0.0f && std::isfinite(span) ? (m_Values[static_cast<std::size_t>(i)] - m_MinValue) / span : 0.0f;
        Add(mb, outer[static_cast<std::size_t>(i)] * (std::isfinite(f) ? f : 0.0f), fill);
    }
    for (int i = 2; i <= n; ++i) mb.AddTriangle(d, d + i - 1, d + i);
    // Closes the fan from the last corner back to the first, which the loop does not reach.
    mb.AddTriangle(d, d + n, d + 1);
}

}  // namespace vorne

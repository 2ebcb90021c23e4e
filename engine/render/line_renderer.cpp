/*
 * Turns lists of points into camera-facing quads for lines and trails. Both BuildGeometry methods
 * gather world-space points, give each a width, a colour and a u, and pass them to StripGeometry,
 * which sends each usable segment through AddFacingQuad. A line is handed its points; a trail
 * records its own in Advance, driven by AdvanceTrails. Advance also stores the time from which
 * BuildGeometry measures ages, so it has to run before the geometry is built.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>

#include "engine/object/transform.h"
#include "engine/render/frame_draw.h"
#include "engine/runtime/time.h"

namespace engine {

namespace {

// Holds raw pointers: both constructors add the trail and the destructor removes it, so a new
// constructor must register too.
std::vector<TrailRenderer*>& Trails() {
    static auto* r = new std::vector<TrailRenderer*>();
    return *r;
}

Bounds PointsBounds(const std::vector<Vector3>& pts, float halfWidth, Vector3 fallback) {
    if (pts.empty()) return Bounds(fallback, Vector3());
    // Starting from the first point keeps the world origin out of the box unless a point lies
    // there.
    Bounds b(pts[0], Vector3());
    for (const Vector3& p : pts) b.Grow(p);
    b.Expand(halfWidth * 2.0f);
    return b;
}

}  // namespace

void detail::AddFacingQuad(DrawGeometry& out, const DrawView& view, DrawVertex a, DrawVertex b, DrawVertex c,
                           DrawVertex d) {
    // The sign of the normal against the direction to the viewer tells the winding. With a
    // (0,0,0), b (0,1,0), c (1,1,0) the normal is (0,0,-1); a viewer at z = -5 gives a dot product
    // of 5 and the order stays. From z = 5 it is -5, and swapping b and d reverses the winding
    // while a and c keep their places.
    Vector3 n = Vector3::Cross(b.position - a.position, c.position - a.position);
    Vector3 toViewer = view.orthographic ? -view.forward : view.position - a.position;
    if (Vector3::Dot(n, toViewer) < 0.0f) std::swap(b, d);
    out.AddQuad(a, b, c, d);
}

void detail::StripGeometry(const std::vector<Vector3>& pts, const std::vector<float>& widths,
                           const std::vector<Color>& colors, const std::vector<float>& us, bool closed,
                           const DrawView& view, DrawGeometry& out) {
    std::size_t n = pts.size();
    if (n < 2) return;
    // Four points make three segments when open and four when closed, the last one wrapping to
    // index 0.
    std::size_t segments = closed ? n : n - 1;
    for (std::size_t s = 0; s < segments; ++s) {
        std::size_t i = s, j = (s + 1) % n;
        Vector3 p0 = pts[i], p1 = pts[j];
        Vector3 dir = p1 - p0;
        // Points closer than about a millionth of a unit give no usable direction, so their
        // segment is left out.
        if (dir.lengthSquared() < 1e-12f) continue;
        Vector3 mid = (p0 + p1) * 0.5f;
        Vector3 look = view.orthographic ? view.forward : mid - view.position;
        // Perpendicular to both the line of sight and the segment, so the width is spread across
        // the view.
        Vector3 side = Vector3::Cross(look, dir).normalized();
        if (side.lengthSquared() < 0.5f) side = view.up;  // the segment points straight at the camera
        // The first point has u 0, which would run the texture backwards over the closing segment;
        // it ends at 1 instead. Width and colour do return to the first point's values there.
        float u1 = (closed && j == 0) ? 1.0f : us[j];
        Vector3 h0 = side * (widths[i] * 0.5f), h1 = side * (widths[j] * 0.5f);
        AddFacingQuad(out, view, {p0 - h0, colors[i], {us[i], 0}}, {p0 + h0, colors[i], {us[i], 1}},
                      {p1 + h1, colors[j], {u1, 1}}, {p1 - h1, colors[j], {u1, 0}});
    }
}

// ---- lines ----

void LineRenderer::SetPoint(int i, Vector3 p) {
    if (i >= 0 && i < pointCount()) points_[static_cast<std::size_t>(i)] = p;
}

Vector3 LineRenderer::GetPoint(int i) const {
    return (i >= 0 && i < pointCount()) ? points_[static_cast<std::size_t>(i)] : Vector3();
}

std::vector<Vector3> LineRenderer::WorldPoints() const {
    if (world_space_ || !transform()) return points_;
    Matrix4x4 m = transform()->localToWorld();
    std::vector<Vector3> out;
    out.reserve(points_.size());
    for (const Vector3& p : points_) out.push_back(m.MapPoint(p));
    return out;
}

Bounds LineRenderer::worldBounds() const {
    Transform* t = transform();
    return PointsBounds(WorldPoints(), std::max(start_width_, end_width_) * 0.5f, t ? t->position() : Vector3());
}

bool LineRenderer::BuildGeometry(int, const DrawView& view, DrawGeometry& out) const {
    out.Clear();
    std::vector<Vector3> pts = WorldPoints();
    std::size_t n = pts.size();
    if (n < 2) return false;
    // Width and colour follow the distance along the strip (the closing segment included).
    std::vector<float> along(n, 0.0f);
    for (std::size_t i = 1; i < n; ++i) along[i] = along[i - 1] + Vector3::Distance(pts[i - 1], pts[i]);
    // A looped unit square has distances 0, 1, 2, 3 and a total of 4, so t is 0, 0.25, 0.5, 0.75;
    // open, the total is 3 and t reaches 1 at the last point.
    float total = along[n - 1] + (loop_ ? Vector3::Distance(pts[n - 1], pts[0]) : 0.0f);
    std::vector<float> widths(n), us(n);
    std::vector<Color> colors(n);
    for (std::size_t i = 0; i < n; ++i) {
        // When all points coincide the total is 0, and the index stands in to avoid dividing by
        // zero.
        float t = total > 0.0f ? along[i] / total : static_cast<float>(i) / static_cast<float>(n - 1);
        us[i] = t;
        widths[i] = start_width_ + (end_width_ - start_width_) * t;
        colors[i] = Color::LerpFree(start_color_, end_color_, t);
    }
    detail::StripGeometry(pts, widths, colors, us, loop_, view, out);
    return !out.indices.empty();
}

// ---- trails ----

TrailRenderer::TrailRenderer() {
    Trails().push_back(this);
    detail::EnsureRenderHooks();
}

// The recorded points and the current time are left out, so a copied trail starts with no strip of
// its own.
TrailRenderer::TrailRenderer(const TrailRenderer& o)
    : Cloneable<TrailRenderer, Renderer>(o),
      time_(o.time_),
      min_distance_(o.min_distance_),
      emitting_(o.emitting_),
      start_width_(o.start_width_),
      end_width_(o.end_width_),
      start_color_(o.start_color_),
      end_color_(o.end_color_) {
    Trails().push_back(this);
}

TrailRenderer::~TrailRenderer() {
    auto& r = Trails();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void TrailRenderer::Advance(float now) {
    now_ = now;
    // Runs before the early return below, so a trail that stopped emitting or is hidden still
    // fades out. With a time of 5 at now = 12, stamps before 7 go and a stamp of exactly 7 stays.
    std::erase_if(points_, [&](const Point& p) { return now - p.stamp > time_; });
    Transform* t = transform();
    if (!t || !emitting_ || !isShown()) return;
    Vector3 here = t->position();
    if (points_.empty() || Vector3::Distance(points_.back().position, here) >= min_distance_)
        points_.push_back({here, now});
}

Bounds TrailRenderer::worldBounds() const {
    std::vector<Vector3> pts;
    for (auto& p : points_) pts.push_back(p.position);
    Transform* t = transform();
    if (t) pts.push_back(t->position());
    return PointsBounds(pts, std::max(start_width_, end_width_) * 0.5f, t ? t->position() : Vector3());
}

bool TrailRenderer::BuildGeometry(int, const DrawView& view, DrawGeometry& out) const {
    out.Clear();
    std::vector<Vector3> pts;
    std::vector<float> ages;
    for (auto& p : points_) {
        pts.push_back(p.position);
        ages.push_back(now_ - p.stamp);
    }
    // The head is added for drawing only and not recorded, which keeps the strip attached to the
    // object between recorded points.
    if (Transform* t = transform(); t && (pts.empty() || pts.back() != t->position())) {
        pts.push_back(t->position());
        ages.push_back(0.0f);
    }
    std::size_t n = pts.size();
    if (n < 2) return false;
    std::vector<float> widths(n), us(n);
    std::vector<Color> colors(n);
    for (std::size_t i = 0; i < n; ++i) {
        // At a time of 5, an age of 2 gives t = 0.4, so widths from 1 to 0 yield 0.6. A time of 0
        // uses the start values throughout.
        float t = time_ > 0.0f ? std::clamp(ages[i] / time_, 0.0f, 1.0f) : 0.0f;
        widths[i] = start_width_ + (end_width_ - start_width_) * t;
        colors[i] = Color::LerpFree(start_color_, end_color_, t);
        us[i] = static_cast<float>(i) / static_cast<float>(n - 1);
    }
    detail::StripGeometry(pts, widths, colors, us, false, view, out);
    return !out.indices.empty();
}

void detail::AdvanceTrails() {
    // Walks a copy, so a trail registering itself during the loop can't invalidate the iteration.
    std::vector<TrailRenderer*> all = Trails();
    float now = Time::scaledElapsed();
    for (TrailRenderer* t : all)
        if (!t->IsDestroyed()) t->Advance(now);
}

}  // namespace engine

#pragma once
// Lines and trails: strips of quads through a list of points, facing the camera, with a width and
// a colour that go from the start values to the end values along the strip (by length for lines,
// by age for trails). Texture u runs 0..1 along the strip, v 0..1 across it. Main thread only.
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/renderer.h"

namespace engine {

class LineRenderer : public Cloneable<LineRenderer, Renderer> {
public:
    LineRenderer() = default;

    int pointCount() const noexcept { return static_cast<int>(points_.size()); }
    // Growing adds points at the origin; shrinking drops the last ones.
    void set_pointCount(int n) { points_.resize(static_cast<std::size_t>(n > 0 ? n : 0)); }
    // Out-of-range indices are ignored (and read the origin).
    void SetPoint(int i, Vector3 p);
    Vector3 GetPoint(int i) const;
    void SetPoints(std::vector<Vector3> points) { points_ = std::move(points); }
    const std::vector<Vector3>& points() const noexcept { return points_; }
    // When false the points are in the object's space and move with it.
    bool useWorldSpace() const noexcept { return world_space_; }
    void set_useWorldSpace(bool on) noexcept { world_space_ = on; }
    // Closes the strip from the last point back to the first.
    bool loop() const noexcept { return loop_; }
    void set_loop(bool on) noexcept { loop_ = on; }
    float startWidth() const noexcept { return start_width_; }
    void set_startWidth(float w) noexcept { start_width_ = w; }
    float endWidth() const noexcept { return end_width_; }
    void set_endWidth(float w) noexcept { end_width_ = w; }
    Color startColor() const noexcept { return start_color_; }
    void set_startColor(Color c) noexcept { start_color_ = c; }
    Color endColor() const noexcept { return end_color_; }
    void set_endColor(Color c) noexcept { end_color_ = c; }

    // The points in world space.
    std::vector<Vector3> WorldPoints() const;
    Bounds worldBounds() const override;
    bool BuildGeometry(int slot, const DrawView& view, DrawGeometry& out) const override;

private:
    std::vector<Vector3> points_;
    bool world_space_ = true;
    bool loop_ = false;
    float start_width_ = 1.0f;
    float end_width_ = 1.0f;
    Color start_color_{1, 1, 1, 1};
    Color end_color_{1, 1, 1, 1};
};

// Leaves a strip behind its moving object. Every render phase (each frame, drawn or not) the
// points older than `time` seconds of scaled time go, and the object's position is recorded when
// it moved at least `minVertexDistance` from the last recorded point (always when there is none),
// while emitting, enabled and on an active object. The strip runs from the oldest point to the
// object's present position; width and colour go from the start values at the head to the end
// values at an age of `time`.
class TrailRenderer : public Cloneable<TrailRenderer, Renderer> {
public:
    struct Point {
        Vector3 position;
        float stamp;  // Time::scaledElapsed() when recorded
    };

    TrailRenderer();
    TrailRenderer(const TrailRenderer& other);
    ~TrailRenderer() override;

    float time() const noexcept { return time_; }
    void set_time(float s) noexcept { time_ = s > 0 ? s : 0; }
    float minVertexDistance() const noexcept { return min_distance_; }
    void set_minVertexDistance(float d) noexcept { min_distance_ = d > 0 ? d : 0; }
    bool emitting() const noexcept { return emitting_; }
    void set_emitting(bool on) noexcept { emitting_ = on; }
    float startWidth() const noexcept { return start_width_; }
    void set_startWidth(float w) noexcept { start_width_ = w; }
    float endWidth() const noexcept { return end_width_; }
    void set_endWidth(float w) noexcept { end_width_ = w; }
    Color startColor() const noexcept { return start_color_; }
    void set_startColor(Color c) noexcept { start_color_ = c; }
    Color endColor() const noexcept { return end_color_; }
    void set_endColor(Color c) noexcept { end_color_ = c; }

    // Recorded points, oldest first.
    const std::vector<Point>& recorded() const noexcept { return points_; }
    int pointCount() const noexcept { return static_cast<int>(points_.size()); }
    void Clear() { points_.clear(); }
    // One render-phase step at scaled time `now` (the frame hook calls it).
    void Advance(float now);

    Bounds worldBounds() const override;
    bool BuildGeometry(int slot, const DrawView& view, DrawGeometry& out) const override;

private:
    float time_ = 5.0f;
    float min_distance_ = 0.1f;
    bool emitting_ = true;
    float start_width_ = 1.0f;
    float end_width_ = 0.0f;
    Color start_color_{1, 1, 1, 1};
    Color end_color_{1, 1, 1, 1};
    std::vector<Point> points_;
    float now_ = 0;
};

namespace detail {
// The render phase's step of every trail.
void AdvanceTrails();
// A camera-facing strip through `points` with a width, colour and u per point.
void StripGeometry(const std::vector<Vector3>& points, const std::vector<float>& widths,
                   const std::vector<Color>& colors, const std::vector<float>& us, bool closed,
                   const DrawView& view, DrawGeometry& out);
// Appends the quad a b c d, wound clockwise as seen from the view.
void AddFacingQuad(DrawGeometry& out, const DrawView& view, DrawVertex a, DrawVertex b, DrawVertex c, DrawVertex d);
}  // namespace detail

}  // namespace engine

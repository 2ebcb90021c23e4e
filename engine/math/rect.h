/*
 * Stores rectangles as a corner plus a size and answers edge, overlap and mapping questions about
 * them. A size may be negative: left, right, bottom and top sort the two edges of an axis, and
 * Contains and Overlaps go through them. Intersection works on the raw fields instead.
 */
#pragma once
// Axis-aligned rectangle: position of the minimum corner and size.
#include <algorithm>

#include "engine/math/vector.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}
    static constexpr Rect zero() { return {}; }
    static Rect FromEdges(float xmin, float ymin, float xmax, float ymax) { return {xmin, ymin, xmax - xmin, ymax - ymin}; }
    // The part two rectangles of non-negative size share; a zero-size rectangle when they do not
    // meet (clip regions narrow this way).
    static Rect Intersection(const Rect& a, const Rect& b) {
        float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
        // When the rectangles miss each other x1 falls below x0, and the max lifts it back: spans
        // 0..2 and 5..6 give x0 = 5, x1 = 2 and so a width of 0, not -3.
        return FromEdges(x0, y0, std::max(x0, x1), std::max(y0, y1));
    }

    Vector2 position() const { return {x, y}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width / 2, y + height / 2}; }
    Vector2 min() const { return {left(), bottom()}; }
    Vector2 max() const { return {right(), top()}; }
    float left() const { return MathUtil::Min(x, x + width); }
    float right() const { return MathUtil::Max(x, x + width); }
    float bottom() const { return MathUtil::Min(y, y + height); }
    float top() const { return MathUtil::Max(y, y + height); }
    void set_center(Vector2 c) { x = c.x - width / 2; y = c.y - height / 2; }
    void set_position(Vector2 p) { x = p.x; y = p.y; }
    void set_size(Vector2 s) { width = s.x; height = s.y; }

    // Max edges exclusive.
    bool Contains(Vector2 p) const { return p.x >= left() && p.x < right() && p.y >= bottom() && p.y < top(); }
    // The strict comparisons mean that touching is not overlapping: spans 0..2 and 2..4 share just
    // an edge and give false.
    bool Overlaps(const Rect& o) const {
        return o.right() > left() && o.left() < right() && o.top() > bottom() && o.bottom() < top();
    }
    // For a size that is not negative, n = (0, 0) is the minimum corner and (1, 1) the maximum
    // one.
    static Vector2 PointAt(const Rect& r, Vector2 n) {
        return {MathUtil::Lerp(r.x, r.right(), n.x), MathUtil::Lerp(r.y, r.top(), n.y)};
    }
    static Vector2 FractionOf(const Rect& r, Vector2 p) {
        return {MathUtil::Fraction(r.x, r.right(), p.x), MathUtil::Fraction(r.y, r.top(), p.y)};
    }

    // Exact comparison, unlike the tolerant one of Vector2.
    friend bool operator==(const Rect& a, const Rect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
    friend bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }
};

struct IntRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const IntRect&, const IntRect&) = default;
};

}  // namespace engine

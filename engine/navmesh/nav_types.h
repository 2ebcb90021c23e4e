#pragma once
// The value types of nav-mesh queries: hits, paths, query filters and area masks.
//
// Areas: every nav-mesh polygon belongs to one area 0..15; area a is bit (1 << a) of an area
// mask. Area 0 is "Walkable" (mask 1), area 1 "Not Walkable" (never part of a baked mesh: its
// triangles are left out), area 2 "Jump" (mask 4); areas 3..15 are free for content.
// NavMesh::AllAreas (-1) lets every area through.
#include <array>
#include <vector>

#include "engine/math/vector.h"

namespace engine::nav {

inline constexpr int kAllAreas = -1;
inline constexpr int kAreaCount = 16;
inline constexpr int kWalkableArea = 0;
inline constexpr int kNotWalkableArea = 1;
inline constexpr int kJumpArea = 2;

// Mask bit of one area; 0 for an area out of range.
constexpr int AreaMaskOf(int area) { return area >= 0 && area < kAreaCount ? (1 << area) : 0; }

// The answer of a point query (sampling, ray cast, closest edge). `hit` says whether the query
// found something; `mask` is the area mask of the polygon the answer lies on (0 when none).
struct NavHit {
    Vector3 position;
    Vector3 normal;
    float distance = 0.0f;
    int mask = 0;
    bool hit = false;
};

// Complete: the path reaches the target. Partial: it ends at the reachable point nearest the
// target. Invalid: no path (no mesh, start or target not on the mesh, bad input).
enum class NavPathStatus { Complete = 0, Partial = 1, Invalid = 2 };

// A path's corners are computed once, when the path is calculated; edits to corners() stay.
class NavPath {
public:
    NavPath() = default;

    NavPathStatus status() const noexcept { return status_; }
    void set_status(NavPathStatus status) noexcept { status_ = status; }
    std::vector<Vector3>& corners() noexcept { return corners_; }
    const std::vector<Vector3>& corners() const noexcept { return corners_; }
    int cornerCount() const noexcept { return static_cast<int>(corners_.size()); }
    // No corners, status Invalid.
    void Clear() noexcept {
        corners_.clear();
        status_ = NavPathStatus::Invalid;
    }

private:
    NavPathStatus status_ = NavPathStatus::Invalid;
    std::vector<Vector3> corners_;
};

// Which areas a query may use and what walking each costs (cost x distance). Costs below 1 are
// raised to 1 so that paths stay shortest-first; NaN counts as 1.
class NavQueryFilter {
public:
    NavQueryFilter() { costs_.fill(1.0f); }
    explicit NavQueryFilter(int areaMask) : NavQueryFilter() { area_mask_ = areaMask; }

    int areaMask() const noexcept { return area_mask_; }
    void set_areaMask(int mask) noexcept { area_mask_ = mask; }
    // 1 for an area out of range.
    float GetAreaCost(int area) const noexcept { return area >= 0 && area < kAreaCount ? costs_[area] : 1.0f; }
    // Ignored for an area out of range.
    void SetAreaCost(int area, float cost) noexcept {
        if (area < 0 || area >= kAreaCount) return;
        costs_[area] = cost >= 1.0f ? cost : 1.0f;  // NaN fails the test and becomes 1 too
    }

private:
    int area_mask_ = kAllAreas;
    std::array<float, kAreaCount> costs_{};
};

}  // namespace engine::nav

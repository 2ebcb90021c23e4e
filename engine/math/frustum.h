#pragma once
// The six planes of a view volume, taken from a world-to-clip matrix (clip z in [-1, 1], as the
// cameras' projections make it), normals pointing into the volume, and box tests against them.
#include <array>

#include "engine/math/bounds.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/plane.h"

namespace engine {

// Order of the planes: left, right, bottom, top, near, far.
using FrustumPlanes = std::array<Plane, 6>;

// Planes of the volume whose points p satisfy -w <= x, y, z <= w for (x, y, z, w) = m * p.
// A degenerate row pair (zero normal) gives a plane that passes every point.
FrustumPlanes FrustumFromMatrix(const Matrix4x4& worldToClip);

// True when some part of the box may lie inside the volume (the conservative box-versus-planes
// test: false only when the whole box lies behind one plane). NaN in the box reads as outside.
bool FrustumTouchesBox(const FrustumPlanes& planes, const Bounds& box);

}  // namespace engine

/*
 * Extracts the six clip planes from a matrix and tests boxes against them, with normals pointing
 * inwards.
 */
#include "engine/math/frustum.h"

#include <cmath>

namespace engine {
namespace {

Plane FromRowSum(float a, float b, float c, float d) {
    Plane p;
    float len = std::sqrt(a * a + b * b + c * c);
    // A degenerate row sum has no usable normal; this plane then rejects no box.
    if (!(len > 1e-20f) || !std::isfinite(len)) {
        p.normal = Vector3(0, 0, 0);
        p.distance = 1.0f;  // every point lies in front
        return p;
    }
    p.normal = Vector3(a / len, b / len, c / len);
    p.distance = d / len;
    return p;
}

}  // namespace

FrustumPlanes FrustumFromMatrix(const Matrix4x4& m) {
    // Rows of m; a plane is row 3 plus or minus row i.
    const float r0[4] = {m.m00, m.m01, m.m02, m.m03};
    const float r1[4] = {m.m10, m.m11, m.m12, m.m13};
    const float r2[4] = {m.m20, m.m21, m.m22, m.m23};
    const float r3[4] = {m.m30, m.m31, m.m32, m.m33};
    // A point is inside when -w <= x <= w in clip space, and likewise for y and z; w + x >= 0 is
    // row 3 plus row 0 applied to the point.
    auto plus = [&](const float* r) { return FromRowSum(r3[0] + r[0], r3[1] + r[1], r3[2] + r[2], r3[3] + r[3]); };
    auto minus = [&](const float* r) { return FromRowSum(r3[0] - r[0], r3[1] - r[1], r3[2] - r[2], r3[3] - r[3]); };
    return {plus(r0), minus(r0), plus(r1), minus(r1), plus(r2), minus(r2)};
}

// If even the corner furthest inwards is behind one plane, the whole box is outside. A box near a
// frustum corner can pass all six tests without touching it, so true means "may be visible".
bool FrustumTouchesBox(const FrustumPlanes& planes, const Bounds& box) {
    for (const Plane& p : planes) {
        // The box corner furthest along the normal.
        Vector3 far(box.center.x + (p.normal.x >= 0 ? box.halfSize.x : -box.halfSize.x),
                    box.center.y + (p.normal.y >= 0 ? box.halfSize.y : -box.halfSize.y),
                    box.center.z + (p.normal.z >= 0 ? box.halfSize.z : -box.halfSize.z));
        float d = p.SignedDistance(far);
        // Written as a negation so that a NaN distance also counts as outside.
        if (!(d >= 0.0f)) return false;
    }
    return true;
}

}  // namespace engine

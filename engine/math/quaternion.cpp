/*
 * Converts rotations between quaternions, Euler angles, axis and angle, and direction pairs, and
 * blends and applies them. Public angles are in degrees, while the trigonometry runs in double
 * radians and narrows to float at the end. Facing builds an orthonormal basis and falls back to
 * Between, which in turn relies on FromAxisAngle; Slerp and TurnToward both end in SlerpFree.
 * Since q and -q are the same rotation, the blends and Angle compensate for the sign of the dot
 * product.
 */
#include "engine/math/quaternion.h"

#include <cmath>

namespace engine {

namespace {

constexpr double kRadPerDeg = 3.14159265358979323846 / 180.0;
constexpr double kDegPerRad = 180.0 / 3.14159265358979323846;

// Degrees folded into [0, 360); rounding that lands on 360 reads 0.
float Wrap360(double degrees) {
    // fmod keeps the sign of its input, hence the added turn. An input of -1e-9 becomes just under
    // 360 as a double but exactly 360 as a float, which the test below turns into 0.
    double r = std::fmod(degrees, 360.0);
    if (r < 0) r += 360.0;
    float f = static_cast<float>(r);
    if (f >= 360.0f || f == 0.0f) f = 0.0f;  // also turns -0 into 0
    return f;
}

// Rotation from the orthonormal basis columns (right, up, forward).
Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
    double m00 = r.x, m10 = r.y, m20 = r.z;
    double m01 = u.x, m11 = u.y, m21 = u.z;
    double m02 = f.x, m12 = f.y, m22 = f.z;
    double trace = m00 + m11 + m22;
    double x, y, z, w;
    // The branches choose a component that is well away from zero, because s is four times that
    // component and divides the others. A half turn about Y has trace -1 and takes the m11 branch:
    // s = 4, y = 1, w = 0.
    if (trace > 0) {
        double s = std::sqrt(trace + 1.0) * 2.0;
        w = 0.25 * s;
        x = (m21 - m12) / s;
        y = (m02 - m20) / s;
        z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        w = (m21 - m12) / s;
        x = 0.25 * s;
        y = (m01 + m10) / s;
        z = (m02 + m20) / s;
    } else if (m11 > m22) {
        double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        w = (m02 - m20) / s;
        x = (m01 + m10) / s;
        y = 0.25 * s;
        z = (m12 + m21) / s;
    } else {
        double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        w = (m10 - m01) / s;
        x = (m02 + m20) / s;
        y = (m12 + m21) / s;
        z = 0.25 * s;
    }
    return Quaternion(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w))
        .normalized();
}

}  // namespace

Quaternion Quaternion::Euler(float x, float y, float z) {
    // Quaternions hold half angles: a yaw of 90 alone uses the sine and cosine of 45 and gives y =
    // w = 0.7071.
    double hx = x * kRadPerDeg * 0.5, hy = y * kRadPerDeg * 0.5, hz = z * kRadPerDeg * 0.5;
    double sx = std::sin(hx), cx = std::cos(hx);
    double sy = std::sin(hy), cy = std::cos(hy);
    double sz = std::sin(hz), cz = std::cos(hz);
    // q = qy * qx * qz: roll first, then pitch, then yaw.
    double qw = cy * cx * cz + sy * sx * sz;
    double qx = cy * sx * cz + sy * cx * sz;
    double qy = sy * cx * cz - cy * sx * sz;
    double qz = cy * cx * sz - sy * sx * cz;
    return {static_cast<float>(qx), static_cast<float>(qy), static_cast<float>(qz), static_cast<float>(qw)};
}

Vector3 Quaternion::euler() const {
    Quaternion q = normalized();
    double x = q.x, y = q.y, z = q.z, w = q.w;
    // This rotation matrix element equals minus the sine of the pitch.
    double m12 = 2.0 * (y * z - w * x);
    double ex, ey, ez;
    // True within about 0.08 degrees of straight up or down. It also keeps the asin below within
    // its domain when rounding pushes the value past 1.
    if (std::fabs(m12) > 0.999999) {
        // Pitch of +-90 degrees: yaw and roll turn about the same axis; all of it is yaw.
        double m00 = 1.0 - 2.0 * (y * y + z * z);
        double m01 = 2.0 * (x * y - w * z);
        ex = m12 < 0 ? 90.0 : -90.0;
        // At pitch 90, m01 and m00 are the sine and cosine of yaw minus roll; at -90, m01 is minus
        // the sine of their sum, hence the sign change. Euler(90, 50, 20) therefore reads back as
        // about (90, 30, 0).
        ey = m12 < 0 ? std::atan2(m01, m00) * kDegPerRad : std::atan2(-m01, m00) * kDegPerRad;
        ez = 0.0;
    } else {
        double m02 = 2.0 * (x * z + w * y);
        double m22 = 1.0 - 2.0 * (x * x + y * y);
        double m10 = 2.0 * (x * y + w * z);
        double m11 = 1.0 - 2.0 * (x * x + z * z);
        ex = std::asin(-m12) * kDegPerRad;
        ey = std::atan2(m02, m22) * kDegPerRad;
        ez = std::atan2(m10, m11) * kDegPerRad;
    }
    // Negative angles come back wrapped: a pitch of -30 reads 330.
    return {Wrap360(ex), Wrap360(ey), Wrap360(ez)};
}

Quaternion Quaternion::FromAxisAngle(float angle, Vector3 axis) {
    Vector3 n = axis.normalized();
    if (n.lengthSquared() == 0.0f) return identity();
    double half = angle * kRadPerDeg * 0.5;
    double s = std::sin(half);
    return {static_cast<float>(n.x * s), static_cast<float>(n.y * s), static_cast<float>(n.z * s),
            static_cast<float>(std::cos(half))};
}

void Quaternion::ToAxisAngle(float& angle, Vector3& axis) const {
    Quaternion q = normalized();
    // Rounding can leave w slightly beyond 1, where acos would return NaN.
    double w = MathUtil::Clamp(q.w, -1.0f, 1.0f);
    angle = static_cast<float>(2.0 * std::acos(w) * kDegPerRad);
    double s = std::sqrt(1.0 - w * w);
    // Near 0 or 360 degrees the axis is undefined and the division would blow up, so a fixed axis
    // stands in.
    if (s < 1e-6) {
        axis = Vector3::right();
    } else {
        axis = Vector3(static_cast<float>(q.x / s), static_cast<float>(q.y / s), static_cast<float>(q.z / s));
    }
}

Quaternion Quaternion::Facing(Vector3 forward, Vector3 upwards) {
    Vector3 f = forward.normalized();
    if (f.lengthSquared() == 0.0f) return identity();
    // The order up x forward gives the right axis. A zero upwards vector also ends in the fallback
    // below.
    Vector3 r = Vector3::Cross(upwards, f);
    if (r.lengthSquared() < 1e-12f) {
        // Up parallel to forward: the shortest turn from +Z.
        return Between(Vector3::forward(), f);
    }
    r = r.normalized();
    // Recomputed because the given up vector need not be perpendicular to forward; FromBasis
    // requires that it is.
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::Between(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    if (a.lengthSquared() == 0.0f || b.lengthSquared() == 0.0f) return identity();
    float d = MathUtil::Clamp(Vector3::Dot(a, b), -1.0f, 1.0f);
    if (d > 1.0f - 1e-6f) return identity();
    // For opposite directions the cross product vanishes, so any perpendicular axis serves for the
    // half turn. If a lies along the right axis, the first attempt vanishes too and up is used.
    if (d < -1.0f + 1e-6f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.lengthSquared() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return FromAxisAngle(180.0f, axis);
    }
    return FromAxisAngle(static_cast<float>(std::acos(d) * kDegPerRad), Vector3::Cross(a, b));
}

Quaternion Quaternion::Normalize(Quaternion q) {
    float m = std::sqrt(Dot(q, q));
    // Also catches NaN, which passes the first comparison but is not finite.
    if (m < 1e-12f || !std::isfinite(m)) return identity();
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quaternion Quaternion::Inverse(Quaternion q) {
    float n = Dot(q, q);
    if (n < 1e-20f) return identity();
    // Dividing by the squared length makes this right for non-unit input too: (0, 0, 0, 2) gives w
    // = 2 / 4 = 0.5.
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = MathUtil::Clamp01(t);
    // Flipping one sign keeps the rotation but makes the blend take the shorter arc.
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpFree(a, b, MathUtil::Clamp01(t)); }

Quaternion Quaternion::SlerpFree(Quaternion a, Quaternion b, float t) {
    double d = Dot(a, b);
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    double wa, wb;
    // For nearly equal inputs sin(theta) approaches zero, and a dot product above 1 would make
    // acos NaN. Linear weights are close enough here, and the final normalization restores unit
    // length.
    if (d > 0.9995) {
        wa = 1.0 - t;
        wb = t;
    } else {
        double theta = std::acos(d);
        double s = std::sin(theta);
        wa = std::sin((1.0 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Normalize({static_cast<float>(a.x * wa + b.x * wb), static_cast<float>(a.y * wa + b.y * wb),
                      static_cast<float>(a.z * wa + b.z * wb), static_cast<float>(a.w * wa + b.w * wb)});
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    float d = std::fabs(Dot(a.normalized(), b.normalized()));
    // Angles up to about 0.16 degrees read as exactly 0, which makes TurnToward snap to its target
    // and avoid dividing by zero.
    if (d > 1.0f - 1e-6f) return 0.0f;
    return static_cast<float>(std::acos(d) * 2.0 * kDegPerRad);
}

Quaternion Quaternion::TurnToward(Quaternion from, Quaternion to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // The cap at 1 prevents overshoot: 90 degrees apart with a limit of 30 gives t = 1/3. A
    // negative limit turns away from the target.
    return SlerpFree(from, to, MathUtil::Min(1.0f, maxDegreesDelta / angle));
}

// Expands q into its rotation matrix and assumes unit length; q is not normalized here, so other
// lengths distort the vector.
Vector3 operator*(Quaternion q, Vector3 p) {
    float x = q.x * 2.0f, y = q.y * 2.0f, z = q.z * 2.0f;
    float xx = q.x * x, yy = q.y * y, zz = q.z * z;
    float xy = q.x * y, xz = q.x * z, yz = q.y * z;
    float wx = q.w * x, wy = q.w * y, wz = q.w * z;
    return {(1.0f - (yy + zz)) * p.x + (xy - wz) * p.y + (xz + wy) * p.z,
            (xy + wz) * p.x + (1.0f - (xx + zz)) * p.y + (yz - wx) * p.z,
            (xz - wy) * p.x + (yz + wx) * p.y + (1.0f - (xx + yy)) * p.z};
}

}  // namespace engine

#pragma once
// Rotations. Left-handed, +Y up, +Z forward; Euler angles in degrees, applied Z, then X, then Y
// (roll, then pitch, then yaw) and read back in [0, 360).
#include "engine/math/vector.h"

namespace engine {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 euler) { return Euler(euler.x, euler.y, euler.z); }
    // Euler angles of this rotation, each in [0, 360). At a pitch of +-90 degrees the roll is
    // folded into the yaw and reads 0.
    Vector3 euler() const;
    void set_euler(Vector3 e) { *this = Euler(e); }

    // Rotation of `angle` degrees about `axis` (clockwise looking along the axis, left-handed).
    static Quaternion FromAxisAngle(float angle, Vector3 axis);
    void ToAxisAngle(float& angle, Vector3& axis) const;
    // Rotation whose +Z looks along `forward` and whose +Y is as close to `upwards` as possible.
    // A zero forward gives the identity.
    static Quaternion Facing(Vector3 forward, Vector3 upwards = Vector3::up());
    static Quaternion Between(Vector3 from, Vector3 to);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpFree(Quaternion a, Quaternion b, float t);
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion Inverse(Quaternion q);
    static Quaternion Normalize(Quaternion q);
    Quaternion normalized() const { return Normalize(*this); }
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle in degrees between two rotations, [0, 180].
    static float Angle(Quaternion a, Quaternion b);
    static Quaternion TurnToward(Quaternion from, Quaternion to, float maxDegreesDelta);
    void Set(float nx, float ny, float nz, float nw) { x = nx; y = ny; z = nz; w = nw; }

    friend Quaternion operator*(Quaternion a, Quaternion b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    friend Vector3 operator*(Quaternion q, Vector3 p);
    // Same rotation (the two signs of a quaternion are one rotation).
    friend bool operator==(Quaternion a, Quaternion b) { return Dot(a, b) > 1.0f - 1e-6f; }
    friend bool operator!=(Quaternion a, Quaternion b) { return !(a == b); }
};

}  // namespace engine

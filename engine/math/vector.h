/*
 * Defines plain value types for float vectors of two to four components and for integer grid
 * coordinates. Default construction gives zero. Float types compare with a tolerance and normalise
 * very short vectors to zero instead of dividing by almost nothing; integer types compare exactly
 * and wrap on overflow. Conversions that add a component or go from integer to float are implicit,
 * while those that drop a component must be asked for. The operations with more involved edge
 * cases are only declared here.
 */
#pragma once
// Vector value types. Left-handed space: +X right, +Y up, +Z forward. Angles in degrees.
#include <cmath>

#include "engine/math/math_util.h"

namespace engine {

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 down() { return {0, -1}; }
    static constexpr Vector2 left() { return {-1, 0}; }
    static constexpr Vector2 right() { return {1, 0}; }

    // An index other than 1 gives x, so a bad index reads the wrong component but stays inside the
    // struct.
    float operator[](int i) const { return i == 1 ? y : x; }
    float& operator[](int i) { return i == 1 ? y : x; }

    float lengthSquared() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(lengthSquared()); }
    Vector2 normalized() const { return Normalize(*this); }
    // Changes this vector in place. The call inside picks the static overload by its argument, and
    // a very short vector ends up as zero.
    void Normalize() { *this = Normalize(*this); }
    void Set(float nx, float ny) { x = nx; y = ny; }

    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Magnitude(Vector2 v) { return v.magnitude(); }
    static float LengthSquared(Vector2 v) { return v.lengthSquared(); }
    static Vector2 Normalize(Vector2 v) {
        float m = v.magnitude();
        // A length of 1e-5 or less gives zero, and so does a NaN length, since the comparison then
        // fails. Callers that need a unit vector must therefore expect a zero one.
        return m > 1e-5f ? Vector2(v.x / m, v.y / m) : zero();
    }
    static float Distance(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y).magnitude(); }
    // Clamps t first, so the result stays between a and b; t = 1.5 gives b.
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpFree(a, b, MathUtil::Clamp01(t)); }
    // No clamp: from 2 to 6 with t = 1.5 gives 8. At t = 1 rounding can leave the result slightly
    // off b.
    static Vector2 LerpFree(Vector2 a, Vector2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // Works per component, so the result may be neither input: (1, 5) and (3, 2) give (1, 2).
    static Vector2 Min(Vector2 a, Vector2 b) { return {MathUtil::Min(a.x, b.x), MathUtil::Min(a.y, b.y)}; }
    static Vector2 Max(Vector2 a, Vector2 b) { return {MathUtil::Max(a.x, b.x), MathUtil::Max(a.y, b.y)}; }
    // Unsigned angle between the two, in degrees [0, 180].
    static float Angle(Vector2 from, Vector2 to);
    static float SignedAngle(Vector2 from, Vector2 to);
    static Vector2 StepToward(Vector2 current, Vector2 target, float maxDistanceDelta);
    // Shortens a vector longer than maxLength and keeps its direction; shorter ones come back
    // unchanged.
    static Vector2 ClampLength(Vector2 v, float maxLength);
    // A quarter turn counterclockwise with +Y up: (1, 0) becomes (0, 1). The length stays the
    // same.
    static Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
    // The normal must be of unit length, or the bounce is scaled wrongly. For dir (1, -1) and
    // normal (0, 1) the dot is -1, f is 2 and the result is (1, 1).
    static Vector2 Reflect(Vector2 dir, Vector2 normal) {
        float f = -2.0f * Dot(normal, dir);
        return {f * normal.x + dir.x, f * normal.y + dir.y};
    }
    // currentVelocity is read and written: the caller keeps it from step to step and starts it at
    // zero for a motion from rest.
    static Vector2 Spring(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                              float maxSpeed, float deltaTime);

    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
    friend constexpr Vector2 operator*(Vector2 a, float d) { return {a.x * d, a.y * d}; }
    friend constexpr Vector2 operator*(float d, Vector2 a) { return {a.x * d, a.y * d}; }
    friend constexpr Vector2 operator/(Vector2 a, float d) { return {a.x / d, a.y / d}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(float d) { x *= d; y *= d; return *this; }
    // No check for zero: dividing by 0 gives infinities or NaN, as with operator/.
    Vector2& operator/=(float d) { x /= d; y /= d; return *this; }
    // Equality within a small distance (1e-5), as game code expects of positions.
    friend bool operator==(Vector2 a, Vector2 b) { return (a - b).lengthSquared() < 1e-10f; }
    // Tolerant equality does not carry over: with x at 0, 0.8e-5 and 1.6e-5 neighbours are equal
    // but the ends are not. That makes it unfit for hash keys or sorting. A vector holding NaN
    // differs even from itself.
    friend bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    // z may be left out, which places the point on the z = 0 plane.
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Deliberately usable without a cast, so a Vector2 can be passed where a Vector3 is wanted.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    // Explicit because z is lost.
    constexpr explicit operator Vector2() const { return {x, y}; }

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }

    // Indices 1 and 2 give y and z; whatever else comes in gives x.
    float operator[](int i) const { return i == 1 ? y : (i == 2 ? z : x); }
    float& operator[](int i) { return i == 1 ? y : (i == 2 ? z : x); }

    float lengthSquared() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(lengthSquared()); }
    Vector3 normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }
    void Set(float nx, float ny, float nz) { x = nx; y = ny; z = nz; }

    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, as swapping the arguments flips the sign. Here right() x up() = (0, 0, 1),
    // which is forward().
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Magnitude(Vector3 v) { return v.magnitude(); }
    static float LengthSquared(Vector3 v) { return v.lengthSquared(); }
    static Vector3 Normalize(Vector3 v) {
        float m = v.magnitude();
        // Same cut-off as in Vector2: a length of 1e-5 or less, or NaN, gives zero.
        return m > 1e-5f ? Vector3(v.x / m, v.y / m, v.z / m) : zero();
    }
    static float Distance(Vector3 a, Vector3 b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z).magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpFree(a, b, MathUtil::Clamp01(t)); }
    static Vector3 LerpFree(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Min(Vector3 a, Vector3 b) { return {MathUtil::Min(a.x, b.x), MathUtil::Min(a.y, b.y), MathUtil::Min(a.z, b.z)}; }
    static Vector3 Max(Vector3 a, Vector3 b) { return {MathUtil::Max(a.x, b.x), MathUtil::Max(a.y, b.y), MathUtil::Max(a.z, b.z)}; }
    static float Angle(Vector3 from, Vector3 to);
    // Angle from `from` to `to` signed by the rotation sense about `axis`.
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
    // Moves by at most maxDistanceDelta and returns the target itself once it is within that
    // distance, so repeated steps do not jitter around it.
    static Vector3 StepToward(Vector3 current, Vector3 target, float maxDistanceDelta);
    // The angle limit is in radians, unlike the degrees that Angle returns; the magnitude limit
    // applies to the change of length.
    static Vector3 TurnToward(Vector3 current, Vector3 target, float maxRadiansDelta, float maxMagnitudeDelta);
    // Turns the direction from a to b at an even rate, with t clamped to 0..1. Where a or b has
    // almost no length it falls back to a straight blend.
    static Vector3 Slerp(Vector3 a, Vector3 b, float t);
    static Vector3 ClampLength(Vector3 v, float maxLength);
    static Vector3 Project(Vector3 v, Vector3 onNormal);
    // What is left of v once its part along the normal is taken away. For a zero normal Project
    // gives zero, so v comes back unchanged.
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }
    // Needs a unit normal, like the 2D version.
    static Vector3 Reflect(Vector3 dir, Vector3 normal) {
        float f = -2.0f * Dot(normal, dir);
        return {f * normal.x + dir.x, f * normal.y + dir.y, f * normal.z + dir.z};
    }
    static Vector3 Spring(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                              float maxSpeed, float deltaTime);
    // Runs the spring without a speed limit.
    static Vector3 Spring(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                              float deltaTime) {
        return Spring(current, target, currentVelocity, smoothTime, MathUtil::kInf, deltaTime);
    }

    friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vector3 operator*(Vector3 a, float d) { return {a.x * d, a.y * d, a.z * d}; }
    friend constexpr Vector3 operator*(float d, Vector3 a) { return {a.x * d, a.y * d, a.z * d}; }
    friend constexpr Vector3 operator/(Vector3 a, float d) { return {a.x / d, a.y / d, a.z / d}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float d) { x *= d; y *= d; z *= d; return *this; }
    Vector3& operator/=(float d) { x /= d; y /= d; z /= d; return *this; }
    // Same 1e-5 distance as for Vector2, measured over three components.
    friend bool operator==(Vector3 a, Vector3 b) { return (a - b).lengthSquared() < 1e-10f; }
    friend bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }
};

// Four floats with the same rules for short vectors and equality as the smaller types.
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_ = 0, float w_ = 0) : x(x_), y(y_), z(z_), w(w_) {}
    // w becomes 0, not 1, so code that needs a homogeneous point has to set w itself.
    constexpr Vector4(Vector3 v) : x(v.x), y(v.y), z(v.z), w(0) {}
    // Drops w without dividing by it.
    constexpr explicit operator Vector3() const { return {x, y, z}; }

    static constexpr Vector4 zero() { return {0, 0, 0, 0}; }
    static constexpr Vector4 one() { return {1, 1, 1, 1}; }

    float operator[](int i) const { return i == 1 ? y : (i == 2 ? z : (i == 3 ? w : x)); }
    float& operator[](int i) { return i == 1 ? y : (i == 2 ? z : (i == 3 ? w : x)); }

    float lengthSquared() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return std::sqrt(lengthSquared()); }
    Vector4 normalized() const { return Normalize(*this); }
    static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static Vector4 Normalize(Vector4 v) {
        float m = v.magnitude();
        return m > 1e-5f ? Vector4(v.x / m, v.y / m, v.z / m, v.w / m) : zero();
    }
    static float Distance(Vector4 a, Vector4 b) { return (a - b).magnitude(); }
    static Vector4 Lerp(Vector4 a, Vector4 b, float t) {
        // Clamped like the Lerp of the smaller types; there is no free variant here.
        t = MathUtil::Clamp01(t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    static Vector4 Scale(Vector4 a, Vector4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }

    friend constexpr Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
    friend constexpr Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
    friend constexpr Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
    friend constexpr Vector4 operator*(Vector4 a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
    friend constexpr Vector4 operator*(float d, Vector4 a) { return a * d; }
    friend constexpr Vector4 operator/(Vector4 a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
    friend bool operator==(Vector4 a, Vector4 b) { return (a - b).lengthSquared() < 1e-10f; }
    friend bool operator!=(Vector4 a, Vector4 b) { return !(a == b); }
};

// Integer pair for grid work. Its static Add, Sub and Mul also carry the operators of Int3.
struct Int2 {
    int x = 0, y = 0;

    constexpr Int2() = default;
    constexpr Int2(int x_, int y_) : x(x_), y(y_) {}
    // Implicit, but a float holds integers exactly just up to 16777216: 16777217 becomes 16777216.
    constexpr operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }

    static constexpr Int2 zero() { return {0, 0}; }
    static constexpr Int2 one() { return {1, 1}; }
    static Int2 RoundInt(Vector2 v) { return {MathUtil::RoundInt(v.x), MathUtil::RoundInt(v.y)}; }
    // Rounds downward, which differs from a cast below zero: floor of -0.5 is -1, where a cast
    // gives 0. That keeps grid cells the same size across the origin.
    static Int2 FloorInt(Vector2 v) { return {MathUtil::FloorInt(v.x), MathUtil::FloorInt(v.y)}; }
    static Int2 CeilInt(Vector2 v) { return {MathUtil::CeilInt(v.x), MathUtil::CeilInt(v.y)}; }
    // The first factor is a float, so the product is too: 50000 * 50000 = 2.5e9 would not fit in
    // an int.
    float magnitude() const { return std::sqrt(static_cast<float>(x) * x + static_cast<float>(y) * y); }
    // Converts before subtracting, so distant coordinates cannot overflow an int.
    static float Distance(Int2 a, Int2 b) {
        return Vector2::Distance(static_cast<Vector2>(a), static_cast<Vector2>(b));
    }

    // Wrapping arithmetic: grid coordinates from files must not overflow into undefined behaviour.
    friend constexpr Int2 operator+(Int2 a, Int2 b) { return {Add(a.x, b.x), Add(a.y, b.y)}; }
    friend constexpr Int2 operator-(Int2 a, Int2 b) { return {Sub(a.x, b.x), Sub(a.y, b.y)}; }
    friend constexpr Int2 operator*(Int2 a, int d) { return {Mul(a.x, d), Mul(a.y, d)}; }
    friend constexpr bool operator==(Int2 a, Int2 b) { return a.x == b.x && a.y == b.y; }
    friend constexpr bool operator!=(Int2 a, Int2 b) { return !(a == b); }

    // Unsigned addition wraps by definition, and the cast back gives the two's complement value:
    // the largest int plus 1 becomes the smallest int.
    static constexpr int Add(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b)); }
    static constexpr int Sub(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b)); }
    // The low bits of a product are the same for signed and unsigned factors, so negative factors
    // come out right as long as the result fits.
    static constexpr int Mul(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) * static_cast<unsigned>(b)); }
};

// The 3D counterpart of Int2, with the same wrapping sums and exact comparison.
struct Int3 {
    int x = 0, y = 0, z = 0;

    constexpr Int3() = default;
    constexpr Int3(int x_, int y_, int z_ = 0) : x(x_), y(y_), z(z_) {}
    // Large values are rounded here just as in Int2's conversion.
    constexpr operator Vector3() const {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }

    static constexpr Int3 zero() { return {0, 0, 0}; }
    static constexpr Int3 one() { return {1, 1, 1}; }
    static Int3 RoundInt(Vector3 v) {
        return {MathUtil::RoundInt(v.x), MathUtil::RoundInt(v.y), MathUtil::RoundInt(v.z)};
    }
    static Int3 FloorInt(Vector3 v) {
        return {MathUtil::FloorInt(v.x), MathUtil::FloorInt(v.y), MathUtil::FloorInt(v.z)};
    }

    // Goes through Int2::Add because a plain signed overflow would be undefined behaviour.
    friend constexpr Int3 operator+(Int3 a, Int3 b) {
        return {Int2::Add(a.x, b.x), Int2::Add(a.y, b.y), Int2::Add(a.z, b.z)};
    }
    friend constexpr Int3 operator-(Int3 a, Int3 b) {
        return {Int2::Sub(a.x, b.x), Int2::Sub(a.y, b.y), Int2::Sub(a.z, b.z)};
    }
    friend constexpr bool operator==(Int3 a, Int3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    friend constexpr bool operator!=(Int3 a, Int3 b) { return !(a == b); }
};

}  // namespace engine

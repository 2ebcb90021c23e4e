/*
 * Builds, combines, inverts and applies 4x4 transforms held as sixteen floats, one column after
 * another. Indexed access goes through Element, which turns row and column into an offset from
 * m00; determinant and operator== walk the same layout directly, so all of them depend on the
 * member order in the struct. Rotate and LookAt are special cases of Compose. Vectors are columns,
 * so in a * b the transform b acts first.
 */
#include "engine/math/matrix4x4.h"

#include <cmath>

namespace engine {

namespace {
float* Element(Matrix4x4& m, int row, int column) {
    if (row < 0 || row > 3 || column < 0 || column > 3) return nullptr;
    // Row 1 of column 2 is offset 2 * 4 + 1 = 9, which is m12.
    return &m.m00 + column * 4 + row;
}
}  // namespace

Matrix4x4 Matrix4x4::identity() {
    Matrix4x4 m;
    m.m00 = m.m11 = m.m22 = m.m33 = 1;
    return m;
}

float Matrix4x4::Get(int row, int column) const {
    // The cast lets reads share Element's bounds check; nothing is written through the pointer.
    float* e = Element(const_cast<Matrix4x4&>(*this), row, column);
    return e ? *e : 0.0f;
}

void Matrix4x4::Set(int row, int column, float value) {
    if (float* e = Element(*this, row, column)) *e = value;
}

Vector4 Matrix4x4::column(int i) const { return {Get(0, i), Get(1, i), Get(2, i), Get(3, i)}; }
Vector4 Matrix4x4::row(int i) const { return {Get(i, 0), Get(i, 1), Get(i, 2), Get(i, 3)}; }
void Matrix4x4::set_column(int i, Vector4 v) {
    for (int r = 0; r < 4; ++r) Set(r, i, v[r]);
}
void Matrix4x4::set_row(int i, Vector4 v) {
    for (int c = 0; c < 4; ++c) Set(i, c, v[c]);
}

Matrix4x4 Matrix4x4::Translate(Vector3 v) {
    Matrix4x4 m = identity();
    m.m03 = v.x;
    m.m13 = v.y;
    m.m23 = v.z;
    return m;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) { return Compose(Vector3::zero(), q, Vector3::one()); }

Matrix4x4 Matrix4x4::Scale(Vector3 v) {
    Matrix4x4 m = identity();
    m.m00 = v.x;
    m.m11 = v.y;
    m.m22 = v.z;
    return m;
}

// Each of the first three columns is a rotated axis times its scale, so points are scaled, then
// rotated, then moved. With no rotation, scale (2, 1, 1) and position (5, 0, 0), the point (1, 0,
// 0) lands on (7, 0, 0).
Matrix4x4 Matrix4x4::Compose(Vector3 pos, Quaternion q, Vector3 s) {
    Vector3 r = q * Vector3::right(), u = q * Vector3::up(), f = q * Vector3::forward();
    Matrix4x4 m;
    m.m00 = r.x * s.x; m.m10 = r.y * s.x; m.m20 = r.z * s.x;
    m.m01 = u.x * s.y; m.m11 = u.y * s.y; m.m21 = u.z * s.y;
    m.m02 = f.x * s.z; m.m12 = f.y * s.z; m.m22 = f.z * s.z;
    m.m03 = pos.x; m.m13 = pos.y; m.m23 = pos.z;
    m.m33 = 1;
    return m;
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar) {
    Matrix4x4 m;
    // Cotangent of half the vertical angle: 90 degrees gives 1, and a narrower view gives more.
    float f = 1.0f / std::tan(fov * MathUtil::kRadPerDeg * 0.5f);
    float depth = zNear - zFar;
    m.m00 = aspect != 0.0f ? f / aspect : 0.0f;
    m.m11 = f;
    // With zNear = 1 and zFar = 3 these are -2 and -3. A point at z = -1 gets clip z -1 and w 1,
    // thus -1; one at z = -3 gets 3 and 3, thus 1.
    m.m22 = depth != 0.0f ? (zFar + zNear) / depth : 0.0f;
    m.m23 = depth != 0.0f ? 2.0f * zFar * zNear / depth : 0.0f;
    // Makes w = -z, so the view looks down -Z and the later divide shrinks distant points.
    m.m32 = -1.0f;
    return m;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 m = identity();
    float w = right - left, h = top - bottom, d = zFar - zNear;
    // A volume with no extent along some axis yields the identity instead of dividing by zero.
    if (w == 0.0f || h == 0.0f || d == 0.0f) return m;
    m.m00 = 2.0f / w;
    m.m11 = 2.0f / h;
    // The minus sign matches a view down -Z: z = -zNear maps to -1 and z = -zFar to 1. The bottom
    // row stays that of the identity, so w remains 1.
    m.m22 = -2.0f / d;
    m.m03 = -(right + left) / w;
    m.m13 = -(top + bottom) / h;
    m.m23 = -(zFar + zNear) / d;
    return m;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up) {
    Quaternion q = Quaternion::Facing(to - from, up);
    return Compose(from, q, Vector3::one());
}

float Matrix4x4::determinant() const {
    double a[16];
    for (int i = 0; i < 16; ++i) a[i] = (&m00)[i];
    // Column-major a[c*4+r]; expansion by 2x2 minors.
    auto e = [&](int r, int c) { return a[c * 4 + r]; };
    // The s terms are minors of the top two rows, the c terms of the bottom two. Each s is
    // multiplied by the c of the two columns it leaves out: s0 uses columns 0 and 1, c5 uses 2 and
    // 3. inverse() repeats this expansion, so a change of sign or index belongs in both.
    double s0 = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
    double s1 = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
    double s2 = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
    double s3 = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
    double s4 = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
    double s5 = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
    double c5 = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
    double c4 = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
    double c3 = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
    double c2 = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
    double c1 = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
    double c0 = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
    return static_cast<float>(s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0);
}

Matrix4x4 Matrix4x4::inverse() const {
    double a[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) a[r][c] = Get(r, c);
    double s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    double s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
    double s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
    double s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    double s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
    double s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
    double c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
    double c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
    double c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
    double c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
    double c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
    double c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
    double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // Only an exact zero or a non-finite determinant is rejected; a nearly singular matrix still
    // gets an inverse, with very large elements.
    if (det == 0.0 || !std::isfinite(det)) return zero();
    double inv = 1.0 / det;
    double b[4][4];
    // Each entry is a signed cofactor over the determinant, transposed: b[r][c] leaves out row c
    // and column r of a. The minors above are reused, and narrowing to float waits until all
    // entries are done.
    b[0][0] = (a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3) * inv;
    b[0][1] = (-a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3) * inv;
    b[0][2] = (a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3) * inv;
    b[0][3] = (-a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3) * inv;
    b[1][0] = (-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1) * inv;
    b[1][1] = (a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1) * inv;
    b[1][2] = (-a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1) * inv;
    b[1][3] = (a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1) * inv;
    b[2][0] = (a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0) * inv;
    b[2][1] = (-a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0) * inv;
    b[2][2] = (a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0) * inv;
    b[2][3] = (-a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0) * inv;
    b[3][0] = (-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0) * inv;
    b[3][1] = (a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0) * inv;
    b[3][2] = (-a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0) * inv;
    b[3][3] = (a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0) * inv;
    Matrix4x4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m.Set(r, c, static_cast<float>(b[r][c]));
    return m;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m.Set(r, c, Get(c, r));
    return m;
}

// Inherits the tolerance of operator==, so a matrix with small rounding errors still counts as
// identity.
bool Matrix4x4::isIdentity() const { return *this == identity(); }

Vector3 Matrix4x4::ProjectPoint(Vector3 p) const {
    float x = m00 * p.x + m01 * p.y + m02 * p.z + m03;
    float y = m10 * p.x + m11 * p.y + m12 * p.z + m13;
    float z = m20 * p.x + m21 * p.y + m22 * p.z + m23;
    float w = m30 * p.x + m31 * p.y + m32 * p.z + m33;
    // With w = 0 there is no finite projection; the undivided coordinates are returned rather than
    // infinities.
    if (w == 0.0f) return {x, y, z};
    return {x / w, y / w, z / w};
}

// Ignores the bottom row, so it suits affine matrices; a projection needs ProjectPoint.
Vector3 Matrix4x4::MapPoint(Vector3 p) const {
    return {m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
            m20 * p.x + m21 * p.y + m22 * p.z + m23};
}

// Leaves out the fourth column, so directions are rotated and scaled but not moved.
Vector3 Matrix4x4::MapVector(Vector3 v) const {
    return {m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z, m20 * v.x + m21 * v.y + m22 * v.z};
}

// Column lengths carry no sign: a scale of -2 reads back as 2.
Vector3 Matrix4x4::worldScale() const {
    return {Vector3(m00, m10, m20).magnitude(), Vector3(m01, m11, m21).magnitude(),
            Vector3(m02, m12, m22).magnitude()};
}

// Scale drops out because Facing normalizes its axes. Column 0 is not read, so a mirrored X axis
// does not show in the result.
Quaternion Matrix4x4::rotation() const {
    Vector3 f(m02, m12, m22), u(m01, m11, m21);
    return Quaternion::Facing(f, u);
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // Sums go into a separate matrix, so the result may be assigned back to either
            // operand.
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.Get(r, k) * b.Get(k, c);
            m.Set(r, c, s);
        }
    return m;
}

Vector4 operator*(const Matrix4x4& m, Vector4 v) {
    return {m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w, m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
            m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w, m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w};
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    // The tolerance is absolute and per element. From magnitude 128 up, neighbouring floats lie
    // further apart than 1e-5, so large translations must match exactly. Equality is also not
    // transitive, which rules it out for hashing or grouping.
    for (int i = 0; i < 16; ++i)
        if (std::fabs((&a.m00)[i] - (&b.m00)[i]) > 1e-5f) return false;
    return true;
}

}  // namespace engine

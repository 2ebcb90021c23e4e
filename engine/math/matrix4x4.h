#pragma once
// 4x4 matrices, column vectors (M * v), stored column-major: m<row><column>.
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

struct Matrix4x4 {
    float m00 = 0, m10 = 0, m20 = 0, m30 = 0;  // column 0
    float m01 = 0, m11 = 0, m21 = 0, m31 = 0;  // column 1
    float m02 = 0, m12 = 0, m22 = 0, m32 = 0;  // column 2
    float m03 = 0, m13 = 0, m23 = 0, m33 = 0;  // column 3

    static Matrix4x4 zero() { return {}; }
    static Matrix4x4 identity();

    // Element by row and column; out-of-range indices read 0 and write nowhere.
    float Get(int row, int column) const;
    void Set(int row, int column, float value);
    Vector4 column(int i) const;
    Vector4 row(int i) const;
    void set_column(int i, Vector4 v);
    void set_row(int i, Vector4 v);

    static Matrix4x4 Translate(Vector3 v);
    static Matrix4x4 Rotate(Quaternion q);
    static Matrix4x4 Scale(Vector3 v);
    static Matrix4x4 Compose(Vector3 pos, Quaternion q, Vector3 s);
    // Perspective projection (vertical field of view in degrees), clip z in [-1, 1].
    static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // Placement of an object at `from` looking at `to` (its +Z towards the target).
    static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up);

    // General inverse; a singular matrix gives the zero matrix.
    Matrix4x4 inverse() const;
    static Matrix4x4 Inverse(const Matrix4x4& m) { return m.inverse(); }
    Matrix4x4 transpose() const;
    static Matrix4x4 Transpose(const Matrix4x4& m) { return m.transpose(); }
    float determinant() const;
    bool isIdentity() const;

    Vector3 ProjectPoint(Vector3 p) const;  // with the projective divide
    Vector3 MapPoint(Vector3 p) const;
    Vector3 MapVector(Vector3 v) const;
    Vector3 translation() const { return {m03, m13, m23}; }
    Quaternion rotation() const;
    Vector3 worldScale() const;

    friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
    friend Vector4 operator*(const Matrix4x4& m, Vector4 v);
    friend bool operator==(const Matrix4x4& a, const Matrix4x4& b);
};

}  // namespace engine

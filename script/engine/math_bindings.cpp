// Native.Engine value types of engine/math: vectors, rotations, colours and rectangles, copied
// into the scripts with fields and operators.
#include <string>

#include "engine/base/format.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"

namespace script {

using engine::Color;
using engine::Quaternion;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

// Gives scripts the small math types as values with writable fields, Lua operators and text forms.
// Each registration stands alone and touches only the Env passed in. Fields are bound by member
// pointer, while results such as magnitude and normalized have no setter. Operators are wrapped in
// lambdas whose parameter types spell out which operand combination each one accepts, and the text
// forms go through engine::Format.
void RegisterVector2(Env& env) {
    // Lua calls the same __mul metamethod for v * 2 and 2 * v and keeps the operands in source
    // order, so both the (vector, float) and the (float, vector) form are bound. __div has only
    // the vector-first form. normalized takes the vector by const reference and returns a new one,
    // so reading it leaves the original unchanged.
    Class<Vector2>(env, "Engine.Vector2")
        .Constructor<>()
        .Constructor<float, float>()
        .Field("x", &Vector2::x)
        .Field("y", &Vector2::y)
        .Property("magnitude", &Vector2::magnitude)
        .Property("lengthSquared", &Vector2::lengthSquared)
        .Property("normalized", [](const Vector2& v) { return v.normalized(); })
        .Method("Set", &Vector2::Set)
        .StaticProperty("zero", &Vector2::zero)
        .StaticProperty("one", &Vector2::one)
        .StaticProperty("up", &Vector2::up)
        .StaticProperty("down", &Vector2::down)
        .StaticProperty("left", &Vector2::left)
        .StaticProperty("right", &Vector2::right)
        .StaticMethod("Distance", &Vector2::Distance)
        .StaticMethod("Dot", &Vector2::Dot)
        .StaticMethod("Lerp", &Vector2::Lerp)
        .MetaMethod("__add", [](Vector2 a, Vector2 b) { return a + b; })
        .MetaMethod("__sub", [](Vector2 a, Vector2 b) { return a - b; })
        .MetaMethod("__mul", [](Vector2 a, float d) { return a * d; })
        .MetaMethod("__mul", [](float d, Vector2 a) { return d * a; })
        .MetaMethod("__div", [](Vector2 a, float d) { return a / d; })
        .MetaMethod("__unm", [](Vector2 a) { return -a; })
        .MetaMethod("__eq", [](Vector2 a, Vector2 b) { return a == b; })
        .MetaMethod("__tostring",
                    [](Vector2 v) { return engine::Format("({0}, {1})", v.x, v.y); });
}

// The two-float constructor stands beside the three-float one, so a script may leave z out; z is
// then what the engine's two-argument constructor gives it.
void RegisterVector3(Env& env) {
    // The * operator scales by a number only. No form takes two vectors, so products of vectors go
    // through the Dot and Cross statics. __eq defers to the engine's ==, so any tolerance for tiny
    // differences is decided there and not in this binding.
    Class<Vector3>(env, "Engine.Vector3")
        .Constructor<>()
        .Constructor<float, float>()
        .Constructor<float, float, float>()
        .Field("x", &Vector3::x)
        .Field("y", &Vector3::y)
        .Field("z", &Vector3::z)
        .Property("magnitude", &Vector3::magnitude)
        .Property("lengthSquared", &Vector3::lengthSquared)
        .Property("normalized", [](const Vector3& v) { return v.normalized(); })
        .StaticProperty("zero", &Vector3::zero)
        .StaticProperty("one", &Vector3::one)
        .StaticProperty("up", &Vector3::up)
        .StaticProperty("down", &Vector3::down)
        .StaticProperty("left", &Vector3::left)
        .StaticProperty("right", &Vector3::right)
        .StaticProperty("forward", &Vector3::forward)
        .StaticProperty("back", &Vector3::back)
        .StaticMethod("Distance", &Vector3::Distance)
        .StaticMethod("Dot", &Vector3::Dot)
        .StaticMethod("Cross", &Vector3::Cross)
        .StaticMethod("Lerp", &Vector3::Lerp)
        .StaticMethod("Angle", &Vector3::Angle)
        .MetaMethod("__add", [](Vector3 a, Vector3 b) { return a + b; })
        .MetaMethod("__sub", [](Vector3 a, Vector3 b) { return a - b; })
        .MetaMethod("__mul", [](Vector3 a, float d) { return a * d; })
        .MetaMethod("__mul", [](float d, Vector3 a) { return d * a; })
        .MetaMethod("__div", [](Vector3 a, float d) { return a / d; })
        .MetaMethod("__unm", [](Vector3 a) { return -a; })
        .MetaMethod("__eq", [](Vector3 a, Vector3 b) { return a == b; })
        .MetaMethod("__tostring", [](Vector3 v) {
            // Placeholders are filled by position, so {0} is x, {1} is y and {2} is z.
            return engine::Format("({0}, {1}, {2})", v.x, v.y, v.z);
        });
}

void RegisterVector4(Env& env) {
    // A plain carrier of four floats: no arithmetic operators or statics are bound, so a script
    // computes component by component. Material.SetVector and the border of Sprite.Create take
    // this type.
    Class<Vector4>(env, "Engine.Vector4")
        .Constructor<>()
        .Constructor<float, float, float, float>()
        .Field("x", &Vector4::x)
        .Field("y", &Vector4::y)
        .Field("z", &Vector4::z)
        .Field("w", &Vector4::w)
        .MetaMethod("__eq", [](Vector4 a, Vector4 b) { return a == b; })
        .MetaMethod("__tostring", [](Vector4 v) {
            return engine::Format("({0}, {1}, {2}, {3})", v.x, v.y, v.z, v.w);
        });
}

// euler is the one property here with a setter, and assigning it replaces the rotation through
// set_euler. Writing x, y, z or w changes that one number and nothing brings the quaternion back
// to length 1; normalized returns a corrected copy for that.
void RegisterQuaternion(Env& env) {
    // Euler and Facing are each bound once per accepted argument list, because a function's
    // address carries neither default arguments nor a choice of overload. The right operand of *
    // picks its form: another quaternion composes the two, a Vector3 is rotated. There is no
    // vector-first form, so the rotation has to stand on the left.
    Class<Quaternion>(env, "Engine.Quaternion")
        .Constructor<>()
        .Constructor<float, float, float, float>()
        .Field("x", &Quaternion::x)
        .Field("y", &Quaternion::y)
        .Field("z", &Quaternion::z)
        .Field("w", &Quaternion::w)
        .Property("euler", &Quaternion::euler, &Quaternion::set_euler)
        .Property("normalized", [](const Quaternion& q) { return q.normalized(); })
        .StaticProperty("identity", &Quaternion::identity)
        .StaticMethod("Euler", [](float x, float y, float z) { return Quaternion::Euler(x, y, z); })
        .StaticMethod("Euler", [](Vector3 e) { return Quaternion::Euler(e); })
        .StaticMethod("FromAxisAngle", &Quaternion::FromAxisAngle)
        .StaticMethod("Facing", [](Vector3 f) { return Quaternion::Facing(f); })
        .StaticMethod("Facing",
                      [](Vector3 f, Vector3 up) { return Quaternion::Facing(f, up); })
        .StaticMethod("Slerp", &Quaternion::Slerp)
        .StaticMethod("Lerp", &Quaternion::Lerp)
        .StaticMethod("Inverse", &Quaternion::Inverse)
        .StaticMethod("Angle", &Quaternion::Angle)
        .MetaMethod("__mul", [](Quaternion a, Quaternion b) { return a * b; })
        .MetaMethod("__mul", [](Quaternion q, Vector3 v) { return q * v; })
        .MetaMethod("__eq", [](Quaternion a, Quaternion b) { return a == b; })
        .MetaMethod("__tostring", [](Quaternion q) {
            return engine::Format("({0}, {1}, {2}, {3})", q.x, q.y, q.z, q.w);
        });
}

void RegisterColor(Env& env) {
    Class<Color>(env, "Engine.Color")
        .Constructor<>()
        .Constructor<float, float, float>()
        .Constructor<float, float, float, float>()
        .Field("r", &Color::r)
        .Field("g", &Color::g)
        .Field("b", &Color::b)
        .Field("a", &Color::a)
        .StaticProperty("white", &Color::white)
        .StaticProperty("black", &Color::black)
        .StaticProperty("transparent", &Color::transparent)
        .MetaMethod("__eq", [](Color a, Color b) {
            // Compares the four channels exactly, without tolerance: 0.5 and 0.50001 in one
            // channel make two colours unequal, and so does a difference in alpha alone. A NaN
            // channel makes a colour unequal even to its own copy.
            return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
        })
        .MetaMethod("__tostring", [](Color c) {
            // The leading word tells a printed colour apart from a Vector4 or a Quaternion, which
            // print four numbers in bare parentheses.
            return engine::Format("color({0}, {1}, {2}, {3})", c.r, c.g, c.b, c.a);
        });
}

void RegisterRect(Env& env) {
    // No __eq is bound here, unlike for the vectors and Color, so scripts should compare
    // rectangles field by field.
    Class<Rect>(env, "Engine.Rect")
        .Constructor<>()
        .Constructor<float, float, float, float>()
        .Field("x", &Rect::x)
        .Field("y", &Rect::y)
        .Field("width", &Rect::width)
        .Field("height", &Rect::height)
        .Method("Contains", &Rect::Contains)
        .MetaMethod("__tostring", [](Rect r) {
            // The last two numbers are the size, not the opposite corner: x 10, y 20, width 30 and
            // height 40 fill the slots in that order, with the x standing between 30 and 40.
            return engine::Format("rect({0}, {1}, {2} x {3})", r.x, r.y, r.width,
                                  r.height);
        });
}

}  // namespace script

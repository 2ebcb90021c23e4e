/*
 * Publishes the engine's value types, scene objects, clock, application settings and log to one
 * script environment. RegisterEngineTypes is the entry point and runs three groups in turn:
 * vectors and other values, then the object hierarchy, then the static services. Each group builds
 * its classes through chained Class calls, which tie a script name to a C++ type and its members.
 * Lambdas stand in where a C++ function is overloaded, takes a string to be moved, or needs an
 * operator wrapped. Nothing is stored in this code; what it registers goes into the Env passed in.
 */
#include "script/engine/engine_bindings.h"

#include <string>
#include <string_view>

#include "engine/device/application.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/runtime/time.h"
#include "script/class/class_builder.h"

namespace script {
namespace {

using engine::Color;
using engine::Quaternion;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

// An empty tag. Class needs a C++ type to register under, and the log has only static methods, so
// no instance is ever needed.
struct DebugApi {};

// Debug.Log(value): any value, as tostring shows it.
template <engine::LogType Type>
int DebugLog(lua_State* L) {
    // luaL_tolstring honours a __tostring metamethod, so a Vector3 is logged in the form
    // registered below, and nil or a boolean is turned into text instead of raising a type error.
    // It also pushes the resulting string on the stack, which keeps s valid until this function
    // returns.
    std::size_t len = 0;
    const char* s = luaL_tolstring(L, 1, &len);
    // Passing the length along keeps text after an embedded zero byte, which a plain C string
    // would cut off.
    engine::Log::Write(Type, std::string_view(s, len));
    // Zero results: Lua discards the string that luaL_tolstring left on the stack.
    return 0;
}

void RegisterVectors(Env& env) {
    // __mul is registered twice because Lua calls the same metamethod for v * 2 and 2 * v, with
    // the operands in the order written; each overload accepts one order. Division has only the
    // vector-first form. For Vector2(3, 4), sqrMagnitude is 25 and magnitude is 5, so comparing
    // squared lengths avoids the square root.
    Class<Vector2>(env, "Engine.Vector2")
        .Constructor<>()
        .Constructor<float, float>()
        .Field("x", &Vector2::x)
        .Field("y", &Vector2::y)
        .Property("magnitude", &Vector2::magnitude)
        .Property("sqrMagnitude", &Vector2::sqrMagnitude)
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

    // Follows the Vector2 pattern, with forward, back, Cross and Angle added. The two-float
    // constructor is offered beside the three-float one, so a script may leave out z. There is no
    // Set method here; a script changes a vector through its x, y and z fields.
    Class<Vector3>(env, "Engine.Vector3")
        .Constructor<>()
        .Constructor<float, float>()
        .Constructor<float, float, float>()
        .Field("x", &Vector3::x)
        .Field("y", &Vector3::y)
        .Field("z", &Vector3::z)
        .Property("magnitude", &Vector3::magnitude)
        .Property("sqrMagnitude", &Vector3::sqrMagnitude)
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
            return engine::Format("({0}, {1}, {2})", v.x, v.y, v.z);
        });

    // Only equality and text are registered as metamethods, so unlike Vector2 and Vector3 this
    // type gives scripts no arithmetic operators.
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

    // Euler and LookRotation are overloaded in C++, so each form gets a lambda that fixes its
    // parameter types. The two __mul forms differ by their right operand: a quaternion there
    // combines two rotations, a Vector3 is rotated. Order matters in both, since a * b and b * a
    // generally differ, and no form takes the vector on the left. Assigning eulerAngles goes
    // through set_eulerAngles, so it changes the rotation itself.
    Class<Quaternion>(env, "Engine.Quaternion")
        .Constructor<>()
        .Constructor<float, float, float, float>()
        .Field("x", &Quaternion::x)
        .Field("y", &Quaternion::y)
        .Field("z", &Quaternion::z)
        .Field("w", &Quaternion::w)
        .Property("eulerAngles", &Quaternion::eulerAngles, &Quaternion::set_eulerAngles)
        .Property("normalized", [](const Quaternion& q) { return q.normalized(); })
        .StaticProperty("identity", &Quaternion::identity)
        .StaticMethod("Euler", [](float x, float y, float z) { return Quaternion::Euler(x, y, z); })
        .StaticMethod("Euler", [](Vector3 e) { return Quaternion::Euler(e); })
        .StaticMethod("AngleAxis", &Quaternion::AngleAxis)
        .StaticMethod("LookRotation", [](Vector3 f) { return Quaternion::LookRotation(f); })
        .StaticMethod("LookRotation",
                      [](Vector3 f, Vector3 up) { return Quaternion::LookRotation(f, up); })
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
        .StaticProperty("clear", &Color::clear)
        .MetaMethod("__eq", [](Color a, Color b) {
            // Exact comparison of all four channels with no tolerance: (1, 0, 0, 1) and (1, 0, 0,
            // 0.5) are unequal because of alpha alone, and colours that differ only by float
            // rounding are unequal too.
            return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
        })
        .MetaMethod("__tostring", [](Color c) {
            return engine::Format("RGBA({0}, {1}, {2}, {3})", c.r, c.g, c.b, c.a);
        });

    // The four-float constructor takes its arguments as the C++ constructor does. No __eq is
    // registered here, unlike the other value types above, so code that needs to compare two rects
    // should compare their fields.
    Class<Rect>(env, "Engine.Rect")
        .Constructor<>()
        .Constructor<float, float, float, float>()
        .Field("x", &Rect::x)
        .Field("y", &Rect::y)
        .Field("width", &Rect::width)
        .Field("height", &Rect::height)
        .Method("Contains", &Rect::Contains)
        .MetaMethod("__tostring", [](Rect r) {
            return engine::Format("(x:{0}, y:{1}, width:{2}, height:{3})", r.x, r.y, r.width,
                                  r.height);
        });
}

void RegisterObjects(Env& env) {
    using engine::Component;
    using engine::GameObject;
    using engine::Object;
    using engine::Transform;

    // The root of the hierarchy below: Component and GameObject name it as their base, and
    // Transform reaches it through Component, so name and GetInstanceID are registered once for
    // all of them. The setter takes its string by value and moves it on, which saves a second
    // copy.
    Class<Object>(env, "Engine.Object")
        .Property("name", [](const Object& o) { return o.name(); },
                  [](Object& o, std::string name) { o.set_name(std::move(name)); })
        .Method("GetInstanceID", &Object::GetInstanceID);

    // tag has only a getter here. A script that wants to change it goes through gameObject, where
    // the setter is registered.
    Class<Component>(env, "Engine.Component")
        .Base<Object>()
        .Property("gameObject", &Component::gameObject)
        .Property("transform", &Component::transform)
        .Property("tag", [](const Component& c) { return c.tag(); });

    // The two active flags are read-only and differ in scope: activeSelf is the object's own
    // switch, activeInHierarchy also depends on its parents. Changes go through SetActive, so a
    // script cannot assign either flag directly.
    Class<GameObject>(env, "Engine.GameObject")
        .Base<Object>()
        .Property("tag", [](const GameObject& g) { return g.tag(); },
                  [](GameObject& g, std::string tag) { g.set_tag(std::move(tag)); })
        .Property("layer", &GameObject::layer, &GameObject::set_layer)
        .Property("activeSelf", &GameObject::activeSelf)
        .Property("activeInHierarchy", &GameObject::activeInHierarchy)
        .Method("SetActive", &GameObject::SetActive)
        .Property("transform", &GameObject::transform)
        .StaticMethod("Find", [](std::string_view name) { return GameObject::Find(name); });

    // World and local forms of position, rotation and Euler angles are bound to separate
    // accessors, while scale has only the local one. SetParent is registered twice because a
    // default argument does not travel with a member pointer: the one-argument form leaves
    // worldPositionStays to the engine. GetChild receives its index unchanged, with no shift from
    // Lua's habit of counting from 1.
    Class<Transform>(env, "Engine.Transform")
        .Base<Component>()
        .Property("position", &Transform::position, &Transform::set_position)
        .Property("localPosition", &Transform::localPosition, &Transform::set_localPosition)
        .Property("rotation", &Transform::rotation, &Transform::set_rotation)
        .Property("localRotation", &Transform::localRotation, &Transform::set_localRotation)
        .Property("localScale", &Transform::localScale, &Transform::set_localScale)
        .Property("eulerAngles", &Transform::eulerAngles, &Transform::set_eulerAngles)
        .Property("localEulerAngles", &Transform::localEulerAngles,
                  &Transform::set_localEulerAngles)
        .Property("parent", &Transform::parent, &Transform::set_parent)
        .Method("SetParent", [](Transform& t, Transform* parent) { t.SetParent(parent); })
        .Method("SetParent", [](Transform& t, Transform* parent, bool worldPositionStays) {
            t.SetParent(parent, worldPositionStays);
        })
        .Method("Find", [](const Transform& t, std::string_view path) { return t.Find(path); })
        .Property("childCount", &Transform::childCount)
        .Method("GetChild", &Transform::GetChild);
}

void RegisterServices(Env& env) {
    using engine::Application;
    using engine::Time;

    // Only fixedDeltaTime and timeScale have setters; the other values are for reading. The
    // unscaled pair lets a script keep timing while timeScale is 0.
    Class<Time>(env, "Engine.Time")
        .StaticProperty("deltaTime", &Time::deltaTime)
        .StaticProperty("unscaledDeltaTime", &Time::unscaledDeltaTime)
        .StaticProperty("fixedDeltaTime", &Time::fixedDeltaTime, &Time::set_fixedDeltaTime)
        .StaticProperty("time", &Time::time)
        .StaticProperty("unscaledTime", &Time::unscaledTime)
        .StaticProperty("realtimeSinceStartup", &Time::realtimeSinceStartup)
        .StaticProperty("timeScale", &Time::timeScale, &Time::set_timeScale)
        .StaticProperty("frameCount", &Time::frameCount);

    // platform is read-only, while targetFrameRate can be assigned. The Quit lambda takes no
    // arguments and returns nothing to the script.
    Class<Application>(env, "Engine.Application")
        .StaticMethod("Quit", [] { Application::Quit(); })
        .StaticProperty("platform", &Application::platform)
        .StaticProperty("targetFrameRate", &Application::targetFrameRate,
                        &Application::set_targetFrameRate);

    // The level is a template argument, so each name gets its own plain function with the raw Lua
    // signature and the level needs no lookup at run time.
    Class<DebugApi>(env, "Engine.Debug")
        .StaticMethod("Log", &DebugLog<engine::LogType::Log>)
        .StaticMethod("LogWarning", &DebugLog<engine::LogType::Warning>)
        .StaticMethod("LogError", &DebugLog<engine::LogType::Error>);
}

}  // namespace

// Call it once for each environment that should see these types. Values come first, then the
// objects whose members use them, and within RegisterObjects each base is registered before the
// classes that name it. A new type belongs in the group that matches its role.
void RegisterEngineTypes(Env& env) {
    RegisterVectors(env);
    RegisterObjects(env);
    RegisterServices(env);
}

}  // namespace script

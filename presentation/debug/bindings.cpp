// Script surface of the debug area shapes.
#include "presentation/debug/bindings.h"

#include "presentation/debug/draw_tool.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"
#include "script/state/env.h"

namespace vorne {

namespace {
// Empty type that only fills the template argument of script::Class: DrawType is an enum and has
// no members to bind.
struct DrawTypeValues {};
}  // namespace

// Scripts see each shape kind as a plain integer, so DrawType.Rectangle reads as 4. The values
// have getters and no setters. They are listed by hand, so an enumerator added to DrawType reaches
// scripts only once it gets its own entry here.
void RegisterDrawType(script::Env& env) {
    // Turns an enumerator into the getter that StaticProperty takes: v(DrawType::Circle) gives a
    // function returning 2. The value is captured by copy, so the getter does not depend on this
    // function's locals after it returns.
    auto v = [](DrawType t) { return [t] { return static_cast<int>(t); }; };
    script::Class<DrawTypeValues>(env, "DrawType")
        .StaticProperty("None", v(DrawType::None))
        .StaticProperty("Sector", v(DrawType::Sector))
        .StaticProperty("Circle", v(DrawType::Circle))
        .StaticProperty("CircleInCircle", v(DrawType::CircleInCircle))
        .StaticProperty("Rectangle", v(DrawType::Rectangle))
        .StaticProperty("Rectangle2D", v(DrawType::Rectangle2D))
        .StaticProperty("SectorSolid", v(DrawType::SectorSolid))
        .StaticProperty("CircleSolid", v(DrawType::CircleSolid))
        .StaticProperty("RectangleSolid", v(DrawType::RectangleSolid))
        .StaticProperty("Rectangle2DSolid", v(DrawType::Rectangle2DSolid));
}

// The fields are bound by member pointer, so a script write lands in the component itself and the
// next Update draws with it. Writing drawType alone is enough to switch the outline to another
// shape.
void RegisterDebugDrawTool(script::Env& env) {
    using D = DebugDrawTool;
    script::AllowAddComponent<D>();
    script::Class<D>(env, "DebugDrawTool")
        .Base<engine::LiveComponent>()
        .Field("drawType", &D::drawType)
        .Field("lastType", &D::lastType)
        .Field("distance", &D::distance)
        .Field("angle", &D::angle)
        .Field("radius", &D::radius)
        .Field("outRadius", &D::outRadius)
        .Field("length", &D::length)
        .Field("width", &D::width)
        .Field("forward", &D::forward)
        .Field("inCenter", &D::inCenter)
        .Method("SetForward", &D::SetForward)
        .Method("SetInCenter", &D::SetInCenter);
}

// Binds the pool calls, the direct drawing calls and the shared fill state. The pool's own
// containers and id counter are not bound, so scripts go through the shape calls and Free.
void RegisterDrawTool(script::Env& env) {
    using T = DrawTool;
    using engine::Transform;
    using engine::Vector3;
    // A function pointer carries no default arguments, so DrawSector, DrawCircle and DrawRectangle
    // are bound once without and once with the trailing vector. The properties unwrap and wrap the
    // same static Refs that Fill uses: a script that empties go, mf or mr makes the next Fill
    // build all three again.
    script::Class<T>(env, "DrawTool")
        .StaticMethod("Sector", &T::Sector)
        .StaticMethod("Circle", &T::Circle)
        .StaticMethod("Rect", &T::Rect)
        .StaticMethod("CircleInCircle", &T::CircleInCircle)
        .StaticMethod("Free", &T::Free)
        .StaticMethod("DrawNone", &T::DrawNone)
        .StaticMethod("DrawLine", &T::DrawLine)
        .StaticMethod("DrawSector", [](Transform* tr, Vector3 c, float angle, float radius) { T::DrawSector(tr, c, angle, radius); })
        .StaticMethod("DrawSector", [](Transform* tr, Vector3 c, float angle, float radius, Vector3 f) { T::DrawSector(tr, c, angle, radius, f); })
        .StaticMethod("DrawCircle", [](Transform* tr, Vector3 c, float radius) { T::DrawCircle(tr, c, radius); })
        .StaticMethod("DrawCircle", [](Transform* tr, Vector3 c, float radius, Vector3 f) { T::DrawCircle(tr, c, radius, f); })
        .StaticMethod("DrawCircleInCircle", &T::DrawCircleInCircle)
        .StaticMethod("DrawRectangle", [](Transform* tr, Vector3 bm, float l, float w) { T::DrawRectangle(tr, bm, l, w); })
        .StaticMethod("DrawRectangle", [](Transform* tr, Vector3 bm, float l, float w, Vector3 f) { T::DrawRectangle(tr, bm, l, w, f); })
        .StaticMethod("DrawRectangle2D", &T::DrawRectangle2D)
        .StaticMethod("DrawSectorSolid", &T::DrawSectorSolid)
        .StaticMethod("DrawCircleSolid", &T::DrawCircleSolid)
        .StaticMethod("DrawRectangleSolid", &T::DrawRectangleSolid)
        .StaticMethod("DrawRectangle2DSolid", &T::DrawRectangle2DSolid)
        .StaticProperty("go", [] { return T::go.get(); }, [](engine::SceneObject* o) { T::go = engine::Ref<engine::SceneObject>(o); })
        .StaticProperty("mf", [] { return T::mf.get(); }, [](engine::MeshFilter* o) { T::mf = engine::Ref<engine::MeshFilter>(o); })
        .StaticProperty("mr", [] { return T::mr.get(); }, [](engine::MeshRenderer* o) { T::mr = engine::Ref<engine::MeshRenderer>(o); })
        .StaticProperty("shader", [] { return T::shader.get(); }, [](engine::Shader* o) { T::shader = engine::Ref<engine::Shader>(o); });
}

}  // namespace vorne

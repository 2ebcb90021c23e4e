// Script surface of the boss warning shapes and the warning manager.
#include "presentation/warning/bindings.h"

#include "presentation/warning/boss_warning_shapes.h"
#include "presentation/warning/warning_manager.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"
#include "script/state/env.h"

namespace vorne {

namespace {

// The fields every shape shows the scripts, then Reset.
template <class C>
script::Class<C> Shape(script::Env& env, const char* name) {
    // Runs once for each shape type, since every registrar below instantiates this template with
    // its own class.
    script::AllowAddComponent<C>();
    script::Class<C> cls(env, name);
    // The base named here is LiveComponent, not BossWarningShape, so the shared fields are
    // registered again on each shape's own class. The template keyword is needed because the type
    // of cls depends on C.
    cls.template Base<engine::LiveComponent>()
        .Field("fillTime", &C::fillTime)
        .Field("decalHeight", &C::decalHeight)
        .Field("replay", &C::replay)
        .Field("isStatic", &C::isStatic)
        .Method("Reset", &C::Reset);
    // Returned so that the registrar can go on chaining the fields that only its shape has.
    return cls;
}

}  // namespace

// Reset overwrites isLookatTarget and isFollowTarget with its arguments and fixeLength with
// length, so values a script writes to these three beforehand are lost. The offsets and deltaAngle
// are read only during Reset.
void RegisterBossRect(script::Env& env) {
    using C = BossRect;
    Shape<C>(env, "BossRect")
        .Field("isLookatTarget", &C::isLookatTarget)
        .Field("isFollowTarget", &C::isFollowTarget)
        .Field("fixeLength", &C::fixeLength)
        .Field("length", &C::length)
        .Field("width", &C::width)
        .Field("deltaAngle", &C::deltaAngle)
        .Field("offsetRight", &C::offsetRight)
        .Field("offsetForward", &C::offsetForward)
        .Field("target", &C::target)
        .Field("bindEntity", &C::bindEntity);
}

// These fields are read only during Reset; a later change shows after the next one.
void RegisterBossRect2(script::Env& env) {
    using C = BossRect2;
    Shape<C>(env, "BossRect2")
        .Field("length", &C::length)
        .Field("width", &C::width)
        .Field("deltaAngle", &C::deltaAngle)
        .Field("bindEntity", &C::bindEntity);
}

// There is no bound unit here: position gives the near end of the rectangle, not its centre.
void RegisterBossRect3(script::Env& env) {
    using C = BossRect3;
    Shape<C>(env, "BossRect3")
        .Field("length", &C::length)
        .Field("width", &C::width)
        .Field("deltaAngle", &C::deltaAngle)
        .Field("position", &C::position);
}

// Reset does not move this shape, so the script has to place the object itself.
void RegisterBossRing(script::Env& env) {
    using C = BossRing;
    Shape<C>(env, "BossRing").Field("ringRadius", &C::ringRadius);
}

// offsetPos is a distance along the heading after deltaAngle has been added.
void RegisterBossRing2(script::Env& env) {
    using C = BossRing2;
    Shape<C>(env, "BossRing2")
        .Field("ringRadius", &C::ringRadius)
        .Field("offsetPos", &C::offsetPos)
        .Field("deltaAngle", &C::deltaAngle)
        .Field("bindEntity", &C::bindEntity);
}

// Reset takes isLookatTarget from its first argument and ignores the second. While that flag is
// set, target is read every frame.
void RegisterBossSector(script::Env& env) {
    using C = BossSector;
    Shape<C>(env, "BossSector")
        .Field("ringRadius", &C::ringRadius)
        .Field("isLookatTarget", &C::isLookatTarget)
        .Field("deltaAngle", &C::deltaAngle)
        .Field("bindEntity", &C::bindEntity)
        .Field("target", &C::target);
}

// The two ring radii are the inputs. Reset computes both hollow radii and overwrites what a script
// stored in them.
void RegisterBossCircular(script::Env& env) {
    using C = BossCircular;
    Shape<C>(env, "BossCircular")
        .Field("ringOutRadius", &C::ringOutRadius)
        .Field("ringInterRadius", &C::ringInterRadius)
        .Field("hollowInRadius", &C::hollowInRadius)
        .Field("hollowOutRadius", &C::hollowOutRadius);
}

// Everything registered here is static, so scripts work on the class itself and need no instance.
void RegisterWarningManager(script::Env& env) {
    using M = WarningManager;
    script::Class<M>(env, "WarningManager")
        .StaticField("_maxFreeCount", &M::_maxFreeCount)
        .StaticField("fixedPos", &M::fixedPos)
        .StaticMethod("Init", &M::Init)
        .StaticMethod("PlayWarning", &M::PlayWarning)
        .StaticMethod("SetRectInfo", &M::SetRectInfo)
        .StaticMethod("SetCircleInfo", &M::SetCircleInfo)
        .StaticMethod("SetSectorInfo", &M::SetSectorInfo)
        .StaticMethod("SetRingInfo", &M::SetRingInfo)
        .StaticMethod("SetPosition", &M::SetPosition)
        .StaticMethod("SetFollow", &M::SetFollow)
        .StaticMethod("SetOffset", &M::SetOffset)
        .StaticMethod("SetRectTarget", &M::SetRectTarget)
        .StaticMethod("SetTowerTarget", &M::SetTowerTarget)
        .StaticMethod("RemoveWarning", &M::RemoveWarning);
}

}  // namespace vorne

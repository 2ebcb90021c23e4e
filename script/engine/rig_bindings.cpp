// Script surface of the virtual-camera rig (engine/rig): the brain, virtual cameras with their
// lens and stages, the dolly path, impulses and the curve director, plus the timeline asset the
// director plays (scripts hand it to the close-up camera).
#include "engine/animation/timeline.h"
#include "engine/rig/aims.h"
#include "engine/rig/bodies.h"
#include "engine/rig/director.h"
#include "engine/rig/impulse.h"
#include "engine/rig/rig_brain.h"
#include "engine/rig/virtual_camera.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"
#include "script/state/env.h"

namespace script {

using namespace engine::rig;

// Publishes the camera types to scripts by handing their members to the class builder, one block
// per type. Types based on engine::LiveComponent also get an AllowAddComponent call. Camera stages
// and plain settings have no base here, and scripts get at a stage through the typed getters on
// the virtual camera. A value bound with a getter alone is read-out, while fields and
// getter/setter pairs take writes. Nothing is kept between calls except what goes into env and the
// add-component permissions.
void RegisterRigBrain(Env& env) {
    Class<BlendSettings>(env, "Engine.RigBlendSettings")
        .Field("time", &BlendSettings::time)
        .Field("ease", &BlendSettings::ease);
    // The live camera and blend state have getters alone, so scripts influence them through
    // stepsByFrame, defaultBlend and Step rather than by assignment.
    Class<RigBrain>(env, "Engine.RigBrain")
        .Base<engine::LiveComponent>()
        .Method("Step", &RigBrain::Step)
        .Property("stepsByFrame", &RigBrain::stepsByFrame, &RigBrain::set_stepsByFrame)
        .Property("liveCamera", &RigBrain::liveCamera)
        .Property("isBlending", &RigBrain::isBlending)
        .Property("blendProgress", &RigBrain::blendProgress)
        .Field("defaultBlend", &RigBrain::defaultBlend);
    // Takes only the type and no env, so this permission is a separate step from the class entry
    // above; a new component type needs both.
    AllowAddComponent<RigBrain>();
}

void RegisterVirtualCamera(Env& env) {
    // Bound as plain member pointers, so this binding adds no clamping and no check of one value
    // against another, such as nearClip against farClip.
    Class<Lens>(env, "Engine.RigLens")
        .Field("fieldOfView", &Lens::fieldOfView)
        .Field("orthographicSize", &Lens::orthographicSize)
        .Field("nearClip", &Lens::nearClip)
        .Field("farClip", &Lens::farClip)
        .Field("dutch", &Lens::dutch)
        .Field("orthographic", &Lens::orthographic);
    // The stage getters ask the camera for its body or aim by C++ type. Three of them query the
    // body and composer queries the aim. None has a setter, so scripts tune the stage they are
    // given but cannot swap it through these properties.
    Class<VirtualCamera>(env, "Engine.VirtualCamera")
        .Base<engine::LiveComponent>()
        .Field("priority", &VirtualCamera::priority)
        .Field("follow", &VirtualCamera::follow)
        .Field("lookAt", &VirtualCamera::lookAt)
        .Field("lens", &VirtualCamera::lens)
        .Property("statePosition", &VirtualCamera::statePosition)
        .Property("stateRotation", &VirtualCamera::stateRotation)
        .Method("PreviousStateIsValid", &VirtualCamera::PreviousStateIsValid)
        .Method("MoveToFrontOfPriority", &VirtualCamera::MoveToFrontOfPriority)
        .Property("thirdPersonFollow", [](VirtualCamera& v) { return v.body<ThirdPersonFollow>(); })
        .Property("trackedDolly", [](VirtualCamera& v) { return v.body<TrackedDolly>(); })
        .Property("framingTransposer", [](VirtualCamera& v) { return v.body<FramingTransposer>(); })
        .Property("composer", [](VirtualCamera& v) { return v.aim<Composer>(); });
    AllowAddComponent<VirtualCamera>();
}

void RegisterThirdPersonFollow(Env& env) {
    // Has no base and no add-component permission: scripts reach it through thirdPersonFollow on a
    // virtual camera. A member added to the C++ type stays invisible to scripts until it is listed
    // here.
    Class<ThirdPersonFollow>(env, "Engine.ThirdPersonFollow")
        .Field("shoulderOffset", &ThirdPersonFollow::shoulderOffset)
        .Field("verticalArmLength", &ThirdPersonFollow::verticalArmLength)
        .Field("cameraSide", &ThirdPersonFollow::cameraSide)
        .Field("cameraDistance", &ThirdPersonFollow::cameraDistance)
        .Field("damping", &ThirdPersonFollow::damping)
        .Field("cameraCollisionFilter", &ThirdPersonFollow::cameraCollisionFilter)
        .Field("ignoreTag", &ThirdPersonFollow::ignoreTag)
        .Field("cameraRadius", &ThirdPersonFollow::cameraRadius);
}

void RegisterTrackedDolly(Env& env) {
    // The PositionUnits numbers are literals, not taken from the C++ enum, so both must be changed
    // together. A script that picks Distance passes 1, whatever the engine side calls that value.
    Class<TrackedDolly>(env, "Engine.TrackedDolly")
        .Field("path", &TrackedDolly::path)
        .Field("pathPosition", &TrackedDolly::pathPosition)
        .Field("positionUnits", &TrackedDolly::positionUnits)
        .Field("autoDolly", &TrackedDolly::autoDolly)
        .Field("pathOffset", &TrackedDolly::pathOffset)
        .Field("damping", &TrackedDolly::damping)
        .Enum("PositionUnits", {{"PathUnits", 0}, {"Distance", 1}, {"Normalized", 2}});
}

void RegisterSmoothPath(Env& env) {
    // Waypoints are not handed out as a list; scripts can append one and read the count, so each
    // change made through this binding passes through AddWaypoint.
    Class<SmoothPath>(env, "Engine.SmoothPath")
        .Base<engine::LiveComponent>()
        .Field("looped", &SmoothPath::looped)
        .Property("length", &SmoothPath::length)
        .Property("maxUnit", &SmoothPath::maxUnit)
        .Method("PointAt", &SmoothPath::PointAt)
        .Method("NearestUnits", &SmoothPath::NearestUnits)
        .Method("AddWaypoint", [](SmoothPath& p, engine::Vector3 position, float roll) {
            // Appends at the end: with three waypoints present, the new one gets index 3 and
            // waypointCount then reads 4.
            p.waypoints.push_back(PathPoint{position, roll});
            // The vector is changed directly, which the path cannot notice by itself. Without this
            // call, anything it had worked out from the old waypoints could stay in use. It comes
            // after the append so that a rebuild sees the new point.
            p.Invalidate();
        })
        .Property("waypointCount", [](SmoothPath& p) { return static_cast<int>(p.waypoints.size()); });
    AllowAddComponent<SmoothPath>();
}

void RegisterFramingTransposer(Env& env) {
    // Shares the names screen and trackedObjectOffset with Composer, but these belong to the body
    // stage, so setting them here leaves the aim stage alone.
    Class<FramingTransposer>(env, "Engine.FramingTransposer")
        .Field("trackedObjectOffset", &FramingTransposer::trackedObjectOffset)
        .Field("screen", &FramingTransposer::screen)
        .Field("cameraDistance", &FramingTransposer::cameraDistance)
        .Field("damping", &FramingTransposer::damping);
}

void RegisterComposer(Env& env) {
    // Damping is split by axis here, unlike the single damping field of the body stages.
    Class<Composer>(env, "Engine.Composer")
        .Field("screen", &Composer::screen)
        .Field("deadZone", &Composer::deadZone)
        .Field("softZone", &Composer::softZone)
        .Field("horizontalDamping", &Composer::horizontalDamping)
        .Field("verticalDamping", &Composer::verticalDamping)
        .Field("trackedObjectOffset", &Composer::trackedObjectOffset);
}

void RegisterImpulses(Env& env) {
    // Shape numbers are literals that must stay in step with the engine's values; Rumble, for
    // instance, is passed as 2.
    Class<ImpulseDefinition>(env, "Engine.ImpulseDefinition")
        .Field("shape", &ImpulseDefinition::shape)
        .Field("duration", &ImpulseDefinition::duration)
        .Field("amplitudeGain", &ImpulseDefinition::amplitudeGain)
        .Field("frequencyGain", &ImpulseDefinition::frequencyGain)
        .Field("channelMask", &ImpulseDefinition::channelMask)
        .Field("impactRadius", &ImpulseDefinition::impactRadius)
        .Field("dissipationDistance", &ImpulseDefinition::dissipationDistance)
        .Method("CreateEvent", &ImpulseDefinition::CreateEvent)
        .Enum("Shape", {{"Bump", 0}, {"Recoil", 1}, {"Rumble", 2}, {"Explosion", 3}});
    // GenerateImpulse is registered twice under one name, told apart by its arguments: none, or
    // one vector. The lambdas pick the matching C++ call, and both entries have to survive in the
    // builder for scripts to use either form.
    Class<ImpulseSource>(env, "Engine.ImpulseSource")
        .Base<engine::LiveComponent>()
        .Field("definition", &ImpulseSource::definition)
        .Field("defaultVelocity", &ImpulseSource::defaultVelocity)
        .Method("GenerateImpulse", [](ImpulseSource& s) { return s.GenerateImpulse(); })
        .Method("GenerateImpulse", [](ImpulseSource& s, engine::Vector3 v) { return s.GenerateImpulse(v); });
    AllowAddComponent<ImpulseSource>();
    Class<ImpulseListener>(env, "Engine.ImpulseListener")
        .Base<engine::LiveComponent>()
        .Field("channelMask", &ImpulseListener::channelMask)
        .Field("gain", &ImpulseListener::gain);
    AllowAddComponent<ImpulseListener>();
    // Get() runs inside each lambda, at call time, so registration stores no pointer to the
    // manager and scripts never hold the instance.
    Class<ImpulseManager>(env, "Engine.ImpulseManager")
        .StaticMethod("Clear", [] { ImpulseManager::Get().Clear(); })
        .StaticMethod("RunningCount", [] { return static_cast<int>(ImpulseManager::Get().runningCount()); });
}

void RegisterRigDirector(Env& env) {
    // Based on engine::Object, not on LiveComponent, and so has no add-component permission;
    // scripts pass it to a director through its timeline property.
    Class<engine::Timeline>(env, "Engine.Timeline")
        .Base<engine::Object>()
        .Property("duration", &engine::Timeline::duration)
        .Property("trackCount", &engine::Timeline::trackCount);
    // Assigning timeline or time goes through the director's setters, not straight into a field.
    // The playing flag has a getter alone, so scripts change it by way of Play and Stop.
    Class<Director>(env, "Engine.RigDirector")
        .Base<engine::LiveComponent>()
        .Property("timeline", &Director::timeline, [](Director& d, engine::Timeline* t) { d.set_timeline(t); })
        .Method("BindAllOutputs", &Director::BindAllOutputs)
        .Property("outputCount", &Director::outputCount)
        .Method("Play", &Director::Play)
        .Method("Stop", &Director::Stop)
        .Property("time", &Director::time, [](Director& d, double t) { d.set_time(t); })
        .Property("duration", &Director::duration)
        .Property("playing", &Director::playing);
    AllowAddComponent<Director>();
}

}  // namespace script

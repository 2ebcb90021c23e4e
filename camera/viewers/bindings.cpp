// Script surface of the two preset viewers and their preset records.
#include "camera/viewers/bindings.h"

#include "camera/viewers/create_role_camera_viewer.h"
#include "camera/viewers/fashion_camera_viewer.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"
#include "script/state/env.h"

namespace vorne {

namespace {

// Registers the fields both preset records inherit from PresetArgs. Each viewer has its own Args
// type, so the scripts see two separate classes of the same shape.
template <class A>
void RegisterArgs(script::Env& env, const char* name) {
    script::Class<A>(env, name)
        .template Constructor<>()
        .Field("size", &A::size)
        .Field("position", &A::position)
        .Field("euler", &A::euler);
}

}  // namespace

void RegisterCreateRoleCameraViewer(script::Env& env) {
    using V = CreateRoleCameraViewer;
    script::AllowAddComponent<V>();
    // The enum numbers are the indexes CreateRoleCameraViewer::PresetOf uses, so VT1 (0) picks
    // args1 and VT9 (8) picks args9; a change to one side needs the same change to the other. The
    // methods take plain ints. viewType is bound to its getter alone; scripts change it through
    // Transition, which glides, or Set, which jumps.
    script::Class<V>(env, "CreateRoleCameraViewer")
        .Base<engine::LiveComponent>()
        .Enum("ViewTypes", {{"VT1", 0}, {"VT2", 1}, {"VT3", 2}, {"VT4", 3}, {"VT5", 4}, {"VT6", 5}, {"VT7", 6},
                            {"VT8", 7}, {"VT9", 8}})
        .Field("transitionSpeed", &V::transitionSpeed)
        .Field("args1", &V::args1)
        .Field("args2", &V::args2)
        .Field("args3", &V::args3)
        .Field("args4", &V::args4)
        .Field("args5", &V::args5)
        .Field("args6", &V::args6)
        .Field("args7", &V::args7)
        .Field("args8", &V::args8)
        .Field("args9", &V::args9)
        .Property("viewType", &V::viewType)
        .Method("Transition", &V::Transition)
        .Method("Set", &V::Set)
        .Method("ResetParams", &V::ResetParams);
}

void RegisterCreateRoleCameraViewerArgs(script::Env& env) {
    // The dotted name places the record under its viewer, as Native.CreateRoleCameraViewer.Args.
    RegisterArgs<CreateRoleCameraViewer::Args>(env, "CreateRoleCameraViewer.Args");
}

void RegisterFashionCameraViewer(script::Env& env) {
    using V = FashionCameraViewer;
    script::AllowAddComponent<V>();
    // The numbers follow the order of the array in FashionCameraViewer::PresetOf: Suit (0) picks
    // suitArgs, Weapon (5) picks weaponArgs. Here the immediate jump is called Reset, and it also
    // straightens the model's children.
    script::Class<V>(env, "FashionCameraViewer")
        .Base<engine::LiveComponent>()
        .Enum("ViewTypes", {{"Suit", 0}, {"Headwear", 1}, {"Hair", 2}, {"Body", 3}, {"Back", 4}, {"Weapon", 5}})
        .Field("transitionSpeed", &V::transitionSpeed)
        .Field("suitArgs", &V::suitArgs)
        .Field("headwearArgs", &V::headwearArgs)
        .Field("hairArgs", &V::hairArgs)
        .Field("bodyArgs", &V::bodyArgs)
        .Field("backArgs", &V::backArgs)
        .Field("weaponArgs", &V::weaponArgs)
        .Property("viewType", &V::viewType)
        .Method("Transition", &V::Transition)
        .Method("Reset", &V::Reset);
}

void RegisterFashionCameraViewerArgs(script::Env& env) {
    RegisterArgs<FashionCameraViewer::Args>(env, "FashionCameraViewer.Args");
}

}  // namespace vorne

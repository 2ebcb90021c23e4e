#pragma once
// Registration of the engine types the scripts use, under Native.Engine: Object, GameObject,
// Component, Transform, Vector2, Vector3, Quaternion, Time, Application, Debug.
// Every bind::Env runs it in its constructor; the shell need not call it.
#include "lua/env.h"

namespace bind {

void RegisterEngineTypes(Env& env);

}  // namespace bind

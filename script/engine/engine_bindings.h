#pragma once
// Registration of the engine types the scripts use, under Native.Engine: Object, GameObject,
// Component, Transform, Vector2, Vector3, Quaternion, Time, Application, Debug.
// Every script::Env runs it in its constructor; the shell need not call it.
#include "script/state/env.h"

namespace script {

void RegisterEngineTypes(Env& env);

}  // namespace script

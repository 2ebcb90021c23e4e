#pragma once
// Component singleton on which plain classes run routines (the screenshot capture). Its object is
// named "CoroutineTool" and kept across scene loads by the base.
#include "core/routines/mono_singleton.h"

namespace vorne {

class CoroutineTool : public MonoSingleton<CoroutineTool> {};

}  // namespace vorne

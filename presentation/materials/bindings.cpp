// Script surface of the material fades: TransparentManager's three static operations.
#include "presentation/materials/bindings.h"

#include "presentation/materials/transparent_manager.h"
#include "script/class/class_builder.h"
#include "script/state/env.h"

namespace vorne {

// Binds three static methods under one script name and hands over the patches table; each of those
// methods checks that table first, so a replacement set there runs instead of the native body.
void RegisterTransparentManager(script::Env& env) {
    script::Class<TransparentManager>(env, "TransparentManager")
        .StaticMethod("AddTransparent", &TransparentManager::AddTransparent)
        .StaticMethod("RemoveTransparent", &TransparentManager::RemoveTransparent)
        .StaticMethod("Update", &TransparentManager::Update)
        .Patches(TransparentManager::patches);
}

}  // namespace vorne

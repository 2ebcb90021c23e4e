#include "boot/registrars.h"

#include "core/shell_bindings.h"

namespace vorne {

void RegisterShellBindings(script::Env& env) {
    RegisterBootBindings(env);
    RegisterCoreServicesBindings(env);
    RegisterUtilityBindings(env);
    RegisterContentBindings(env);
    RegisterNetBindings(env);
    RegisterFileBindings(env);
    RegisterBundleBindings(env);
    RegisterHttpBindings(env);
}

}  // namespace vorne

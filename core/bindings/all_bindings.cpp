/*
 * Passes one environment to the eight group registrars in turn, so a single call sets up every
 * group.
 */
#include "core/bindings/shell_bindings.h"

namespace vorne {

void RegisterShellBindings(bind::Env& env) {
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

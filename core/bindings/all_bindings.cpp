#include "core/bindings/shell_bindings.h"

namespace vorne {

void RegisterShellBindings(bind::Env& env) {
    RegisterBootBindings(env);
    RegisterUtilityBindings(env);
    RegisterFileBindings(env);
}

}  // namespace vorne

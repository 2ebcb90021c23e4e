#include "core/bindings/shell_bindings.h"

namespace vorne {

void RegisterShellBindings(bind::Env& env) {
    RegisterBootBindings(env);
}

}  // namespace vorne

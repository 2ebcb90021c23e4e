// Script surface of the file helpers: none. FileHelper and the MD5 list serve the shell's own
// components only; scripts reach files through GameUtility and the helper API.
#include "core/shell_bindings.h"

namespace vorne {

void RegisterFileBindings(script::Env& env) { (void)env; }

}  // namespace vorne

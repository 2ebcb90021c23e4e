#pragma once
// The text form of a script value, as the logs and the inspector show values: texts as they
// are, booleans "True"/"False", numbers in plain decimal (no locale), anything else as tostring
// gives it. A __tostring that raises becomes a ConversionError instead of unwinding through C++.
#include <string>

struct lua_State;

namespace script {

enum class NilText { Empty, Word };  // nil as nothing (log formats) or as "nil" (inspection)

std::string ValueText(lua_State* L, int index, NilText nil = NilText::Empty);

}  // namespace script

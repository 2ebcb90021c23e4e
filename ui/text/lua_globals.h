#pragma once
// The scripts' global tables that text components call into ("UIUtil", "LocalizeUtil"), looked
// up in the live Lua host. A missing host, table or function (or a value of another kind) reads
// as empty, so the caller skips the call silently.
#include <string_view>

#include "script/state/function.h"
#include "script/state/table.h"

namespace vorne {

struct ScriptHook {
    script::Table table;
    script::Function function;
    explicit operator bool() const noexcept { return !table.IsNull() && !function.IsNull(); }
};

ScriptHook FindScriptHook(std::string_view table, std::string_view function);

}  // namespace vorne

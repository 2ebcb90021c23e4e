/*
 * Looks up a script function by table and name, turning lookup exceptions into an empty hook; a
 * table found without its function still tests false, so callers need one check.
 */
#include "ui/text/lua_globals.h"

#include <exception>
#include <string>

#include "core/host/lua_manager.h"

namespace vorne {

ScriptHook FindScriptHook(std::string_view table, std::string_view function) {
    ScriptHook hook;
    LuaManager* host = LuaManager::Current();
    if (!host || !host->LuaEnv()) return hook;
    try {
        hook.table = host->GTable().Get<script::Table>(std::string(table));
        if (!hook.table.IsNull()) hook.function = hook.table.Get<script::Function>(std::string(function));
    } catch (const std::exception&) {
        return {};
    }
    return hook;
}

}  // namespace vorne

/*
 * Runs a list of Lua checks in one chunk and reports each failure as a test failure of its own.
 * The chunk collects failures in a global table, which C++ reads back and matches to the cases by
 * number.
 */
#include "tests/support/lua_cases.h"

#include <gtest/gtest.h>

#include "script/state/error.h"
#include "script/state/table.h"

namespace vorne_test {

void ExpectLuaCases(script::Env& env, const std::string& setup, const std::vector<LuaCase>& cases,
                    const std::string& chunkName) {
    // One chunk, so the checks close over setup's locals; each check runs in its own pcall.
    std::string chunk = setup + "\n;local __checks = {\n";
    // The line break before each closing bracket keeps a trailing Lua comment in a check from
    // swallowing it. The brackets also cut several results down to one.
    for (const LuaCase& c : cases)
        chunk += "function() return (" + c.check + "\n), (" + (c.shown.empty() ? "nil" : c.shown) + "\n) end,\n";
    chunk += R"(}
__case_failures = {}
for i = 1, #__checks do
    local ok, value, shown = pcall(__checks[i])
    if not ok then
        __case_failures[#__case_failures + 1] = i .. "\n" .. "raised " .. tostring(value)
    elseif not value then
        local text = "was " .. tostring(value)
        if shown ~= nil then text = text .. "; shown: " .. tostring(shown) end
        __case_failures[#__case_failures + 1] = i .. "\n" .. text
    end
end
__case_failure_count = #__case_failures
)";
    try {
        env.RunChunk(chunk, chunkName);
    } catch (const script::ScriptError& e) {
        // A syntax error in one check lands here too, and then none of them has run.
        ADD_FAILURE() << chunkName << ": the setup or a check did not run: " << e.what();
        return;
    }
    script::Table global = env.Global();
    const int count = global.Get<int>("__case_failure_count");
    const script::Table failures = global.Get<script::Table>("__case_failures");
    for (int i = 1; i <= count; ++i) {
        const std::string entry = failures.Get<std::string>(i);
        const std::size_t cut = entry.find('\n');
        // Lua counts from 1, so entry "3\nwas false" belongs to cases[2].
        const std::size_t index = std::stoul(entry.substr(0, cut)) - 1;
        const LuaCase& c = cases.at(index);
        ADD_FAILURE() << chunkName << ": " << c.what << "\n  check: " << c.check << "\n  " << entry.substr(cut + 1);
    }
    // Clears the globals so that env can be used again.
    env.RunChunk("__case_failures = nil __case_failure_count = nil", chunkName);
}

}  // namespace vorne_test

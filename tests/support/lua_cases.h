#pragma once
// Tables of Lua checks. Each case is an expression that must hold and the message shown when it
// does not; every case runs, so the first failure does not hide the rest.
#include <string>
#include <vector>

#include "script/state/env.h"

namespace vorne_test {

struct LuaCase {
    std::string what;   // shown when the case fails
    std::string check;  // a Lua expression that must be true
    std::string shown = {};  // optional: a Lua expression whose value is shown beside a failure
};

// Runs `setup`, then every case in the same chunk (the checks see setup's locals), and adds one
// test failure per failing case: a false or nil value, or the error the check raised. When setup
// itself raises, that is the failure and no case runs.
void ExpectLuaCases(script::Env& env, const std::string& setup, const std::vector<LuaCase>& cases,
                    const std::string& chunkName = "cases");

}  // namespace vorne_test

#pragma once
// A script environment with a global list `calls` and a factory of script functions that append
// one line per call to it ("name:arg1,arg2"), for tests of code that calls script callbacks.
#include <string>
#include <vector>

#include "script/state/env.h"
#include "script/state/function.h"

namespace vorne_test {

class ScriptRecorder {
public:
    ScriptRecorder();

    script::Env& env() { return env_; }
    // A function that records "name:args" and returns nothing.
    script::Function Recorder(const std::string& name);
    // A function compiled from Lua source ("function(...) ... end"); `calls` is in scope.
    script::Function Function(const std::string& source);
    // The recorded lines, in call order; Clear empties them.
    std::vector<std::string> Calls();
    void Clear();

private:
    script::Env env_;
};

}  // namespace vorne_test

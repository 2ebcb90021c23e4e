/*
 * Turns calls of script functions into text lines that a C++ test can compare. The constructor
 * defines the global list and two helper functions in the environment, and everything else goes
 * through those globals. Recorder asks the script side for a closure, the code under test calls
 * it, and Calls copies the resulting lines out. A script that reassigns calls, __record or __count
 * changes what the later steps see.
 */
#include "tests/support/script_recorder.h"

#include "script/state/table.h"

namespace vorne_test {

ScriptRecorder::ScriptRecorder() {
    // The recording closure looks up the global calls each time it runs instead of keeping the
    // table. Counting with select('#', ...) keeps nil arguments, which are written as nil. Whole
    // floats are turned into integers, so 3.0 is recorded as 3 while 2.5 stays 2.5. A call of f
    // with 1, nil and 2.0 gives f:1,nil,2, and a call without arguments gives f: alone.
    env_.RunChunk(R"(
        calls = {}
        function __count() return #calls end
        function __record(name)
            return function(...)
                local parts = {}
                for i = 1, select('#', ...) do
                    local v = select(i, ...)
                    if math.type(v) == 'float' and v == math.floor(v) then v = math.tointeger(v) end
                    parts[#parts + 1] = tostring(v)
                end
                calls[#calls + 1] = name .. ':' .. table.concat(parts, ',')
            end
        end
    )", "recorder");
}

script::Function ScriptRecorder::Recorder(const std::string& name) {
    return env_.Global().Call<script::Function>("__record", name);
}

script::Function ScriptRecorder::Function(const std::string& source) {
    // The source is placed after an assignment, so it has to be a single Lua expression. The
    // global __made is only a way to hand the value over, and the next call overwrites it.
    env_.RunChunk("__made = " + source, "function");
    return env_.Global().Get<script::Function>("__made");
}

std::vector<std::string> ScriptRecorder::Calls() {
    std::vector<std::string> out;
    // The table is fetched anew on each call because Clear puts a different one in the global.
    const script::Table calls = env_.Global().Get<script::Table>("calls");
    const int n = env_.Global().Call<int>("__count");
    // Lua lists start at 1, so the loop runs from 1 to n inclusive and an empty list gives an
    // empty vector.
    for (int i = 1; i <= n; ++i) out.push_back(calls.Get<std::string>(i));
    return out;
}

// Recorders made earlier keep working after this, since they find the new table through the global
// name.
void ScriptRecorder::Clear() { env_.RunChunk("calls = {}", "clear"); }

}  // namespace vorne_test

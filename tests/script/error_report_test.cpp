// What a script error tells: its own traceback, one inner traceback at most however deeply calls
// nest, a bounded message, and results of the wrong type named as results.
#include <gmock/gmock.h>

#include <cstddef>
#include <string>

#include "lua_fixture.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace script::testing {
namespace {

struct Errs {
    // Calls back into the scripts from C++.
    static void Call(const Function& f) { f.Call(); }
    // The traceback of the error the function raises, caught in C++.
    static std::string TracebackOf(const Function& f) {
        try {
            f.Call();
        } catch (const ScriptError& e) {
            return e.traceback();
        }
        return "no error";
    }
};

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class ErrorReportTest : public LuaTest {
protected:
    void SetUp() override {
        Class<Errs>(env, "Errs")
            .StaticMethod("Call", &Errs::Call)
            .StaticMethod("TracebackOf", &Errs::TracebackOf);
    }
};

TEST_F(ErrorReportTest, SecondErrorWhileTheFirstUnwindsKeepsItsOwnTraceback) {
    // The first error's handler runs at the error; the to-be-closed variable is closed while the
    // stack unwinds afterwards, and raises (and catches) a second error of its own.
    Run(R"(
        function inner_failure() error('second') end
        function outer_failure()
            local guard <close> = setmetatable({}, {__close = function()
                innerTrace = Native.Errs.TracebackOf(inner_failure)
            end})
            error('first')
        end
    )");
    const Function outer = env.Global().Get<Function>("outer_failure");
    try {
        outer.Call();
        FAIL() << "no error";
    } catch (const ScriptError& e) {
        EXPECT_THAT(std::string(e.what()), HasSubstr("first")) << e.what();
        EXPECT_THAT(e.traceback(), HasSubstr("outer_failure")) << e.traceback();
        EXPECT_THAT(e.traceback(), Not(HasSubstr("inner_failure"))) << e.traceback();
    }
    const std::string inner = Eval<std::string>("innerTrace");
    EXPECT_THAT(inner, HasSubstr("inner_failure")) << inner;
}

TEST_F(ErrorReportTest, NestedErrorsCarryOneInnerTracebackAndABoundedMessage) {
    Run(R"(
        function dive(n)
            if n == 0 then error('at the bottom') end
            Native.Errs.Call(function() dive(n - 1) end)
        end
    )");
    const Function dive = env.Global().Get<Function>("dive");
    try {
        dive.Call(60);
        FAIL() << "no error";
    } catch (const ScriptError& e) {
        const std::string what = e.what();
        EXPECT_LE(what.size(), detail::kMaxErrorMessage);
        EXPECT_LE(Count(what, "stack traceback:"), 1u) << what;
        EXPECT_THAT(what, HasSubstr("at the bottom")) << what;   // the innermost cause
        EXPECT_THAT(what, HasSubstr("Errs.Call")) << what;       // where it surfaced
        EXPECT_EQ(Count(e.traceback(), "stack traceback:"), 1u);
    }
}

TEST_F(ErrorReportTest, AWrongResultIsNamedAsAResult) {
    Run("function f() return 'text' end");
    const Function f = env.Global().Get<Function>("f");
    try {
        f.Call<int>();
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_EQ(std::string(e.what()), "result of a script function: number expected, got string");
    }
}

}  // namespace
}  // namespace script::testing

// The table runner for Lua checks reports every failing case with its message, not just the first.
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/state/env.h"
#include "tests/support/lua_cases.h"

namespace {

using ::testing::HasSubstr;
using vorne_test::ExpectLuaCases;

// The failures the runner adds, caught instead of failing this test.
std::vector<std::string> FailuresOf(script::Env& env, const std::string& setup,
                                    const std::vector<vorne_test::LuaCase>& cases) {
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        // The runner's assertions fire while the reporter is in place, so they land in results
        // instead of in the running test.
        ExpectLuaCases(env, setup, cases);
    }
    // The block above has ended, so the reporter is destroyed and normal reporting is back before
    // the caller's own assertions run.
    std::vector<std::string> out;
    for (int i = 0; i < results.size(); ++i) out.push_back(results.GetTestPartResult(i).message());
    return out;
}

TEST(LuaCases, EveryFailingCaseIsReportedWithItsMessage) {
    script::Env env;
    const auto failures = FailuresOf(env, "local n = 3", {
        {"holds", "n == 3"},
        {"false case", "n == 4"},
        {"raising case", "n.field == 1"},
        {"nil case", "nil", "n * 2"},
        {"holds after the failures", "n + 1 == 4"},
    });
    // With n = 3, the first and last cases hold (3 == 3 and 3 + 1 == 4); the three between them
    // fail, and their messages keep the table's order.
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_THAT(failures[0], HasSubstr("false case"));
    EXPECT_THAT(failures[0], HasSubstr("was false"));
    EXPECT_THAT(failures[1], HasSubstr("raising case"));
    EXPECT_THAT(failures[1], HasSubstr("raised"));
    EXPECT_THAT(failures[2], HasSubstr("nil case"));
    // The third string of a case is an expression whose value joins the failure message: n * 2
    // gives 6.
    EXPECT_THAT(failures[2], HasSubstr("shown: 6"));
}

TEST(LuaCases, ASetupThatRaisesIsOneFailureAndTheCasesDoNotRun) {
    script::Env env;
    // The setup makes ran false before it raises, so a case that still ran would add a second
    // failure.
    const auto failures = FailuresOf(env, "ran = false error('broken setup')", {{"never run", "ran"}});
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_THAT(failures[0], HasSubstr("broken setup"));
    EXPECT_TRUE(FailuresOf(env, "", {{"all pass", "true"}}).empty());
}

}  // namespace

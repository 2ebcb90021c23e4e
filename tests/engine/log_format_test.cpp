/*
 * Checks how text is built from numbered placeholders and how logged lines reach hooks and
 * captures. The formatting tests compare results with literal text and share no state. The logging
 * tests open a capture before the first line is logged and expect exact counts, so other code must
 * not log while they run.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/base/format.h"
#include "engine/base/log.h"

namespace {

struct FormatCase {
    const char* format;
    std::vector<std::string> args;
    const char* expected;
};

TEST(Format, PlaceholdersAndEscapes) {
    // In {0,4} the number is a minimum width: ab gets two spaces in front, and with -4 two behind.
    // Placeholders with a missing argument or no closing brace stay as written.
    const FormatCase cases[] = {
        {"driver path:{0}", {"/data/android/driver.ab"}, "driver path:/data/android/driver.ab"},
        {"{0},url:{1}", {"404", "http://x/a"}, "404,url:http://x/a"},
        {"{1}{0}{1}", {"a", "b"}, "bab"},
        {"{{0}} {0}", {"x"}, "{0} x"},
        {"[{0,4}][{0,-4}]", {"ab"}, "[  ab][ab  ]"},
        {"{0:N2}", {"3"}, "3"},
        {"missing {2} kept", {"a"}, "missing {2} kept"},
        {"open { brace", {}, "open { brace"},
        {"{x} {0", {"a"}, "{x} {0"},
        {"添加重复的lua脚本,name:{0}", {"ui_main"}, "添加重复的lua脚本,name:ui_main"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::FormatArgs(c.format, c.args), c.expected) << c.format;
    }
}

TEST(Format, ValuesAreLocaleFreeText) {
    EXPECT_EQ(engine::Format("{0} {1} {2} {3}", 42, 0.5, true, "s"), "42 0.5 True s");
    EXPECT_EQ(engine::Format("{0}", -7LL), "-7");
}

TEST(Log, CaptureAndHooks) {
    engine::LogCapture capture;
    std::vector<std::string> seen;
    // The hook runs for one and two only. Logging two makes it log again: two, so the capture
    // holds four lines while seen holds two.
    int token = engine::Log::AddLogHook([&](const std::string& text, const std::string&, engine::LogLevel type) {
        seen.push_back(text);
        // Re-logging from a hook reaches the capture but not the hooks again.
        if (type == engine::LogLevel::Error) engine::Log::Error("again: " + text);
    });
    engine::Log::Info("one");
    engine::Log::Error("two");
    engine::Log::RemoveLogHook(token);
    engine::Log::Warning("three");
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "again: two"));
    EXPECT_EQ(capture.Count(), 4u);
}

TEST(Log, AnyThread) {
    engine::LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 100; ++i) engine::Log::Info("line");
        });
    for (auto& t : threads) t.join();
    // Four threads log 100 lines each; joining them first makes the count final.
    EXPECT_EQ(capture.Count(engine::LogLevel::Info), 400u);
}

}  // namespace

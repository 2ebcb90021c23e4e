// A recorded input script that cannot be used: a folder is refused like a missing file, and the
// text of malformed lines reaches the log escaped, never as raw control bytes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/base/log.h"
#include "engine/input/recorded_input_source.h"
#include "tests/support/scratch_folder.h"

using ::testing::HasSubstr;

namespace engine {
namespace {

TEST(RecordedInput, AFolderIsUnreadable) {
    vorne_test::ScratchFolder dir{"input-dir"};
    LogCapture log;
    EXPECT_EQ(RecordedInputSource::Load(dir.path().string()), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot be read: it is a folder"));
}

TEST(RecordedInput, MalformedTextIsEscapedInTheLog) {
    struct Case {
        std::string line;
        const char* shown;
    };
    for (const Case& c : {Case{std::string("1 key down 2\0007", 14), "'2\\x007'"},
                          Case{"\x01\x1b[2J key down 1", "'\\x01\\x1B[2J'"},
                          Case{"1 jump\x7f\r\r", "'jump\\x7F\\x0D'"},
                          Case{"1 \xff\xc3 1", "'\\xFF\\xC3'"},
                          Case{"1 跳\\n", "'跳\\\\n'"}}) {
        LogCapture log;
        auto src = RecordedInputSource::Parse(c.line + "\n", "in\x07put");
        EXPECT_EQ(src.rejectedLines(), 1u) << c.shown;
        const auto messages = log.Messages();
        ASSERT_EQ(messages.size(), 1u) << c.shown;
        const std::string text = messages[0].text;
        EXPECT_THAT(text, HasSubstr(c.shown)) << text;
        EXPECT_THAT(text, HasSubstr("in\\x07put:1:")) << text;
        for (char ch : text) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) << text;
    }
}

}  // namespace
}  // namespace engine

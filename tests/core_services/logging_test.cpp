/*
 * Covers three layers of logging: Debugger with its time and frame prefix, Logger with its date
 * prefix and error list, and LoggerHelper, which carries lines from worker threads to the main
 * thread. Queued lines are written during a frame step, so those tests log, step the frame driver
 * and then read the capture. Outside the editor the helper also listens to the engine log and
 * repeats errors with their stack. Clocks, frame counts and the web transport are replaced by
 * fixed ones and must be put back, because they are shared by the whole process.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/log/debugger.h"
#include "core/settings/define.h"
#include "core/log/logger.h"
#include "core/log/logger_helper.h"
#include "core/settings/url_setting.h"
#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/object/object.h"
#include "engine/web/fake_transport.h"
#include "tests/support/frame_driver.h"

namespace vorne {
namespace {

class DebuggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debugger::SetClock([] { return Debugger::ClockTime{9, 5, 3, 7}; });
        // The lambda reads a member of the fixture, so TearDown must remove it before the fixture
        // is gone.
        Debugger::SetFrameCount([this] { return frame; });
    }
    void TearDown() override {
        Debugger::SetClock(nullptr);
        Debugger::SetFrameCount(nullptr);
        // One test switches logging off; left that way, later tests would capture nothing.
        Debugger::useLog = true;
    }
    long long frame = 12;
};

TEST_F(DebuggerTest, PrefixIsUnpaddedTimeAndFrameModulo999) {
    engine::LogCapture log;
    Debugger::Log("hello");
    // The prefix shows the frame modulo 999, so 1000 appears as 1, while the 12 before it is
    // unchanged.
    frame = 1000;
    Debugger::LogWarning("{0}+{1}", 1, "b");
    Debugger::LogError("{0}", std::vector<std::string>{"arr"});
    // A lone value still gets the prefix here, unlike Logger::Log(42) further down.
    Debugger::Log(2.5);
    const auto m = log.Messages();
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0].text, "9:5:3.7-12: hello");
    EXPECT_EQ(m[0].type, engine::LogLevel::Info);
    EXPECT_EQ(m[1].text, "9:5:3.7-1: 1+b");
    EXPECT_EQ(m[1].type, engine::LogLevel::Warning);
    EXPECT_EQ(m[2].text, "9:5:3.7-1: arr");
    EXPECT_EQ(m[2].type, engine::LogLevel::Error);
    EXPECT_EQ(m[3].text, "9:5:3.7-1: 2.5");
}

TEST_F(DebuggerTest, UseLogFalseSilencesEverything) {
    engine::LogCapture log;
    Debugger::useLog = false;
    Debugger::Log("a");
    Debugger::LogWarning("b");
    Debugger::LogError("c {0}", 1);
    Debugger::LogException(engine::IoError("d"));
    Debugger::LogMemory();
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(DebuggerTest, LogExceptionKeepsTheStack) {
    engine::LogCapture log;
    Debugger::LogException("while loading: ", engine::IoError("disk", "at Load()"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "while loading: disk"));
    // The stack goes into threadStack.
    EXPECT_EQ(Debugger::threadStack, "at Load()");
    Debugger::LogMemory("x");
    EXPECT_TRUE(log.Contains("menory: "));
    EXPECT_TRUE(log.Contains(" flag: x"));
}

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override { Logger::SetDateTimeSource([] { return std::string("01/02/2030 03:04:05"); }); }
    void TearDown() override { Logger::SetDateTimeSource(nullptr); }
};

TEST_F(LoggerTest, Forms) {
    engine::LogCapture log;
    Logger::Log("{0} of {1}", 1, 2);
    // Without arguments the text is not parsed as a format, so "{braces}" cannot fail.
    Logger::Log("{braces} {0}");  // no arguments: unformatted
    Logger::Log(42);              // a value alone: as is, no prefix
    Logger::LogError("bad {0}", "x");
    // A condition that holds writes nothing, which is why six calls leave five messages.
    Logger::Assert(true, "never");
    Logger::Assert(false, "{0} failed", "check");
    const auto m = log.Messages();
    ASSERT_EQ(m.size(), 5u);
    EXPECT_EQ(m[0].text, "01/02/2030 03:04:05 -- 1 of 2");
    EXPECT_EQ(m[1].text, "01/02/2030 03:04:05 -- {braces} {0}");
    EXPECT_EQ(m[2].text, "42");
    EXPECT_EQ(m[3].text, "bad x");
    EXPECT_EQ(m[3].type, engine::LogLevel::Error);
    EXPECT_EQ(m[4].text, "Assert failed! Message:\ncheck failed");
    EXPECT_EQ(Logger::sceneName, "Launch");
    EXPECT_EQ(Logger::DEBUG_BUILD_VER, "QEN_ALPHA_1");
    EXPECT_EQ(Logger::useMemory().substr(Logger::useMemory().size() - 3), " mb");
}

TEST_F(LoggerTest, DefaultDateTimeIsTheInvariantForm) {
    Logger::SetDateTimeSource(nullptr);
    const std::string t = Logger::DateTimeText();
    // Ten characters of date, one space and eight of time make 19, which puts the space at index
    // 10 and the first colon at 13.
    ASSERT_EQ(t.size(), 19u);  // MM/dd/yyyy HH:mm:ss
    EXPECT_EQ(t[2], '/');
    EXPECT_EQ(t[10], ' ');
    EXPECT_EQ(t[13], ':');
}

class LoggerHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        Logger::SetDateTimeSource([] { return std::string("T"); });
        // The flag is read when the helper is created, so it has to be set before the first
        // Instance call.
        Define::isEditor = false;
    }
    void TearDown() override {
        if (LoggerHelper* h = LoggerHelper::Instance()) h->DestroySelf();
        // DestroySelf takes effect at the end of a frame; without this step the helper would still
        // be there for the next test.
        frames.Step();
        Logger::SetDateTimeSource(nullptr);
    }
    vorne_test::FrameDriver frames;
};

TEST_F(LoggerHelperTest, LinesFromWorkerThreadsAppearInOrderInTheNextFrame) {
    LoggerHelper* helper = LoggerHelper::Instance();
    engine::LogCapture log;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([t] {
            for (int i = 0; i < 50; ++i) {
                Logger::LogToMainThread("w{0} {1}", t, i);
                // True for i = 0, 10, 20, 30 and 40, so four threads queue 20 error lines. Written
                // once and repeated once by the hook, they give the 40 counted below. The info
                // lines are 4 * 50 plus the one from the main thread, 201.
                if (i % 10 == 0) Logger::LogErrorToMainThread("e{0}", t);
            }
        });
    }
    helper->LogToMainThread(LoggerHelper::LOG_TYPE::LOG, "main {0}");
    // Joining first means the queue is complete, so a single step must write all of it.
    for (auto& w : workers) w.join();
    EXPECT_EQ(log.Count(), 0u);  // nothing is written before the frame step
    frames.Step();
    EXPECT_EQ(log.Count(engine::LogLevel::Info), 201u);
    // Each error line is written, then logged again by the helper's own engine-log hook.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 40u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "T -- main {0}"));  // written unformatted
    // Per producer, the lines keep their order.
    const auto m = log.Messages();
    int last = -1;
    for (const auto& msg : m) {
        if (msg.text.rfind("T -- w2 ", 0) == 0) {
            // "T -- w2 " is eight characters long, so the number starts at index 8. Requiring last
            // + 1 catches gaps and repeats as well as swaps, and the final 49 shows the tail is
            // there.
            const int i = std::stoi(msg.text.substr(8));
            EXPECT_EQ(i, last + 1);
            last = i;
        }
    }
    EXPECT_EQ(last, 49);
    EXPECT_EQ(LoggerHelper::Pending(), 0u);
}

TEST_F(LoggerHelperTest, EngineErrorsAreLoggedAgainWithTheirStack) {
    LoggerHelper::Instance();
    engine::LogCapture log;
    engine::Log::Exception("kaput", "at Frame()");
    engine::Log::Info("fine");
    const auto m = log.Messages();
    // The exception, its repeat and "fine" make three. The repeat is an error too but is not
    // repeated in turn, and the info line is left alone.
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[1].text, "kaput \nat Frame()");
    EXPECT_EQ(m[1].type, engine::LogLevel::Error);
}

TEST_F(LoggerHelperTest, InTheEditorTheHookIsNotInstalled) {
    Define::isEditor = true;
    LoggerHelper::Instance();
    engine::LogCapture log;
    engine::Log::Error("once");
    EXPECT_EQ(log.Count(), 1u);
    // TearDown does not restore this static flag.
    Define::isEditor = false;
}

TEST_F(LoggerHelperTest, DisposeDropsQueuedLines) {
    LoggerHelper* helper = LoggerHelper::Instance();
    helper->LogToMainThread(LoggerHelper::LOG_TYPE::LOG_ERR, "dropped");
    // Dispose comes before the step that would have written the line, so the queue is discarded
    // unwritten.
    helper->Dispose();
    engine::LogCapture log;
    frames.Step();
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(LoggerHelperTest, ErrorReportUploadSendsOneBatchAtATime) {
    auto transport = std::make_shared<engine::FakeTransport>();
    engine::SetTransport(transport);
    URLSetting::REPORT_ERROR_URL = "http://report.test/err";
    engine::FakeResponse hold;
    // A held response keeps the upload in flight until Finish is called, which gives the test time
    // to try a second one.
    hold.hold = true;
    transport->Respond("http://report.test/err", hold);
    LoggerHelper* helper = LoggerHelper::Instance();
    // The tick counter and the error list are shared state; starting from 0 makes the fifth call
    // the one that sends.
    Logger::counter() = 0;
    Logger::m_errorList() = {"a", "b"};
    for (int i = 0; i < 4; ++i) helper->CheckReport();
    EXPECT_TRUE(transport->requests().empty());
    helper->CheckReport();  // the fifth tick sends
    ASSERT_EQ(transport->requests().size(), 1u);
    const auto& r = transport->requests()[0];
    EXPECT_EQ(r.method, "POST");
    // Entries are joined into one body, with " | " and a line break after each, the last included.
    EXPECT_EQ(std::string(r.body.begin(), r.body.end()), "a | \nb | \n");
    // The flag stays false while the upload is open, which blocks the next batch.
    EXPECT_FALSE(Logger::m_canTakeError().load());
    Logger::m_errorList() = {"c"};
    for (int i = 0; i < 5; ++i) helper->CheckReport();
    EXPECT_EQ(transport->requests().size(), 1u);  // one upload in flight at most
    transport->Finish("http://report.test/err");
    // The finished request is noticed during frame steps, and that is when the flag turns true
    // again.
    frames.Steps(2);
    EXPECT_TRUE(Logger::m_canTakeError().load());
    // "c" was kept while the first upload was open, so five more ticks send it as the second
    // request.
    for (int i = 0; i < 5; ++i) helper->CheckReport();
    EXPECT_EQ(transport->requests().size(), 2u);
    transport->Finish("http://report.test/err");
    frames.Steps(2);
    engine::SetTransport(nullptr);
    URLSetting::Reset();
}

}  // namespace
}  // namespace vorne

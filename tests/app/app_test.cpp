// The program end to end: the demo content, the options and the exit codes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "tools/loopback-server/loopback_server.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace vorne_test {
namespace {

// Runs the built program as a separate process and judges it from outside, by its exit code, its
// printed text and the files it leaves. Most tests go through a shell command that returns both in
// one value; the early-signal test forks by itself because it must prepare the child before the
// program starts. Scratch folders hold each run's persistent data and, where a test needs its own
// scripts, a tiny content folder.
struct Result {
    // Stays -1 when the program could not be started or did not exit normally, a value no real
    // exit status (0 to 255) can equal.
    int code = -1;
    std::string output;  // standard error and output together
};

// The text goes through the shell, so callers quote their own paths. The prefix stands before the
// program and can wrap it in another command, as the pipe test does with timeout.
Result RunVorne(const std::string& args, const std::string& prefix = "") {
    std::string command = prefix + "'" + VORNE_EXE + "' " + args + " 2>&1";
    Result r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.output.append(buf.data(), n);
    // Output is read to its end before this wait; waiting first could hang both sides once the
    // child fills the pipe.
    int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The demo in the source tree, which the tests run with --direct. The std::string is needed
// because two literals cannot be joined with +.
const std::string kSourceDemo = std::string(VORNE_SOURCE_DIR) + "/samples/demo";
const std::string kBuiltDemo = std::string(VORNE_BINARY_DIR) + "/samples/demo";

TEST(Program, DemoFromResourcesRunsEveryKindOfHandler) {
    ScratchFolder data{"app-direct"};
    // No --frames here: the demo has to end by itself, which is why "quitting" is expected, unlike
    // in the run cut short by --frames.
    Result r = RunVorne("'" + kSourceDemo + "' --direct --fast --persistent '" + data.path().string() + "'");
    EXPECT_EQ(r.code, 0) << r.output;
    for (const char* line : {"hello from demo.greeter, required by DriverMain", "frame 1:", "late step 1",
                             "physics step 1", "quitting", "quit after"})
        EXPECT_THAT(r.output, HasSubstr(line)) << line << "\n" << r.output;
    EXPECT_EQ(data.Read("android/installVersion.txt"), "1.0.0");
}

TEST(Program, DemoBootsFromItsScrambledDriverBundle) {
    ScratchFolder data{"app-bundle"};
    // Without a folder argument and without --direct, the scripts come from the driver bundle. The
    // path expected below lies in the scratch data folder, not in the demo content.
    Result r = RunVorne("--fast --persistent '" + data.path().string() + "'");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_THAT(r.output, HasSubstr("driver path:" + data.path().string() + "/android/driver.ab"))
        << r.output;
    EXPECT_THAT(r.output, HasSubstr("scripts from driver.ab")) << r.output;
}

TEST(Program, FramesOptionStopsTheRun) {
    ScratchFolder data{"app-frames"};
    Result r = RunVorne("'" + kSourceDemo + "' --direct --fast --frames 2 --persistent '" +
                        data.path().string() + "'");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_THAT(r.output, HasSubstr("frame 1:"));
    // Frame 1 shows that the scripts ran, and the missing frame 3 that the limit held. A run
    // stopped by the limit does not print "quitting" either.
    EXPECT_THAT(r.output, Not(HasSubstr("frame 3:"))) << r.output;
    EXPECT_THAT(r.output, Not(HasSubstr("quitting")));
}

TEST(Program, BootFailureEndsWithNonZero) {
    ScratchFolder content{"app-broken"}, data{"app-broken-data"};
    content.Write("Resources/versioninfo.json", R"({"version":"1"})");
    // The script fails as soon as it is loaded; its message must reach the output along with the
    // failing exit code.
    content.Write("Resources/DriverMain.lua", "error('no way')");
    Result r = RunVorne("'" + content.path().string() + "' --direct --fast --persistent '" + data.path().string() + "'");
    EXPECT_NE(r.code, 0) << r.output;
    EXPECT_THAT(r.output, HasSubstr("no way")) << r.output;

    // No driver bundle anywhere: the fetch fails and nothing can run.
    Result missing = RunVorne("'" + content.path().string() + "' --fast --persistent '" + data.path().string() + "'");
    EXPECT_NE(missing.code, 0) << missing.output;
}

TEST(Program, DemoTalksToTheGameServer) {
    ScratchFolder data{"app-server"};
    // The server lives until the test ends, and RunVorne returns only when the program has exited,
    // so it is there for the whole conversation. The program is given the port the server reports.
    vorne::loopback::Server server;
    Result r = RunVorne("--fast --persistent '" + data.path().string() + "' --server 127.0.0.1:" +
                        std::to_string(server.Port()));
    EXPECT_EQ(r.code, 0) << r.output;
    for (const char* line : {"net: state 2", "reply 1 of 4", "text=\"你好\"", "reply 4 of 4", "net: state 3"})
        EXPECT_THAT(r.output, HasSubstr(line)) << line << "\n" << r.output;
}

TEST(Program, RecordedInputReachesTheScriptCallbacks) {
    ScratchFolder content{"app-input"}, data{"app-input-data"};
    content.Write("Resources/versioninfo.json", R"({"version":"1"})");
    // The key is registered before its callback is set. %g prints whole coordinates without
    // decimals, so the touch reads "0 100 200" even if they arrive as floating-point values.
    content.Write("Resources/DriverMain.lua", R"(
        local IM = Native.InputManager
        IM.RegistKeyDown(97)
        IM.SetKeyDownCallback(function(code) print("key down " .. code) end)
        IM.SetTouchBeganCallback(function(finger, x, y) print(string.format("touch %d %g %g", finger, x, y)) end)
    )");
    content.Write("input.txt", "# a key, then a finger\n2 key down 97\n3 touch began 0 100 200\nnot a line\n");
    Result r = RunVorne("'" + content.path().string() + "' --direct --fast --frames 5 --input '" +
                        (content.path() / "input.txt").string() + "' --persistent '" + data.path().string() + "'");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_THAT(r.output, HasSubstr("key down 97")) << r.output;
    EXPECT_THAT(r.output, HasSubstr("touch 0 100 200")) << r.output;
    EXPECT_THAT(r.output, HasSubstr("input.txt:4:")) << r.output;  // the malformed line is named
}

TEST(Program, BadOptionsPrintUsage) {
    // Covers a missing value, text, an unknown option, an address without a colon, a number too
    // large for 64 bits, a negative one, trailing text and a leading blank. The inner quotes keep
    // that blank through the shell; parsers such as strtol would skip it and would also stop
    // quietly at the x of "5x".
    for (const char* args : {"--frames", "--frames x", "--bogus", "--server nocolon", "--frames 99999999999999999999",
                             "--frames -1", "--frames 5x", "--frames ' 5'"}) {
        Result r = RunVorne(args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_THAT(r.output, HasSubstr("usage: vorne")) << args;
    }
}

// The frame at which DriverMain ran, as the demo prints it; -1 when it did not run.
int DriverFrame(const std::string& output) {
    std::smatch m;
    // Takes the first match anywhere in the output. The pattern admits digits only, so -1 cannot
    // be mistaken for a printed frame.
    if (!std::regex_search(output, m, std::regex("scripts from driver\\.ab at frame (\\d+)"))) return -1;
    return std::stoi(m[1]);
}

// With --fast the driver bundle's read cannot race the frames: the scripts start at the same
// frame on every run, and a run that ends before that ran no script and says so.
TEST(Program, FastRunsStartTheScriptsAtTheSameFrame) {
    std::vector<int> frames;
    for (int i = 0; i < 3; ++i) {
        // Made anew in each pass, so every run boots from an empty data folder and not from what
        // the last one stored.
        ScratchFolder data{"app-repeat"};
        Result r = RunVorne("--fast --frames 200 --persistent '" + data.path().string() + "'");
        EXPECT_EQ(r.code, 0) << r.output;
        frames.push_back(DriverFrame(r.output));
        // Needed before the comparison: three runs without scripts would all give -1 and count as
        // equal.
        ASSERT_GT(frames.back(), 0) << r.output;
    }
    EXPECT_EQ(frames[0], frames[1]);
    EXPECT_EQ(frames[0], frames[2]);

    ScratchFolder data{"app-too-short"};
    // One frame fewer than the scripts need: if they start at frame 12, this run ends after 11.
    // Exit code 1 sets it apart from the 2 for bad options.
    Result shortRun = RunVorne("--fast --frames " + std::to_string(frames[0] - 1) + " --persistent '" +
                               data.path().string() + "'");
    EXPECT_EQ(shortRun.code, 1) << shortRun.output;
    EXPECT_THAT(shortRun.output, HasSubstr("the run ended before any script ran")) << shortRun.output;
    EXPECT_EQ(DriverFrame(shortRun.output), -1);
}

TEST(Program, AnInputFolderIsUnreadable) {
    ScratchFolder data{"app-input-folder"};
    // The data folder itself serves as the input file. On Linux a folder can be opened for reading
    // and only the read fails, so a successful open alone proves nothing.
    Result r = RunVorne("'" + kSourceDemo + "' --direct --fast --frames 2 --input '" + data.path().string() +
                        "' --persistent '" + data.path().string() + "'");
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_THAT(r.output, HasSubstr("cannot be read: it is a folder")) << r.output;
}

// A quit signal that is already waiting when the program starts (blocked by the parent) is
// taken as soon as the handlers are in: the run quits after its first frame instead of running
// on or dying by the signal.
TEST(Program, AnEarlyQuitSignalEndsTheRunCleanly) {
    ScratchFolder data{"app-early-term"};
    const std::string exe = VORNE_EXE, persistent = data.path().string();
    // The strings own the characters that argv points to, so this vector must not change once the
    // pointers are taken. No shell is involved, hence no quotes around the paths.
    std::vector<std::string> args = {exe, kSourceDemo, "--direct", "--fast", "--persistent", persistent};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child uses only plain system calls up to execv. If that fails, _exit(127) ends it
    // without running the test program's own exit handlers, and the parent sees 127.
    if (pid == 0) {
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        // Blocking must come before raise, or the signal would kill the child at once. Both belong
        // in the child: fork clears pending signals, whereas execv keeps the mask and the pending
        // signal.
        sigprocmask(SIG_BLOCK, &term, nullptr);
        ::raise(SIGTERM);  // pending from before the program's first instruction
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::close(out[0]);
        ::close(out[1]);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    // The parent's copy of the write end is closed by now; while it stayed open, the read loop
    // would never see the end of the output.
    std::string output;
    std::array<char, 4096> buf;
    ssize_t n;
    while ((n = ::read(out[0], buf.data(), buf.size())) > 0) output.append(buf.data(), static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    // Collects the child after its output has ended, so it cannot be stuck on a full pipe while
    // the parent waits.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n" << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_THAT(output, HasSubstr("quit after 1 frames")) << output;
}

TEST(Program, TheDemoChecksItsServerSetting) {
    // A port beyond any integer type, zero, one above 65535, and an empty host. All contain a
    // colon, so the program's option check lets them through; the demo's script reports them and
    // the run still ends with 0.
    for (const char* server : {"127.0.0.1:99999999999999999999", "127.0.0.1:0", "127.0.0.1:70000", ":8080"}) {
        ScratchFolder data{"app-bad-port"};
        Result r = RunVorne("--fast --frames 300 --persistent '" + data.path().string() + "' --server " + server);
        EXPECT_EQ(r.code, 0) << server << "\n" << r.output;
        EXPECT_THAT(r.output, HasSubstr("net: --server wants HOST:PORT")) << server << "\n" << r.output;
        EXPECT_THAT(r.output, Not(HasSubstr("boot failed"))) << server << "\n" << r.output;
    }
}

// A script asks for a pipe that nobody writes and for a plain file: the pipe fails at once, the
// file still arrives, and quitting does not wait for anything.
TEST(Program, APipeNeitherHoldsUpOtherReadsNorQuitting) {
    ScratchFolder content{"app-fifo"}, data{"app-fifo-data"};
    content.Write("Resources/versioninfo.json", R"({"version":"1"})");
    content.Write("plain.txt", "12345");
    const std::string fifo = (content.path() / "pipe").string();
    // Opening a named pipe for reading normally blocks until a writer appears, and none ever does
    // here, so a plain open would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    content.Write("Resources/DriverMain.lua", R"(
        local RM = Native.ResourceManager
        local left = 2
        local function done()
            left = left - 1
            if left == 0 then Native.Engine.Application.Quit() end
        end
        RM.VorneWebRequestGet("file://)" + fifo + R"(", function(id, r) print("pipe: " .. r.error); done() end, true)
        RM.VorneWebRequestGet(")" + (content.path() / "plain.txt").string() + R"(", function(id, r)
            print("plain: " .. r.handler.text); done()
        end, true)
    )");
    // Two limits keep a failure from hanging the tests: 1000 frames if a callback never comes, and
    // a kill after 120 seconds if the program itself blocks, which gives a non-zero code.
    Result r = RunVorne("'" + content.path().string() + "' --direct --fast --frames 1000 --persistent '" +
                        data.path().string() + "'", "timeout -s KILL 120 ");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_THAT(r.output, HasSubstr("pipe: Cannot read file: " + fifo + " (not a regular file)")) << r.output;
    EXPECT_THAT(r.output, HasSubstr("plain: 12345")) << r.output;
}

}  // namespace
}  // namespace vorne_test

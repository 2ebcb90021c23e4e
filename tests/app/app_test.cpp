// The program end to end: the demo content, the options and the exit codes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "tests/support/scratch_folder.h"
#include "tools/loopback-server/loopback_server.h"

namespace vorne_test {
namespace {

struct Result {
    int code = -1;
    std::string output;  // standard error and output together
};

Result RunVorne(const std::string& args) {
    std::string command = std::string("'") + VORNE_EXE + "' " + args + " 2>&1";
    Result r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.output.append(buf.data(), n);
    int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

const std::string kSourceDemo = std::string(VORNE_SOURCE_DIR) + "/samples/demo";
const std::string kBuiltDemo = std::string(VORNE_BINARY_DIR) + "/samples/demo";

TEST(Program, DemoFromResourcesRunsEveryKindOfHandler) {
    ScratchFolder data{"app-direct"};
    Result r = RunVorne("'" + kSourceDemo + "' --direct --fast --persistent '" + data.path().string() + "'");
    EXPECT_EQ(r.code, 0) << r.output;
    for (const char* line : {"hello from demo.greeter, required by DriverMain", "frame 1:", "late step 1",
                             "physics step 1", "quitting", "quit after"})
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
    EXPECT_EQ(data.Read("android/installVersion.txt"), "1.0.0");
}

TEST(Program, DemoBootsFromItsScrambledDriverBundle) {
    ScratchFolder data{"app-bundle"};
    Result r = RunVorne("--fast --persistent '" + data.path().string() + "'");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("driver path:" + data.path().string() + "/android/driver.ab"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("scripts from driver.ab"), std::string::npos) << r.output;
}

TEST(Program, FramesOptionStopsTheRun) {
    ScratchFolder data{"app-frames"};
    Result r = RunVorne("'" + kSourceDemo + "' --direct --fast --frames 2 --persistent '" +
                        data.path().string() + "'");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("frame 1:"), std::string::npos);
    EXPECT_EQ(r.output.find("frame 3:"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("quitting"), std::string::npos);
}

TEST(Program, BootFailureEndsWithNonZero) {
    ScratchFolder content{"app-broken"}, data{"app-broken-data"};
    content.Write("Resources/versioninfo.json", R"({"version":"1"})");
    content.Write("Resources/DriverMain.lua", "error('no way')");
    Result r = RunVorne("'" + content.path().string() + "' --direct --fast --persistent '" + data.path().string() + "'");
    EXPECT_NE(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("no way"), std::string::npos) << r.output;

    // No driver bundle anywhere: the fetch fails and nothing can run.
    Result missing = RunVorne("'" + content.path().string() + "' --fast --persistent '" + data.path().string() + "'");
    EXPECT_NE(missing.code, 0) << missing.output;
}

TEST(Program, DemoTalksToTheGameServer) {
    ScratchFolder data{"app-server"};
    vorne::loopback::Server server;
    Result r = RunVorne("--fast --persistent '" + data.path().string() + "' --server 127.0.0.1:" +
                        std::to_string(server.Port()));
    EXPECT_EQ(r.code, 0) << r.output;
    for (const char* line : {"net: state 2", "reply 1 of 4", "text=\"你好\"", "reply 4 of 4", "net: state 3"})
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
}

TEST(Program, RecordedInputReachesTheScriptCallbacks) {
    ScratchFolder content{"app-input"}, data{"app-input-data"};
    content.Write("Resources/versioninfo.json", R"({"version":"1"})");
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
    EXPECT_NE(r.output.find("key down 97"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("touch 0 100 200"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("input.txt:4:"), std::string::npos) << r.output;  // the malformed line is named
}

TEST(Program, BadOptionsPrintUsage) {
    for (const char* args : {"--frames", "--frames x", "--bogus", "--server nocolon"}) {
        Result r = RunVorne(args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_NE(r.output.find("usage: vorne"), std::string::npos) << args;
    }
}

}  // namespace
}  // namespace vorne_test

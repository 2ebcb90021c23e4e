// vorne-pack: module keys, the scrambled form the shell reads, the AES form, and refusals.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "content/formats/aes_encrypt.h"
#include "content_fixture.h"
#include "tests/support/scratch_folder.h"

namespace content_test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Runs the built command-line tool as a separate process on files in a scratch folder, then reads
// the results with the shell's own code, so both sides must agree on the formats.
class VornePackTest : public ::testing::Test {
protected:
    void SetUp() override {
        tool_ = std::string(VORNE_BINARY_DIR) + "/tools/vorne-pack/vorne-pack";
        if (!fs::exists(tool_)) FAIL() << "vorne-pack not built";
        // Creates src, src/ui and src/ui/main in one call. Put relies on them, since an ofstream
        // does not create folders.
        fs::create_directories(dir_ / "src/ui/main");
    }
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the tool starts.
    void Put(const fs::path& rel, const std::string& text) { std::ofstream(dir_ / rel, std::ios::binary) << text; }
    // Runs the tool with both output streams sent to one log file and returns the raw status of
    // std::system, of which only zero or not zero matters here.
    int Run(const std::string& args, std::string* out = nullptr) {
        const std::string log = (dir_ / "out.txt").string();
        const int rc = std::system((tool_ + " " + args + " >" + log + " 2>&1").c_str());
        if (out) {
            std::ifstream in(log);
            out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return rc;
    }
    Bytes Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::string tool_;
    vorne_test::ScratchFolder scratch_{"pack"};
    // Must stay below scratch_, because members are initialised in the order of their declaration.
    const fs::path dir_ = scratch_.path();
};

TEST_F(VornePackTest, BuildsScrambledBundlesKeyedByModuleNames) {
    Put("src/DriverMain.lua", "require('ui.main.view')");
    Put("src/ui/main/view.lua", "return 1");
    // Not a .lua file, so it must not become a third entry.
    Put("src/notes.txt", "not a module");
    const std::string src = (dir_ / "src").string(), out = (dir_ / "driver.ab").string();
    ASSERT_EQ(Run("build " + src + " -o " + out + " --scramble --head 0x41"), 0);
    Bytes stored = Read(out);
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored[0], 0x41);
    auto table = engine::ParseBundle(vorne::BundleScramble::Unscramble(stored, ScrambleKeyBytes()));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->name, "driver.ab");
    ASSERT_EQ(table->entries.size(), 2u);
    EXPECT_EQ(table->entries[0].name, "DriverMain");
    // The key is the path below src without its extension and with underscores for slashes, while
    // path keeps the original form.
    EXPECT_EQ(table->entries[1].name, "ui_main_view");
    EXPECT_EQ(table->entries[1].path, "ui/main/view.lua");

    std::string dump;
    ASSERT_EQ(Run("dump " + out, &dump), 0);
    EXPECT_THAT(dump, HasSubstr("scrambled, 2 entries")) << dump;
    // This key has the right length but the wrong bytes, so it is the unscrambled result that
    // cannot be read. The next call fails on the length itself.
    EXPECT_NE(Run("dump " + out + " --scramble-key abcdef"), 0) << "another key cannot read it";
    EXPECT_NE(Run("build " + src + " -o " + out + " --scramble-key short"), 0);

    const std::string plain = (dir_ / "plain.ab").string();
    ASSERT_EQ(Run("unscramble " + out + " -o " + plain), 0);
    EXPECT_TRUE(vorne::BundleScramble::IsPlain(Read(plain)));
}

// ui_main.lua and ui/main.lua both turn into the key ui_main. The tool must name the clash and
// leave no output file behind.
TEST_F(VornePackTest, RefusesModulesThatShareAKey) {
    Put("src/ui_main.lua", "return 1");
    Put("src/ui/main.lua", "return 2");
    std::string out;
    EXPECT_NE(Run("build " + (dir_ / "src").string() + " -o " + (dir_ / "x.ab").string(), &out), 0);
    EXPECT_THAT(out, HasSubstr("ui_main"));
    EXPECT_FALSE(fs::exists(dir_ / "x.ab"));
}

TEST_F(VornePackTest, AesFormRoundTripsWithTheShellsKeys) {
    Put("plain.txt", "some configuration text");
    const std::string in = (dir_ / "plain.txt").string(), enc = (dir_ / "c.bytes").string(), dec = (dir_ / "d.txt").string();
    ASSERT_EQ(Run("aes-encrypt " + in + " -o " + enc), 0);
    const Bytes tagged = Read(enc);
    EXPECT_EQ(vorne::GameEngine::AESEncrypt::Decrypt(tagged), ToBytes("some configuration text"));
    ASSERT_EQ(Run("aes-decrypt " + enc + " -o " + dec), 0);
    EXPECT_EQ(Read(dec), ToBytes("some configuration text"));
    // The tool is stricter than AESEncrypt::Decrypt, which hands untagged bytes back unchanged.
    EXPECT_NE(Run("aes-decrypt " + in + " -o " + dec), 0) << "untagged input";
}

}  // namespace
}  // namespace content_test

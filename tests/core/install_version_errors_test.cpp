// The install-version check when the version file cannot be read or written: the version text is
// set all the same, the failure is logged, and no temporary file is left behind.
#include <filesystem>
#include <string>

#include "boot_fixture.h"

namespace fs = std::filesystem;

namespace vorne_test {
namespace {

using vorne::Define;

TEST_F(BootFixture, AVersionFileThatCannotBeWrittenStillSetsTheVersion) {
    struct Case {
        const char* name;
        void (*prepare)(ScratchFolder&);
        int packageType;
    };
    const Case cases[] = {
        {"a folder in its place",
         [](ScratchFolder& p) { fs::create_directories(p.path() / "android/installVersion.txt"); }, 1},
        {"the writable folder is a file", [](ScratchFolder& p) { p.Write("android", "x"); }, -1},
    };
    Resource("DriverMain.lua", "");
    for (const Case& c : cases) {
        fs::remove_all(persistent.path() / "android");
        c.prepare(persistent);
        Define::Reset();
        engine::LogCapture seen;

        auto* main = Boot();

        EXPECT_EQ(Define::installVersion, "2.0.1") << c.name;
        EXPECT_EQ(Define::packageType, c.packageType) << c.name;
        EXPECT_GT(seen.Count(engine::LogLevel::Error), 0u) << c.name;
        if (fs::is_directory(persistent.path() / "android")) {
            for (const auto& e : fs::directory_iterator(persistent.path() / "android"))
                EXPECT_EQ(e.path().filename(), "installVersion.txt") << c.name << ": " << e.path();
        }
        engine::Object::DestroyNow(main->sceneObject());
    }
}

}  // namespace
}  // namespace vorne_test

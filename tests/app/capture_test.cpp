// The program's screen capture: the demo scene read back after a frame and written as PNG.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/image_codec.h"
#include "engine/math/color.h"
#include "tests/support/scratch_folder.h"

namespace vorne_test {
namespace {

struct Outcome {
    int code = -1;
    std::string output;
};

Outcome Vorne(const std::string& args) {
    const std::string command = std::string("'") + VORNE_EXE + "' " + args + " 2>&1";
    Outcome r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.output.append(buf.data(), n);
    const int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string In(const ScratchFolder& f, const std::string& name) { return (f.path() / name).string(); }
std::string MakeFolder(const ScratchFolder& f, const std::string& name) {
    std::filesystem::create_directories(f.path() / name);
    return In(f, name);
}

const std::string kDemo = std::string(VORNE_SOURCE_DIR) + "/samples/demo";

// The demo's scripts straight from its sources, so the capture shows the scene as checked in.
std::string DemoArgs(const ScratchFolder& data, const std::string& more) {
    return "'" + kDemo + "' --direct --fast --persistent '" + In(data, "data") + "' " + more;
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<engine::Rgba8> pixels;  // bottom row first, as decoded
    engine::Rgba8 At(int x, int yFromBottom) const { return pixels[std::size_t(yFromBottom) * width + x]; }
};

bool Load(const std::string& text, Picture& out) {
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    engine::image::DecodedImage img;
    if (engine::image::Decode(bytes, std::uint64_t{1} << 26, img) != engine::image::DecodeStatus::Ok) return false;
    const int bpp = engine::BytesPerPixel(img.format);
    if (bpp < 3) return false;
    out.width = img.width;
    out.height = img.height;
    out.pixels.resize(std::size_t(img.width) * img.height);
    for (std::size_t i = 0; i < out.pixels.size(); ++i) {
        const std::uint8_t* p = img.pixels.get() + i * bpp;
        out.pixels[i] = {p[0], p[1], p[2], bpp == 4 ? p[3] : std::uint8_t{255}};
    }
    return true;
}

bool Near(engine::Rgba8 a, engine::Rgba8 b, int tolerance = 1) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string Text(engine::Rgba8 c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

// The colours DemoScene.lua gives its parts.
const engine::Rgba8 kBackground = engine::Color(0.10f, 0.14f, 0.30f, 1);
const engine::Rgba8 kCheckerLight = engine::Color(0.90f, 0.88f, 0.78f, 1);
const engine::Rgba8 kCheckerDark = engine::Color(0.20f, 0.45f, 0.25f, 1);

TEST(Capture, DemoSceneIsWrittenAsPng) {
    ScratchFolder data{"capture-demo"};
    const std::string file = In(data, "shot.png");
    const Outcome r = Vorne(DemoArgs(data, "--frames 4 --capture '" + file + "'"));
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("demo scene: "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("main camera set"), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(file + ".part"));

    Picture pic;
    ASSERT_TRUE(Load(data.Read("shot.png"), pic));
    ASSERT_EQ(pic.width, 1280);  // the screen's size when nothing sets it
    ASSERT_EQ(pic.height, 720);

    for (auto [x, y] : {std::pair{0, 719}, std::pair{1279, 719}}) {
        SCOPED_TRACE("top corner " + std::to_string(x));
        EXPECT_TRUE(Near(pic.At(x, y), kBackground, 0)) << Text(pic.At(x, y));
        EXPECT_EQ(pic.At(x, y).a, 255);
    }

    // The cube fills the middle: its orange (1, 0.55, 0.1) under a grey face shade keeps its
    // channel ratios.
    const engine::Rgba8 mid = pic.At(640, 360);
    EXPECT_GT(mid.r, 120) << Text(mid);
    EXPECT_NEAR(double(mid.g) / mid.r, 0.55, 0.03) << Text(mid);
    EXPECT_NEAR(double(mid.b) / mid.r, 0.10, 0.03) << Text(mid);

    // Near the bottom edge the ground shows nothing but its two checker colours, alternating.
    for (int y : {10, 60}) {
        SCOPED_TRACE("ground row " + std::to_string(y));
        int changes = 0, light = 0, dark = 0;
        bool lastLight = Near(pic.At(0, y), kCheckerLight);
        for (int x = 0; x < pic.width; ++x) {
            const engine::Rgba8 c = pic.At(x, y);
            const bool isLight = Near(c, kCheckerLight), isDark = Near(c, kCheckerDark);
            ASSERT_TRUE(isLight || isDark) << "x " << x << ": " << Text(c);
            light += isLight;
            dark += isDark;
            if (isLight != lastLight) ++changes;
            lastLight = isLight;
        }
        EXPECT_GE(changes, 4);
        EXPECT_GT(light, pic.width / 5);
        EXPECT_GT(dark, pic.width / 5);
    }
}

TEST(Capture, ChosenFrameOrAClearFailure) {
    ScratchFolder data{"capture-frame"};
    const std::string early = In(data, "early.png");
    const Outcome ok = Vorne(DemoArgs(data, "--frames 4 --capture '" + early + "' --capture-frame 2"));
    ASSERT_EQ(ok.code, 0) << ok.output;
    Picture pic;
    ASSERT_TRUE(Load(data.Read("early.png"), pic));
    EXPECT_TRUE(Near(pic.At(0, 719), kBackground, 0));

    struct Failure {
        const char* what;
        std::string args;
        std::string message;
        std::string file;
    };
    const std::vector<Failure> failures = {
        {"the run ends first", "--frames 3 --capture '" + In(data, "late.png") + "' --capture-frame 9",
         "the run ended before frame 9", In(data, "late.png")},
        {"the folder does not exist", "--frames 2 --capture '" + In(data, "no/such/dir/x.png") + "'",
         "cannot write the capture", In(data, "no/such/dir/x.png")},
        {"the path is a folder", "--frames 2 --capture '" + MakeFolder(data, "taken") + "'",
         "cannot write the capture", In(data, "taken.part")},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        const Outcome r = Vorne(DemoArgs(data, f.args));
        EXPECT_EQ(r.code, 3) << r.output;
        EXPECT_NE(r.output.find(f.message), std::string::npos) << r.output;
        EXPECT_FALSE(std::filesystem::is_regular_file(f.file));
        EXPECT_FALSE(std::filesystem::exists(f.file + ".part"));
    }
}

TEST(Capture, BadCaptureOptionsPrintUsage) {
    for (const char* args : {"--capture", "--capture-frame 2", "--capture x.png --capture-frame 0",
                             "--capture x.png --capture-frame two", "--capture ''"}) {
        const Outcome r = Vorne(args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_NE(r.output.find("--capture FILE.png"), std::string::npos) << args;
    }
}

}  // namespace
}  // namespace vorne_test

#pragma once
// Running the built program on the demo and reading what it wrote: the exit code and log of a
// run, the demo's arguments, and captured PNGs decoded into pixels for the app tests.
#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/image_codec.h"
#include "engine/math/color.h"
#include "tests/support/scratch_folder.h"

namespace vorne_test {

struct Outcome {
    int code = -1;
    std::string output;
};

// Runs `vorne` with the arguments (a shell word list) and collects its output, stderr included.
inline Outcome Vorne(const std::string& args) {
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

inline std::string In(const ScratchFolder& f, const std::string& name) { return (f.path() / name).string(); }
inline std::string MakeFolder(const ScratchFolder& f, const std::string& name) {
    std::filesystem::create_directories(f.path() / name);
    return In(f, name);
}

inline const std::string kDemo = std::string(VORNE_SOURCE_DIR) + "/samples/demo";

// The demo's scripts straight from its sources, so a capture shows the demo as checked in.
inline std::string DemoArgs(const ScratchFolder& data, const std::string& more) {
    return "'" + kDemo + "' --direct --fast --persistent '" + In(data, "data") + "' " + more;
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<engine::Rgba8> pixels;  // bottom row first, as decoded
    engine::Rgba8 At(int x, int yFromBottom) const { return pixels[std::size_t(yFromBottom) * width + x]; }
};

inline bool Load(const std::string& text, Picture& out) {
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

inline bool Near(engine::Rgba8 a, engine::Rgba8 b, int tolerance = 1) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline std::string Text(engine::Rgba8 c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

}  // namespace vorne_test

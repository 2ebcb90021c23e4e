// JPEG encoding of a 1920 x 1080 screen capture at quality 75 (what a screenshot and a crop
// write), beside the command-line encoder `cjpeg` of libjpeg-turbo at the same quality on the
// same pixels, written out as a PPM file. The cjpeg figure is a whole run of the program (start,
// read the PPM, encode, write the file), so ours is measured both in memory and with its file
// written, the form a screenshot takes. Without /usr/bin/cjpeg its figure is skipped with a
// message. Target: at most 1.2x cjpeg.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/assets/texture2d.h"
#include "engine/device/screen.h"
#include "engine/render/frame_draw.h"
#include "engine/render/rasteriser.h"

extern char** environ;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kQuality = 75;
constexpr const char* kCjpeg = "/usr/bin/cjpeg";

// A drawn screen: a sky-to-ground gradient, discs and a band of noise like foliage, so the
// encoder meets both flat and busy blocks.
void PaintScene(engine::Rasteriser& r) {
    const engine::PixelTarget& t = r.target();
    std::mt19937 rng(11);
    for (int row = 0; row < t.height; ++row)
        for (int x = 0; x < t.width; ++x) {
            std::uint8_t* p = t.rgba + (std::size_t(row) * t.width + x) * 4;
            int red = 40 + row * 120 / t.height, green = 90 + x * 100 / t.width, blue = 220 - row * 160 / t.height;
            const int dx = x % 300 - 150, dy = row % 300 - 150;
            if (dx * dx + dy * dy < 110 * 110) red = 230 - green / 3;
            if (row > 760 && row < 960) {
                const int n = static_cast<int>(rng() % 48) - 24;
                green = std::clamp(green + n, 0, 255);
                blue = std::clamp(blue - n, 0, 255);
            }
            p[0] = std::uint8_t(red);
            p[1] = std::uint8_t(green);
            p[2] = std::uint8_t(blue);
            p[3] = 255;
        }
}

struct Capture {
    std::unique_ptr<engine::Texture2D> texture;  // RGB with its mip flag, as the captures make it
    std::filesystem::path folder;
    std::string ppm;
    std::string jpeg;
};

// The screen drawn once and read back into the capture texture; its pixels also go to a PPM.
const Capture& TheCapture() {
    static const Capture capture = [] {
        engine::Screen::SetSize(kWidth, kHeight);
        const int layer = engine::FrameDraw::AddScreenLayer(&PaintScene);
        engine::FrameDraw::DrawAll();
        engine::FrameDraw::RemoveScreenLayer(layer);
        Capture c;
        c.texture = std::make_unique<engine::Texture2D>(kWidth, kHeight, engine::PixelFormat::Rgb888, true);
        c.texture->ReadPixels(engine::FrameDraw::screenPixels(), kWidth, kHeight,
                              engine::Rect(0, 0, kWidth, kHeight), 0, 0);
        c.texture->Apply();
        c.folder = std::filesystem::temp_directory_path() / ("vorne_jpeg_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(c.folder);
        c.ppm = (c.folder / "capture.ppm").string();
        c.jpeg = (c.folder / "capture.jpg").string();
        // PPM stores the top row first; the texture keeps the bottom row first.
        std::ofstream out(c.ppm, std::ios::binary);
        out << "P6\n" << kWidth << ' ' << kHeight << "\n255\n";
        const auto raw = c.texture->rawPixels();
        for (int y = kHeight - 1; y >= 0; --y)
            out.write(reinterpret_cast<const char*>(raw.data() + std::size_t(y) * kWidth * 3), kWidth * 3);
        return c;
    }();
    return capture;
}

void BM_CaptureEncodeInMemory(benchmark::State& state) {
    const Capture& c = TheCapture();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto jpeg = c.texture->EncodeJpeg(kQuality);
        bytes = jpeg.size();
        benchmark::DoNotOptimize(jpeg.data());
    }
    state.counters["jpeg_bytes"] = double(bytes);
}
BENCHMARK(BM_CaptureEncodeInMemory)->Unit(benchmark::kMillisecond);

void BM_CaptureEncodeAndWrite(benchmark::State& state) {
    const Capture& c = TheCapture();
    const std::string path = (c.folder / "ours.jpg").string();
    for (auto _ : state) {
        const auto jpeg = c.texture->EncodeJpeg(kQuality);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(jpeg.data(), 1, jpeg.size(), f) != jpeg.size()) state.SkipWithError("write failed");
        if (f) std::fclose(f);
    }
}
BENCHMARK(BM_CaptureEncodeAndWrite)->Unit(benchmark::kMillisecond);

// Baseline: cjpeg on the same pixels at the same quality (its defaults otherwise, as ours).
void BM_CjpegSamePixels(benchmark::State& state) {
    if (::access(kCjpeg, X_OK) != 0) {
        state.SkipWithError("cjpeg not installed (/usr/bin/cjpeg, Debian package libjpeg-turbo-progs)");
        return;
    }
    const Capture& c = TheCapture();
    const std::string quality = std::to_string(kQuality);
    std::vector<std::string> words = {kCjpeg, "-quality", quality, "-outfile", c.jpeg, c.ppm};
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, kCjpeg, nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cjpeg did not start");
            return;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("cjpeg failed");
            return;
        }
    }
    state.counters["jpeg_bytes"] = double(std::filesystem::file_size(c.jpeg));
}
BENCHMARK(BM_CjpegSamePixels)->Unit(benchmark::kMillisecond);

// The files go with the process.
struct Cleanup {
    ~Cleanup() {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                        ("vorne_jpeg_bench_" + std::to_string(::getpid())),
                                    ignored);
    }
} cleanup;

}  // namespace

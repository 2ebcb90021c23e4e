// PNG and JPEG decoding of a 1920 x 1080 picture into a texture, beside libpng and libjpeg-turbo
// called directly with the same output (8-bit RGB rows in a fresh buffer). The picture is made
// here: gradients, discs and a band of noise, so that both formats have real work to do.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <jpeglib.h>

#include <benchmark/benchmark.h>

#include "engine/assets/texture2d.h"

namespace {

// Encodes one generated picture as PNG and JPEG, then times Texture2D::Decode on those bytes
// against decoders written straight on the two libraries. Each direct decoder works in two steps,
// header and then rows, because the output buffer can be sized only after the header is read.
// Library errors come back by longjmp, so each step sets its own jump target, and a failed decode
// ends as a null buffer. The agreement check is registered first, and the ratio benchmarks run
// both decoders in one loop.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct Files {
    std::vector<std::uint8_t> png;
    std::vector<std::uint8_t> jpeg;
};

// Built on the first call and kept until exit, so the references held by the benchmarks stay
// valid. They call it before their timed loops, which keeps the encoding out of the figures. The
// fixed seed gives the same noise in every run.
const Files& Picture() {
    static const Files files = [] {
        std::vector<std::uint8_t> raw(std::size_t(kWidth) * kHeight * 3);
        std::mt19937 rng(7);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                std::uint8_t* p = raw.data() + (std::size_t(y) * kWidth + x) * 3;
                // Integer division keeps both ramps below 255: x = 960 gives r = 127, and the last
                // column, x = 1919, gives 254.
                int r = x * 255 / kWidth, g = y * 255 / kHeight, b = 128;
                // Offsets from the centre of a 240-pixel cell, from -120 to 119; a disc has radius
                // 90. At x = 1000, y = 150 they are -80 and 30, and 6400 + 900 = 7300 is below
                // 8100, so the pixel is inside: r is 132 and b becomes 255 - 66 = 189.
                const int dx = x % 240 - 120, dy = y % 240 - 120;
                if (dx * dx + dy * dy < 90 * 90) b = 255 - r / 2;
                if (y > 700 && y < 860) {  // noise band, as in photographed texture
                    // n runs from -32 to 31. Without the clamps a sum such as 0 - 20 would wrap to
                    // 236 when cast to eight bits.
                    const int n = static_cast<int>(rng() % 64) - 32;
                    r = std::clamp(r + n, 0, 255);
                    g = std::clamp(g - n, 0, 255);
                }
                p[0] = std::uint8_t(r);
                p[1] = std::uint8_t(g);
                p[2] = std::uint8_t(b);
            }
        engine::Texture2D t(kWidth, kHeight, engine::PixelFormat::Rgb888, false);
        t.LoadRawPixels(raw);
        // JPEG is lossy, so its decoded pixels differ from raw; the agreement check therefore
        // compares two decodes of the same file, not a decode with this buffer.
        return Files{t.EncodePng(), t.EncodeJpeg(90)};
    }();
    return files;
}

// ---- libpng directly ------------------------------------------------------------------------

struct PngSource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

// libpng calls this for each piece of the file and expects exactly n bytes. There is no short-read
// result: too little data goes to png_error, which jumps to the latest setjmp and does not return.
void ReadFromMemory(png_structp png, png_bytep out, std::size_t n) {
    auto* s = static_cast<PngSource*>(png_get_io_ptr(png));
    // pos never passes size, so the subtraction cannot wrap, while pos + n could overflow for a
    // huge n.
    if (n > s->size - s->pos) png_error(png, "short");
    std::memcpy(out, s->data + s->pos, n);
    s->pos += n;
}

struct PlainPng {
    png_structp png;
    png_infop info;
    // libpng keeps a pointer to this member from the header step to the last row, so the struct
    // must stay in place between the two.
    PngSource source;
    png_uint_32 w, h;
};

bool PlainPngHeader(PlainPng* d) {
    // A jump target is valid only while the function that called setjmp is still running, so
    // PlainPngRows has to set its own. Neither function holds objects with destructors, which a
    // longjmp would skip.
    if (setjmp(png_jmpbuf(d->png))) return false;
    png_set_read_fn(d->png, &d->source, ReadFromMemory);
    png_read_info(d->png, d->info);
    d->w = png_get_image_width(d->png, d->info);
    d->h = png_get_image_height(d->png, d->info);
    // Makes png_get_rowbytes describe the rows as they will be delivered. No conversion is
    // requested, so the rows keep the file's own format.
    png_read_update_info(d->png, d->info);
    return true;
}

bool PlainPngRows(PlainPng* d, png_bytepp rows) {
    if (setjmp(png_jmpbuf(d->png))) return false;
    png_read_image(d->png, rows);
    png_read_end(d->png, nullptr);
    return true;
}

std::unique_ptr<std::uint8_t[]> DecodePngDirect(const std::vector<std::uint8_t>& file) {
    PlainPng d{};
    d.source = {file.data(), file.size(), 0};
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    d.info = png_create_info_struct(d.png);
    std::unique_ptr<std::uint8_t[]> pixels;
    if (PlainPngHeader(&d)) {
        const std::size_t stride = png_get_rowbytes(d.png, d.info);
        // The buffer is left uninitialised, so no zero fill is timed. For 8-bit RGB the stride is
        // 5760 and the buffer takes 5760 * 1080 = 6220800 bytes.
        pixels = std::make_unique_for_overwrite<std::uint8_t[]>(stride * d.h);
        std::vector<png_bytep> rows(d.h);
        for (png_uint_32 i = 0; i < d.h; ++i) rows[i] = pixels.get() + i * stride;
        // An error halfway leaves only part of the rows filled, so the buffer is dropped and the
        // caller sees null.
        if (!PlainPngRows(&d, rows.data())) pixels.reset();
    }
    png_destroy_read_struct(&d.png, &d.info, nullptr);
    return pixels;
}

// ---- libjpeg-turbo directly -------------------------------------------------------------------

struct PlainJpegError {
    // Must stay the first member: JumpOut gets a pointer to pub and casts it back to the whole
    // struct to reach jump.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// libjpeg does not expect error_exit to return, and its default one ends the process.
[[noreturn]] void JumpOut(j_common_ptr c) { std::longjmp(reinterpret_cast<PlainJpegError*>(c->err)->jump, 1); }

struct PlainJpeg {
    jpeg_decompress_struct cinfo;
    PlainJpegError err;
};

bool PlainJpegHeader(PlainJpeg* d, const std::vector<std::uint8_t>& file) {
    // jpeg_std_error fills in all the default handlers, so error_exit is replaced after it.
    // Handler and jump target are both in place before jpeg_create_decompress, which can itself
    // report an error.
    d->cinfo.err = jpeg_std_error(&d->err.pub);
    d->err.pub.error_exit = JumpOut;
    if (setjmp(d->err.jump)) return false;
    jpeg_create_decompress(&d->cinfo);
    jpeg_mem_src(&d->cinfo, file.data(), file.size());
    jpeg_read_header(&d->cinfo, TRUE);
    // Has to come between the two calls around it: reading the header chooses a default colour
    // space, and starting the decompression fixes the output format.
    d->cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d->cinfo);
    return true;
}

bool PlainJpegRows(PlainJpeg* d, JSAMPARRAY rows) {
    if (setjmp(d->err.jump)) return false;
    // jpeg_read_scanlines may deliver fewer rows than asked for. The library advances
    // output_scanline, so each round goes on at the first row still missing.
    while (d->cinfo.output_scanline < d->cinfo.output_height)
        jpeg_read_scanlines(&d->cinfo, rows + d->cinfo.output_scanline, d->cinfo.output_height - d->cinfo.output_scanline);
    jpeg_finish_decompress(&d->cinfo);
    return true;
}

std::unique_ptr<std::uint8_t[]> DecodeJpegDirect(const std::vector<std::uint8_t>& file) {
    // Zeroed so that jpeg_destroy_decompress, which runs after success and failure alike, finds no
    // memory manager to release if creation failed.
    PlainJpeg d{};
    std::unique_ptr<std::uint8_t[]> pixels;
    if (PlainJpegHeader(&d, file)) {
        const std::size_t stride = std::size_t(d.cinfo.output_width) * 3;
        pixels = std::make_unique_for_overwrite<std::uint8_t[]>(stride * d.cinfo.output_height);
        std::vector<JSAMPROW> rows(d.cinfo.output_height);
        for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = pixels.get() + i * stride;
        if (!PlainJpegRows(&d, rows.data())) pixels.reset();
    }
    jpeg_destroy_decompress(&d.cinfo);
    return pixels;
}

// ---- benchmarks -----------------------------------------------------------------------------------

void SetPixels(benchmark::State& state) {
    // One item is one pixel, 2073600 per iteration, so the reported rate is pixels per second.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth * kHeight);
}

void BM_TexturePngDecode(benchmark::State& state) {
    const auto& file = Picture().png;
    // One texture is decoded into again and again, starting from 1 x 1, while the direct decoder
    // allocates a new buffer in every iteration.
    engine::Texture2D texture(1, 1);
    for (auto _ : state) {
        const bool ok = texture.Decode(file);
        benchmark::DoNotOptimize(ok);
    }
    SetPixels(state);
    state.SetLabel(std::to_string(file.size()) + " bytes");
}

void BM_BaselineLibpngDecode(benchmark::State& state) {
    const auto& file = Picture().png;
    for (auto _ : state) {
        auto pixels = DecodePngDirect(file);
        benchmark::DoNotOptimize(pixels.get());
    }
    SetPixels(state);
}

void BM_TextureJpegDecode(benchmark::State& state) {
    const auto& file = Picture().jpeg;
    engine::Texture2D texture(1, 1);
    for (auto _ : state) {
        const bool ok = texture.Decode(file);
        benchmark::DoNotOptimize(ok);
    }
    SetPixels(state);
    state.SetLabel(std::to_string(file.size()) + " bytes");
}

void BM_BaselineLibjpegTurboDecode(benchmark::State& state) {
    const auto& file = Picture().jpeg;
    for (auto _ : state) {
        auto pixels = DecodeJpegDirect(file);
        benchmark::DoNotOptimize(pixels.get());
    }
    SetPixels(state);
}

// Both decoders in turn inside one loop, timed by this thread's CPU clock, so that the ratio holds
// on a loaded machine where separate runs see different neighbours.
double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// t1 ends the first interval and starts the second, so both decoders are timed back to back on the
// same bytes. The direct buffer is released at the end of the loop body, after t2, and so counts
// in neither sum.
template <class Direct>
void DecodeRatio(benchmark::State& state, const std::vector<std::uint8_t>& file, Direct direct) {
    engine::Texture2D texture(1, 1);
    double ours = 0, plain = 0;
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        const bool ok = texture.Decode(file);
        const double t1 = ThreadSeconds();
        auto pixels = direct(file);
        const double t2 = ThreadSeconds();
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(pixels.get());
        ours += t1 - t0;
        plain += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    // Seconds summed over the run become milliseconds per decode: 0.3 s over 20 iterations gives
    // 15. A ratio above 1 means the texture is slower.
    state.counters["texture_ms"] = ours / n * 1e3;
    state.counters["direct_ms"] = plain / n * 1e3;
    state.counters["ratio"] = plain > 0 ? ours / plain : 0;
}

void BM_PngDecodeRatio(benchmark::State& state) { DecodeRatio(state, Picture().png, DecodePngDirect); }
void BM_JpegDecodeRatio(benchmark::State& state) { DecodeRatio(state, Picture().jpeg, DecodeJpegDirect); }

// The texture must hold what the libraries decode (rows flipped) before any figure means anything.
void BM_CheckDecodesAgree(benchmark::State& state) {
    bool same = true;
    for (const auto* file : {&Picture().png, &Picture().jpeg}) {
        engine::Texture2D texture(1, 1);
        auto direct = file == &Picture().png ? DecodePngDirect(*file) : DecodeJpegDirect(*file);
        // The format is tested before the comparison because the row length below assumes three
        // bytes per pixel.
        if (!texture.Decode(*file) || !direct || texture.format() != engine::PixelFormat::Rgb888) {
            same = false;
            continue;
        }
        const auto ours = texture.rawPixels();
        const std::size_t stride = std::size_t(kWidth) * 3;
        // Row 0 of the direct decode is the top one and is compared with texture row 1079. The
        // loop stops at the first difference, and after a failed PNG the JPEG rows are not
        // compared.
        for (int y = 0; y < kHeight && same; ++y)
            same = std::memcmp(ours.data() + std::size_t(kHeight - 1 - y) * stride, direct.get() + y * stride, stride) == 0;
    }
    for (auto _ : state) benchmark::DoNotOptimize(same);
    // Marks only this benchmark as failed; the others still run and print figures.
    if (!same) state.SkipWithError("decoded pixels differ");
}

}  // namespace

BENCHMARK(BM_CheckDecodesAgree)->Iterations(1);
BENCHMARK(BM_TexturePngDecode)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BaselineLibpngDecode)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_TextureJpegDecode)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BaselineLibjpegTurboDecode)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PngDecodeRatio)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_JpegDecodeRatio)->Unit(benchmark::kMillisecond)->MinTime(2.0);

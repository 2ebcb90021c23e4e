// Textures with CPU pixels: PNG and JPEG decoding (checked against files written by libpng and
// libjpeg directly), encoding, the size cap, raw loads, pixel access, applying and sampling.
#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "engine/assets/image_codec.h"
#include "engine/assets/texture2d.h"
#include "engine/base/exception.h"

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One step of an 8-bit channel; the tolerances below are counted in these steps.
constexpr float kByte = 1.0f / 255.0f;

// Compares colours at stored precision, so float error smaller than a step does not matter.
Rgba8 ToBytes(Color c) { return Rgba8(c); }

// A texel pattern in which every channel of every texel differs from its neighbours'.
Rgba8 PatternAt(int x, int y) {
    // The casts wrap modulo 256. At (2, 1) this gives r = 74 + 11 = 85, g = 60, b = 3 * 29 + 3 =
    // 90 and a = 255 - 26 - 5 = 224.
    return Rgba8(static_cast<std::uint8_t>(x * 37 + y * 11), static_cast<std::uint8_t>(y * 53 + 7),
                   static_cast<std::uint8_t>((x ^ y) * 29 + 3), static_cast<std::uint8_t>(255 - x * 13 - y * 5));
}

Texture2D MakePattern(int w, int h, PixelFormat format) {
    Texture2D t(w, h, format, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t.SetPixel(x, y, PatternAt(x, y));
    // Sampling reads applied pixels, so without this the pattern could be read back but not
    // sampled.
    t.Apply();
    return t;
}

// A smooth picture, for JPEG.
Texture2D MakeSmooth(int w, int h) {
    Texture2D t(w, h, PixelFormat::Rgb888, false);
    // Red and green stay below 1: with w = 16 the last column has 15/16.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t.SetPixel(x, y, Color(float(x) / w, float(y) / h, 0.5f));
    t.Apply();
    return t;
}

// PNG written by libpng's own simple writer, rows given top row first.
Bytes PngFromLibpng(const Bytes& topFirst, int w, int h, png_uint_32 format, const png_color* palette = nullptr,
                    int paletteSize = 0) {
    // The simple libpng API expects a zeroed struct with its version filled in before use.
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(w);
    img.height = static_cast<png_uint_32>(h);
    img.format = format;
    std::vector<std::uint8_t> colormap;
    // The colormap entries must match the format the caller passes, four bytes each in RGBA order.
    // Without a palette the null colormap is passed on.
    if (palette) {
        img.colormap_entries = static_cast<png_uint_32>(paletteSize);
        for (int i = 0; i < paletteSize; ++i) {
            colormap.insert(colormap.end(), {palette[i].red, palette[i].green, palette[i].blue});
            colormap.push_back(static_cast<std::uint8_t>(i == 0 ? 0 : 255));  // entry 0 transparent
        }
    }
    // The first call gets no buffer and only reports the size needed; the second one writes. A row
    // stride of 0 means tightly packed rows.
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&img, nullptr, &size, 0, topFirst.data(), 0, palette ? colormap.data() : nullptr));
    Bytes out(size);
    EXPECT_TRUE(png_image_write_to_memory(&img, out.data(), &size, 0, topFirst.data(), 0, palette ? colormap.data() : nullptr));
    // The second call sets size to the bytes really written, so the buffer is trimmed to the file.
    out.resize(size);
    return out;
}

// Interlaced 8-bit RGB PNG through the full libpng writer.
struct InterlacedWrite {
    png_structp png;
    png_infop info;
    // Borrowed from the caller, and grown as libpng hands over data.
    Bytes* out;
};
// Write callback for libpng; the io pointer is the struct given to png_set_write_fn.
void AppendBytes(png_structp png, png_bytep data, size_t n) {
    auto* w = static_cast<InterlacedWrite*>(png_get_io_ptr(png));
    w->out->insert(w->out->end(), data, data + n);
}
// libpng reports errors by jumping back to the setjmp. This function holds nothing but pointers
// and integers, so such a jump skips no destructor; keep vectors and strings in the caller.
bool WriteInterlaced(InterlacedWrite* w, png_bytepp rows, int width, int height) {
    if (setjmp(png_jmpbuf(w->png))) return false;
    png_set_write_fn(w->png, w, AppendBytes, nullptr);
    png_set_IHDR(w->png, w->info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(w->png, w->info);
    // Runs through the interlace passes by itself, which is why it needs pointers to the whole
    // picture's rows at once.
    png_write_image(w->png, rows);
    png_write_end(w->png, nullptr);
    return true;
}
// Takes a mutable buffer because libpng's row pointers are not const.
Bytes InterlacedPng(Bytes& topFirst, int w, int h) {
    Bytes out;
    InterlacedWrite st{png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr), nullptr, &out};
    st.info = png_create_info_struct(st.png);
    std::vector<png_bytep> rows(h);
    // Widened before multiplying, so the offset is not computed in int. A row is w * 3 bytes.
    for (int i = 0; i < h; ++i) rows[i] = topFirst.data() + std::size_t(i) * w * 3;
    EXPECT_TRUE(WriteInterlaced(&st, rows.data(), w, h));
    // Reached after a failed write too, since EXPECT_TRUE does not leave the function.
    png_destroy_write_struct(&st.png, &st.info);
    return out;
}

// JPEG written by libjpeg directly, rows top first.
Bytes JpegFromLibjpeg(const Bytes& topFirst, int w, int h, J_COLOR_SPACE in, int components, bool progressive) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer makes libjpeg allocate one; it belongs to this function
    // afterwards.
    jpeg_mem_dest(&c, &buf, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.in_color_space = in;
    c.input_components = components;
    // Must follow in_color_space, from which it picks the file's colour space, and come before the
    // quality and progression settings, which it would overwrite.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    // jpeg_write_scanlines advances next_scanline, so the loop needs no counter.
    while (c.next_scanline < c.image_height) {
        // The library's row type is not const, hence the cast.
        JSAMPROW row = const_cast<JSAMPROW>(topFirst.data() + std::size_t(c.next_scanline) * w * components);
        jpeg_write_scanlines(&c, &row, 1);
    }
    // Flushes the remaining data and sets buf and size, so the copy below has to come after it.
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes out(buf, buf + size);
    // libjpeg got this memory from malloc, so delete would be the wrong way to release it.
    std::free(buf);
    return out;
}

// Top-first RGB rows of a picture whose top half is red and bottom half blue.
Bytes RedOverBlue(int w, int h, int components) {
    Bytes rows;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are listed from the top here, so small y is the top half, the reverse of the
            // texture's own order.
            const bool top = y < h / 2;
            rows.insert(rows.end(), {std::uint8_t(top ? 250 : 5), 5, std::uint8_t(top ? 5 : 250)});
            if (components == 4) rows.push_back(255);
        }
    return rows;
}

// Compares the channels separately, so a failure names the one that is off.
void ExpectColorNear(Color a, Color b, float tol) {
    EXPECT_NEAR(a.r, b.r, tol);
    EXPECT_NEAR(a.g, b.g, tol);
    EXPECT_NEAR(a.b, b.b, tol);
    EXPECT_NEAR(a.a, b.a, tol);
}

// Big-endian helpers for forging headers.
void Put32(Bytes& b, std::uint32_t v) {
    // Highest byte first: 100000 is 0x000186a0 and is stored as 00 01 86 a0.
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
}
void PutChunk(Bytes& b, const char* type, const Bytes& data) {
    // The length counts the data alone, while the checksum covers type and data. That is why the
    // two are joined in one buffer before crc32 runs.
    Put32(b, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    b.insert(b.end(), typed.begin(), typed.end());
    Put32(b, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}
// Builds a PNG whose chunk checksums are right whatever size is claimed, so the header reads
// normally and the size itself gets judged. The image data stays at eight bytes.
Bytes ForgedPng(std::uint32_t w, std::uint32_t h) {
    Bytes b = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    Bytes ihdr;
    Put32(ihdr, w);
    Put32(ihdr, h);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    PutChunk(b, "IHDR", ihdr);
    PutChunk(b, "IDAT", Bytes{0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    PutChunk(b, "IEND", {});
    return b;
}
// A real JPEG whose frame header claims another size.
Bytes ForgedJpeg(std::uint16_t w, std::uint16_t h) {
    Bytes b = MakeSmooth(16, 16).EncodeJpeg(90);
    // Starts behind the two-byte start marker. The bound keeps the bytes patched below, up to i +
    // 8, inside the file.
    for (std::size_t i = 2; i + 9 < b.size(); ++i) {
        if (b[i] == 0xff && (b[i + 1] == 0xc0 || b[i + 1] == 0xc2)) {
            // After the marker come two length bytes and one precision byte, then height before
            // width, high byte first. 65000 is stored as fd e8.
            b[i + 5] = std::uint8_t(h >> 8);
            b[i + 6] = std::uint8_t(h);
            b[i + 7] = std::uint8_t(w >> 8);
            b[i + 8] = std::uint8_t(w);
            return b;
        }
    }
    // Records the failure but still returns the unpatched file, because a helper with a return
    // value cannot use a fatal assertion.
    ADD_FAILURE() << "no frame header";
    return b;
}

// The pixel cap is static and shared by all textures, so it is put back after each test, including
// one that stopped at a failed assertion.
class TextureTest : public testing::Test {
protected:
    void TearDown() override { Texture2D::SetMaxPixelCount(Texture2D::kDefaultMaxPixelCount); }
};

// ---- decoding files written by the libraries themselves ----------------------------------

TEST_F(TextureTest, DecodesLibpngFilesOfEveryColourTypeTopRowLast) {
    const int w = 5, h = 3;
    Bytes rgba, rgb, gray, ga, index;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba8 p = PatternAt(x, y);  // picture row y from the top
            rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
            rgb.insert(rgb.end(), {p.r, p.g, p.b});
            // The grey files use the pattern's green channel, and the expectations below read the
            // same channel.
            gray.push_back(p.g);
            ga.insert(ga.end(), {p.g, p.a});
            // Cycles through the three palette entries along rows and columns.
            index.push_back(static_cast<std::uint8_t>((x + y) % 3));
        }
    const png_color palette[3] = {{1, 2, 3}, {200, 100, 50}, {9, 250, 9}};
    struct Case {
        const char* name;
        Bytes file;
        PixelFormat format;
        // A plain function pointer: lambdas convert to it only without captures, so the palette is
        // passed in as an argument.
        Rgba8 (*expect)(int x, int row, const png_color* pal);
    };
    const Case cases[] = {
        {"rgba", PngFromLibpng(rgba, w, h, PNG_FORMAT_RGBA), PixelFormat::Rgba8888,
         [](int x, int row, const png_color*) { return PatternAt(x, row); }},
        {"rgb", PngFromLibpng(rgb, w, h, PNG_FORMAT_RGB), PixelFormat::Rgb888,
         [](int x, int row, const png_color*) { Rgba8 p = PatternAt(x, row); return Rgba8(p.r, p.g, p.b, 255); }},
        {"gray", PngFromLibpng(gray, w, h, PNG_FORMAT_GRAY), PixelFormat::Rgb888,
         [](int x, int row, const png_color*) { auto g = PatternAt(x, row).g; return Rgba8(g, g, g, 255); }},
        {"gray+alpha", PngFromLibpng(ga, w, h, PNG_FORMAT_GA), PixelFormat::Rgba8888,
         [](int x, int row, const png_color*) { Rgba8 p = PatternAt(x, row); return Rgba8(p.g, p.g, p.g, p.a); }},
        {"palette+transparency", PngFromLibpng(index, w, h, PNG_FORMAT_RGBA | PNG_FORMAT_FLAG_COLORMAP, palette, 3),
         PixelFormat::Rgba8888,
         [](int x, int row, const png_color* pal) {
             // Entry 0 was written with alpha 0. Its colour 1, 2, 3 must still come through
             // unchanged under that alpha.
             const int i = (x + row) % 3;
             return Rgba8(pal[i].red, pal[i].green, pal[i].blue, i == 0 ? 0 : 255);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with another size, so the checks show that decoding replaces it.
        Texture2D t(2, 2);
        ASSERT_TRUE(t.Decode(c.file));
        EXPECT_EQ(t.width(), w);
        EXPECT_EQ(t.height(), h);
        EXPECT_EQ(t.format(), c.format);
        // File rows count from the top and texture rows from the bottom: with h = 3, file row 0 is
        // read at y = 2.
        for (int row = 0; row < h; ++row)
            for (int x = 0; x < w; ++x) EXPECT_EQ(ToBytes(t.GetPixel(x, h - 1 - row)), c.expect(x, row, palette)) << x << "," << row;
    }
}

TEST_F(TextureTest, DecodesInterlacedAndSixteenBitPngs) {
    // Neither side is a multiple of the 8 x 8 interlace tile, so the passes end in partial tiles
    // at the right and bottom edges.
    const int w = 11, h = 9;
    Bytes rgb;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba8 p = PatternAt(x, y);
            rgb.insert(rgb.end(), {p.r, p.g, p.b});
        }
    Texture2D t(1, 1);
    ASSERT_TRUE(t.Decode(InterlacedPng(rgb, w, h)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba8 p = PatternAt(x, y);
            EXPECT_EQ(ToBytes(t.GetPixel(x, h - 1 - y)), Rgba8(p.r, p.g, p.b, 255));
        }

    // 16-bit channels scale to 8 bits with rounding: v16 = v8 * 257 reads back v8.
    std::vector<std::uint16_t> deep;
    // The largest value, 180 * 257 = 46260, still fits 16 bits and must read back as 180.
    for (int i = 0; i < 4; ++i) deep.insert(deep.end(), {std::uint16_t(i * 60 * 257), 0, 65535});
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = 4;
    img.height = 1;
    // The linear format takes 16-bit input, and the 0 passed as the conversion argument keeps the
    // file at 16 bits. The expected values are the stored ones scaled down, with no gamma applied.
    img.format = PNG_FORMAT_LINEAR_RGB;
    png_alloc_size_t size = 0;
    ASSERT_TRUE(png_image_write_to_memory(&img, nullptr, &size, 0, deep.data(), 0, nullptr));
    Bytes file(size);
    ASSERT_TRUE(png_image_write_to_memory(&img, file.data(), &size, 0, deep.data(), 0, nullptr));
    ASSERT_TRUE(t.Decode(file));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ToBytes(t.GetPixel(i, 0)), Rgba8(std::uint8_t(i * 60), 0, 255, 255));
}

TEST_F(TextureTest, DecodesLibjpegFilesTopRowLast) {
    struct Case {
        const char* name;
        Bytes file;
    };
    const int w = 16, h = 16;
    // Adobe CMYK is stored inverted: red is C=255 M=0 Y=0 K=255 in the file.
    Bytes cmyk;
    // With inverted samples a colour channel is its ink value times K over 255. So 255, 5, 5, 255
    // reads as red 255, green 5, blue 5, which is 5 steps from the shared expectation of 250 and
    // within its tolerance of 12.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            cmyk.insert(cmyk.end(), y < h / 2 ? std::initializer_list<std::uint8_t>{255, 5, 5, 255}
                                              : std::initializer_list<std::uint8_t>{5, 5, 255, 255});
    const Case cases[] = {
        {"baseline", JpegFromLibjpeg(RedOverBlue(w, h, 3), w, h, JCS_RGB, 3, false)},
        {"progressive", JpegFromLibjpeg(RedOverBlue(w, h, 3), w, h, JCS_RGB, 3, true)},
        {"cmyk", JpegFromLibjpeg(cmyk, w, h, JCS_CMYK, 4, false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Texture2D t(1, 1);
        ASSERT_TRUE(t.Decode(c.file));
        EXPECT_EQ(t.format(), PixelFormat::Rgb888);
        // Both samples lie six rows inside their half, clear of the colour edge, where JPEG
        // compression blurs.
        ExpectColorNear(t.GetPixel(3, h - 2), Color(250 * kByte, 5 * kByte, 5 * kByte, 1), 12 * kByte);  // top
        ExpectColorNear(t.GetPixel(3, 1), Color(5 * kByte, 5 * kByte, 250 * kByte, 1), 12 * kByte);      // bottom
    }
}

// ---- encoding ------------------------------------------------------------------------------

TEST_F(TextureTest, PngRoundTripIsExactForEveryFormat) {
    struct Case {
        PixelFormat format;
        int w, h;
        // An A8 texture does not come back as A8: its file decodes to RGBA.
        PixelFormat decodedAs;
    };
    const Case cases[] = {
        {PixelFormat::Rgba8888, 1, 1, PixelFormat::Rgba8888}, {PixelFormat::Rgba8888, 17, 9, PixelFormat::Rgba8888},
        {PixelFormat::Rgb888, 3, 5, PixelFormat::Rgb888},     {PixelFormat::A8, 7, 4, PixelFormat::Rgba8888},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.format) << " " << c.w << "x" << c.h);
        const Texture2D source = MakePattern(c.w, c.h, c.format);
        const Bytes png = source.EncodePng();
        ASSERT_FALSE(png.empty());
        Texture2D back(1, 1);
        ASSERT_TRUE(back.Decode(png));
        EXPECT_EQ(back.format(), c.decodedAs);
        ASSERT_EQ(back.width(), c.w);
        ASSERT_EQ(back.height(), c.h);
        // Going through GetPixel makes the A8 case comparable: the source reads as white with its
        // alpha, and the decoded RGBA texture has to hold just that.
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) EXPECT_EQ(ToBytes(back.GetPixel(x, y)), ToBytes(source.GetPixel(x, y)));
    }
}

TEST_F(TextureTest, PngEncodingPutsTheTopRowFirstInTheFile) {
    Texture2D t(4, 2, PixelFormat::Rgba8888, false);
    for (int x = 0; x < 4; ++x) {
        t.SetPixel(x, 1, Color::red());   // top row
        t.SetPixel(x, 0, Color::blue());  // bottom row
    }
    // No Apply has run, so encoding takes the readable pixels rather than the applied ones.
    const Bytes png = t.EncodePng();
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    // Read with libpng instead of Decode, because Decode turns the rows over as well and two
    // matching mistakes would cancel out.
    ASSERT_TRUE(png_image_begin_read_from_memory(&img, png.data(), png.size()));
    // The output format has to be chosen between the begin and finish calls, and PNG_IMAGE_SIZE
    // depends on it.
    img.format = PNG_FORMAT_RGBA;
    Bytes rows(PNG_IMAGE_SIZE(img));
    ASSERT_TRUE(png_image_finish_read(&img, nullptr, rows.data(), 0, nullptr));
    EXPECT_EQ(rows[0], 255);  // first row in the file is red
    EXPECT_EQ(rows[2], 0);
    // A row is 4 pixels * 4 bytes = 16, so this is the blue byte of the second row's first pixel.
    EXPECT_EQ(rows[16 + 2], 255);  // second is blue
}

TEST_F(TextureTest, JpegRoundTripStaysCloseAndQualityMatters) {
    const Texture2D source = MakeSmooth(64, 48);
    const Bytes high = source.EncodeJpeg(95);
    const Bytes low = source.EncodeJpeg(10);
    ASSERT_FALSE(high.empty());
    EXPECT_LT(low.size(), high.size());
    EXPECT_EQ(source.EncodeJpeg(0), source.EncodeJpeg(1));  // quality clamped to 1..100
    EXPECT_EQ(source.EncodeJpeg(1000), source.EncodeJpeg(100));

    Texture2D back(1, 1);
    ASSERT_TRUE(back.Decode(high));
    EXPECT_EQ(back.format(), PixelFormat::Rgb888);
    ASSERT_EQ(back.width(), 64);
    ASSERT_EQ(back.height(), 48);
    // Keeps the largest difference over the picture's colour channels, so one bad pixel is not
    // hidden by an average.
    float worst = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const Color a = source.GetPixel(x, y), b = back.GetPixel(x, y);
            worst = std::max({worst, std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
        }
    EXPECT_LE(worst, 6 * kByte);

    // Alpha-only textures are written as grey levels of their alpha.
    Texture2D mask(8, 8, PixelFormat::A8, false);
    // The zero colour is not kept by A8; only 0.75 can reach the file.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) mask.SetPixel(x, y, Color(0, 0, 0, 0.75f));
    ASSERT_TRUE(back.Decode(mask.EncodeJpeg(95)));
    ExpectColorNear(back.GetPixel(4, 4), Color(0.75f, 0.75f, 0.75f, 1), 3 * kByte);
}

// ---- bad input -----------------------------------------------------------------------------

TEST_F(TextureTest, EveryTruncationFailsAndLeavesTheTextureAlone) {
    const Texture2D pattern = MakePattern(6, 5, PixelFormat::Rgba8888);
    // Covers PNG, the engine's own JPEG output and a progressive JPEG, whose scans refine the
    // picture step by step.
    const Bytes files[] = {pattern.EncodePng(), pattern.EncodeJpeg(90),
                           JpegFromLibjpeg(RedOverBlue(16, 16, 3), 16, 16, JCS_RGB, 3, true)};
    for (const Bytes& file : files) {
        // Runs from an empty input to a file missing just its last byte; the whole file is never
        // tried.
        for (std::size_t cut = 0; cut < file.size(); ++cut) {
            SCOPED_TRACE(testing::Message() << "cut at " << cut << " of " << file.size());
            // Size, format and the pixel set here differ from what the files hold, so a partly
            // applied load would show.
            Texture2D t(3, 2, PixelFormat::Rgb888, true);
            t.SetPixel(1, 1, Color::green());
            t.Apply();
            ASSERT_FALSE(t.Decode(std::span(file).first(cut)));
            EXPECT_EQ(t.width(), 3);
            EXPECT_EQ(t.height(), 2);
            EXPECT_EQ(t.format(), PixelFormat::Rgb888);
            EXPECT_EQ(t.GetPixel(1, 1), Color::green());
            // A failed load must not keep the file's bytes either.
            EXPECT_TRUE(t.encoded().empty());
            EXPECT_EQ(Texture2D::FromImage(std::span(file).first(cut)), nullptr);
        }
    }
}

TEST_F(TextureTest, CorruptStreamsFail) {
    const Texture2D pattern = MakePattern(16, 16, PixelFormat::Rgba8888);
    const Bytes png = pattern.EncodePng();
    const Bytes jpeg = pattern.EncodeJpeg(90);
    // Takes the bytes by value, so the good file stays intact, and the xor with a nonzero value is
    // sure to change the byte.
    auto flipped = [](Bytes b, std::size_t at) {
        b[at] ^= 0x5a;
        return b;
    };
    // JPEG entropy data cut short by an end-of-image marker in the middle of the scan.
    std::size_t scan = 0;
    // Stops at the first scan marker. The search starts at 2, so 0 is free to mean that none was
    // found.
    for (std::size_t i = 2; i + 1 < jpeg.size() && !scan; ++i)
        if (jpeg[i] == 0xff && jpeg[i + 1] == 0xda) scan = i;
    ASSERT_GT(scan, 0u);
    // Keeps half of what follows the scan marker and then closes the file properly, so the end
    // marker is present but picture data is lacking.
    Bytes cutScan(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(scan + (jpeg.size() - scan) / 2));
    cutScan.insert(cutScan.end(), {0xff, 0xd9});
    struct Case {
        const char* name;
        Bytes bytes;
        image::DecodeStatus status;
    };
    // Data that matches no known signature is NotAnImage; once the signature fits, later damage is
    // Corrupt. Offset 20 falls in the header's height field, so its checksum no longer agrees. The
    // 12 bytes cut off are the whole empty end chunk: length, type and checksum, 4 bytes each.
    const Case cases[] = {
        {"empty", {}, image::DecodeStatus::NotAnImage},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'p', 'n', 'g'}, image::DecodeStatus::NotAnImage},
        {"png header crc", flipped(png, 20), image::DecodeStatus::Corrupt},
        {"png image data", flipped(png, png.size() - 20), image::DecodeStatus::Corrupt},
        {"png without end chunk", Bytes(png.begin(), png.end() - 12), image::DecodeStatus::Corrupt},
        {"jpeg scan cut by a marker", cutScan, image::DecodeStatus::Corrupt},
        {"jpeg signature only", Bytes{0xff, 0xd8, 0xff}, image::DecodeStatus::Corrupt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Texture2D t(2, 2);
        image::DecodeReport report;
        // A failure has to come with a message as well as a status, and the 2 x 2 texture must
        // keep its size.
        EXPECT_EQ(t.LoadImageWithReport(c.bytes, false, &report), c.status);
        EXPECT_FALSE(report.message.empty());
        EXPECT_EQ(t.width(), 2);
        EXPECT_EQ(Texture2D::FromImage(c.bytes), nullptr);
    }
}

TEST_F(TextureTest, OversizeHeadersAreRefusedBeforeAnyPixelAllocation) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // 100000 x 100000 would need 40,000,000,000 bytes at four per pixel, so a decoder that
    // allocated before checking would fail badly here.
    const Case cases[] = {
        {"png 100000 x 100000", ForgedPng(100000, 100000)},
        {"png 2^31-1 x 2", ForgedPng(0x7fffffff, 2)},
        {"jpeg 65000 x 65000", ForgedJpeg(65000, 65000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Texture2D t(2, 2);
        image::DecodeReport report;
        const auto status = t.LoadImageWithReport(c.bytes, false, &report);
        // libpng refuses a side above a million itself; either way nothing was allocated.
        EXPECT_NE(status, image::DecodeStatus::Ok);
        EXPECT_EQ(report.pixelBytes, 0u);
        // One mebibyte bounds the decoder's own working memory; pixel storage is counted apart in
        // pixelBytes.
        EXPECT_LT(report.decoderPeakBytes, std::size_t{1} << 20);
        EXPECT_EQ(t.width(), 2);
        int w = 0, h = 0;
        // Asking for the size alone is bound by the same limits as a full load.
        EXPECT_FALSE(Texture2D::ReadImageSize(c.bytes, w, h));
    }
    image::DecodeReport report;
    Texture2D t(2, 2);
    // These two have sides below libpng's own limit of a million, so the engine's cap must be what
    // refuses them, and the exact status can be checked.
    EXPECT_EQ(t.LoadImageWithReport(ForgedPng(100000, 100000), false, &report), image::DecodeStatus::TooLarge);
    EXPECT_EQ(t.LoadImageWithReport(ForgedJpeg(65000, 65000), false, &report), image::DecodeStatus::TooLarge);
}

TEST_F(TextureTest, TheCapIsSettableAndBindsConstructionAndDecoding) {
    // Both files are made before the cap is lowered, since building a 16 x 16 texture under a cap
    // of 255 would throw.
    const Bytes png16 = MakePattern(16, 16, PixelFormat::Rgba8888).EncodePng();
    const Bytes jpeg16 = MakeSmooth(16, 16).EncodeJpeg(80);
    Texture2D::SetMaxPixelCount(255);
    Texture2D t(15, 17);  // 255 pixels: at the cap
    image::DecodeReport report;
    // 16 x 16 is 256 pixels, one over the cap.
    EXPECT_EQ(t.LoadImageWithReport(png16, false, &report), image::DecodeStatus::TooLarge);
    EXPECT_EQ(report.pixelBytes, 0u);
    EXPECT_EQ(t.LoadImageWithReport(jpeg16, false, &report), image::DecodeStatus::TooLarge);
    EXPECT_EQ(report.pixelBytes, 0u);
    EXPECT_THROW(Texture2D(16, 16), ArgumentError);
    // The cap counts pixels, not bytes: 256 x 1 is refused even at one byte per pixel.
    EXPECT_THROW(t.Resize(256, 1, PixelFormat::A8, false), ArgumentError);
    int w = 0, h = 0;
    EXPECT_FALSE(Texture2D::ReadImageSize(png16, w, h));

    // A count equal to the cap is allowed, so the same files now load.
    Texture2D::SetMaxPixelCount(256);
    EXPECT_TRUE(t.Decode(png16));
    EXPECT_TRUE(Texture2D::ReadImageSize(png16, w, h));
    EXPECT_EQ(t.LoadImageWithReport(jpeg16, false, &report), image::DecodeStatus::Ok);
    // The JPEG decodes to RGB, so three bytes a pixel: 768 in total.
    EXPECT_EQ(report.pixelBytes, 16u * 16u * 3u);

    // Zero is raised to 1, so the cap cannot be set to refuse even a single pixel. TearDown
    // restores the default.
    Texture2D::SetMaxPixelCount(0);
    EXPECT_EQ(Texture2D::maxPixelCount(), 1u);
}

TEST_F(TextureTest, ConstructionRefusesEmptySizes) {
    // One side at zero is enough to be refused, and so is a negative side.
    for (auto [w, h] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{-3, 4}}) EXPECT_THROW(Texture2D(w, h), ArgumentError);
}

// ---- raw pixel data ------------------------------------------------------------------------

TEST_F(TextureTest, RawLoadsNeedTheExactLength) {
    struct Case {
        PixelFormat format;
        int w, h;
        bool mips;
        // In bytes, with no row padding: 3 x 2 RGB is 18 and 5 x 3 A8 is 15.
        std::size_t length;
        bool accepted;
    };
    // A length one byte off is refused. For the mip chain 21 texels * 4 = 84 bytes pass, while 80,
    // the chain without its last level, does not.
    const Case cases[] = {
        {PixelFormat::Rgba8888, 4, 4, false, 64, true},  {PixelFormat::Rgba8888, 4, 4, false, 63, false},
        {PixelFormat::Rgba8888, 4, 4, false, 65, false}, {PixelFormat::Rgba8888, 4, 4, false, 0, false},
        {PixelFormat::Rgb888, 3, 2, false, 18, true},    {PixelFormat::A8, 5, 3, false, 15, true},
        {PixelFormat::A8, 5, 3, false, 16, false},
        // With a mip chain the whole chain's length is accepted too: 16 + 4 + 1 texels.
        {PixelFormat::Rgba8888, 4, 4, true, 64, true},   {PixelFormat::Rgba8888, 4, 4, true, 84, true},
        {PixelFormat::Rgba8888, 4, 4, false, 84, false}, {PixelFormat::Rgba8888, 4, 4, true, 80, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.format) << " " << c.w << "x" << c.h << " mips " << c.mips << " len "
                                        << c.length);
        Texture2D t(c.w, c.h, c.format, c.mips);
        t.SetPixel(0, 0, Color(0.2f, 0.4f, 0.6f, 0.8f));
        t.Apply();
        // Read back rather than taken from the literal, because storing rounds the colour to the
        // format.
        const Color before = t.GetPixel(0, 0);
        Bytes raw(c.length);
        // The first byte is 1, not 0, so loaded data differs from an untouched zeroed texture.
        for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::uint8_t>(i * 7 + 1);
        if (c.accepted) {
            t.LoadRawPixels(raw);
            const auto stored = t.rawPixels();
            ASSERT_EQ(stored.size(), t.rawSize());
            // Compares over the stored length, because a load with the whole mip chain is longer
            // than the first level.
            EXPECT_TRUE(std::equal(stored.begin(), stored.end(), raw.begin()));
            EXPECT_EQ(t.SamplePoint(0.01f, 0.01f), t.GetPixel(0, 0));  // applied
        } else {
            EXPECT_THROW(t.LoadRawPixels(raw), ArgumentError);
            // The length is checked before anything is written, so a refused load leaves the old
            // pixel.
            EXPECT_EQ(t.GetPixel(0, 0), before);
        }
    }
}

TEST_F(TextureTest, RawBytesReadAsTheirFormat) {
    // Bytes map to value / 255: 51 is 0.2 and 102 is 0.4. RGB reads with alpha 1, and A8 reads as
    // white with the stored alpha.
    Texture2D rgba(2, 1, PixelFormat::Rgba8888, false);
    rgba.LoadRawPixels(Bytes{255, 0, 51, 102, 0, 0, 0, 0});
    EXPECT_EQ(rgba.GetPixel(0, 0), Color(1, 0, 0.2f, 0.4f));
    Texture2D rgb(1, 2, PixelFormat::Rgb888, false);
    rgb.LoadRawPixels(Bytes{0, 0, 0, 0, 255, 0});  // row 0 is the bottom row
    EXPECT_EQ(rgb.GetPixel(0, 1), Color(0, 1, 0, 1));
    Texture2D alpha(1, 1, PixelFormat::A8, false);
    alpha.LoadRawPixels(Bytes{51});
    EXPECT_EQ(alpha.GetPixel(0, 0), Color(1, 1, 1, 0.2f));
    // New textures are zero: transparent black, opaque black, transparent white.
    EXPECT_EQ(Texture2D(1, 1, PixelFormat::Rgba8888, false).GetPixel(0, 0), Color(0, 0, 0, 0));
    EXPECT_EQ(Texture2D(1, 1, PixelFormat::Rgb888, false).GetPixel(0, 0), Color(0, 0, 0, 1));
    EXPECT_EQ(Texture2D(1, 1, PixelFormat::A8, false).GetPixel(0, 0), Color(1, 1, 1, 0));
}

// ---- pixels, applying, readability ----------------------------------------------------------

TEST_F(TextureTest, PixelsAndBlocks) {
    Texture2D t(4, 3, PixelFormat::Rgba8888, false);
    t.SetPixel(3, 2, Color(1, 0.5f, 0, 1));
    EXPECT_EQ(ToBytes(t.GetPixel(3, 2)), Rgba8(255, 128, 0, 255));  // 127.5 rounds to even
    // Coordinates wrap per axis: on 4 x 3, -1 becomes 3 and 2, while 7 and 5 become 7 - 4 = 3 and
    // 5 - 3 = 2.
    EXPECT_EQ(t.GetPixel(-1, -1), t.GetPixel(3, 2));                     // reads wrap
    EXPECT_EQ(t.GetPixel(7, 5), t.GetPixel(3, 2));
    t.SetPixel(4, 0, Color::white());  // writes outside are dropped, not wrapped
    t.SetPixel(-1, 0, Color::white());
    // Had the write at x = 4 wrapped, it would have landed on this pixel.
    EXPECT_EQ(t.GetPixel(0, 0), Color::transparent());

    const std::vector<Color> block = {Color::red(), Color::green(), Color::blue(), Color::white(), Color::black(), Color::gray()};
    // Three colours fill a row, so block[0] goes to (1, 1), block[2] to (3, 1) and block[3] starts
    // the next row up at (1, 2).
    t.SetPixelBlock(1, 1, 3, 2, block);
    EXPECT_EQ(t.GetPixel(1, 1), Color::red());  // rows bottom first
    EXPECT_EQ(t.GetPixel(3, 1), Color::blue());
    EXPECT_EQ(t.GetPixel(1, 2), Color::white());
    const auto read = t.GetPixelBlock(1, 1, 3, 2);
    ASSERT_EQ(read.size(), 6u);
    // Compared as bytes, since a stored half grey comes back as 128 / 255 and not exactly 0.5.
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(ToBytes(read[i]), ToBytes(block[i]));

    // Unlike single reads, blocks do not wrap: x 2 plus width 3 goes past the width of 4 and
    // throws.
    EXPECT_THROW(t.GetPixelBlock(2, 0, 3, 1), ArgumentError);
    EXPECT_THROW(t.GetPixelBlock(-1, 0, 1, 1), ArgumentError);
    // A 2 x 2 block needs four colours and gets three.
    EXPECT_THROW(t.SetPixelBlock(0, 0, 2, 2, std::span(block).first(3)), ArgumentError);
    EXPECT_THROW(t.SetPixelBlock(0, 2, 1, 2, block), ArgumentError);
}

TEST_F(TextureTest, SamplingSeesOnlyAppliedPixels) {
    // There are two copies of the pixels: SetPixel and GetPixel use the readable one, sampling
    // uses the one last applied.
    Texture2D t(2, 2, PixelFormat::Rgba8888, false);
    t.SetPixel(0, 0, Color::red());
    EXPECT_EQ(t.GetPixel(0, 0), Color::red());
    // 0.25 * 2 = 0.5 falls in texel 0 on both axes, so this is the pixel just set, which sampling
    // still sees as clear.
    EXPECT_EQ(t.SamplePoint(0.25f, 0.25f), Color::transparent());
    t.Apply();
    EXPECT_EQ(t.SamplePoint(0.25f, 0.25f), Color::red());
    // A write after applying changes the readable copy only, until the next Apply.
    t.SetPixel(0, 0, Color::blue());
    EXPECT_EQ(t.SamplePoint(0.25f, 0.25f), Color::red());
    t.Apply();
    EXPECT_EQ(t.SamplePoint(0.25f, 0.25f), Color::blue());
}

TEST_F(TextureTest, NonReadableTexturesRefuseScriptReadsButStillDraw) {
    const Bytes png = MakePattern(3, 3, PixelFormat::Rgba8888).EncodePng();
    Texture2D loaded(1, 1);
    ASSERT_TRUE(loaded.Decode(png, /*markNonReadable=*/true));
    Texture2D applied = MakePattern(3, 3, PixelFormat::Rgba8888);
    applied.Apply(/*makeNonReadable=*/true);
    Texture2D marked = MakePattern(3, 3, PixelFormat::Rgba8888);
    marked.MarkNonReadable();
    // Three ways lead here: a load flag, an Apply flag and MarkNonReadable. The outcome must be
    // the same for each.
    for (Texture2D* t : {&loaded, &applied, &marked}) {
        EXPECT_FALSE(t->isReadable());
        EXPECT_THROW(t->rawPixels(), InvalidStateError);
        EXPECT_THROW(t->GetPixelBlock(0, 0, 1, 1), InvalidStateError);
        EXPECT_THROW(t->SetPixel(0, 0, Color::red()), InvalidStateError);
        EXPECT_THROW(t->EncodePng(), InvalidStateError);
        EXPECT_THROW(t->EncodeJpeg(), InvalidStateError);
        // Applying is refused as well, not just reading and writing.
        EXPECT_THROW(t->Apply(), InvalidStateError);
        // GetPixel keeps working on single pixels even though GetPixelBlock throws.
        EXPECT_EQ(ToBytes(t->GetPixel(2, 1)), PatternAt(2, 1));
        // On three texels 0.9 * 3 = 2.7 gives column 2 and 0.5 * 3 = 1.5 gives row 1.
        EXPECT_EQ(ToBytes(t->SamplePoint(0.9f, 0.5f)), PatternAt(2, 1));
    }
    // A new load makes it readable again.
    ASSERT_TRUE(marked.Decode(png));
    EXPECT_TRUE(marked.isReadable());
}

TEST_F(TextureTest, MipLevelsAreAFlagWithACount) {
    struct Case {
        int w, h;
        bool mips;
        int levels;
    };
    // The longer side decides: it is halved, rounding down, until it reaches 1. So 5, 2, 1 makes
    // three levels and 1000 makes ten. Without the flag the count is 1.
    const Case cases[] = {{1, 1, true, 1}, {256, 64, true, 9}, {5, 3, true, 3}, {256, 64, false, 1}, {1, 1000, true, 10}};
    for (const auto& c : cases) {
        Texture2D t(c.w, c.h, PixelFormat::A8, c.mips);
        EXPECT_EQ(t.hasMipChain(), c.mips);
        EXPECT_EQ(t.mipLevelCount(), c.levels) << c.w << "x" << c.h;
    }
    // Loading an image keeps the flag.
    Texture2D t(2, 2, PixelFormat::Rgb888, true);
    // The flag comes from the target texture, the count from the new size: 8, 4, 2, 1.
    ASSERT_TRUE(t.Decode(MakePattern(8, 8, PixelFormat::Rgb888).EncodePng()));
    EXPECT_TRUE(t.hasMipChain());
    EXPECT_EQ(t.mipLevelCount(), 4);
}

TEST_F(TextureTest, CopiesTopRowFirstBuffersUpright) {
    // A 3 x 2 RGBA buffer, top row first: top row r = 10, 11, 12; bottom row r = 20, 21, 22.
    const Bytes screen = {10, 0, 0, 255, 11, 0, 0, 255, 12, 0, 0, 255, 20, 0, 0, 255, 21, 0, 0, 255, 22, 0, 0, 255};
    Texture2D t(2, 2, PixelFormat::Rgb888, false);
    // The source rectangle starts at (1, 0) counted from the bottom left, although the buffer's
    // rows run from the top. It lands at (0, 0) of the texture.
    t.CopyFromTopRowFirst(screen, 3, 2, 1, 0, 2, 2, 0, 0);
    EXPECT_EQ(ToBytes(t.GetPixel(0, 0)).r, 21);  // source (1, 0) is the bottom row's second pixel
    EXPECT_EQ(ToBytes(t.GetPixel(1, 0)).r, 22);
    EXPECT_EQ(ToBytes(t.GetPixel(0, 1)).r, 11);
    // Parts outside either image are skipped.
    t.CopyFromTopRowFirst(screen, 3, 2, 2, 1, 2, 2, 1, 1);
    // Just one of the four requested pixels lies inside both images: source (2, 1), the end of the
    // top row.
    EXPECT_EQ(ToBytes(t.GetPixel(1, 1)).r, 12);
    EXPECT_EQ(ToBytes(t.GetPixel(0, 1)).r, 11);
    // The whole 3 x 2 buffer needs 24 bytes. The wanted pixel lies within the first 20, so the
    // length is checked against the full picture, not the part copied.
    EXPECT_THROW(t.CopyFromTopRowFirst(std::span(screen).first(20), 3, 2, 0, 0, 1, 1, 0, 0), ArgumentError);
}

// ---- sampling --------------------------------------------------------------------------------

class SamplingTest : public TextureTest {
protected:
    // 4 x 2: bottom row red, green, blue, white; top row black, grey, clear, yellow-ish.
    SamplingTest() : t(4, 2, PixelFormat::Rgba8888, false) {
        const Color bottom[4] = {Color::red(), Color::green(), Color::blue(), Color::white()};
        const Color top[4] = {Color::black(), Color(0.4f, 0.4f, 0.4f, 1), Color::transparent(), Color(1, 1, 0, 1)};
        for (int x = 0; x < 4; ++x) {
            t.SetPixel(x, 0, bottom[x]);
            t.SetPixel(x, 1, top[x]);
        }
        // Sampling would otherwise read an empty picture.
        t.Apply();
    }
    // Reads the readable copy, which equals the sampled one because nothing is written after the
    // constructor.
    Color At(int x, int y) const { return t.GetPixel(x, y); }
    Texture2D t;
};

TEST_F(SamplingTest, PointPicksTheTexelContainingTheCoordinate) {
    struct Case {
        float u, v;
        int x, y;
    };
    // The fraction of the coordinate times the size, rounded down, picks the texel. For 2.375 the
    // fraction 0.375 * 4 = 1.5 gives column 1; -0.125 becomes 0.875 and gives column 3.
    const Case cases[] = {
        {0.125f, 0.25f, 0, 0}, {0.375f, 0.25f, 1, 0}, {0.875f, 0.75f, 3, 1},  // centres
        {0.0f, 0.0f, 0, 0},    {0.25f, 0.5f, 1, 1},   {0.9999f, 0.9999f, 3, 1},  // edges: lower-left corner inclusive
        {1.0f, 1.0f, 0, 0},    {-0.125f, -0.25f, 3, 1}, {2.375f, 1.75f, 1, 1},  // repeat addressing
        {-1e-9f, 0.25f, 0, 0},  // a fraction rounding up to 1 wraps to the first texel
        {NAN, INFINITY, 0, 0},  // non-finite reads as 0
    };
    for (const auto& c : cases) EXPECT_EQ(t.SamplePoint(c.u, c.v), At(c.x, c.y)) << c.u << "," << c.v;
}

TEST_F(SamplingTest, BilinearWeighsTheFourNearestCentres) {
    // Plain linear blend: s = 0 gives the first colour and s = 1 the second.
    auto mix = [](Color a, Color b, float s) { return a * (1 - s) + b * s; };
    struct Case {
        float u, v;
        Color expect;
    };
    // Centres sit half a texel in, so the position is u * 4 - 0.5. For 0.1875 that is 0.25, a
    // quarter of the way from column 0 to 1; for 0 it is -0.5, halfway between the wrapped column
    // 3 and column 0.
    const Case cases[] = {
        {0.125f, 0.25f, At(0, 0)},  // texel centres read the texel
        {0.625f, 0.75f, At(2, 1)},
        {0.25f, 0.25f, mix(At(0, 0), At(1, 0), 0.5f)},  // halfway between two centres
        {0.1875f, 0.25f, mix(At(0, 0), At(1, 0), 0.25f)},
        {0.125f, 0.5f, mix(At(0, 0), At(0, 1), 0.5f)},
        {0.0f, 0.25f, mix(At(3, 0), At(0, 0), 0.5f)},  // the left edge blends with the wrapped right column
        {0.125f, 0.0f, mix(At(0, 1), At(0, 0), 0.5f)},  // the bottom edge with the wrapped top row
        {0.25f, 0.5f, mix(mix(At(0, 0), At(1, 0), 0.5f), mix(At(0, 1), At(1, 1), 0.5f), 0.5f)},
        {1.125f, -0.75f, At(0, 0)},  // repeat
    };
    // The weights are float arithmetic, so a small tolerance replaces exact equality.
    for (const auto& c : cases) ExpectColorNear(t.SampleBilinear(c.u, c.v), c.expect, 1e-5f);
    // Sample follows the filter setting. At the same coordinate point filtering takes texel 1, as
    // 0.25 * 4 = 1, while bilinear gives the half blend.
    t.set_filter(SampleFilter::Point);
    EXPECT_EQ(t.Sample(0.25f, 0.25f), At(1, 0));
    t.set_filter(SampleFilter::Bilinear);
    ExpectColorNear(t.Sample(0.25f, 0.25f), mix(At(0, 0), At(1, 0), 0.5f), 1e-5f);
}

TEST_F(TextureTest, SamplingReadsEveryFormat) {
    Texture2D rgb(1, 1, PixelFormat::Rgb888, false);
    // The alpha of 0.1 has no place in RGB and reads back as opaque.
    rgb.SetPixel(0, 0, Color(0.2f, 0.4f, 0.6f, 0.1f));
    rgb.Apply();
    // On a 1 x 1 texture the four neighbours wrap to the same texel, so the coordinate does not
    // change the result.
    EXPECT_EQ(ToBytes(rgb.SampleBilinear(0.3f, 0.7f)), Rgba8(51, 102, 153, 255));
    Texture2D alpha(1, 1, PixelFormat::A8, false);
    alpha.SetPixel(0, 0, Color(0, 0, 0, 0.2f));
    alpha.Apply();
    // The black given above is not stored: A8 samples as white, with 0.2 kept as 51.
    EXPECT_EQ(ToBytes(alpha.SamplePoint(0.5f, 0.5f)), Rgba8(255, 255, 255, 51));
}

}  // namespace
}  // namespace engine

/*
 * Decodes PNG and JPEG streams into bottom-up 8-bit pixel buffers and encodes such buffers back.
 * Decode picks the decoder from the signature; each decoder then works in two stages, a Begin step
 * that reads the header, checks the pixel cap and fixes the output layout, and a Finish step that
 * fills rows its C++ caller allocated in between. One zeroed state struct per call carries the
 * library handles, the stream data and the error text through the library callbacks. The vertical
 * flip comes from the order of the row pointers alone, so no pixel row is moved afterwards.
 */
#include "engine/assets/image_codec.h"

// libpng and libjpeg report errors by longjmp. Every function below that calls setjmp keeps its
// state in a plain C struct owned by its caller and holds no object with a destructor, so a jump
// skips nothing; the callers (ordinary C++) allocate buffers before and release the decoder
// structs after, whichever way the C part returned.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include <jerror.h>
#include <jpeglib.h>

namespace engine::image {

namespace {

// CopyMessage assumes this length for its target, so an array passed to it must be at least this
// long.
constexpr std::size_t kMessageSize = 200;
// Working memory the PNG decoder may use beyond its row buffers (structs, zlib window, chunks).
constexpr std::size_t kPngBaseBudget = std::size_t{16} << 20;
// Longest run of progressive scans accepted; real files use about ten.
constexpr int kMaxJpegScans = 256;

// Cuts the text to 199 characters plus the terminator and turns a null text into an empty string.
// It creates no object with a destructor, so the error handlers may call it right before they
// jump.
void CopyMessage(char* to, const char* from) {
    std::snprintf(to, kMessageSize, "%s", from ? from : "");
}

// ---- PNG -----------------------------------------------------------------------------------

struct PngMeter {
    // Sum of the block sizes libpng holds at the moment, without the block headers.
    std::size_t live;
    std::size_t peak;
    // Upper bound for live. It starts at kPngBaseBudget and PngBegin raises it once the width is
    // known.
    std::size_t budget;
    // Stays set after the first refusal, so that DecodePng can report OutOfMemory for a failure
    // that would otherwise read as Corrupt.
    bool refused;
};

// libpng keeps pointers into this struct: the whole of it for reading, message for errors and
// meter for memory. It must therefore stay at one address until the read struct is destroyed.
struct PngReadState {
    png_structp png;
    png_infop info;
    const std::uint8_t* data;
    std::size_t size;
    // Next byte to hand out. It stays at or below size, so size - pos cannot wrap.
    std::size_t pos;
    std::uint64_t maxPixels;
    PngMeter meter;
    png_uint_32 width;
    png_uint_32 height;
    int channels;
    // DecodePng reads this when PngBegin returns false; failures in PngFinish are classified by
    // DecodePng itself.
    DecodeStatus status;
    char message[kMessageSize];
};

struct PngWriteState {
    png_structp png;
    png_infop info;
    // Null until the first bytes arrive, then grown by PngWriteBytes and freed by EncodePng.
    unsigned char* out;
    std::size_t size;
    std::size_t capacity;
    char message[kMessageSize];
};

// Size header in front of each block so that frees can be counted.
constexpr std::size_t kBlockHeader = 16;

// Serves libpng's allocations within the budget and records the peak. The test subtracts instead
// of adding, so a huge size cannot overflow: with a budget of 100 and 70 live, a request for 40
// fails because 70 > 60. libpng treats the null result as a failed allocation.
png_voidp PngAlloc(png_structp png, png_alloc_size_t size) {
    auto* m = static_cast<PngMeter*>(png_get_mem_ptr(png));
    if (size > m->budget || m->live > m->budget - size) {
        m->refused = true;
        return nullptr;
    }
    auto* block = static_cast<unsigned char*>(std::malloc(size + kBlockHeader));
    if (!block) return nullptr;
    std::memcpy(block, &size, sizeof size);
    m->live += size;
    m->peak = std::max(m->peak, m->live);
    // A step of 16 bytes keeps the alignment malloc gives on common 64-bit platforms, which
    // libpng's structs rely on.
    return block + kBlockHeader;
}

// Accepts blocks from PngAlloc alone, because it steps back over the header to find the size and
// the address malloc returned. The meter lives in PngReadState, which has to outlive the read
// struct for that reason.
void PngFree(png_structp png, png_voidp ptr) {
    if (!ptr) return;
    auto* m = static_cast<PngMeter*>(png_get_mem_ptr(png));
    auto* block = static_cast<unsigned char*>(ptr) - kBlockHeader;
    std::size_t size;
    std::memcpy(&size, block, sizeof size);
    m->live -= size;
    std::free(block);
}

// libpng does not allow its error handler to return, so this jumps to the latest setjmp on the
// same png struct. The error pointer is the state's message array, which survives the jump.
[[noreturn]] void PngFail(png_structp png, png_const_charp message) {
    CopyMessage(static_cast<char*>(png_get_error_ptr(png)), message);
    png_longjmp(png, 1);
}

// Warnings are dropped, so message holds text from real errors only.
void PngWarn(png_structp, png_const_charp) {}

void PngReadBytes(png_structp png, png_bytep out, std::size_t count) {
    auto* st = static_cast<PngReadState*>(png_get_io_ptr(png));
    // libpng asks for exact counts, so a short remainder means a truncated stream. png_error does
    // not return, which keeps the copy below inside the input.
    if (count > st->size - st->pos) png_error(png, "the image data ends early");
    std::memcpy(out, st->data + st->pos, count);
    st->pos += count;
}

void PngWriteBytes(png_structp png, png_bytep data, std::size_t count) {
    auto* st = static_cast<PngWriteState*>(png_get_io_ptr(png));
    if (count > st->capacity - st->size) {
        // Doubling keeps the number of reallocations low, while the second operand covers the
        // first write and large ones. From capacity 0, a write of 8 gives 8; a further write of 4
        // gives max(16, 12) = 16.
        std::size_t want = std::max(st->capacity * 2, st->size + count);
        if (want < st->size + count) png_error(png, "out of memory");
        auto* grown = static_cast<unsigned char*>(std::realloc(st->out, want));
        // A failed realloc leaves the old block in st->out, where EncodePng still finds and frees
        // it.
        if (!grown) png_error(png, "out of memory");
        st->out = grown;
        st->capacity = want;
    }
    std::memcpy(st->out + st->size, data, count);
    st->size += count;
}

// The output is already in memory. The function must still exist, as libpng replaces a null flush
// callback with one that expects a FILE.
void PngFlush(png_structp) {}

// Metadata we never use: skipped unread, so broken metadata cannot fail a picture.
const png_byte kIgnoredChunks[] =
    "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0zTXt";
// Must match the list above, where each name takes five bytes: four letters and a zero. PLTE and
// tRNS are absent from it because the transforms in PngBegin need them.
constexpr int kIgnoredChunkCount = 17;

// Reads up to the image data, checks the cap and sets the 8-bit RGB(A) transforms.
bool PngBegin(PngReadState* st) {
    // The default for every jump out of libpng below; the paths with another cause overwrite it
    // before they return.
    st->status = DecodeStatus::Corrupt;
    st->png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, st->message, PngFail, PngWarn, &st->meter,
                                       PngAlloc, PngFree);
    if (!st->png) {
        st->status = DecodeStatus::OutOfMemory;
        return false;
    }
    st->info = png_create_info_struct(st->png);
    if (!st->info) {
        st->status = DecodeStatus::OutOfMemory;
        return false;
    }
    // Errors in the calls below land here a second time with a non-zero value. What has to survive
    // the jump sits in *st, because locals changed after setjmp would be indeterminate.
    if (setjmp(png_jmpbuf(st->png))) return false;
    png_set_read_fn(st->png, st, PngReadBytes);
    // The first call drops chunk types libpng does not know, the second the listed ones it would
    // otherwise parse. Both have to come before png_read_info, which reads the chunks ahead of the
    // pixels.
    png_set_keep_unknown_chunks(st->png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(st->png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks, kIgnoredChunkCount);
    png_read_info(st->png, st->info);

    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(st->png, st->info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
    // Widening to 64 bits first keeps the product of two 32-bit sizes exact. Returning here leaves
    // the caller's pixel buffer unallocated.
    if (std::uint64_t{w} * h > st->maxPixels) {
        st->status = DecodeStatus::TooLarge;
        CopyMessage(st->message, "the image is larger than the size limit");
        return false;
    }
    // Needed before png_read_update_info, which sets up the row buffers. A width of 1000 adds
    // 16000 bytes.
    st->meter.budget += std::size_t{16} * w;  // row buffers of up to 8 bytes a pixel, twice

    // The transforms together turn each PNG colour type into 8-bit RGB, or RGBA when tRNS or an
    // alpha channel is present. For example, a 2-bit grey value of 1 expands to 85 and then
    // becomes 85, 85, 85. They take effect through png_read_update_info, so a new one belongs
    // above that call.
    const bool trns = png_get_valid(st->png, st->info, PNG_INFO_tRNS) != 0;
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(st->png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(st->png);
    if (trns) png_set_tRNS_to_alpha(st->png);
    if (depth == 16) png_set_scale_16(st->png);
    if ((colour & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(st->png);
    png_set_interlace_handling(st->png);
    png_read_update_info(st->png, st->info);

    st->width = w;
    st->height = h;
    st->channels = png_get_channels(st->png, st->info);
    // DecodePng sizes its rows as width x channels. This check ensures libpng will write exactly
    // that many bytes to each row.
    if (png_get_bit_depth(st->png, st->info) != 8 || (st->channels != 3 && st->channels != 4) ||
        png_get_rowbytes(st->png, st->info) != std::size_t{w} * st->channels) {
        CopyMessage(st->message, "unsupported pixel layout");
        return false;
    }
    return true;
}

// Reads every row and then the rest of the stream up to its end chunk.
bool PngFinish(PngReadState* st, png_bytepp rows) {
    // A fresh jump target is required, since the one set in PngBegin belongs to a call that has
    // already returned.
    if (setjmp(png_jmpbuf(st->png))) return false;
    png_read_image(st->png, rows);
    // Reading on to the end chunk makes a file that was cut after its last pixel row fail too.
    png_read_end(st->png, nullptr);
    return true;
}

// Writes non-interlaced 8-bit rows through PngWriteBytes. On false the png struct and a partial
// buffer may remain in *st; EncodePng releases both in either case.
bool PngEncodeRows(PngWriteState* st, png_bytepp rows, png_uint_32 w, png_uint_32 h, int colour) {
    st->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, st->message, PngFail, PngWarn);
    if (!st->png) return false;
    st->info = png_create_info_struct(st->png);
    if (!st->info) return false;
    if (setjmp(png_jmpbuf(st->png))) return false;
    png_set_write_fn(st->png, st, PngWriteBytes, PngFlush);
    png_set_IHDR(st->png, st->info, w, h, 8, colour, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(st->png, st->info);
    png_write_image(st->png, rows);
    png_write_end(st->png, nullptr);
    return true;
}

DecodeStatus DecodePng(std::span<const std::uint8_t> bytes, std::uint64_t maxPixels, DecodedImage& out,
                       DecodeReport* report) {
    PngReadState st{};
    st.data = bytes.data();
    st.size = bytes.size();
    st.maxPixels = maxPixels;
    st.meter.budget = kPngBaseBudget;
    // Destroyed after the return value is computed but before st, so PngFree still finds the meter
    // while libpng gives back its blocks.
    struct Release {
        PngReadState& s;
        ~Release() {
            if (s.png) png_destroy_read_struct(&s.png, &s.info, nullptr);
        }
    } release{st};
    // Copies the peak and the message on each way out, because both live in st and vanish with it.
    auto finish = [&](DecodeStatus status) {
        if (report) {
            report->decoderPeakBytes = st.meter.peak;
            report->message = st.message;
        }
        return status;
    };

    // A refused allocation reaches PngBegin as an ordinary libpng error with status Corrupt, so
    // the meter's flag is asked first.
    if (!PngBegin(&st)) return finish(st.meter.refused ? DecodeStatus::OutOfMemory : st.status);
    const std::size_t stride = std::size_t{st.width} * st.channels;
    const std::size_t total = stride * st.height;
    std::unique_ptr<std::uint8_t[]> pixels(new (std::nothrow) std::uint8_t[total]);
    std::unique_ptr<png_bytep[]> rows(new (std::nothrow) png_bytep[st.height]);
    if (!pixels || !rows) return finish(DecodeStatus::OutOfMemory);
    if (report) report->pixelBytes = total;
    // libpng delivers the top row first, and it goes to the end of the buffer. With height 3,
    // stream rows 0, 1 and 2 land at strides 2, 1 and 0.
    for (png_uint_32 i = 0; i < st.height; ++i) rows[i] = pixels.get() + (st.height - 1 - i) * stride;
    if (!PngFinish(&st, rows.get())) return finish(st.meter.refused ? DecodeStatus::OutOfMemory : DecodeStatus::Corrupt);

    // The caller's image is touched from here on only, after the whole stream has been read, which
    // leaves it unchanged on failure.
    out.width = static_cast<int>(st.width);
    out.height = static_cast<int>(st.height);
    out.format = st.channels == 4 ? PixelFormat::Rgba8888 : PixelFormat::Rgb888;
    out.pixels = std::move(pixels);
    return finish(DecodeStatus::Ok);
}

// ---- JPEG ----------------------------------------------------------------------------------

struct JpegError {
    // Must stay the first member: the handlers get a pointer to the jpeg_error_mgr and cast it to
    // JpegError.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[kMessageSize];
};

// Replaces libjpeg's default error_exit, which ends the process. The text is formatted before the
// jump, while the library's message parameters are still in place.
[[noreturn]] void JpegFail(j_common_ptr c) {
    auto* e = reinterpret_cast<JpegError*>(c->err);
    char text[JMSG_LENGTH_MAX];
    (*c->err->format_message)(c, text);
    CopyMessage(e->message, text);
    std::longjmp(e->jump, 1);
}

// Warnings mean the decoder patched the stream up (a cut file, bad entropy data): a failure.
// Stray bytes between segments are the one warning real encoders cause, and they lose nothing.
void JpegMessage(j_common_ptr c, int level) {
    // Levels of 0 and above are trace messages; warnings arrive as -1.
    if (level >= 0 || c->err->msg_code == JWRN_EXTRANEOUS_DATA) return;
    JpegFail(c);
}

// libjpeg calls this monitor during long passes. Each progressive scan covers the picture again,
// so a small file with very many scans could take very long; the 257th scan ends the decode.
void JpegProgress(j_common_ptr c) {
    if (!c->is_decompressor) return;
    if (reinterpret_cast<j_decompress_ptr>(c)->input_scan_number > kMaxJpegScans) {
        auto* e = reinterpret_cast<JpegError*>(c->err);
        CopyMessage(e->message, "too many progressive scans");
        std::longjmp(e->jump, 1);
    }
}

struct JpegReadState {
    jpeg_decompress_struct cinfo;
    JpegError err;
    jpeg_progress_mgr progress;
    const std::uint8_t* data;
    std::size_t size;
    std::uint64_t maxPixels;
    // Set when libjpeg delivers four components a pixel, which JpegFinish then reduces to RGB.
    bool cmyk;
    bool inverted;  // Adobe CMYK is stored inverted
    DecodeStatus status;
};

struct JpegWriteState {
    jpeg_compress_struct cinfo;
    JpegError err;
    unsigned char* out;
    unsigned long size;
};

bool JpegBegin(JpegReadState* st) {
    st->status = DecodeStatus::Corrupt;
    // The handlers and the jump target must be in place before jpeg_create_decompress, which can
    // itself report an error.
    st->cinfo.err = jpeg_std_error(&st->err.pub);
    st->err.pub.error_exit = JpegFail;
    st->err.pub.emit_message = JpegMessage;
    if (setjmp(st->err.jump)) return false;
    jpeg_create_decompress(&st->cinfo);
    // jpeg_create_decompress clears the struct apart from a few fields such as err, so the monitor
    // has to be attached after it.
    st->progress.progress_monitor = JpegProgress;
    st->cinfo.progress = &st->progress;
    jpeg_mem_src(&st->cinfo, st->data, static_cast<unsigned long>(st->size));
    jpeg_read_header(&st->cinfo, TRUE);
    if (std::uint64_t{st->cinfo.image_width} * st->cinfo.image_height > st->maxPixels) {
        st->status = DecodeStatus::TooLarge;
        CopyMessage(st->err.message, "the image is larger than the size limit");
        return false;
    }
    // Whole-image coefficient buffers (progressive files) scale with the picture: bound them too.
    constexpr std::uint64_t kLongMax = static_cast<std::uint64_t>(std::numeric_limits<long>::max());
    // Allows 24 bytes for each permitted pixel plus the fixed base: a cap of 1000000 pixels gives
    // 24000000 + 16777216 = 40777216 bytes. The comparison divides first, so the product cannot
    // overflow, and the limit falls back to the largest long, which is 32 bits wide on some
    // platforms. It must be set before jpeg_start_decompress requests the large buffers.
    st->cinfo.mem->max_memory_to_use = static_cast<long>(
        st->maxPixels > (kLongMax - kPngBaseBudget) / 24 ? kLongMax : st->maxPixels * 24 + kPngBaseBudget);
    // libjpeg turns YCCK into CMYK but does not turn CMYK into RGB, so JpegFinish does that last
    // step.
    if (st->cinfo.jpeg_color_space == JCS_CMYK || st->cinfo.jpeg_color_space == JCS_YCCK) {
        st->cinfo.out_color_space = JCS_CMYK;
        st->cmyk = true;
        st->inverted = st->cinfo.saw_Adobe_marker != 0;
    } else {
        st->cinfo.out_color_space = JCS_RGB;
    }
    jpeg_start_decompress(&st->cinfo);
    // The strides in DecodeJpeg and the CMYK row size depend on these component counts.
    if (st->cinfo.output_components != (st->cmyk ? 4 : 3)) {
        CopyMessage(st->err.message, "unsupported pixel layout");
        return false;
    }
    return true;
}

// `rows` are in stream order (top first). CMYK rows are read into `cmykRow` and converted.
bool JpegFinish(JpegReadState* st, JSAMPARRAY rows, JSAMPROW cmykRow) {
    if (setjmp(st->err.jump)) return false;
    j_decompress_ptr c = &st->cinfo;
    while (c->output_scanline < c->output_height) {
        if (!st->cmyk) {
            // libjpeg may deliver fewer rows than asked for and advances output_scanline by that
            // number, so the loop asks again. A count of 0 would otherwise repeat without end.
            if (jpeg_read_scanlines(c, rows + c->output_scanline, c->output_height - c->output_scanline) == 0)
                return false;
            continue;
        }
        // Taken before the read, which advances output_scanline.
        JSAMPROW target = rows[c->output_scanline];
        if (jpeg_read_scanlines(c, &cmykRow, 1) != 1) return false;
        for (JDIMENSION x = 0; x < c->output_width; ++x) {
            unsigned k = cmykRow[4 * x + 3];
            for (int i = 0; i < 3; ++i) {
                unsigned v = cmykRow[4 * x + i];
                // Scales each ink by black and adds 127 to round to nearest. Inverted data with v
                // = 200 and k = 128 gives (25600 + 127) / 255 = 100; the plain form of the same
                // colour, v = 55 and k = 127, gives 100 as well.
                target[3 * x + i] = static_cast<JSAMPLE>(st->inverted ? (v * k + 127) / 255 : ((255 - v) * (255 - k) + 127) / 255);
            }
        }
    }
    // Consumes the stream up to its end marker; if the data stops before that, the warning fails
    // the decode through JpegMessage.
    jpeg_finish_decompress(c);
    return true;
}

bool JpegEncodeRows(JpegWriteState* st, JSAMPARRAY rows, JDIMENSION w, JDIMENSION h, J_COLOR_SPACE space,
                    int components, int quality) {
    st->cinfo.err = jpeg_std_error(&st->err.pub);
    st->err.pub.error_exit = JpegFail;
    st->err.pub.emit_message = JpegMessage;
    if (setjmp(st->err.jump)) return false;
    jpeg_create_compress(&st->cinfo);
    // With a null out, libjpeg allocates the buffer itself and enlarges it as needed.
    jpeg_mem_dest(&st->cinfo, &st->out, &st->size);
    st->cinfo.image_width = w;
    st->cinfo.image_height = h;
    st->cinfo.in_color_space = space;
    st->cinfo.input_components = components;
    jpeg_set_defaults(&st->cinfo);
    jpeg_set_quality(&st->cinfo, quality, TRUE);
    jpeg_start_compress(&st->cinfo, TRUE);
    while (st->cinfo.next_scanline < h)
        jpeg_write_scanlines(&st->cinfo, rows + st->cinfo.next_scanline, h - st->cinfo.next_scanline);
    // Stores the final address and length in out and size, so they describe the finished file only
    // after this call.
    jpeg_finish_compress(&st->cinfo);
    return true;
}

DecodeStatus DecodeJpeg(std::span<const std::uint8_t> bytes, std::uint64_t maxPixels, DecodedImage& out,
                        DecodeReport* report) {
    JpegReadState st{};
    st.data = bytes.data();
    st.size = bytes.size();
    st.maxPixels = maxPixels;
    struct Release {
        JpegReadState& s;
        ~Release() {
            // err is the first field JpegBegin sets, so a non-null value means the library struct
            // was at least prepared for creation.
            if (s.cinfo.err) jpeg_destroy_decompress(&s.cinfo);
        }
    } release{st};
    auto finish = [&](DecodeStatus status) {
        if (report) report->message = st.err.message;
        return status;
    };

    if (!JpegBegin(&st)) return finish(st.status);
    // The output size is valid here because jpeg_start_decompress has already run in JpegBegin.
    const std::size_t w = st.cinfo.output_width, h = st.cinfo.output_height;
    const std::size_t stride = w * 3;
    std::unique_ptr<std::uint8_t[]> pixels(new (std::nothrow) std::uint8_t[stride * h]);
    std::unique_ptr<JSAMPROW[]> rows(new (std::nothrow) JSAMPROW[h]);
    // One row of four-component pixels, reused for each scanline; it stays null for other colour
    // spaces.
    std::unique_ptr<JSAMPLE[]> cmykRow(st.cmyk ? new (std::nothrow) JSAMPLE[w * 4] : nullptr);
    if (!pixels || !rows || (st.cmyk && !cmykRow)) return finish(DecodeStatus::OutOfMemory);
    if (report) report->pixelBytes = stride * h;
    for (std::size_t i = 0; i < h; ++i) rows[i] = pixels.get() + (h - 1 - i) * stride;
    if (!JpegFinish(&st, rows.get(), cmykRow.get())) return finish(DecodeStatus::Corrupt);

    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    out.format = PixelFormat::Rgb888;
    out.pixels = std::move(pixels);
    return finish(DecodeStatus::Ok);
}

}  // namespace

// Checks the length before each comparison, so empty or short input gives Unknown. JPEG needs
// three bytes: the start marker and the 0xff that opens the next one.
Container Detect(std::span<const std::uint8_t> b) {
    static const std::uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    if (b.size() >= 8 && std::memcmp(b.data(), png, 8) == 0) return Container::Png;
    if (b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff) return Container::Jpeg;
    return Container::Unknown;
}

DecodeStatus Decode(std::span<const std::uint8_t> bytes, std::uint64_t maxPixels, DecodedImage& out,
                    DecodeReport* report) {
    // Clears figures from an earlier call, so a reused report cannot show old sizes or messages.
    if (report) *report = {};
    switch (Detect(bytes)) {
        case Container::Png: return DecodePng(bytes, maxPixels, out, report);
        case Container::Jpeg: return DecodeJpeg(bytes, maxPixels, out, report);
        case Container::Unknown: break;
    }
    if (report) report->message = "not a PNG or JPEG stream";
    return DecodeStatus::NotAnImage;
}

std::vector<std::uint8_t> EncodePng(const std::uint8_t* pixels, int width, int height, PixelFormat format) {
    if (!pixels || width <= 0 || height <= 0) return {};
    const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    // Alpha-only pixels go out as grey 255 with alpha.
    std::vector<std::uint8_t> widened;
    const std::uint8_t* source = pixels;
    std::size_t stride = w * BytesPerPixel(format);
    int colour = format == PixelFormat::Rgba8888 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    if (format == PixelFormat::A8) {
        // PNG has no alpha-only colour type, so each pixel takes two bytes: an alpha of 64 is
        // stored as 255, 64.
        widened.resize(w * h * 2);
        for (std::size_t i = 0; i < w * h; ++i) {
            widened[2 * i] = 255;
            widened[2 * i + 1] = pixels[i];
        }
        source = widened.data();
        stride = w * 2;
        colour = PNG_COLOR_TYPE_GRAY_ALPHA;
    }
    std::vector<png_bytep> rows(h);
    // PNG wants the top row first, which is the last row of the buffer.
    for (std::size_t i = 0; i < h; ++i) rows[i] = const_cast<png_bytep>(source + (h - 1 - i) * stride);

    // Zeroing matters: a null out with zero capacity makes the first realloc act as malloc, and
    // the final free accept a failure before any output.
    PngWriteState st{};
    const bool ok = PngEncodeRows(&st, rows.data(), static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), colour);
    std::vector<std::uint8_t> result;
    if (ok) result.assign(st.out, st.out + st.size);
    if (st.png) png_destroy_write_struct(&st.png, &st.info);
    std::free(st.out);
    return result;
}

std::vector<std::uint8_t> EncodeJpeg(const std::uint8_t* pixels, int width, int height, PixelFormat format,
                                     int quality) {
    // The upper bounds are libjpeg's own limit for one side; exceeding them gives an empty result
    // without starting the encoder.
    if (!pixels || width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION) return {};
    const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    const std::size_t stride = w * BytesPerPixel(format);
    std::vector<JSAMPROW> rows(h);
    for (std::size_t i = 0; i < h; ++i) rows[i] = const_cast<JSAMPROW>(pixels + (h - 1 - i) * stride);
    // The extended RGBA space takes four bytes a pixel and ignores the last. In each of the three
    // cases the component count equals BytesPerPixel, which is passed along below.
    const J_COLOR_SPACE space = format == PixelFormat::Rgba8888 ? JCS_EXT_RGBA
                                : format == PixelFormat::Rgb888 ? JCS_RGB
                                                                : JCS_GRAYSCALE;

    JpegWriteState st{};
    const bool ok = JpegEncodeRows(&st, rows.data(), static_cast<JDIMENSION>(w), static_cast<JDIMENSION>(h), space,
                                   BytesPerPixel(format), std::clamp(quality, 1, 100));
    std::vector<std::uint8_t> result;
    if (ok) result.assign(st.out, st.out + st.size);
    if (st.cinfo.err) jpeg_destroy_compress(&st.cinfo);
    std::free(st.out);
    return result;
}

}  // namespace engine::image

#pragma once
// LuaHelper: the static helper class the scripts call for files, byte arrays, downloads written
// to disk, checksums and textures made from bytes. Nothing in the shell calls it itself.
//
// Conventions (the scripts see them):
// - flags are ints both ways: results are 1 or 0;
// - out parameters come back as extra results after the operation's own result;
// - byte arrays are Lua strings; bulk data that must not enter the script travels in a
//   BytesPacker holder;
// - the file operations return an input/output failure as a FileError value (nil when none);
//   any other failure (an empty path or one holding a zero character, a denied access, a
//   missing argument) is raised to the caller.
//
// The asynchronous writes return to the script at their first wait and go on on the main
// thread in later frames (engine::FileWork's continuations): a failure before the first wait
// that is not an input/output failure of WriteAllBytesAsync is reported as an unhandled error of
// the main-thread queue, which logs it.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/bytes_packer.h"

namespace engine {
class FileWriteTask;
class Texture2D;
class WebRequest;
}  // namespace engine

namespace vorne {

// An input/output failure handed to the scripts as a value.
struct FileError {
    std::string message;
    std::string path;
    int code = 0;  // the system error number (0 when the failure has none)
};

class LuaHelper {
public:
    using Bytes = std::vector<std::uint8_t>;
    using WriteCallback = std::function<void(const std::string& path, const std::shared_ptr<engine::FileWriteTask>& task)>;
    using DownloadWriteCallback =
        std::function<void(const std::string& path, const std::shared_ptr<engine::WebRequest>& request,
                           const std::shared_ptr<BytesPacker>& holder, const std::optional<FileError>& error)>;

    static int IsFileExists(const std::string& path);
    static std::optional<FileError> ReadAllBytes(const std::string& path, std::optional<Bytes>& bytes);
    // UTF-8, unless a byte-order mark says otherwise (the mark is dropped).
    static std::optional<FileError> ReadAllText(const std::string& path, std::optional<std::string>& content);
    static std::optional<FileError> WriteAllBytes(const std::string& path, const std::optional<Bytes>& bytes);
    // The request's downloaded data, copied first.
    static std::optional<FileError> WriteAllBytes(const std::string& path, const engine::WebRequest& request);
    static std::optional<FileError> AppendAllText(const std::string& path, std::string_view content);
    // A missing file is no error; every failure reaches the caller.
    static void DeleteFile(const std::string& path);

    // Replaces the file in the background; the callback gets the path and the finished task.
    // An input/output failure is logged (Debugger.LogError) and the callback is not called.
    static void WriteAllBytesAsync(const std::string& path, Bytes bytes, WriteCallback callback);
    // Writes the download in chunks through the holder's array (a new holder as long as the
    // download when none is given). The callback gets the path, the request, the holder and the
    // failure of the chunk that failed (none when every chunk was written). A holder without
    // bytes is refused at once: the callback gets the failure before the file is opened.
    static void WriteAllBytesAsyncEx(const std::string& path, std::shared_ptr<engine::WebRequest> request,
                                     DownloadWriteCallback callback, std::shared_ptr<BytesPacker> holder);
    static std::shared_ptr<BytesPacker> CopyBytesPacker(const engine::WebRequest& request,
                                                        std::shared_ptr<BytesPacker> holder);

    static int Texture2DLoadImage(engine::Texture2D& texture, const BytesPacker& holder, bool markNonReadable);
    static void Texture2DLoadRawImage(engine::Texture2D& texture, const BytesPacker& holder);
    // A new texture decoded from Base64 image bytes; null when they are not an image. The size
    // must be positive and within the texture cap (else engine::ArgumentError).
    static engine::Texture2D* GetTextureByByte(const std::string& base64Str, int width, int height);

    // Blocking fetch: looks every millisecondsTimeout ms (at least 1) whether the fetch has
    // ended, for at most w3FetchLimit. The error text, or none with the bytes.
    static std::optional<std::string> ReadAllBytesByW3(const std::string& url, std::optional<Bytes>& bytes,
                                                       int millisecondsTimeout);
    static std::optional<std::string> ReadAllBytesPackerByW3(const std::string& url,
                                                             std::shared_ptr<BytesPacker> holder,
                                                             int millisecondsTimeout);
    // How long a blocking fetch may hold the main thread before it is given up.
    static std::chrono::milliseconds w3FetchLimit;
    static constexpr std::chrono::milliseconds kDefaultW3FetchLimit{30000};

    static std::string BytesToBase64(std::string_view bytes);
    // Spaces, tabs and line breaks are skipped; anything else outside the alphabet, a length
    // that is not a multiple of four or a misplaced end fill throws engine::FormatError.
    static Bytes Base64ToBytes(std::string_view base64Str);
    static std::optional<Bytes> GetFileBytes(const std::string& path);
    static std::uint32_t GetCrc32Hash(const Bytes& bytes);
    static std::uint64_t CalcCrc32(const engine::WebRequest* request);

    // The text of file bytes as ReadAllText reads it.
    static std::string DecodeFileText(std::string_view bytes);
};

}  // namespace vorne

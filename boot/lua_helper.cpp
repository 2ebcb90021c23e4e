// LuaHelper's byte, checksum, texture and blocking-fetch operations (files: lua_helper_files.cpp).
#include "boot/lua_helper.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <span>

#include "content/files/file_helper.h"
#include "core/util/crc32.h"
#include "core/util/game_utility_io.h"
#include "engine/assets/asset_store.h"
#include "engine/assets/texture2d.h"
#include "engine/base/base64.h"
#include "engine/base/exception.h"
#include "engine/base/format.h"
#include "engine/web/download_handler.h"
#include "engine/web/one_shot_fetch.h"
#include "engine/web/web_request.h"

namespace vorne {

// Shared by all blocking fetches. ReadAllBytesByW3 reads it on each call, so a new value counts
// from the next fetch on.
std::chrono::milliseconds LuaHelper::w3FetchLimit = LuaHelper::kDefaultW3FetchLimit;

namespace {

// The view borrows the holder's string and must not outlive it or a refill of it. A holder without
// bytes gives an empty view.
std::string_view HolderBytes(const BytesPacker& holder) {
    if (!holder._bs) return {};
    return *holder._bs;
}

std::span<const std::uint8_t> AsBytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

// ---- Base64 ---------------------------------------------------------------------------------

std::string LuaHelper::BytesToBase64(std::string_view bytes) { return engine::Base64Encode(bytes); }

LuaHelper::Bytes LuaHelper::Base64ToBytes(std::string_view text) {
    std::string why;
    std::optional<Bytes> bytes = engine::Base64Decode(text, &why);
    // Bad input leaves as an exception carrying the decoder's reason, so an empty result can only
    // mean that the text decoded to no bytes.
    if (!bytes) throw engine::FormatError(engine::Format("the text is not valid Base64: {0}", why));
    // The move takes the buffer out of the optional; returning *bytes plainly would copy it.
    return std::move(*bytes);
}

// ---- bytes and checksums --------------------------------------------------------------------

std::optional<LuaHelper::Bytes> LuaHelper::GetFileBytes(const std::string& path) { return FileHelper::ReadBytes(path); }

std::uint32_t LuaHelper::GetCrc32Hash(const Bytes& bytes) { return Crc32::Calc(std::span<const std::uint8_t>(bytes), 0u, 0); }

std::uint64_t LuaHelper::CalcCrc32(const engine::WebRequest* request) {
    if (!request) return 0;
    const auto handler = request->handler();
    // A request without a handler still goes through the checksum, over zero bytes, while a null
    // request gives 0 directly.
    if (!handler) return Crc32::Calc(std::span<const std::byte>(), std::uint64_t{0}, 0);
    return Crc32::Calc(std::as_bytes(handler->data()), std::uint64_t{0}, 0);
}

// A holder passed in is refilled and returned as the same object, so everyone sharing it sees the
// new contents.
std::shared_ptr<BytesPacker> LuaHelper::CopyBytesPacker(const engine::WebRequest& request,
                                                        std::shared_ptr<BytesPacker> holder) {
    if (!holder) holder = std::make_shared<BytesPacker>();
    holder->Init(request);
    return holder;
}

std::string LuaHelper::DecodeFileText(std::string_view bytes) { return file_io::DecodeText(bytes); }

// ---- textures -------------------------------------------------------------------------------

int LuaHelper::Texture2DLoadImage(engine::Texture2D& texture, const BytesPacker& holder, bool markNonReadable) {
    return texture.Decode(AsBytes(HolderBytes(holder)), markNonReadable) ? 1 : 0;
}

void LuaHelper::Texture2DLoadRawImage(engine::Texture2D& texture, const BytesPacker& holder) {
    texture.LoadRawPixels(AsBytes(HolderBytes(holder)));
}

engine::Texture2D* LuaHelper::GetTextureByByte(const std::string& base64Str, int width, int height) {
    // Checked here, before anything is allocated for a size the script chose.
    const auto pixels = static_cast<std::int64_t>(width) * static_cast<std::int64_t>(height);
    // The product is taken in 64 bits because 65536 x 65536 is 4294967296, which does not fit an
    // int. The sign tests are needed as well: -1 x -1 gives 1 pixel and would pass the limit.
    if (width < 1 || height < 1 || static_cast<std::uint64_t>(pixels) > engine::Texture2D::maxPixelCount())
        throw engine::ArgumentError(engine::Format("a texture of {0} x {1} cannot be made (at most {2} pixels)", width,
                                                   height, engine::Texture2D::maxPixelCount()));
    // Decoded before the texture is made, so invalid Base64 throws with nothing to undo.
    const Bytes bytes = Base64ToBytes(base64Str);
    auto texture = std::make_unique<engine::Texture2D>(width, height);
    if (!texture->Decode(bytes)) return nullptr;  // not an image: no texture is kept
    // The raw pointer is taken before the move, which leaves the unique_ptr empty. From Adopt on,
    // the store owns the texture and the caller only borrows it.
    engine::Texture2D* made = texture.get();
    engine::AssetStore::Adopt(std::move(texture));
    return made;
}

// ---- blocking fetch -------------------------------------------------------------------------

std::optional<std::string> LuaHelper::ReadAllBytesByW3(const std::string& url, std::optional<Bytes>& bytes,
                                                       int millisecondsTimeout) {
    // Cleared first, so a timeout or an error cannot leave bytes of an earlier fetch in the
    // caller's variable.
    bytes.reset();
    engine::OneShotFetch fetch(url);
    if (!fetch.Wait(w3FetchLimit, std::chrono::milliseconds(millisecondsTimeout))) {
        fetch.Abort();
        return engine::Format("the fetch of {0} did not end within {1} ms", url,
                              static_cast<long long>(w3FetchLimit.count()));
    }
    // A returned text means failure and nullopt means success. The error is looked at before the
    // bytes are taken, so a failed fetch hands none out.
    if (!fetch.error().empty()) return fetch.error();
    bytes = fetch.TakeBytes();
    return std::nullopt;
}

std::optional<std::string> LuaHelper::ReadAllBytesPackerByW3(const std::string& url,
                                                             std::shared_ptr<BytesPacker> holder,
                                                             int millisecondsTimeout) {
    if (!holder) holder = std::make_shared<BytesPacker>();
    std::optional<Bytes> bytes;
    auto error = ReadAllBytesByW3(url, bytes, millisecondsTimeout);
    if (error) {
        // On failure a reused holder loses its old contents, so they cannot be taken for the
        // answer to this url.
        holder->_bs.reset();
        return error;
    }
    // Dereferencing is valid here because ReadAllBytesByW3 fills bytes whenever it returns no
    // error. An empty download gives an empty string, which differs from the reset state after a
    // failure.
    holder->_bs = std::string(bytes->begin(), bytes->end());
    return std::nullopt;
}

}  // namespace vorne

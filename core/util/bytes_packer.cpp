/*
 * Fills the packer's byte string with zeros of a given length or with a copy of a web request's
 * downloaded bytes, replacing what it held.
 */
#include "core/util/bytes_packer.h"

#include "engine/web/download_handler.h"
#include "engine/web/web_request.h"

namespace vorne {

void BytesPacker::Init(int length) { _bs = std::string(length > 0 ? static_cast<std::size_t>(length) : 0, '\0'); }

void BytesPacker::Init(const engine::WebRequest& request) {
    auto handler = request.handler();
    // Without a handler the packer holds none rather than an empty array, though Length() is 0 for
    // both.
    if (!handler) {
        _bs.reset();
        return;
    }
    auto bytes = handler->data();
    _bs = std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace vorne

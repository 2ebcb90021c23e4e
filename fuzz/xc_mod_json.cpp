// The lenient JSON decoder on arbitrary text; whatever decodes must encode, and the encoding must
// read back to the very same value (malformed UTF-8 becomes U+FFFD at decode already), with the
// same encoding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/util/xc_mod_json.h"
#include "engine/base/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using vorne::XCModJSON;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    XCModJSON::Value v;
    try {
        v = XCModJSON::jsonDecode(text);
    } catch (const engine::FormatError&) {
        return 0;  // a number stretch that is not a number
    }
    (void)XCModJSON::getLastErrorSnippet();
    if (!XCModJSON::lastDecodeSuccessful()) return 0;
    const auto encoded = XCModJSON::jsonEncode(v);
    if (!encoded) std::abort();
    // Non-finite numbers have no JSON text; everything else must come back unchanged.
    if (encoded->find("NaN") != std::string::npos || encoded->find("Infinity") != std::string::npos) return 0;
    const XCModJSON::Value again = XCModJSON::jsonDecode(*encoded);
    if (!XCModJSON::lastDecodeSuccessful()) std::abort();
    if (!(again == v)) std::abort();
    const auto reencoded = XCModJSON::jsonEncode(again);
    if (!reencoded || *reencoded != *encoded) std::abort();
    return 0;
}

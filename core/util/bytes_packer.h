#pragma once
// Holders through which scripts pass one byte array, or one reused two-component vector, by
// reference, so bulk data and touch positions are not copied on every call.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/math/vector.h"

namespace engine {
class WebRequest;
}

namespace vorne {

class BytesPacker {
public:
    // The bytes, or none. Byte arrays cross the binding as Lua strings.
    std::optional<std::string> _bs;

    int Length() const { return _bs ? static_cast<int>(_bs->size()) : 0; }

    // A new zero-filled array of that length (a negative length gives an empty array).
    void Init(int length);
    // The data bytes of a finished web request's download (none when it has none).
    void Init(const engine::WebRequest& request);
    void Dispose() { _bs.reset(); }
};

class Vector2Packer {
public:
    engine::Vector2 _v2{};
};

}  // namespace vorne

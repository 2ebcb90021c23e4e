/*
 * Computes CRC-32 one byte at a time through a 256-entry table that is built on the first
 * calculation. Both Calc forms run the same template, which inverts the value on entry and again
 * on exit, so the result of one block can be passed in as the start value of the next.
 */
#include "core/util/crc32.h"

#include "engine/base/exception.h"
#include "engine/base/format.h"

namespace vorne {

const Crc32::Table* Crc32::table_ = nullptr;

const Crc32::Table& Crc32::GetCRC32Table() {
    // Built completely inside the static's initialiser, so it is published only once whole.
    static const Table built = [] {
        Table table{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            // One step for each bit of n: the polynomial is mixed in only when the bit shifted out
            // is 1.
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ ((c & 1u) ? 0xEDB88320u : 0u);
            table[n] = c;
        }
        return table;
    }();
    table_ = &built;
    return built;
}

namespace {

template <class Byte>
std::uint32_t Run(std::span<const Byte> bytes, std::uint32_t value, int offset) {
    if (offset < 0) {
        throw engine::ArgumentError(engine::Format("offset {0} is negative", offset));
    }
    const auto start = static_cast<std::size_t>(offset);
    if (start >= bytes.size()) return value;
    const auto& table = Crc32::GetCRC32Table();
    std::uint32_t v = ~value;
    for (std::size_t i = start; i < bytes.size(); ++i) {
        v = table[(v ^ static_cast<std::uint8_t>(bytes[i])) & 0xFFu] ^ (v >> 8);
    }
    return ~v;
}

}  // namespace

std::uint32_t Crc32::Calc(std::span<const std::uint8_t> bytes, std::uint32_t value, int offset) {
    return Run(bytes, value, offset);
}

std::uint64_t Crc32::Calc(std::span<const std::byte> bytes, std::uint64_t value, int offset) {
    // Returns all 64 bits of value, which the narrowing below would cut to 32. A negative offset
    // falls through so that Run throws for it.
    if (offset >= 0 && static_cast<std::size_t>(offset) >= bytes.size()) return value;
    return Run(bytes, static_cast<std::uint32_t>(value & 0xFFFFFFFFu), offset);
}

}  // namespace vorne

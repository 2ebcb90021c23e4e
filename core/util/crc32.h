#pragma once
// Crc32: the standard reflected CRC-32 (polynomial 0xEDB88320), continuable across blocks.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vorne {

class Crc32 {
public:
    using Table = std::array<std::uint32_t, 256>;

    // Built on first use; later calls return the same table.
    static const Table& GetCRC32Table();

    // CRC-32 of bytes[offset..end] continuing from `value` (0 to start). An offset at or past
    // the end returns value; a negative offset throws engine::ArgumentError.
    static std::uint32_t Calc(std::span<const std::uint8_t> bytes, std::uint32_t value, int offset);
    // The same checksum over engine-owned native bytes (a web request's downloaded data),
    // computed and returned in a 64-bit word; only the low 32 bits of value are used.
    static std::uint64_t Calc(std::span<const std::byte> bytes, std::uint64_t value, int offset);

private:
    static const Table* table_;  // null until the first calculation
};

}  // namespace vorne

#pragma once
// The bundle file format, shared by the engine's bundles, vorne-pack and the fuzz target.
//
//   offset  size  content
//   0       7     signature "VorneFS" (ASCII, no terminator)
//   7       2     format version, little-endian (kBundleFormatVersion)
//   9       4+n   bundle name: u32 LE byte count, then UTF-8 bytes
//   ..      4     entry count, u32 LE
//   then per entry:
//           4+n   object name (u32 LE count + UTF-8)
//           4+n   asset path  (u32 LE count + UTF-8); entries sharing a path are one asset and its
//                 sub-assets, the first of them the main asset
//           1     type (BundleEntryType)
//           4+n   payload (u32 LE count + bytes)
//   The file ends right after the last entry.
//
// Every count is checked against the bytes that are left before anything is allocated, so a
// file can never make the reader allocate more than its own size.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr char kBundleSignature[7] = {'V', 'o', 'r', 'n', 'e', 'F', 'S'};
inline constexpr std::size_t kBundleSignatureSize = 7;
inline constexpr std::uint16_t kBundleFormatVersion = 1;

enum class BundleEntryType : std::uint8_t {
    Binary = 0,    // raw bytes, loaded as a TextAsset (the engine's "bytes" asset)
    Text = 1,      // UTF-8 text, loaded as a TextAsset
    Manifest = 2,  // a dependency manifest (BundleManifest payload)
};
bool IsKnownEntryType(std::uint8_t type);

// One entry of a parsed table; the payload is a range of the parsed buffer.
struct BundleEntryRef {
    std::string name;
    std::string path;
    BundleEntryType type = BundleEntryType::Binary;
    std::size_t payload_offset = 0;
    std::size_t payload_size = 0;
};

struct BundleTable {
    std::uint16_t version = 0;
    std::string name;
    std::vector<BundleEntryRef> entries;
};

// An entry to write.
struct BundleEntry {
    std::string name;
    std::string path;
    BundleEntryType type = BundleEntryType::Binary;
    std::vector<std::uint8_t> payload;
};

// True when the buffer begins with the signature.
bool HasBundleSignature(std::span<const std::uint8_t> bytes);

// Incremental reader: the header first, then entries in slices, so a large bundle can be
// created over several frames. Any inconsistency stops it with an error text.
class BundleParser {
public:
    explicit BundleParser(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // Reads the signature, version, name and entry count.
    bool ParseHeader();
    // Reads up to max_entries further entries; returns false on an error. Done() tells the end.
    bool ParseEntries(std::size_t max_entries);
    bool Done() const { return header_done_ && table_.entries.size() == count_ && !failed_; }
    bool Failed() const { return failed_; }
    const std::string& error() const { return error_; }
    // Fraction of entries read, for progress reports.
    float Progress() const;

    BundleTable& table() { return table_; }

private:
    bool Fail(std::string message);
    bool ReadU32(std::uint32_t& out);
    bool ReadString(std::string& out, const char* what);

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    std::uint32_t count_ = 0;
    bool header_done_ = false;
    bool failed_ = false;
    std::string error_;
    BundleTable table_;
};

// Whole-buffer parse; nullopt and an error text for anything that is not a well-formed bundle.
std::optional<BundleTable> ParseBundle(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

std::vector<std::uint8_t> WriteBundle(std::string_view bundle_name, const std::vector<BundleEntry>& entries);

}  // namespace engine

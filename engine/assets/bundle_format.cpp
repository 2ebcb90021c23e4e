/*
 * Reads and writes the engine's bundle format. BundleParser walks one buffer with a cursor:
 * ParseHeader must succeed first, then ParseEntries may be called repeatedly until Done. The first
 * error sets a failed state that later calls cannot leave. Payloads are not copied but recorded as
 * offsets, so a table is only of use together with the bytes it was parsed from. ParseBundle runs
 * the whole sequence at once, and WriteBundle produces the same layout.
 */
#include "engine/assets/bundle_format.h"

#include <algorithm>
#include <cstring>

#include "engine/base/exception.h"
#include "engine/base/format.h"

namespace engine {

namespace {
// Smallest possible entry: three empty strings' counts and the type byte.
constexpr std::size_t kMinEntrySize = 4 + 4 + 1 + 4;
// Signature, version, name length and entry count with an empty name: 17 bytes.
constexpr std::size_t kHeaderMinSize = kBundleSignatureSize + 2 + 4 + 4;

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xffu));
}
void PutBytes(std::vector<std::uint8_t>& out, const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}
}  // namespace

// Relies on the entry types being numbered from 0 without gaps and on Manifest being the last; a
// type added after it must be named here.
bool IsKnownEntryType(std::uint8_t type) { return type <= static_cast<std::uint8_t>(BundleEntryType::Manifest); }

bool HasBundleSignature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kBundleSignatureSize && std::memcmp(bytes.data(), kBundleSignature, kBundleSignatureSize) == 0;
}

// Returns false so that callers can record the error and leave in one statement.
bool BundleParser::Fail(std::string message) {
    failed_ = true;
    error_ = std::move(message);
    return false;
}

// Assembles the value byte by byte, so the host's byte order does not matter: 01 02 00 00 gives
// 513. When it returns false the cursor has not moved and no error is recorded; the caller
// supplies the text.
bool BundleParser::ReadU32(std::uint32_t& out) {
    // pos_ never exceeds the buffer size, so this subtraction cannot wrap.
    if (bytes_.size() - pos_ < 4) return false;
    out = 0;
    for (int i = 0; i < 4; ++i) out |= static_cast<std::uint32_t>(bytes_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return true;
}

bool BundleParser::ReadString(std::string& out, const char* what) {
    std::uint32_t n = 0;
    if (!ReadU32(n)) return Fail(Format("truncated {0} length at offset {1}", what, pos_));
    // Compares with the bytes left rather than adding n to pos_, which could overflow where size_t
    // has 32 bits.
    if (n > bytes_.size() - pos_) return Fail(Format("{0} of {1} bytes at offset {2} runs past the end", what, n, pos_));
    out.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
    pos_ += n;
    return true;
}

bool BundleParser::ParseHeader() {
    if (failed_) return false;
    // A repeated call after success must not read the header again, since the cursor is already
    // among the entries.
    if (header_done_) return true;
    if (!HasBundleSignature(bytes_)) return Fail("not a bundle: the signature is missing");
    // Covers the unchecked reads of the two version bytes below.
    if (bytes_.size() < kHeaderMinSize) return Fail("truncated bundle header");
    pos_ = kBundleSignatureSize;
    table_.version = static_cast<std::uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    if (table_.version != kBundleFormatVersion) return Fail(Format("unsupported bundle format version {0}", table_.version));
    if (!ReadString(table_.name, "bundle name")) return false;
    if (!ReadU32(count_)) return Fail("truncated entry count");
    // The count may not promise more entries than the remaining bytes could hold.
    if (count_ > (bytes_.size() - pos_) / kMinEntrySize) {
        return Fail(Format("entry count {0} does not fit the {1} bytes left", count_, bytes_.size() - pos_));
    }
    table_.entries.reserve(count_);
    header_done_ = true;
    // An empty bundle is finished here, so the trailing-byte check that ParseEntries makes after
    // the last entry is needed here too.
    if (count_ == 0 && pos_ != bytes_.size()) return Fail("trailing bytes after the last entry");
    return true;
}

// Continues where the previous slice stopped; the number of entries already in the table is the
// only record of that. With 10 entries and slices of 4, calls read 4, 4 and 2.
bool BundleParser::ParseEntries(std::size_t max_entries) {
    if (failed_ || !header_done_) return false;
    for (std::size_t k = 0; k < max_entries && table_.entries.size() < count_; ++k) {
        BundleEntryRef e;
        if (!ReadString(e.name, "object name")) return false;
        if (!ReadString(e.path, "asset path")) return false;
        if (pos_ >= bytes_.size()) return Fail("truncated entry type");
        const std::uint8_t type = bytes_[pos_++];
        if (!IsKnownEntryType(type)) return Fail(Format("unknown entry type {0} for '{1}'", static_cast<int>(type), e.name));
        e.type = static_cast<BundleEntryType>(type);
        std::uint32_t n = 0;
        if (!ReadU32(n)) return Fail("truncated payload length");
        if (n > bytes_.size() - pos_) return Fail(Format("payload of '{0}' ({1} bytes) runs past the end", e.name, n));
        // Relative to the start of the whole buffer, not to the entry, so it stays right if the
        // bytes move to another vector.
        e.payload_offset = pos_;
        e.payload_size = n;
        pos_ += n;
        table_.entries.push_back(std::move(e));
    }
    // Checked only once the last entry is in, because bytes left over after an earlier slice are
    // simply further entries.
    if (table_.entries.size() == count_ && pos_ != bytes_.size()) return Fail("trailing bytes after the last entry");
    return true;
}

float BundleParser::Progress() const {
    if (!header_done_) return 0.0f;
    // No entries means nothing left to read; this also avoids dividing zero by zero.
    if (count_ == 0) return 1.0f;
    return static_cast<float>(table_.entries.size()) / static_cast<float>(count_);
}

std::optional<BundleTable> ParseBundle(std::span<const std::uint8_t> bytes, std::string* error) {
    BundleParser p(bytes);
    // The largest size_t lifts the slice limit, so one call reads every entry.
    if (p.ParseHeader() && p.ParseEntries(static_cast<std::size_t>(-1)) && p.Done()) return std::move(p.table());
    if (error) *error = p.error();
    return std::nullopt;
}

// Sizes are checked before anything is written, because each count is stored in 32 bits. The total
// is then computed to reserve once: bundle name "ab" with one entry named "x", an empty path and 3
// payload bytes takes 17 + 2 + 13 + 1 + 3 = 36 bytes.
std::vector<std::uint8_t> WriteBundle(std::string_view bundle_name, const std::vector<BundleEntry>& entries) {
    constexpr std::size_t kMax = 0xffffffffu;
    if (bundle_name.size() > kMax || entries.size() > kMax) throw ArgumentError("bundle too large for the format");
    std::size_t size = kHeaderMinSize + bundle_name.size();
    for (const auto& e : entries) {
        if (e.name.size() > kMax || e.path.size() > kMax || e.payload.size() > kMax) {
            throw ArgumentError("bundle entry too large for the format: " + e.name);
        }
        size += kMinEntrySize + e.name.size() + e.path.size() + e.payload.size();
    }
    std::vector<std::uint8_t> out;
    out.reserve(size);
    PutBytes(out, kBundleSignature, kBundleSignatureSize);
    out.push_back(static_cast<std::uint8_t>(kBundleFormatVersion & 0xff));
    out.push_back(static_cast<std::uint8_t>(kBundleFormatVersion >> 8));
    PutU32(out, static_cast<std::uint32_t>(bundle_name.size()));
    PutBytes(out, bundle_name.data(), bundle_name.size());
    PutU32(out, static_cast<std::uint32_t>(entries.size()));
    for (const auto& e : entries) {
        PutU32(out, static_cast<std::uint32_t>(e.name.size()));
        PutBytes(out, e.name.data(), e.name.size());
        PutU32(out, static_cast<std::uint32_t>(e.path.size()));
        PutBytes(out, e.path.data(), e.path.size());
        out.push_back(static_cast<std::uint8_t>(e.type));
        PutU32(out, static_cast<std::uint32_t>(e.payload.size()));
        PutBytes(out, e.payload.data(), e.payload.size());
    }
    return out;
}

}  // namespace engine

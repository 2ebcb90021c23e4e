/*
 * Packs numbers and raw bytes into a growing vector, or unpacks them from one in the same order.
 * Writes go through Append and fixed-size reads through Take, which check the mode and move the
 * position; the helpers above them only arrange bytes. Nothing in the stream marks types or
 * lengths, so a reader must repeat the writer's sequence of calls exactly, and a byte array or
 * text can only be told apart from what follows if it comes last.
 */
#include "content/net/byte_buffer.h"

#include <bit>
#include <cstring>

#include "engine/base/exception.h"

namespace vorne {

namespace {

// Least significant byte first: 0x1234 becomes 34 12. U must be unsigned so that the shifts bring
// in zeros.
template <class U>
void PutLittle(std::uint8_t* out, U v) {
    for (std::size_t i = 0; i < sizeof(U); ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

template <class U>
U GetLittle(const std::uint8_t* in) {
    U v = 0;
    // Each byte is widened to U before the shift; as a plain int, the upper bytes of a 64-bit
    // value would be shifted out of range.
    for (std::size_t i = 0; i < sizeof(U); ++i) v |= static_cast<U>(U{in[i]} << (8 * i));
    return v;
}

// Mirrors the index, so the top byte lands first: 1.0f has the bits 0x3F800000 and is stored as 3F
// 80 00 00.
template <class U>
void PutBig(std::uint8_t* out, U v) {
    for (std::size_t i = 0; i < sizeof(U); ++i)
        out[sizeof(U) - 1 - i] = static_cast<std::uint8_t>(v >> (8 * i));
}

template <class U>
U GetBig(const std::uint8_t* in) {
    U v = 0;
    for (std::size_t i = 0; i < sizeof(U); ++i)
        v |= static_cast<U>(U{in[sizeof(U) - 1 - i]} << (8 * i));
    return v;
}

}  // namespace

void ByteBuffer::RequireWriter() const {
    if (mode_ == Mode::closed) throw engine::InvalidStateError("ByteBuffer is closed");
    if (mode_ != Mode::writer)
        throw engine::InvalidStateError("ByteBuffer was made over bytes and cannot be written");
}

void ByteBuffer::RequireReader() const {
    if (mode_ == Mode::closed) throw engine::InvalidStateError("ByteBuffer is closed");
    if (mode_ != Mode::reader)
        throw engine::InvalidStateError("ByteBuffer was made empty and cannot be read");
}

const std::uint8_t* ByteBuffer::Take(std::size_t n) {
    RequireReader();
    // position_ never exceeds the size, so the subtraction cannot wrap, while position_ + n could.
    // With 5 bytes and position 3, a 4-byte read throws and leaves the position at 3.
    if (stream_.size() - position_ < n)
        throw engine::IoError("ByteBuffer: read past the end of the data");
    const std::uint8_t* p = stream_.data() + position_;
    position_ += n;
    return p;
}

// The mode is checked before the empty case, so even a zero-length write throws on a reader or a
// closed buffer.
void ByteBuffer::Append(const void* p, std::size_t n) {
    RequireWriter();
    if (n == 0) return;
    const auto* b = static_cast<const std::uint8_t*>(p);
    stream_.insert(stream_.end(), b, b + n);
    position_ = stream_.size();
}

void ByteBuffer::WriteByte(std::uint8_t v) { Append(&v, 1); }

void ByteBuffer::WriteShort(std::uint16_t v) {
    std::uint8_t b[2];
    PutLittle(b, v);
    Append(b, sizeof b);
}

void ByteBuffer::WriteInt(std::int32_t v) {
    std::uint8_t b[4];
    PutLittle(b, static_cast<std::uint32_t>(v));
    Append(b, sizeof b);
}

void ByteBuffer::WriteLong(std::int64_t v) {
    std::uint8_t b[8];
    PutLittle(b, static_cast<std::uint64_t>(v));
    Append(b, sizeof b);
}

void ByteBuffer::WriteFloat(float v) {
    std::uint8_t b[4];
    PutBig(b, std::bit_cast<std::uint32_t>(v));
    Append(b, sizeof b);
}

void ByteBuffer::WriteDouble(double v) {
    std::uint8_t b[8];
    PutBig(b, std::bit_cast<std::uint64_t>(v));
    Append(b, sizeof b);
}

void ByteBuffer::WriteBytes(std::string_view bytes) { Append(bytes.data(), bytes.size()); }

void ByteBuffer::WriteString(std::string_view text) { Append(text.data(), text.size()); }

// Written bytes are already in the stream; only the mode check has an effect.
void ByteBuffer::Flush() { RequireWriter(); }

// Returns a copy, so the writer can go on appending afterwards.
ByteBuffer::Bytes ByteBuffer::ToBytes() {
    RequireWriter();
    return stream_;
}

std::uint8_t ByteBuffer::ReadByte() { return *Take(1); }

std::uint16_t ByteBuffer::ReadShort() { return GetLittle<std::uint16_t>(Take(2)); }

std::int32_t ByteBuffer::ReadInt() {
    return static_cast<std::int32_t>(GetLittle<std::uint32_t>(Take(4)));
}

std::int64_t ByteBuffer::ReadLong() {
    return static_cast<std::int64_t>(GetLittle<std::uint64_t>(Take(8)));
}

float ByteBuffer::ReadFloat() { return std::bit_cast<float>(GetBig<std::uint32_t>(Take(4))); }

double ByteBuffer::ReadDouble() { return std::bit_cast<double>(GetBig<std::uint64_t>(Take(8))); }

// At the end of the data this gives an empty array instead of throwing, unlike the fixed-size
// reads.
ByteBuffer::Bytes ByteBuffer::ReadBytes() {
    RequireReader();
    Bytes rest(stream_.begin() + static_cast<std::ptrdiff_t>(position_), stream_.end());
    position_ = stream_.size();
    return rest;
}

std::string ByteBuffer::ReadString() {
    RequireReader();
    const std::string_view rest(reinterpret_cast<const char*>(stream_.data()) + position_,
                                stream_.size() - position_);
    position_ = stream_.size();
    return DecodeUtf8(rest);
}

void ByteBuffer::Close() noexcept {
    if (mode_ == Mode::closed) return;
    // Swapping with a temporary frees the storage; clear() would keep the capacity.
    Bytes().swap(stream_);
    position_ = 0;
    mode_ = Mode::closed;
}

std::string DecodeUtf8(std::string_view bytes) {
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::string out;
    // Only a first guess: a bad byte grows to the three bytes of U+FFFD.
    out.reserve(n);
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        // Length of the sequence and the allowed range of its second byte.
        std::size_t len = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            // A smaller second byte would be an overlong form: E0 9F BF would spell U+07FF, which
            // fits in two bytes.
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;  // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
        }
        // Stray continuation bytes, C0, C1 and F5 to FF cannot start a sequence, so each gets its
        // own replacement.
        if (len == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        // Counts the bytes that fit so far, starting with the lead byte, so i moves on by at least
        // one. In E2 82 41 it stops at 2: one replacement is written, and 41 is then read afresh
        // as "A". A sequence cut off by the end of the input is replaced the same way.
        std::size_t k = 1;
        while (k < len && i + k < n) {
            const unsigned char b = s[i + k];
            const unsigned char l = k == 1 ? lo : 0x80;
            const unsigned char h = k == 1 ? hi : 0xBF;
            if (b < l || b > h) break;
            ++k;
        }
        if (k == len) {
            out.append(bytes.data() + i, len);
        } else {
            out += kReplacement;  // the maximal ill-formed prefix becomes one replacement
        }
        i += k;
    }
    return out;
}

}  // namespace vorne

#pragma once
// ByteBuffer: a small binary writer or reader over an in-memory byte stream, for the scripts to
// build and parse server messages.
//
// A buffer is a writer (made empty) or a reader (made over given bytes), never both. Integers are
// little-endian; floats and doubles are big-endian (most significant byte first), so the two
// kinds use opposite byte orders. Byte arrays and texts are written as they are, without a
// length; reading either takes the rest of the stream.
//
// Errors go to the caller as exceptions: reading past the end (engine::IoError), a write on
// a reader, a read on a writer, or any use after Close (engine::InvalidStateError).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorne {

class ByteBuffer {
public:
    using Bytes = std::vector<std::uint8_t>;

    // A writer over a new empty stream.
    ByteBuffer() = default;
    // A reader over the given bytes.
    explicit ByteBuffer(Bytes data) : stream_(std::move(data)), mode_(Mode::reader) {}
    // A reader over the given bytes, or a writer when there are none.
    explicit ByteBuffer(std::optional<Bytes> data)
        : ByteBuffer(data ? ByteBuffer(std::move(*data)) : ByteBuffer()) {}
    explicit ByteBuffer(std::string_view data) : ByteBuffer(Bytes(data.begin(), data.end())) {}

    void WriteByte(std::uint8_t v);
    void WriteShort(std::uint16_t v);
    void WriteInt(std::int32_t v);
    void WriteLong(std::int64_t v);
    void WriteFloat(float v);
    void WriteDouble(double v);
    void WriteBytes(std::string_view bytes);
    void WriteString(std::string_view text);
    void Flush();
    Bytes ToBytes();

    std::uint8_t ReadByte();
    std::uint16_t ReadShort();
    std::int32_t ReadInt();
    std::int64_t ReadLong();
    float ReadFloat();
    double ReadDouble();
    Bytes ReadBytes();
    // The rest of the stream as UTF-8; an ill-formed sequence becomes U+FFFD.
    std::string ReadString();

    void Close() noexcept;

    bool IsReader() const noexcept { return mode_ == Mode::reader; }
    bool IsClosed() const noexcept { return mode_ == Mode::closed; }
    std::size_t Position() const noexcept { return position_; }
    // The bytes of the stream (written so far, or being read).
    const Bytes& stream() const noexcept { return stream_; }

private:
    enum class Mode { writer, reader, closed };

    void RequireWriter() const;
    void RequireReader() const;
    // The next n bytes of a reader; throws at the end of the data.
    const std::uint8_t* Take(std::size_t n);
    void Append(const void* p, std::size_t n);

    Bytes stream_;
    std::size_t position_ = 0;
    Mode mode_ = Mode::writer;
};

// Decodes UTF-8 the way a strict decoder does: every maximal ill-formed subsequence becomes one
// U+FFFD; well-formed text comes back unchanged.
std::string DecodeUtf8(std::string_view bytes);

}  // namespace vorne

// The script surface of the game-server connection: Native.Connector (with
// Native.Connector.SocketState) and Native.ByteBuffer.
#include "content/net/bindings.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "content/net/byte_buffer.h"
#include "content/net/connector.h"
#include "script/class/class_builder.h"

namespace vorne {

// The SocketState numbers are the ones the connector passes to _stateChangedCallback, so a script
// can compare the callback's argument with them directly. A script may replace either callback
// slot even from inside that callback, because the connector copies the function out of the slot
// before calling it.
void RegisterConnector(script::Env& env) {
    using State = Connector::SocketState;
    // The masks are atomics because the worker thread reads them when it fails, while scripts may
    // set them here. They are ORed into the exception code: with the defaults 1 and 2, a send and
    // a receive failure together give 3. Send is wrapped in a lambda to pick the string_view
    // overload, since Connector::Send also takes a Bytes.
    script::Class<Connector>(env, "Connector")
        .Constructor<>()
        .StaticProperty(
            "SEND_EXCPTION_MASK", [] { return Connector::SEND_EXCPTION_MASK.load(); },
            [](int v) { Connector::SEND_EXCPTION_MASK.store(v); })
        .StaticProperty(
            "RECEIVE_EXCEPTION_MASK", [] { return Connector::RECEIVE_EXCEPTION_MASK.load(); },
            [](int v) { Connector::RECEIVE_EXCEPTION_MASK.store(v); })
        .StaticProperty("BS_LEN_COUNT", [] { return Connector::BS_LEN_COUNT; })
        .Field("_receiveCallback", &Connector::_receiveCallback)
        .Field("_stateChangedCallback", &Connector::_stateChangedCallback)
        .Property("_exceptionCode", &Connector::ExceptionCode, &Connector::SetExceptionCode)
        .Property("State", &Connector::State)
        .Method("Init", &Connector::Init)
        .Method("Connect", &Connector::Connect)
        .Method("Send", [](Connector& c, std::string_view bytes) { c.Send(bytes); })
        .Method("Close", &Connector::Close)
        .Enum("SocketState", {{"init", static_cast<int>(State::init)},
                              {"connecting", static_cast<int>(State::connecting)},
                              {"connected", static_cast<int>(State::connected)},
                              {"disconnected", static_cast<int>(State::disconnected)}});
}

// The constructor argument decides the kind of buffer: without data it is a writer, and with a
// byte string it is a reader. An empty string still makes a reader, whose first ReadByte throws.
void RegisterByteBuffer(script::Env& env) {
    script::Class<ByteBuffer>(env, "ByteBuffer")
        .Constructor<>()
        .Constructor([](std::optional<std::string_view> data) {
            // The viewed bytes are copied into the buffer's own vector, so the buffer does not
            // depend on the script's string afterwards.
            return data ? std::make_shared<ByteBuffer>(*data) : std::make_shared<ByteBuffer>();
        })
        .Method("WriteByte", &ByteBuffer::WriteByte)
        .Method("WriteShort", &ByteBuffer::WriteShort)
        .Method("WriteInt", &ByteBuffer::WriteInt)
        .Method("WriteLong", &ByteBuffer::WriteLong)
        .Method("WriteFloat", &ByteBuffer::WriteFloat)
        .Method("WriteDouble", &ByteBuffer::WriteDouble)
        .Method("WriteBytes", &ByteBuffer::WriteBytes)
        .Method("WriteString", &ByteBuffer::WriteString)
        .Method("Flush", &ByteBuffer::Flush)
        .Method("ToBytes", &ByteBuffer::ToBytes)
        .Method("ReadByte", &ByteBuffer::ReadByte)
        .Method("ReadShort", &ByteBuffer::ReadShort)
        .Method("ReadInt", &ByteBuffer::ReadInt)
        .Method("ReadLong", &ByteBuffer::ReadLong)
        .Method("ReadFloat", &ByteBuffer::ReadFloat)
        .Method("ReadDouble", &ByteBuffer::ReadDouble)
        .Method("ReadBytes", &ByteBuffer::ReadBytes)
        .Method("ReadString", &ByteBuffer::ReadString)
        .Method("Close", &ByteBuffer::Close)
        // The data-model members: the buffer itself as its reader or its writer (nil when it is
        // the other kind, and both after Close), and its stream's bytes (nil after Close).
        .Property("reader", [](ByteBuffer& b) { return b.IsReader() && !b.IsClosed() ? &b : nullptr; })
        .Property("writer", [](ByteBuffer& b) { return !b.IsReader() && !b.IsClosed() ? &b : nullptr; })
        .Property("stream", [](const ByteBuffer& b) -> std::optional<std::vector<std::uint8_t>> {
            // Close empties the stream, so without this check a closed buffer would look like a
            // new, empty writer.
            if (b.IsClosed()) return std::nullopt;
            // Fills the optional with a copy, so changes to the result do not reach the buffer,
            // and its read position stays put.
            return b.stream();
        });
}

}  // namespace vorne

#pragma once
// Errors of the binding layer.
#include <cstddef>
#include <string>
#include <utility>

#include "engine/base/exception.h"

namespace script {

// A script raised an error while C++ called into it (a delegate, a chunk, a table member).
// what() is the script's message; traceback() is the Lua stack at the point of the error.
class ScriptError : public engine::Exception {
public:
    ScriptError(const std::string& message, std::string traceback)
        : engine::Exception(message, std::move(traceback)) {}
    const std::string& traceback() const noexcept { return stack(); }
};

// A value handed across the binding has the wrong type or is out of range for its C++ type
// (a string where a number is expected, NaN for an int, a destroyed engine object, ...).
// Inside a bound function it becomes a script error at the caller's line.
class ConversionError : public engine::ArgumentError {
public:
    explicit ConversionError(const std::string& message)
        : engine::ArgumentError(message), detail_(message) {}
    ConversionError(const std::string& message, std::string detail)
        : engine::ArgumentError(message), detail_(std::move(detail)) {}
    // The fault without its position, "number expected, got string": a result or an assigned
    // value is no numbered argument, so those messages are built from this part.
    const std::string& detail() const noexcept { return detail_; }

private:
    std::string detail_;
};

// Misuse of the binding itself (a type pushed before it was registered, a closed environment).
class BindingError : public engine::InvalidStateError {
public:
    using engine::InvalidStateError::InvalidStateError;
};

namespace detail {

// Error messages stay readable however deeply errors nest: beyond the cap, the start (where the
// error surfaced) and the end (the innermost message and its traceback) are kept.
inline constexpr std::size_t kMaxErrorMessage = 4096;

inline std::string CapErrorMessage(std::string message) {
    if (message.size() <= kMaxErrorMessage) return message;
    const std::size_t head = kMaxErrorMessage / 4;
    const std::size_t tail = kMaxErrorMessage - head - 64;
    // Cut between UTF-8 sequences, never inside one.
    auto boundary = [&](std::size_t i) {
        while (i > 0 && i < message.size() &&
               (static_cast<unsigned char>(message[i]) & 0xC0) == 0x80)
            --i;
        return i;
    };
    const std::size_t headEnd = boundary(head);
    const std::size_t tailBegin = boundary(message.size() - tail);
    std::string out = message.substr(0, headEnd);
    out += "\n... (" + std::to_string(tailBegin - headEnd) + " bytes left out) ...\n";
    out.append(message, tailBegin, std::string::npos);
    return out;
}

}  // namespace detail
}  // namespace script

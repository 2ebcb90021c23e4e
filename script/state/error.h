#pragma once
// Errors of the binding layer.
#include <string>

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
class ConversionError : public engine::ArgumentException {
public:
    using engine::ArgumentException::ArgumentException;
};

// Misuse of the binding itself (a type pushed before it was registered, a closed environment).
class BindingError : public engine::InvalidOperationException {
public:
    using engine::InvalidOperationException::InvalidOperationException;
};

}  // namespace script

#pragma once
// Exception kinds raised where the system says an operation "fails with an error to its caller".
// The bus, the timers, the frame phases and the binding catch them and log them.
#include <stdexcept>
#include <string>

namespace engine {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message, std::string stack = {})
        : std::runtime_error(message), stack_(std::move(stack)) {}
    const std::string& stack() const noexcept { return stack_; }

private:
    std::string stack_;
};

class ArgumentError : public Exception { using Exception::Exception; };
class NullObjectError : public Exception { using Exception::Exception; };
class InvalidStateError : public Exception { using Exception::Exception; };
class IoError : public Exception { using Exception::Exception; };
class FormatError : public Exception { using Exception::Exception; };

// Message and stack text of any exception, for the "{0}\n{1}" log lines.
inline std::string ExceptionMessage(const std::exception& e) { return e.what(); }
inline std::string ExceptionStack(const std::exception& e) {
    if (auto* ex = dynamic_cast<const Exception*>(&e)) return ex->stack();
    return {};
}

}  // namespace engine

#pragma once
// A small, lenient JSON reader and writer over untyped values: objects become untyped maps,
// arrays untyped lists, numbers doubles. It remembers where the last decode failed so a caller
// can show the offending text. Not thread-safe: the last-error state is shared.
//
// Leniency is deliberate: commas may repeat or trail, text after the first value is ignored,
// a member name's opening character is skipped whatever it is. Nesting deeper than kMaxDepth
// fails the decode (and the encode) instead of exhausting the stack.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vorne {

class XCModJSON {
public:
    class Value;
    using List = std::vector<Value>;
    using Map = std::map<std::string, Value>;
    // An object of a type the codec has no mapping for; encoding it gives null.
    struct Foreign {
        std::string typeName;
        bool operator==(const Foreign&) const = default;
    };

    class Value {
    public:
        using Storage = std::variant<std::nullptr_t, bool, double, std::string, List, Map, Foreign>;
        Value() = default;
        Value(std::nullptr_t) {}
        Value(bool b) : v_(b) {}
        Value(double d) : v_(d) {}
        Value(float f) : v_(static_cast<double>(f)) {}
        Value(int i) : v_(static_cast<double>(i)) {}
        Value(long i) : v_(static_cast<double>(i)) {}
        Value(long long i) : v_(static_cast<double>(i)) {}
        Value(unsigned i) : v_(static_cast<double>(i)) {}
        Value(unsigned long i) : v_(static_cast<double>(i)) {}
        Value(unsigned long long i) : v_(static_cast<double>(i)) {}
        Value(char c) : v_(std::string(1, c)) {}  // a single character is a one-character string
        Value(const char* s) : v_(std::string(s)) {}
        Value(std::string s) : v_(std::move(s)) {}
        Value(std::string_view s) : v_(std::string(s)) {}
        Value(List l) : v_(std::move(l)) {}
        Value(Map m) : v_(std::move(m)) {}
        Value(Foreign f) : v_(std::move(f)) {}

        bool IsNull() const noexcept { return std::holds_alternative<std::nullptr_t>(v_); }
        template <class T>
        bool Is() const noexcept {
            return std::holds_alternative<T>(v_);
        }
        template <class T>
        const T* As() const noexcept {
            return std::get_if<T>(&v_);
        }
        template <class T>
        T* As() noexcept {
            return std::get_if<T>(&v_);
        }
        const Storage& storage() const noexcept { return v_; }
        bool operator==(const Value& o) const { return v_ == o.v_; }

    private:
        Storage v_;
    };

    static constexpr int TOKEN_NONE = 0;
    static constexpr int TOKEN_CURLY_OPEN = 1;
    static constexpr int TOKEN_CURLY_CLOSE = 2;
    static constexpr int TOKEN_SQUARED_OPEN = 3;
    static constexpr int TOKEN_SQUARED_CLOSE = 4;
    static constexpr int TOKEN_COLON = 5;
    static constexpr int TOKEN_COMMA = 6;
    static constexpr int TOKEN_STRING = 7;
    static constexpr int TOKEN_NUMBER = 8;
    static constexpr int TOKEN_TRUE = 9;
    static constexpr int TOKEN_FALSE = 10;
    static constexpr int TOKEN_NULL = 11;
    static constexpr std::size_t BUILDER_CAPACITY = 2000;
    static constexpr int kMaxDepth = 512;

    // The decoded value; null for a null text or a failed decode. A number stretch that is not
    // a number (such as 1-2) throws engine::FormatError.
    static Value jsonDecode(const std::optional<std::string>& json);
    static Value jsonDecode(std::string_view json);
    static Value jsonDecode(const char* json);
    static Value jsonDecode(const std::string& json);
    // The JSON text, or nothing when the value (or anything inside it) has no mapping.
    static std::optional<std::string> jsonEncode(const Value& value);
    static std::optional<std::string> jsonEncode(const std::map<std::string, std::string>& map);

    static bool lastDecodeSuccessful();
    // Positions count characters (code points) of the decoded text.
    static int getLastErrorIndex();
    static std::string getLastErrorSnippet();
};

class XCModJSONExtensions {
public:
    static std::optional<std::string> toJson(const XCModJSON::Map& map);
    static std::optional<std::string> toJson(const std::map<std::string, std::string>& map);
    // Nothing for a failed decode or a JSON null; another top-level kind throws
    // engine::InvalidStateError.
    static std::optional<XCModJSON::List> arrayListFromJson(std::string_view json);
    static std::optional<XCModJSON::Map> hashtableFromJson(std::string_view json);
};

}  // namespace vorne

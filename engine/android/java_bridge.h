#pragma once
// The engine's bridge to Android Java, answered by C++ handlers.
//
// A Java class is registered by its full name with handlers for construction, instance methods,
// static methods and static fields. Callers reach it as they would reach the Java side:
//
//   engine::JavaClass player("com.example.AppHost");             // missing class: JavaException
//   auto activity = player.GetStatic<engine::JavaObjectPtr>("hostActivity");
//   auto answer = activity->Call<std::optional<std::string>>("getName", "json");
//   auto plugin = engine::JavaObject::New("com.example.Plugin", activity);
//
// Methods are found by name only (the handler looks at the arguments it is given). A missing
// class, method or field, a result of the wrong type, a call on a released object and any
// exception a handler throws reach the caller as engine::JavaException. On a desktop no class is
// registered, so every call fails as it would on a device without the plug-in; tests register
// the classes they need and clear them afterwards.
//
// Native code answers the game by sending one string to a named method of a named scene object
// (SendToObject). Messages are queued from any thread and handed to the receiver on the main
// thread by DeliverMessages, which the frame's main-thread drain calls. The default receiver
// hands each message to the components of the named scene object that are NativeMessageTargets
// (engine/android/native_message_target.h).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/base/exception.h"

namespace engine {

class JavaObject;
using JavaObjectPtr = std::shared_ptr<JavaObject>;

// A value crossing the bridge. std::monostate is Java null.
using JavaValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double,
                               std::string, std::vector<std::string>, std::vector<std::uint8_t>,
                               JavaObjectPtr>;
using JavaArgs = std::span<const JavaValue>;

class JavaException : public Exception {
public:
    using Exception::Exception;
};

// What a registered class answers. Every member may be left empty.
struct JavaClassHandlers {
    // Runs for JavaObject::New after the object exists; it may keep state in self.state() and
    // throw a JavaException to refuse the arguments. Empty: the class cannot be constructed.
    std::function<void(JavaObject& self, JavaArgs args)> construct;
    std::map<std::string, std::function<JavaValue(JavaObject& self, JavaArgs args)>, std::less<>>
        methods;
    std::map<std::string, std::function<JavaValue(JavaArgs args)>, std::less<>> staticMethods;
    std::map<std::string, JavaValue, std::less<>> staticFields;
    // Instance fields every new object starts with.
    std::map<std::string, JavaValue, std::less<>> fields;
};

namespace detail {
struct JavaClassRecord;
}

// Text of a value's Java type, for error messages ("null", "int", "java.lang.String", ...).
std::string JavaTypeName(const JavaValue& value);

// Conversion of a result to the type the caller asks for. Java null converts to an empty
// optional, a null object pointer or a null string result (std::optional<std::string>); it is
// an error for a plain std::string, a number or a bool. An int widens to a long, a float to a
// double.
template <class R>
R JavaCast(const JavaValue& value, std::string_view what);

template <class T>
JavaValue ToJavaValue(T&& value) {
    using D = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<D, std::nullptr_t> || std::is_same_v<D, std::monostate>) {
        return std::monostate{};
    } else if constexpr (std::is_same_v<D, JavaValue>) {
        return std::forward<T>(value);
    } else if constexpr (std::is_same_v<D, bool>) {
        return value;
    } else if constexpr (std::is_same_v<D, std::int64_t>) {
        return value;
    } else if constexpr (std::is_integral_v<D>) {
        static_assert(sizeof(D) <= 4, "pass 64-bit values as std::int64_t");
        return static_cast<std::int32_t>(value);
    } else if constexpr (std::is_same_v<D, float> || std::is_same_v<D, double>) {
        return value;
    } else if constexpr (std::is_convertible_v<T, std::string_view>) {
        if constexpr (std::is_pointer_v<D>) {
            if (value == nullptr) return std::monostate{};
        }
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<D, std::optional<std::string>>) {
        if (!value) return std::monostate{};
        return *value;
    } else if constexpr (std::is_convertible_v<T, JavaObjectPtr>) {
        JavaObjectPtr p = std::forward<T>(value);
        if (!p) return std::monostate{};
        return p;
    } else {
        return JavaValue(std::forward<T>(value));
    }
}

// Argument i of a handler call; a missing one throws JavaException (the handler's signature
// did not match the call).
const JavaValue& JavaArgAt(JavaArgs args, std::size_t i);
template <class T>
T JavaArg(JavaArgs args, std::size_t i) {
    return JavaCast<T>(JavaArgAt(args, i), "argument");
}

class JavaBridge {
public:
    // Registers (or replaces) a class. Handles made before a replacement keep the old handlers.
    static void RegisterClass(std::string name, JavaClassHandlers handlers);
    static void UnregisterClass(std::string_view name);
    static bool HasClass(std::string_view name);
    // Forgets every class and every queued message (tests).
    static void Clear();

    // Native messages: queued from any thread, delivered by DeliverMessages on the main thread.
    using MessageReceiver =
        std::function<void(const std::string& objectName, const std::string& methodName,
                           const std::string& message)>;
    static void SendToObject(std::string objectName, std::string methodName, std::string message);
    // Returns the previous receiver. Without one (null), messages go to the named scene object
    // (DeliverToSceneObject).
    static MessageReceiver SetMessageReceiver(MessageReceiver receiver);
    // Hands every message queued so far to the receiver, in order; messages sent while it runs
    // wait for the next call. A receiver's exception is logged and the next message still goes.
    // SendToObject posts a call to the main-thread queue, so a running player delivers each
    // message within the frame it was sent in (or the next, when sent after the drain).
    static std::size_t DeliverMessages();
    static std::size_t PendingMessages();

    // Used by JavaClass and JavaObject.
    static std::shared_ptr<detail::JavaClassRecord> FindClass(std::string_view name);
};

// A handle to a Java class; constructing one for a class that is not there throws.
class JavaClass {
public:
    explicit JavaClass(std::string_view className);

    const std::string& className() const noexcept;

    JavaValue CallStaticValue(std::string_view method, std::vector<JavaValue> args) const;
    template <class R = void, class... A>
    R CallStatic(std::string_view method, A&&... args) const {
        JavaValue result = CallStaticValue(method, {ToJavaValue(std::forward<A>(args))...});
        if constexpr (!std::is_void_v<R>) return JavaCast<R>(result, method);
    }

    JavaValue GetStaticValue(std::string_view field) const;
    template <class R>
    R GetStatic(std::string_view field) const {
        return JavaCast<R>(GetStaticValue(field), field);
    }
    void SetStatic(std::string_view field, JavaValue value) const;

    const std::shared_ptr<detail::JavaClassRecord>& record() const noexcept { return record_; }

private:
    std::shared_ptr<detail::JavaClassRecord> record_;
};

// A Java object. Handlers create objects of their classes with New (constructor run) or Wrap
// (no constructor, for objects the Java side already holds, such as the current activity).
class JavaObject : public std::enable_shared_from_this<JavaObject> {
public:
    template <class... A>
    static JavaObjectPtr New(std::string_view className, A&&... args) {
        return NewWithArgs(className, {ToJavaValue(std::forward<A>(args))...});
    }
    static JavaObjectPtr NewWithArgs(std::string_view className, std::vector<JavaValue> args);
    static JavaObjectPtr Wrap(std::string_view className);

    const std::string& className() const noexcept;

    JavaValue CallValue(std::string_view method, std::vector<JavaValue> args);
    template <class R = void, class... A>
    R Call(std::string_view method, A&&... args) {
        JavaValue result = CallValue(method, {ToJavaValue(std::forward<A>(args))...});
        if constexpr (!std::is_void_v<R>) return JavaCast<R>(result, method);
    }

    // Static members of the object's class.
    JavaValue CallStaticValue(std::string_view method, std::vector<JavaValue> args);
    template <class R = void, class... A>
    R CallStatic(std::string_view method, A&&... args) {
        JavaValue result = CallStaticValue(method, {ToJavaValue(std::forward<A>(args))...});
        if constexpr (!std::is_void_v<R>) return JavaCast<R>(result, method);
    }

    JavaValue GetValue(std::string_view field) const;
    template <class R>
    R Get(std::string_view field) const {
        return JavaCast<R>(GetValue(field), field);
    }
    void Set(std::string_view field, JavaValue value);

    // Releases the Java reference; every later call throws. Released twice is fine.
    void Dispose() noexcept;
    bool disposed() const noexcept;

    // Handler-owned per-object state.
    std::shared_ptr<void>& state() noexcept { return state_; }
    template <class T>
    T* stateAs() const noexcept {
        return static_cast<T*>(state_.get());
    }

    explicit JavaObject(std::shared_ptr<detail::JavaClassRecord> record);

private:
    void CheckAlive(std::string_view what) const;

    std::shared_ptr<detail::JavaClassRecord> record_;
    mutable std::mutex mutex_;  // guards fields_ and disposed_
    std::map<std::string, JavaValue, std::less<>> fields_;
    bool disposed_ = false;
    std::shared_ptr<void> state_;
};

// --- conversions -------------------------------------------------------------------------------

namespace detail {
[[noreturn]] void ThrowJavaCast(const JavaValue& value, std::string_view wanted,
                                std::string_view what);
}

template <class R>
R JavaCast(const JavaValue& value, std::string_view what) {
    using D = std::remove_cvref_t<R>;
    if constexpr (std::is_same_v<D, JavaValue>) {
        return value;
    } else if constexpr (std::is_same_v<D, std::optional<std::string>>) {
        if (std::holds_alternative<std::monostate>(value)) return std::nullopt;
        if (auto* s = std::get_if<std::string>(&value)) return *s;
        detail::ThrowJavaCast(value, "java.lang.String", what);
    } else if constexpr (std::is_same_v<D, std::string>) {
        if (auto* s = std::get_if<std::string>(&value)) return *s;
        detail::ThrowJavaCast(value, "java.lang.String", what);
    } else if constexpr (std::is_same_v<D, JavaObjectPtr>) {
        if (std::holds_alternative<std::monostate>(value)) return nullptr;
        if (auto* o = std::get_if<JavaObjectPtr>(&value)) return *o;
        detail::ThrowJavaCast(value, "java.lang.Object", what);
    } else if constexpr (std::is_same_v<D, bool>) {
        if (auto* b = std::get_if<bool>(&value)) return *b;
        detail::ThrowJavaCast(value, "boolean", what);
    } else if constexpr (std::is_same_v<D, std::int32_t>) {
        if (auto* i = std::get_if<std::int32_t>(&value)) return *i;
        detail::ThrowJavaCast(value, "int", what);
    } else if constexpr (std::is_same_v<D, std::int64_t>) {
        if (auto* l = std::get_if<std::int64_t>(&value)) return *l;
        if (auto* i = std::get_if<std::int32_t>(&value)) return *i;
        detail::ThrowJavaCast(value, "long", what);
    } else if constexpr (std::is_same_v<D, float>) {
        if (auto* f = std::get_if<float>(&value)) return *f;
        detail::ThrowJavaCast(value, "float", what);
    } else if constexpr (std::is_same_v<D, double>) {
        if (auto* d = std::get_if<double>(&value)) return *d;
        if (auto* f = std::get_if<float>(&value)) return *f;
        detail::ThrowJavaCast(value, "double", what);
    } else if constexpr (std::is_same_v<D, std::vector<std::string>>) {
        if (auto* a = std::get_if<std::vector<std::string>>(&value)) return *a;
        detail::ThrowJavaCast(value, "java.lang.String[]", what);
    } else if constexpr (std::is_same_v<D, std::vector<std::uint8_t>>) {
        if (auto* a = std::get_if<std::vector<std::uint8_t>>(&value)) return *a;
        detail::ThrowJavaCast(value, "byte[]", what);
    } else {
        static_assert(!sizeof(D), "no Java conversion for this type");
    }
}

}  // namespace engine

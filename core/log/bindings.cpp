// Script surface of the log facades: the main-thread log queue, and, reached by name only (no
// adapter), the two static log facades.
#include "core/log/bindings.h"

#include <cstddef>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/log/debugger.h"
#include "core/log/logger.h"
#include "core/log/logger_helper.h"
#include "engine/base/exception.h"
#include "engine/base/format.h"
#include "script/class/class_builder.h"
#include "script/convert/value_text.h"

namespace vorne {

namespace {

// One argument of a log call as its text form. A plain table also keeps its sequence as texts:
// given alone after the format, it is the array form of the format arguments.
struct LogArgument {
    // For a string this is its content, for other values the form script::ValueText gives them;
    // this is the text put in place of a placeholder.
    std::string text;
    bool isText = false;  // a Lua string
    // Set only for a table without a metatable. An empty plain table gives an engaged but empty
    // list, which differs from no list at all: Texts returns the empty list, and Message then
    // leaves the format alone.
    std::optional<std::vector<std::string>> elements;
};
using Arguments = script::Rest<LogArgument>;

// The "{0}" arguments: the values given, or the elements of an array given alone.
std::vector<std::string> Texts(const Arguments& args) {
    // The call ("{0}-{1}", {"a", "b"}) arrives as one argument with two elements, so {0} is a and
    // {1} is b. With a second argument beside the table, the table counts as one value and its
    // text form fills a single placeholder.
    if (args.items.size() == 1 && args.items.front().elements) return *args.items.front().elements;
    std::vector<std::string> out;
    out.reserve(args.items.size());
    for (const LogArgument& a : args.items) out.push_back(a.text);
    return out;
}

// Logger's message: the format as is without arguments (braces survive), else formatted.
std::string Message(const LogArgument& format, const Arguments& args) {
    if (args.items.empty()) return format.text;
    const std::vector<std::string> texts = Texts(args);
    // This is the case of an empty table given alone: there is nothing to insert, so the format is
    // kept with its braces, just as if no argument had been passed.
    if (texts.empty()) return format.text;
    return engine::FormatArgs(format.text, texts);
}

std::string ScriptStack(lua_State* L) {
    // Level 1 leaves out the running native function at level 0, so the trace starts at the script
    // code that made the log call.
    luaL_traceback(L, L, nullptr, 1);
    // The text is copied before the pop, because the pointer from Lua is only good while the
    // string is still on the stack.
    std::string stack = lua_tostring(L, -1);
    lua_pop(L, 1);
    return stack;
}

}  // namespace
}  // namespace vorne

namespace script {

template <>
struct IsValueType<vorne::LogArgument> : std::true_type {};

template <>
struct Traits<vorne::LogArgument> {
    // Pushed with an explicit length, so zero bytes inside the text survive. The isText flag and
    // the elements do not go back to the script.
    static void Push(lua_State* L, const vorne::LogArgument& a) { lua_pushlstring(L, a.text.data(), a.text.size()); }
    static vorne::LogArgument Get(lua_State* L, int index) {
        // An absent argument raises an error here, while an explicit nil has a type of its own and
        // goes on to ValueText like other values.
        if (lua_type(L, index) == LUA_TNONE) detail::ThrowExpected(L, index, "a value");
        vorne::LogArgument a;
        a.text = script::ValueText(L, index);
        a.isText = lua_type(L, index) == LUA_TSTRING;
        // lua_getmetatable pushes nothing when there is no metatable, so this branch starts with a
        // balanced stack. When there is one, it stays on the stack and the other branch has to pop
        // it. A value that is not a table stops at the first test, so nothing is pushed for it.
        if (lua_type(L, index) == LUA_TTABLE && !lua_getmetatable(L, index)) {
            // The loop pushes values, which would shift a negative index; the absolute form keeps
            // pointing at the table.
            index = lua_absindex(L, index);
            a.elements.emplace();
            // Raw length and raw reads cover the keys 1 to n, so named fields are not collected:
            // {"a", "b", x = 1} gives two elements. If the sequence has holes, Lua may report any
            // border as its length.
            const auto n = static_cast<lua_Integer>(lua_rawlen(L, index));
            for (lua_Integer i = 1; i <= n; ++i) {
                lua_rawgeti(L, index, i);
                detail::PopOnExit pop{L};
                a.elements->push_back(script::ValueText(L, -1));
            }
        } else if (lua_type(L, index) == LUA_TTABLE) {
            lua_pop(L, 1);  // the metatable
        }
        return a;
    }
    // The index is not looked at, so this check cannot tell a missing argument from a present one;
    // Get does that.
    static bool Is(lua_State*, int) { return true; }
};

template <>
struct TypeRefOf<vorne::LogArgument> {
    static constexpr TypeRef value = detail::LuaType("any");
};

}  // namespace script

namespace vorne {

// LogToMainThread here is the instance method, which just appends to the pending list. The
// functions of the same purpose on Logger go through Enqueue, which also sees to it that an
// instance gets created.
void RegisterLoggerHelper(script::Env& env) {
    script::Class<LoggerHelper>(env, "LoggerHelper")
        .Base<engine::LiveComponent>()
        .Patches(LoggerHelper::patches)
        .StaticProperty("Instance", [] { return LoggerHelper::Instance(); })
        .Method("Startup", &LoggerHelper::Startup)
        .Method("DestroySelf", &LoggerHelper::DestroySelf)
        .Method("LogToMainThread", &LoggerHelper::LogToMainThread)
        .Method("Dispose", &LoggerHelper::Dispose)
        .Method("CheckReport", &LoggerHelper::CheckReport)
        .Enum("LOG_TYPE", {{"LOG", 0}, {"LOG_ERR", 1}});
}

// The lambdas format the message first and pass Logger one finished string without further
// arguments. Logger's templates then take it as is, so braces that came in with a value are not
// read as placeholders a second time.
void RegisterLogger(script::Env& env) {
    script::Class<Logger>(env, "Logger")
        .ReflectionOnly()
        .StaticField("appVersion", &Logger::appVersion)
        .StaticField("resVersion", &Logger::resVersion)
        .StaticField("loginUid", &Logger::loginUid)
        .StaticField("localIP", &Logger::localIP)
        .StaticField("platName", &Logger::platName)
        .StaticField("sceneName", &Logger::sceneName)
        .StaticField("DEBUG_BUILD_VER", &Logger::DEBUG_BUILD_VER)
        .StaticField("platChannel", &Logger::platChannel)
        // Log(value): a value that is not a text is written as is; a text is the format.
        .StaticMethod("Log",
                      [](const LogArgument& first, const Arguments& args) {
                          // Log(42) ends here and gets no date. Log(42, "a") does not: with
                          // arguments present, the text of the first value serves as the format
                          // whatever its type.
                          if (args.items.empty() && !first.isText) return Logger::LogValueText(first.text);
                          Logger::Log(Message(first, args));
                      })
        .StaticMethod("LogError",
                      [](const LogArgument& format, const Arguments& args) { Logger::LogError(Message(format, args)); })
        .StaticMethod("Assert",
                      [](bool condition, const LogArgument& format, const Arguments& args) {
                          // Nothing is formatted when the condition holds, although the arguments
                          // have already been turned into texts by the time this runs.
                          if (condition) return;
                          LogArgument prefixed = format;
                          // The prefix joins the format before the values are filled in. It holds
                          // no braces, so {0} in the script's format still means the first value.
                          prefixed.text = "Assert failed! Message:\n" + format.text;
                          Logger::LogError(Message(prefixed, args));
                      })
        .StaticMethod("LogToMainThread",
                      [](const LogArgument& format, const Arguments& args) { Logger::LogToMainThread(Message(format, args)); })
        .StaticMethod("LogErrorToMainThread",
                      [](const LogArgument& format, const Arguments& args) {
                          // Formatting is done on the calling side, so the queue holds finished
                          // text and no script values.
                          Logger::LogErrorToMainThread(Message(format, args));
                      })
        .StaticMethod("LogStackTrace", [](const std::string& text) { Logger::LogStackTrace(text); })
        .StaticMethod("CheckReportError", &Logger::CheckReportError)
        .StaticProperty("useMemory", &Logger::useMemory)
        .StaticProperty("useTime", [] { return Logger::useTime(); })
        .StaticMethod("Watch", &Logger::Watch);
}

void RegisterDebugger(script::Env& env) {
    script::Class<Debugger>(env, "Debugger")
        .ReflectionOnly()
        .StaticField("useLog", &Debugger::useLog)
        .StaticField("threadStack", &Debugger::threadStack)
        // (value), (text), (format, values...) and (format, array of values).
        .StaticMethod("Log", [](const LogArgument& first, const Arguments& args) {
            // Without arguments the text goes in alone and is not parsed as a format, so its
            // braces survive.
            if (args.items.empty()) return Debugger::Log(first.text);
            // The vector selects the array overload, which always formats. An empty table given
            // alone therefore still passes through engine::FormatArgs here, whereas Message for
            // Logger returns the format untouched.
            Debugger::Log(first.text, Texts(args));
        })
        .StaticMethod("LogWarning", [](const LogArgument& first, const Arguments& args) {
            if (args.items.empty()) return Debugger::LogWarning(first.text);
            Debugger::LogWarning(first.text, Texts(args));
        })
        .StaticMethod("LogError", [](const LogArgument& first, const Arguments& args) {
            if (args.items.empty()) return Debugger::LogError(first.text);
            Debugger::LogError(first.text, Texts(args));
        })
        // A script error value (its message) with the script's stack where it is logged.
        .StaticMethod("LogException",
                      [](lua_State* L, const LogArgument& error) {
                          // The script's stack is taken at the moment of logging, not where the
                          // error was raised. Debugger writes the message to the log and keeps the
                          // stack in threadStack.
                          Debugger::LogException(engine::Exception(error.text, ScriptStack(L)));
                      })
        .StaticMethod("LogException",
                      [](lua_State* L, const std::string& text, const LogArgument& error) {
                          // The text is put directly in front of the message with no separator, so
                          // the script has to supply one such as ": ".
                          Debugger::LogException(text, engine::Exception(error.text, ScriptStack(L)));
                      })
        .StaticMethod("LogMemory", [](std::optional<std::string> flag) { Debugger::LogMemory(std::move(flag)); })
        .StaticMethod("GetMemory", [] { return static_cast<double>(Debugger::GetMemory()); });
}

}  // namespace vorne

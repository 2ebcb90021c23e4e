// Script surface of the log facades: the main-thread log queue, and, reached by name only (no
// adapter), the two static log facades.
#include "core/log/bindings.h"

#include <optional>
#include <string>

#include "core/log/debugger.h"
#include "core/log/logger.h"
#include "core/log/logger_helper.h"
#include "script/class/class_builder.h"

namespace vorne {

void RegisterLoggerHelper(script::Env& env) {
    script::Class<LoggerHelper>(env, "LoggerHelper")
        .Base<engine::Behaviour>()
        .StaticProperty("Instance", [] { return LoggerHelper::Instance(); })
        .Method("LogToMainThread",
                [](LoggerHelper& h, int type, const std::string& message) {
                    h.LogToMainThread(static_cast<LoggerHelper::LOG_TYPE>(type), message);
                })
        .Method("Dispose", [](LoggerHelper& h) { h.Dispose(); })
        .Method("CheckReport", &LoggerHelper::CheckReport)
        .Enum("LOG_TYPE", {{"LOG", 0}, {"LOG_ERR", 1}})
        .Patch("LogToMainThread", LoggerHelper::logToMainThreadPatch)
        .Patch("Dispose", LoggerHelper::disposePatch)
        .Patch("Init", LoggerHelper::initPatch)
        .Patch("CheckReport", LoggerHelper::checkReportPatch)
        .Patch("Update", LoggerHelper::updatePatch)
        .Patch(".ctor", LoggerHelper::ctorPatch);
}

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
        .StaticMethod("Log", [](const std::string& text) { Logger::Log(text); })
        .StaticMethod("LogError", [](const std::string& text) { Logger::LogError(text); })
        .StaticMethod("Assert", [](bool condition, const std::string& text) { Logger::Assert(condition, text); })
        .StaticMethod("LogToMainThread", [](const std::string& text) { Logger::LogToMainThread(text); })
        .StaticMethod("LogErrorToMainThread", [](const std::string& text) { Logger::LogErrorToMainThread(text); })
        .StaticMethod("LogStackTrace", [](const std::string& text) { Logger::LogStackTrace(text); })
        .StaticMethod("CheckReportError", &Logger::CheckReportError)
        .StaticProperty("useMemory", &Logger::useMemory);
}

void RegisterDebugger(script::Env& env) {
    script::Class<Debugger>(env, "Debugger")
        .ReflectionOnly()
        .StaticField("useLog", &Debugger::useLog)
        .StaticField("threadStack", &Debugger::threadStack)
        .StaticMethod("Log", [](const std::string& text) { Debugger::Log(text); })
        .StaticMethod("LogWarning", [](const std::string& text) { Debugger::LogWarning(text); })
        .StaticMethod("LogError", [](const std::string& text) { Debugger::LogError(text); })
        .StaticMethod("LogMemory", [](std::optional<std::string> flag) { Debugger::LogMemory(std::move(flag)); })
        .StaticMethod("GetMemory", [] { return static_cast<double>(Debugger::GetMemory()); });
}

}  // namespace vorne

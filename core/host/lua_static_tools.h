#pragma once
// LuaStaticTools: 32-bit bit operations for the scripts (Lua's own operators work on 64-bit
// integers) and the two Java-bridge calls of the platform layer.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/android/java_bridge.h"

namespace vorne {

class LuaStaticTools {
public:
    static std::int32_t RShift(std::int32_t number, std::int32_t offset);
    static std::int32_t LShift(std::int32_t number, std::int32_t offset);
    static std::int32_t And(std::int32_t number1, std::int32_t number2);
    static std::int32_t Or(std::int32_t number1, std::int32_t number2);
    static std::int32_t Not(std::int32_t number1);
    static std::int32_t OrLShift(const std::vector<std::int32_t>& array);

    // The static object field of a Java class (the host activity, for one). No guard: a missing
    // field throws engine::JavaException.
    static engine::JavaObjectPtr GetAndroidJavaObject(const engine::JavaClass& javaClass,
                                                      const std::string& fieldName);
    // Calls method(String) on the object and returns its String result (no value for a Java
    // null). No guard: a missing method or a Java-side failure throws engine::JavaException.
    static std::optional<std::string> AndroidSDKCall(const engine::JavaObjectPtr& javaObject,
                                                     const std::string& method, const std::string& jsonData);
};

}  // namespace vorne

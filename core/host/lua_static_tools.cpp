/*
 * Works on signed 32-bit values for scripts and forwards two kinds of Java access to the bridge,
 * keeping no state between calls.
 */
#include "core/host/lua_static_tools.h"

#include "engine/base/exception.h"
#include "engine/base/format.h"

namespace vorne {

std::int32_t LuaStaticTools::RShift(std::int32_t number, std::int32_t offset) {
    // Masking keeps the count within 0 to 31, so an offset of 33 shifts by 1 and -1 shifts by 31.
    return number >> (offset & 31);  // arithmetic shift: the sign is kept
}

std::int32_t LuaStaticTools::LShift(std::int32_t number, std::int32_t offset) {
    // Shifting as unsigned lets bits pass through the sign position: 1 shifted by 31 comes back as
    // -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(number) << (offset & 31));
}

std::int32_t LuaStaticTools::And(std::int32_t number1, std::int32_t number2) { return number1 & number2; }

std::int32_t LuaStaticTools::Or(std::int32_t number1, std::int32_t number2) { return number1 | number2; }

std::int32_t LuaStaticTools::Not(std::int32_t number1) { return ~number1; }

std::int32_t LuaStaticTools::OrLShift(const std::vector<std::int32_t>& array) {
    std::uint32_t bits = 0;
    // Entries are bit positions, so {0, 3, 3} gives 1 | 8 = 9. An empty array gives 0, and 32
    // wraps to bit 0.
    for (std::int32_t n : array) bits |= 1u << (n & 31);
    return static_cast<std::int32_t>(bits);
}

engine::JavaObjectPtr LuaStaticTools::GetAndroidJavaObject(const engine::JavaClass& javaClass,
                                                           const std::string& fieldName) {
    return javaClass.GetStatic<engine::JavaObjectPtr>(fieldName);
}

std::optional<std::string> LuaStaticTools::AndroidSDKCall(const engine::JavaObjectPtr& javaObject,
                                                          const std::string& method,
                                                          const std::string& jsonData) {
    if (!javaObject) {
        throw engine::NullObjectError(
            engine::Format("AndroidSDKCall: no Java object for method {0}", method));
    }
    return javaObject->Call<std::optional<std::string>>(method, jsonData);
}

}  // namespace vorne

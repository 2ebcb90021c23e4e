/*
 * Takes text messages by handler name and passes them to the scripts or onto the event bus.
 * ReceiveNativeMessage finds the handler in a fixed table; SDKCall reads "Method" from the JSON
 * and calls the function of that name in the script's SDK table, while most other handlers send
 * their text on unparsed as an event. The SDK table has to be set before SDKCall can reach a
 * script; until then such a message at most marks the component as initialised.
 */
#include "platform/messages/sdk_call_back.h"

#include <nlohmann/json.hpp>

#include "core/bus/event_manager.h"
#include "engine/base/exception.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "script/state/lua_api.h"

namespace vorne {

namespace {

// Deeper than any SDK answer; it keeps the text form of "Method" off a deep recursion.
constexpr int kMaxDepth = 64;

// The table's own field `name` (no metamethods), called as a method with `text` when it is a
// function. The name only ever selects a field: it is never turned into code.
class OwnFunctionCall : public script::Table {
public:
    // Wraps a copy of the table handle only to reach the members of script::Table that Run needs.
    explicit OwnFunctionCall(const script::Table& t) : script::Table(t) {}

    // The lock comes first and is held through the call, so no other thread that takes it can
    // touch the Lua state meanwhile. It is recursive, so a script function that comes back here on
    // the same thread does not block itself.
    bool Run(std::string_view name, const std::string& text) const {
        std::lock_guard<std::recursive_mutex> lock(box_->core->lock);
        lua_State* L = script::detail::LiveState(*box_->core);
        script::detail::StackGuard guard(L);
        // Five slots are in use at the peak: the error handler, the table, the function, the table
        // again as an argument, and the text.
        script::detail::EnsureStack(L, 6);
        // The handler must sit below the function and its arguments, since lua_pcall takes it by
        // stack index and removes only what lies above.
        lua_pushcfunction(L, &script::detail::TracebackHandler);
        const int h = lua_gettop(L);
        Push(L);
        const int table = lua_gettop(L);
        if (lua_type(L, table) != LUA_TTABLE) return false;
        lua_pushlstring(L, name.data(), name.size());
        // Replaces the name on the stack with the field's value. A function the table would
        // inherit through __index is not found, and Run returns false.
        lua_rawget(L, table);
        if (lua_type(L, -1) != LUA_TFUNCTION) return false;
        // The table goes in as the first argument, so the script sees a call like sdk:Login(text),
        // with self set.
        lua_pushvalue(L, table);
        lua_pushlstring(L, text.data(), text.size());
        const int status = lua_pcall(L, 2, 0, h);
        if (status != LUA_OK) script::detail::ThrowScriptError(L, status);
        return true;
    }
};

}  // namespace

// Returns false only when the object has no "Method"; text that is not JSON, not an object or too
// deeply nested throws FormatError instead.
bool ReadSdkMethod(std::string_view jsonData, std::string& method) {
    using nlohmann::json;
    json parsed;
    try {
        // The check runs during parsing, so a deeply nested message is stopped before its whole
        // tree is built. FormatError is not a json::exception, so the catch below lets it through
        // with its own text. Returning true keeps the value.
        parsed = json::parse(jsonData, [](int depth, json::parse_event_t, json&) {
            if (depth > kMaxDepth) throw engine::FormatError("SDKCall: the message nests too deeply");
            return true;
        });
    } catch (const json::exception& e) {
        throw engine::FormatError(engine::Format("SDKCall: the message is not JSON: {0}", e.what()));
    }
    if (!parsed.is_object()) throw engine::FormatError("SDKCall: the message is not a JSON object");
    auto it = parsed.find("Method");
    if (it == parsed.end()) return false;
    // A value that is not a string is used in its JSON form: 7 selects the field "7" and null the
    // field "null".
    method = it->is_string() ? it->get<std::string>() : it->dump(-1, ' ', false, json::error_handler_t::replace);
    return true;
}

void SDKCallBack::SDKCall(const std::string& jsonData) {
    std::string method;
    if (!ReadSdkMethod(jsonData, method)) {
        engine::Log::Error("没有方法名");
        return;
    }
    // Set before the table check, so the initialisation message counts even when no SDK table is
    // registered yet.
    if (method == kInitMethod) bIninted = true;
    if (!m_SdkInstance) return;
    // The function gets the whole message, not just the method name. Run's result is dropped, so a
    // name the table has no function for passes silently, while an error inside the script
    // function is thrown to the caller.
    OwnFunctionCall(m_SdkInstance).Run(method, jsonData);
}

void SDKCallBack::IFlyCallBack(const std::string& jsonData) { EventManager::Send(EventEnum::onIFlyCallBack, jsonData); }

void SDKCallBack::IPhotoSelectCallBack(const std::string& photoData) {
    EventManager::Send(EventEnum::onIPhotoSelectCallBack, photoData);
}

void SDKCallBack::IPermissionCallBack(const std::string& photoData) {
    EventManager::Send(EventEnum::onIPermissionCallBack, photoData);
}

void SDKCallBack::IosIFlyCallback(const std::string& idStr) { EventManager::Send(EventEnum::onIosIFlyCallBack, idStr); }

void SDKCallBack::SdkResultCB(const std::string& result) { EventManager::Send(EventEnum::onIosResultCallBack, result); }

// Key events of the platform are not relayed in this build (events 23 and 24 are never sent).
void SDKCallBack::KeyCodeEvent(const std::string&) {}

void SDKCallBack::SetTarget(script::Table lauTab) { m_SdkInstance = std::move(lauTab); }

void SDKCallBack::IosRecordStartUp(const std::string&) {}
void SDKCallBack::IosRecordStartVoice(const std::vector<std::uint8_t>&) {}
void SDKCallBack::IOSPlayAudio(const std::string&) {}
void SDKCallBack::IOSPlayPause() {}
bool SDKCallBack::GetIOSPlayAudioState() { return false; }

// Names match exactly, including case: "IosIFlyCallback" has a small b, unlike "IFlyCallBack".
// True means that a handler was found and returned, not that it had an effect, as KeyCodeEvent
// shows; false means the name is unknown. Exceptions from SDKCall pass through to the caller.
bool SDKCallBack::ReceiveNativeMessage(std::string_view method, const std::string& text) {
    using Handler = void (SDKCallBack::*)(const std::string&);
    struct Route {
        std::string_view name;
        Handler handler;
    };
    // A new handler needs an entry here to be reachable by name, and it must take a single string
    // to fit the Handler type.
    static constexpr Route kRoutes[] = {
        {"SDKCall", &SDKCallBack::SDKCall},
        {"IFlyCallBack", &SDKCallBack::IFlyCallBack},
        {"IPhotoSelectCallBack", &SDKCallBack::IPhotoSelectCallBack},
        {"IPermissionCallBack", &SDKCallBack::IPermissionCallBack},
        {"IosIFlyCallback", &SDKCallBack::IosIFlyCallback},
        {"SdkResultCB", &SDKCallBack::SdkResultCB},
        {"KeyCodeEvent", &SDKCallBack::KeyCodeEvent},
    };
    for (const Route& r : kRoutes) {
        if (r.name == method) {
            (this->*r.handler)(text);
            return true;
        }
    }
    return false;
}

}  // namespace vorne

// Generic SDK messages through the router, with a registered script table: text that is not a
// JSON object is refused with a FormatError, anything else either calls one of the table's own
// functions with the text as it came or calls nothing. Never a crash, and never code made from
// the method name (the table's guard function would see it).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "engine/runtime/player.h"
#include "platform/messages/sdk_call_back.h"
#include "script/state/env.h"
#include "script/state/table.h"

namespace {

struct Stage {
    Stage() {
        engine::Log::SetSink([](const engine::LogMessage&) {});
        player = std::make_unique<engine::Player>();
        env = std::make_unique<script::Env>();
        env->RunChunk(R"(
            got = nil
            sdk = {}
            local function take(self, text) assert(self == sdk); got = text end
            sdk.OnSDKInitSuc, sdk.OnLogin, sdk['1'], sdk['{}'], sdk['null'], sdk['true'] = take, take, take, take, take, take
            -- a method name turned into code would run inside _ENV; nothing may ever touch this
            setmetatable(_G, {__newindex = function(t, k, v) if k ~= 'got' then os.exit(3) end rawset(t, k, v) end})
        )");
        router = engine::SceneObject::Create(vorne::SDKCallBack::kObjectName)->AddComponent<vorne::SDKCallBack>();
        router->SetTarget(env->Global().Get<script::Table>("sdk"));
    }
    std::unique_ptr<engine::Player> player;
    std::unique_ptr<script::Env> env;
    vorne::SDKCallBack* router = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Stage* s = new Stage();
    const std::string text(reinterpret_cast<const char*>(data), size);
    s->env->Global().Set("got", std::optional<std::string>());
    bool parsed = true;
    std::string method;
    try {
        parsed = vorne::ReadSdkMethod(text, method);
    } catch (const engine::FormatError&) {
        parsed = false;
    }
    try {
        s->router->SDKCall(text);
    } catch (const engine::FormatError&) {
        return 0;
    }
    const auto got = s->env->Global().Get<std::optional<std::string>>("got");
    // A call happened exactly when the method names one of the table's functions.
    const bool known = parsed && (method == "OnSDKInitSuc" || method == "OnLogin" || method == "1" || method == "{}" ||
                                  method == "null" || method == "true");
    if (known != got.has_value()) std::abort();
    if (got && *got != text) std::abort();
    s->env->ReleaseDropped();  // the handles of this run, as the frame's housekeeping would
    return 0;
}

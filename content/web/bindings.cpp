// Script surface of the web helpers and the content road: BriselWebRequest, SimpleHttp with
// HttpInfo and its one-shot request object, DownLoadUtil, and ResourceManager. The engine types
// their callbacks hand over are registered with the engine surface (script/engine/).
#include "content/web/bindings.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/web/brisel_web_request.h"
#include "content/web/down_load_util.h"
#include "content/web/http_info.h"
#include "content/web/resource_manager.h"
#include "content/web/script_tables.h"
#include "content/web/simple_http.h"
#include "engine/assets/asset_bundle.h"
#include "engine/web/web_request.h"
#include "engine/web/post_form.h"
#include "script/class/class_builder.h"
#include "script/state/function.h"
#include "script/state/table.h"

namespace vorne {

namespace {

using RM = ResourceManager;

// A script function held as a SimpleHttp callback; kept recognisable so scripts can read the
// field back.
struct ScriptRequestCallback {
    // Reading callbackDel back goes through std::function::target, which needs the stored type by
    // name; a lambda would work as a callback but could not be asked for again. f is held by
    // value, so it lives as long as the callback does.
    script::Function f;
    void operator()(const std::shared_ptr<OneShotRequest>& www) const { f.Call(www); }
};

// An empty function becomes a null std::function instead of a wrapper around nothing, so native
// code can test for a callback with a plain bool check. The other callback converters here keep
// the same rule.
HttpInfo::Callback HttpCallbackOf(script::Function f) {
    if (!f) return nullptr;
    return ScriptRequestCallback{std::move(f)};
}

// A failed request arrives as an empty optional and a successful one with no body as an empty
// string; passing the optional through unchanged keeps the two apart for the script.
BriselWebRequest::Callback TextCallbackOf(script::Function f) {
    if (!f) return nullptr;
    return [f](const std::optional<std::string>& text) { f.Call(text); };
}

// Builds a fresh table of string pairs and leaves the Lua stack as it was found. The hash part is
// presized for the map's entries; the array part is 0 because the keys are strings.
script::Table TableOf(lua_State* L, const std::map<std::string, std::string>& m) {
    lua_createtable(L, 0, static_cast<int>(m.size()));
    for (const auto& [k, v] : m) {
        // Lengths go with the pointers, so keys and values with embedded zero bytes arrive whole.
        lua_pushlstring(L, k.data(), k.size());
        lua_pushlstring(L, v.data(), v.size());
        // With key and value on top the table sits at -3; the call pops both, so the table is on
        // top again for the next entry and for FromStack.
        lua_rawset(L, -3);
    }
    // The handle is taken while the table is still on the stack; after the pop, index -1 would
    // name another value and nothing would keep the table from being collected.
    script::Table t = script::Table::FromStack(L, -1);
    lua_pop(L, 1);
    return t;
}

RM::RequestCallback RequestCallbackOf(script::Function f) {
    if (!f) return nullptr;
    return [f](int id, const std::shared_ptr<engine::WebRequest>& request) { f.Call(id, request); };
}

RM::BundleCallback BundleCallbackOf(script::Function f) {
    if (!f) return nullptr;
    return [f](int id, engine::AssetBundle* bundle) { f.Call(id, bundle); };
}

}  // namespace

// Reading instance only looks at the current reference and can give null, while reading Instance
// creates the scene object when there is none. Addresses are optional so that nil gets through to
// StartHttp or StartPostHttp, which then return without starting a request.
void RegisterBriselWebRequest(script::Env& env) {
    script::Class<BriselWebRequest>(env, "BriselWebRequest")
        .Base<engine::LiveComponent>()
        .StaticProperty("instance", [] { return BriselWebRequest::instance.get(); })
        .StaticProperty("Instance", [] { return BriselWebRequest::Instance(); })
        .StaticMethod("SendRequest", [](std::optional<std::string> url, script::Function cb, int timeOut) {
            // Goes through Instance(), so the component is created even when the address is nil
            // and no request follows.
            BriselWebRequest::SendRequest(url, TextCallbackOf(std::move(cb)), timeOut);
        })
        .StaticMethod("SendPostRequest",
                      [](std::optional<std::string> url, script::Function cb, const engine::PostForm& form, int timeout) {
                          BriselWebRequest::SendPostRequest(url, TextCallbackOf(std::move(cb)), form, timeout);
                      })
        .Method("StartHttp", [](BriselWebRequest& self, std::optional<std::string> url, script::Function cb, int timeOut) {
            self.StartHttp(url, TextCallbackOf(std::move(cb)), timeOut);
        })
        .Method("StartPostHttp", [](BriselWebRequest& self, std::optional<std::string> url, script::Function cb,
                                    const engine::PostForm& form, int timeout) {
            self.StartPostHttp(url, TextCallbackOf(std::move(cb)), form, timeout);
        });
}

// No constructor is registered: a script is given these objects, for example as the argument of a
// SimpleHttp callback. The properties have getters alone, which leaves Dispose as the one action
// offered.
void RegisterOneShotRequest(script::Env& env) {
    script::Class<OneShotRequest>(env, "OneShotRequest")
        .Property("url", [](const OneShotRequest& r) { return r.url(); })
        .Property("isDone", &OneShotRequest::isDone)
        .Property("error", &OneShotRequest::error)
        .Property("text", &OneShotRequest::text)
        .Property("bytes", &OneShotRequest::bytes)
        .Property("responseCode", [](const OneShotRequest& r) { return static_cast<lua_Integer>(r.responseCode()); })
        .Property("progress", &OneShotRequest::progress)
        .Method("Dispose", &OneShotRequest::Dispose);
}

// A script constructs this object, fills it in and passes it to SimpleHttp's StartHttp. Each read
// of formData builds a new table, so setting an entry in the table that was read leaves the native
// map alone; the script has to assign the whole table back for the change to count.
void RegisterHttpInfo(script::Env& env) {
    script::Class<HttpInfo>(env, "HttpInfo")
        .Constructor<>()
        .Field("url", &HttpInfo::url)
        .Property("type", [](const HttpInfo& i) { return static_cast<int>(i.type); },
                  [](HttpInfo& i, int t) { i.type = static_cast<HTTP_TYPE>(t); })  // StartHttp ignores others
        .Property("formData", [](lua_State* L, const HttpInfo& i) { return TableOf(L, i.formData); },
                  [](lua_State* L, HttpInfo& i, script::Table t) { i.formData = TextFields(L, t); })
        .Field("byteData", &HttpInfo::byteData)
        .Field("timeOut", &HttpInfo::timeOut)
        .Property("callbackDel",
                  [](const HttpInfo& i) -> script::Function {
                      // Null when callbackDel is empty or holds some other callable, such as a
                      // native lambda; the script then reads an empty function.
                      auto* s = i.callbackDel.target<ScriptRequestCallback>();
                      return s ? s->f : script::Function();
                  },
                  [](HttpInfo& i, script::Function f) { i.callbackDel = HttpCallbackOf(std::move(f)); })
        .Enum("HTTP_TYPE", {{"GET", static_cast<int>(HTTP_TYPE::GET)}, {"POST", static_cast<int>(HTTP_TYPE::POST)}});
}

void RegisterSimpleHttp(script::Env& env) {
    script::Class<SimpleHttp>(env, "SimpleHttp")
        .Base<engine::LiveComponent>()
        .Field("m_info", &SimpleHttp::m_info)
        .Field("m_www", &SimpleHttp::m_www)
        .Field("m_during", &SimpleHttp::m_during)
        .StaticMethod("newInstance", [] { return SimpleHttp::newInstance(); })
        .StaticMethod("HttpPost", [](lua_State* L, const std::string& url, script::Table formData,
                                     std::optional<std::vector<std::uint8_t>> byteData, script::Function cb, float timeOut) {
            // A nil byteData turns into an empty vector, so leaving it out and passing no bytes
            // are the same to the native side. The form table is copied into a string map, and
            // later changes to it do not reach the request.
            SimpleHttp::HttpPost(url, TextFields(L, formData), byteData.value_or(std::vector<std::uint8_t>{}),
                                 HttpCallbackOf(std::move(cb)), timeOut);
        })
        .StaticMethod("HttpGet", [](lua_State* L, const std::string& url, script::Table formData,
                                    std::optional<std::vector<std::uint8_t>> byteData, script::Function cb, float timeOut) {
            SimpleHttp::HttpGet(url, TextFields(L, formData), byteData.value_or(std::vector<std::uint8_t>{}),
                                HttpCallbackOf(std::move(cb)), timeOut);
        })
        .Method("StartHttp", [](SimpleHttp& self, std::shared_ptr<HttpInfo> info) { self.StartHttp(std::move(info)); })
        .Enum("HTTP_TYPE", {{"GET", static_cast<int>(HTTP_TYPE::GET)}, {"POST", static_cast<int>(HTTP_TYPE::POST)}});
}

// Script functions are passed on unwrapped, unlike the SimpleHttp callbacks, because the number
// and types of their arguments depend on the outcome, which one typed std::function signature
// would not express.
void RegisterDownLoadUtil(script::Env& env) {
    script::Class<DownLoadUtil>(env, "DownLoadUtil")
        .StaticMethod("Download", [](const std::string& url, script::Function f) { DownLoadUtil::Download(url, std::move(f)); })
        .StaticMethod("DownloadAssetFileAsync",
                      [](const std::string& url, script::Function f) { DownLoadUtil::DownloadAssetFileAsync(url, std::move(f)); });
}

// KEY and BS_KEY sit behind getters that run when a script reads them, so registering the class
// does not itself ask for the key. VorneWebRequestPost is registered three times under one name;
// for the script the versions differ in the second argument alone: a string, a form or a table.
void RegisterResourceManager(script::Env& env) {
    script::Class<RM>(env, "ResourceManager")
        .StaticProperty("ENCRYPT_HEAD_COUNT", [] { return RM::ENCRYPT_HEAD_COUNT; })
        .StaticProperty("ENCRYPT_LEN", [] { return RM::ENCRYPT_LEN; })
        .StaticProperty("KEY", [] { return RM::KEY(); })
        .StaticProperty("BS_KEY", [] { return RM::BS_KEY(); })
        .StaticProperty("BS_VORNEFS", [] { return std::vector<std::uint8_t>(RM::BS_VORNEFS.begin(), RM::BS_VORNEFS.end()); })
        .StaticField("_gIdx", &RM::_gIdx)
        .StaticField("_mono", &RM::_mono)
        // The work in flight, read as copies: a script that changed them would strand a routine.
        .StaticProperty("_vorneWebRequestMap", [] { return RM::_vorneWebRequestMap; })
        .StaticProperty("_assetBundleCreateRequestMap", [] { return RM::_assetBundleCreateRequestMap; })
        .StaticMethod("Init", [](engine::LiveComponent* host) { RM::Init(host); })
        .StaticMethod("VorneWebRequestGet", [](const std::string& url, script::Function cb, bool autoDispose) {
            return RM::VorneWebRequestGet(url, RequestCallbackOf(cb), autoDispose);
        })
        .StaticMethod("VorneWebRequestPost",
                      [](const std::string& url, const std::string& postData, script::Function cb, bool autoDispose) {
                          return RM::VorneWebRequestPost(url, postData, RequestCallbackOf(cb), autoDispose);
                      })
        .StaticMethod("VorneWebRequestPost",
                      [](const std::string& url, const engine::PostForm& form, script::Function cb, bool autoDispose) {
                          return RM::VorneWebRequestPost(url, form, RequestCallbackOf(cb), autoDispose);
                      })
        .StaticMethod("VorneWebRequestPost",
                      [](lua_State* L, const std::string& url, script::Table fields, script::Function cb, bool autoDispose) {
                          return RM::VorneWebRequestPost(url, TextFields(L, fields), RequestCallbackOf(cb), autoDispose);
                      })
        .StaticMethod("VorneWebRequestGetTexture", [](const std::string& url, script::Function cb, bool autoDispose) {
            return RM::VorneWebRequestGetTexture(url, RequestCallbackOf(cb), autoDispose);
        })
        .StaticMethod("VorneWebRequestGetAudioClip",
                      [](const std::string& url, int audioType, script::Function cb, bool autoDispose) {
                          return RM::VorneWebRequestGetAudioClip(url, audioType, RequestCallbackOf(cb), autoDispose);
                      })
        .StaticMethod("VorneWebRequestGetAssetBundle", [](const std::string& url, script::Function cb) {
            return RM::VorneWebRequestGetAssetBundle(url, RequestCallbackOf(cb));
        })
        .StaticMethod("VorneWebRequestAssetBundleGet", [](const std::string& url, script::Function cb) {
            return RM::VorneWebRequestAssetBundleGet(url, RequestCallbackOf(cb));
        })
        .StaticMethod("VorneWebRequestGetEncryptedAssetBundle",
                      [](const std::string& url, script::Function cb, script::Function failed) {
                          // The two functions have different shapes: cb receives (id, bundle) and
                          // failed receives (id, request). Either may be nil and then becomes a
                          // null callback.
                          return RM::VorneWebRequestGetEncryptedAssetBundle(url, BundleCallbackOf(cb), RequestCallbackOf(failed));
                      })
        .StaticMethod("LoadAssetBundleAsync", [](const std::string& path, script::Function cb) {
            return RM::LoadAssetBundleAsync(path, BundleCallbackOf(cb));
        })
        .StaticMethod("GetVorneWebRequestProgress", &RM::GetVorneWebRequestProgress)
        .StaticMethod("GetVorneWebRequestGetDownLoadedBytes", &RM::GetVorneWebRequestGetDownLoadedBytes)
        .StaticMethod("GetAssetBundleProgress", &RM::GetAssetBundleProgress)
        .StaticMethod("AbortVorneWebRequest", &RM::AbortVorneWebRequest);
}

}  // namespace vorne

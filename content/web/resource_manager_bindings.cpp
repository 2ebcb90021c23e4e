// Script surface of the content road: ResourceManager and the engine types its callbacks hand
// over (web requests and their download handlers, bundles, text and image assets, forms).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/web/resource_manager.h"
#include "content/web/script_tables.h"
#include "core/shell_bindings.h"
#include "engine/assets/asset_bundle.h"
#include "engine/assets/audio_clip.h"
#include "engine/assets/text_asset.h"
#include "engine/assets/texture2d.h"
#include "engine/web/download_handler.h"
#include "engine/web/web_request.h"
#include "engine/web/www_form.h"
#include "script/class/class_builder.h"
#include "script/state/function.h"
#include "script/state/table.h"

namespace vorne {

namespace {

using engine::WebRequest;
using RM = ResourceManager;

// An absent script function becomes an empty std::function, which the routines test before
// calling; a lambda around an empty f would pass that test and be called. The lambda keeps its own
// copy of f because the call comes on a later frame, after the binding has returned.
RM::RequestCallback RequestCallbackOf(script::Function f) {
    if (!f) return nullptr;
    return [f](int id, const std::shared_ptr<WebRequest>& request) { f.Call(id, request); };
}

// Treats an absent function as RequestCallbackOf does. The bundle may be null, as after a failed
// transfer in RunEncryptedBundle, so the script function must check its second argument.
RM::BundleCallback BundleCallbackOf(script::Function f) {
    if (!f) return nullptr;
    return [f](int id, engine::AssetBundle* bundle) { f.Call(id, bundle); };
}

// Gives the script side a vector that does not depend on the handler's buffer. Each call copies
// everything, so a script should read data once into a local rather than in a loop.
std::vector<std::uint8_t> Bytes(std::span<const std::uint8_t> s) { return {s.begin(), s.end()}; }

// No asset type here has a constructor: scripts get assets from a bundle, a handler, a callback or
// the static loads of AssetBundle.
void RegisterEngineContentTypes(script::Env& env) {
    using engine::DownloadHandler;

    script::Class<engine::TextAsset>(env, "Engine.TextAsset")
        .Base<engine::Object>()
        .Property("text", [](const engine::TextAsset& t) { return std::string(t.text()); })
        .Property("bytes", [](const engine::TextAsset& t) { return t.bytes(); });

    script::Class<engine::Texture2D>(env, "Engine.Texture2D")
        .Base<engine::Object>()
        .Property("width", &engine::Texture2D::width)
        .Property("height", &engine::Texture2D::height);

    script::Class<engine::AudioClip>(env, "Engine.AudioClip")
        .Base<engine::Object>()
        .Property("samples", &engine::AudioClip::samples)
        .Property("channels", &engine::AudioClip::channels)
        .Property("frequency", &engine::AudioClip::frequency)
        .Property("length", &engine::AudioClip::length);

    script::Class<engine::AssetBundle>(env, "Engine.AssetBundle")
        .Base<engine::Object>()
        .Method("Contains", [](const engine::AssetBundle& b, const std::string& n) { return b.Contains(n); })
        .Method("LoadAsset", [](engine::AssetBundle& b, const std::string& n) { return b.LoadAsset(n); })
        .Method("LoadAllAssets", [](lua_State* L, engine::AssetBundle& b) {
            auto all = b.LoadAllAssets();
            // The size only reserves the array part up front; an empty bundle gives an empty
            // table, not nil.
            lua_createtable(L, static_cast<int>(all.size()), 0);
            for (std::size_t i = 0; i < all.size(); ++i) {
                script::Push(L, all[i]);
                // The value is on top and the table below it, hence -2; lua_rawseti pops the
                // value, so the table is on top again for the next turn. Lua arrays start at 1:
                // with three assets, i runs from 0 to 2 and fills slots 1 to 3.
                lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
            }
            return script::Table::FromStack(L, -1);
        })
        .Method("GetAllAssetNames", [](lua_State* L, const engine::AssetBundle& b) {
            auto names = b.GetAllAssetNames();
            lua_createtable(L, static_cast<int>(names.size()), 0);
            for (std::size_t i = 0; i < names.size(); ++i) {
                // Pushed with its length, so a name is copied whole even if it holds a zero byte.
                lua_pushlstring(L, names[i].data(), names[i].size());
                lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
            }
            return script::Table::FromStack(L, -1);
        })
        .Method("Unload", &engine::AssetBundle::Unload)
        .StaticMethod("LoadFromFile", [](const std::string& path) { return engine::AssetBundle::LoadFromFile(path); })
        .StaticMethod("LoadFromMemory", [](std::vector<std::uint8_t> bytes) {
            return engine::AssetBundle::LoadFromMemory(std::move(bytes));
        });

    script::Class<DownloadHandler>(env, "Engine.DownloadHandler")
        .Property("data", [](DownloadHandler& h) { return Bytes(h.data()); })
        .Property("text", [](DownloadHandler& h) { return h.text(); })
        .Property("isDone", &DownloadHandler::isDone)
        .Property("error", [](const DownloadHandler& h) { return h.error(); })
        .Method("Dispose", &DownloadHandler::Dispose);
    script::Class<engine::DownloadHandlerBuffer>(env, "Engine.DownloadHandlerBuffer").Base<DownloadHandler>();
    script::Class<engine::DownloadHandlerScript>(env, "Engine.DownloadHandlerScript").Base<DownloadHandler>();
    // Names both levels of its base chain, the buffer type and DownloadHandler, as do the texture
    // and audio types below. assetBundle hands over the plain pointer, the form in which
    // BundleCallbackOf also passes a bundle.
    script::Class<engine::DownloadHandlerAssetBundle>(env, "Engine.DownloadHandlerAssetBundle")
        .Base<engine::DownloadHandlerBuffer>()
        .Base<DownloadHandler>()
        .Property("assetBundle", [](engine::DownloadHandlerAssetBundle& h) { return h.assetBundle().get(); });
    script::Class<engine::DownloadHandlerTexture>(env, "Engine.DownloadHandlerTexture")
        .Base<engine::DownloadHandlerBuffer>()
        .Base<DownloadHandler>()
        .Property("texture", &engine::DownloadHandlerTexture::texture);
    script::Class<engine::DownloadHandlerAudioClip>(env, "Engine.DownloadHandlerAudioClip")
        .Base<engine::DownloadHandlerBuffer>()
        .Base<DownloadHandler>()
        .Property("audioClip", &engine::DownloadHandlerAudioClip::audioClip);

    script::Class<engine::WWWForm>(env, "Engine.WWWForm")
        .Constructor<>()
        .Method("AddField", [](engine::WWWForm& f, const std::string& k, const std::string& v) { f.AddField(k, v); })
        .Method("AddBinaryData", [](engine::WWWForm& f, const std::string& k, std::vector<std::uint8_t> data,
                                    std::optional<std::string> file, std::optional<std::string> mime) {
            // Each default is filled in on its own: AddBinaryData(k, data, nil, "image/png") gives
            // the name file.dat with type image/png, and leaving both out gives file.dat with
            // application/octet-stream.
            f.AddBinaryData(k, std::move(data), file.value_or("file.dat"), mime.value_or("application/octet-stream"));
        });

    // No constructor is registered: requests started through ResourceManager reach a script as a
    // callback argument, once the transfer has ended. result goes out as a plain number, so the
    // values listed under Result must stay equal to those of the C++ outcome enum. downloadedBytes
    // is a double, exact up to 2^53, where GetVorneWebRequestGetDownLoadedBytes gives a float.
    script::Class<WebRequest>(env, "Engine.WebRequest")
        .Property("url", [](const WebRequest& r) { return r.url(); })
        .Property("method", [](const WebRequest& r) { return r.method(); })
        .Property("timeout", &WebRequest::timeout, &WebRequest::set_timeout)
        .Property("isDone", &WebRequest::isDone)
        .Property("result", [](const WebRequest& r) { return static_cast<int>(r.result()); })
        .Property("responseCode", [](const WebRequest& r) { return static_cast<lua_Integer>(r.responseCode()); })
        .Property("error", [](const WebRequest& r) { return r.error(); })
        .Property("downloadProgress", &WebRequest::downloadProgress)
        .Property("downloadedBytes", [](const WebRequest& r) { return static_cast<double>(r.downloadedBytes()); })
        .Property("downloadHandler", &WebRequest::downloadHandler)
        .Method("SetRequestHeader", &WebRequest::SetRequestHeader)
        .Method("GetRequestHeader", &WebRequest::GetRequestHeader)
        .Method("Abort", &WebRequest::Abort)
        .Method("Dispose", &WebRequest::Dispose)
        .Enum("Result", {{"InProgress", 0}, {"Success", 1}, {"ConnectionError", 2}, {"ProtocolError", 3},
                         {"DataProcessingError", 4}});
}

}  // namespace

// Opens the starters to scripts: script functions are turned into callbacks by RequestCallbackOf
// or BundleCallbackOf, and the new id goes back as the result.
void RegisterContentBindings(script::Env& env) {
    RegisterEngineContentTypes(env);

    // The constants and keys are read through lambdas when a script asks, so registering does not
    // yet make KEY() fetch its setting. _gIdx is bound by address instead and shows the live
    // counter.
    script::Class<RM>(env, "ResourceManager")
        .StaticProperty("ENCRYPT_HEAD_COUNT", [] { return RM::ENCRYPT_HEAD_COUNT; })
        .StaticProperty("ENCRYPT_LEN", [] { return RM::ENCRYPT_LEN; })
        .StaticProperty("KEY", [] { return RM::KEY(); })
        .StaticProperty("BS_KEY", [] { return RM::BS_KEY(); })
        .StaticProperty("BS_VORNEFS", [] { return std::vector<std::uint8_t>(RM::BS_VORNEFS.begin(), RM::BS_VORNEFS.end()); })
        .StaticField("_gIdx", &RM::_gIdx)
        .StaticMethod("Init", [](engine::Behaviour* host) { RM::Init(host); })
        .StaticMethod("VorneWebRequestGet", [](const std::string& url, script::Function cb, bool autoDispose) {
            // With autoDispose true the request is disposed once cb has returned, so the script
            // must read text or data inside cb; with false the script calls Dispose itself when
            // done.
            return RM::VorneWebRequestGet(url, RequestCallbackOf(cb), autoDispose);
        })
        .StaticMethod("VorneWebRequestPost",
                      [](const std::string& url, const std::string& postData, script::Function cb, bool autoDispose) {
                          return RM::VorneWebRequestPost(url, postData, RequestCallbackOf(cb), autoDispose);
                      })
        .StaticMethod("VorneWebRequestPost",
                      [](const std::string& url, const engine::WWWForm& form, script::Function cb, bool autoDispose) {
                          return RM::VorneWebRequestPost(url, form, RequestCallbackOf(cb), autoDispose);
                      })
        .StaticMethod("VorneWebRequestPost",
                      [](lua_State* L, const std::string& url, script::Table fields, script::Function cb, bool autoDispose) {
                          // The fields are copied while this call runs, so changing the table
                          // afterwards does not affect the request. {id = 7, [1] = "x"} sends id
                          // as "7" and skips the entry with the number key.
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
            // Takes no autoDispose: the request is disposed after cb in every case, so cb has to
            // take what it needs before it returns.
            return RM::VorneWebRequestGetAssetBundle(url, RequestCallbackOf(cb));
        })
        .StaticMethod("VorneWebRequestAssetBundleGet", [](const std::string& url, script::Function cb) {
            return RM::VorneWebRequestAssetBundleGet(url, RequestCallbackOf(cb));
        })
        .StaticMethod("VorneWebRequestGetEncryptedAssetBundle",
                      [](const std::string& url, script::Function cb, script::Function failed) {
                          // failed runs before the request is disposed, so it can still read error
                          // and responseCode; either function may be nil.
                          return RM::VorneWebRequestGetEncryptedAssetBundle(url, BundleCallbackOf(cb), RequestCallbackOf(failed));
                      })
        .StaticMethod("LoadAssetBundleAsync", [](const std::string& path, script::Function cb) {
            // The id is meant for GetAssetBundleProgress; GetVorneWebRequestProgress gives -1 for
            // it, because file loads are kept in a separate map.
            return RM::LoadAssetBundleAsync(path, BundleCallbackOf(cb));
        })
        .StaticMethod("GetVorneWebRequestProgress", &RM::GetVorneWebRequestProgress)
        .StaticMethod("GetVorneWebRequestGetDownLoadedBytes", &RM::GetVorneWebRequestGetDownLoadedBytes)
        .StaticMethod("GetAssetBundleProgress", &RM::GetAssetBundleProgress)
        .StaticMethod("AbortVorneWebRequest", &RM::AbortVorneWebRequest);
}

}  // namespace vorne

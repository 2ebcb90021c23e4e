// Native.Engine types of engine/web: requests, their download handlers and forms, as the content
// road's callbacks hand them over.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/audio_clip.h"
#include "engine/assets/texture2d.h"
#include "engine/web/download_handler.h"
#include "engine/web/web_request.h"
#include "engine/web/post_form.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"

namespace script {
namespace {

using engine::DownloadHandler;
using engine::WebRequest;

// A span does not own its bytes, so this copies them into a vector that stays valid after the
// handler releases its memory. An empty span gives an empty vector.
std::vector<std::uint8_t> Bytes(std::span<const std::uint8_t> s) { return {s.begin(), s.end()}; }

}  // namespace

// Every read of data copies the whole body through Bytes, so a script that needs it more than once
// should keep the result in a local.
void RegisterDownloadHandler(Env& env) {
    Class<DownloadHandler>(env, "Engine.DownloadHandler")
        .Property("data", [](DownloadHandler& h) { return Bytes(h.data()); })
        .Property("text", [](DownloadHandler& h) { return h.text(); })
        .Property("isDone", &DownloadHandler::isDone)
        .Property("error", [](const DownloadHandler& h) { return h.error(); })
        .Method("Dispose", &DownloadHandler::Dispose);
}

// Adds no members of its own; the type is registered so that scripts can use such a handler
// through what DownloadHandler offers.
void RegisterMemoryDownloadHandler(Env& env) {
    Class<engine::MemoryDownloadHandler>(env, "Engine.MemoryDownloadHandler").Base<DownloadHandler>();
}

// Its only listed base is DownloadHandler, unlike the bundle, texture and audio handlers below,
// which also name MemoryDownloadHandler.
void RegisterStreamingDownloadHandler(Env& env) {
    Class<engine::StreamingDownloadHandler>(env, "Engine.StreamingDownloadHandler").Base<DownloadHandler>();
}

// get() passes on a plain pointer, so reading bundle gives the script side no share in its
// ownership.
void RegisterBundleDownloadHandler(Env& env) {
    Class<engine::BundleDownloadHandler>(env, "Engine.BundleDownloadHandler")
        .Base<engine::MemoryDownloadHandler>()
        .Base<DownloadHandler>()
        .Property("bundle", [](engine::BundleDownloadHandler& h) { return h.bundle().get(); });
}

// The decoded result is offered as texture, next to the data and text that come from
// DownloadHandler.
void RegisterTextureDownloadHandler(Env& env) {
    Class<engine::TextureDownloadHandler>(env, "Engine.TextureDownloadHandler")
        .Base<engine::MemoryDownloadHandler>()
        .Base<DownloadHandler>()
        .Property("texture", &engine::TextureDownloadHandler::texture);
}

// Built like the texture handler, with audioClip as the one extra, read-only property.
void RegisterAudioClipDownloadHandler(Env& env) {
    Class<engine::AudioClipDownloadHandler>(env, "Engine.AudioClipDownloadHandler")
        .Base<engine::MemoryDownloadHandler>()
        .Base<DownloadHandler>()
        .Property("audioClip", &engine::AudioClipDownloadHandler::audioClip);
}

// The only type in this group with a constructor, since scripts fill a form themselves, while
// requests and handlers reach them from the engine.
void RegisterPostForm(Env& env) {
    Class<engine::PostForm>(env, "Engine.PostForm")
        .Constructor<>()
        .Method("AddField", [](engine::PostForm& f, const std::string& k, const std::string& v) { f.AddField(k, v); })
        .Method("AddFile", [](engine::PostForm& f, const std::string& k, std::vector<std::uint8_t> data,
                                    std::optional<std::string> file, std::optional<std::string> mime) {
            // The defaults apply only to an argument that is absent: an empty string counts as a
            // value and is passed on. With a type of "image/png" and no file name, the part is
            // called "upload.bin" and keeps "image/png".
            f.AddFile(k, std::move(data), file.value_or("upload.bin"), mime.value_or("application/octet-stream"));
        });
}

// result is cast to a plain int to be compared with the Outcome table, whose numbers must match
// the engine's enum. receivedBytes becomes a double, which is exact up to 2^53.
void RegisterWebRequest(Env& env) {
    Class<WebRequest>(env, "Engine.WebRequest")
        .Property("url", [](const WebRequest& r) { return r.url(); })
        .Property("method", [](const WebRequest& r) { return r.method(); })
        .Property("timeout", &WebRequest::timeout, &WebRequest::set_timeout)
        .Property("isDone", &WebRequest::isDone)
        .Property("result", [](const WebRequest& r) { return static_cast<int>(r.result()); })
        .Property("responseCode", [](const WebRequest& r) { return static_cast<lua_Integer>(r.responseCode()); })
        .Property("error", [](const WebRequest& r) { return r.error(); })
        .Property("progress", &WebRequest::progress)
        .Property("receivedBytes", [](const WebRequest& r) { return static_cast<double>(r.receivedBytes()); })
        .Property("handler", &WebRequest::handler)
        .Method("SetRequestHeader", &WebRequest::SetRequestHeader)
        .Method("GetRequestHeader", &WebRequest::GetRequestHeader)
        .Method("Abort", &WebRequest::Abort)
        .Method("Dispose", &WebRequest::Dispose)
        .Enum("Outcome", {{"Running", 0}, {"Ok", 1}, {"NoConnection", 2}, {"BadStatus", 3}, {"BadData", 4}});
}

}  // namespace script

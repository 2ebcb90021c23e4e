// Script surface of LuaHelper (Native.LuaHelper) and of the input/output failure value its file
// operations return (Native.FileError).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "boot/bindings.h"
#include "boot/lua_helper.h"
#include "engine/assets/texture2d.h"
#include "engine/base/exception.h"
#include "engine/runtime/file_work.h"
#include "engine/web/web_request.h"
#include "script/class/class_builder.h"
#include "script/state/function.h"

namespace vorne {

namespace {

using Bytes = LuaHelper::Bytes;
using Holder = std::shared_ptr<BytesPacker>;

// The request as the shared object the write keeps while its chunks are written.
std::shared_ptr<engine::WebRequest> Shared(engine::WebRequest* request) {
    if (!request) return nullptr;
    auto shared = request->weak_from_this().lock();
    if (!shared) throw engine::ArgumentError("the web request is not owned by the engine's request road");
    return shared;
}

}  // namespace

void RegisterFileError(script::Env& env) {
    script::Class<FileError>(env, "FileError")
        .Property("message", [](const FileError& e) { return e.message; })
        .Property("path", [](const FileError& e) { return e.path; })
        .Property("code", [](const FileError& e) { return e.code; })
        .MetaMethod("__tostring", [](const FileError& e) { return e.message; });
}

void RegisterLuaHelper(script::Env& env) {
    using Task = engine::FileWriteTask;
    script::Class<LuaHelper>(env, "LuaHelper")
        .StaticMethod("IsFileExists", &LuaHelper::IsFileExists)
        .StaticMethod("ReadAllBytes",
                      [](const std::string& path, std::optional<Bytes>& bytes) { return LuaHelper::ReadAllBytes(path, bytes); })
        .StaticMethod("ReadAllText", [](const std::string& path, std::optional<std::string>& content) {
            return LuaHelper::ReadAllText(path, content);
        })
        .StaticMethod("WriteAllBytes", [](const std::string& path, const std::optional<Bytes>& bytes) {
            return LuaHelper::WriteAllBytes(path, bytes);
        })
        .StaticMethod("WriteAllBytes", [](const std::string& path, const engine::WebRequest& request) {
            return LuaHelper::WriteAllBytes(path, request);
        })
        .StaticMethod("AppendAllText", &LuaHelper::AppendAllText)
        .StaticMethod("DeleteFile", &LuaHelper::DeleteFile)
        .StaticMethod("WriteAllBytesAsync",
                      [](const std::string& path, Bytes bytes, script::Function callback) {
                          LuaHelper::WriteCallback cb;
                          if (callback)
                              cb = [callback](const std::string& p, const std::shared_ptr<Task>& t) { callback.Call(p, t); };
                          LuaHelper::WriteAllBytesAsync(path, std::move(bytes), std::move(cb));
                      })
        .StaticMethod("WriteAllBytesAsyncEx",
                      [](const std::string& path, engine::WebRequest* request, script::Function callback,
                         std::optional<Holder> holder) {
                          LuaHelper::DownloadWriteCallback cb;
                          if (callback)
                              cb = [callback](const std::string& p, const std::shared_ptr<engine::WebRequest>& r,
                                              const Holder& h, const std::optional<FileError>& e) { callback.Call(p, r, h, e); };
                          LuaHelper::WriteAllBytesAsyncEx(path, Shared(request), std::move(cb),
                                                          holder ? std::move(*holder) : nullptr);
                      })
        .StaticMethod("CopyBytesPacker",
                      [](const engine::WebRequest& request, std::optional<Holder> holder) {
                          return LuaHelper::CopyBytesPacker(request, holder ? std::move(*holder) : nullptr);
                      })
        .StaticMethod("Texture2DLoadImage", &LuaHelper::Texture2DLoadImage)
        .StaticMethod("Texture2DLoadRawImage", &LuaHelper::Texture2DLoadRawImage)
        .StaticMethod("GetTextureByByte", &LuaHelper::GetTextureByByte)
        .StaticMethod("ReadAllBytesByW3",
                      [](const std::string& url, std::optional<Bytes>& bytes, int millisecondsTimeout) {
                          return LuaHelper::ReadAllBytesByW3(url, bytes, millisecondsTimeout);
                      })
        .StaticMethod("ReadAllBytesPackerByW3", [](const std::string& url, Holder holder, int millisecondsTimeout) {
            return LuaHelper::ReadAllBytesPackerByW3(url, std::move(holder), millisecondsTimeout);
        })
        .StaticMethod("BytesToBase64", &LuaHelper::BytesToBase64)
        .StaticMethod("Base64ToBytes", &LuaHelper::Base64ToBytes)
        .StaticMethod("GetFileBytes", &LuaHelper::GetFileBytes)
        .StaticMethod("GetCrc32Hash", &LuaHelper::GetCrc32Hash)
        .StaticMethod("CalcCrc32", &LuaHelper::CalcCrc32);
}

}  // namespace vorne

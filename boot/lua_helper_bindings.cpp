// Script surface of LuaHelper (Native.LuaHelper) and of the input/output failure value its file
// operations return (Native.FileError).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "boot/bindings.h"
#include "boot/lua_helper.h"
#include "engine/assets/texture2d.h"
#include "engine/animation/anim_clip.h"
#include "engine/animation/animator.h"
#include "engine/base/exception.h"
#include "engine/math/color.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/runtime/file_work.h"
#include "engine/web/web_request.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"
#include "script/state/function.h"
#include "engine/text/qtx_sprite_asset.h"
#include "engine/text/qtx_text_base.h"
#include "engine/text/qtx_ui_text.h"
#include "engine/text/qtx_world_text.h"
#include "platform/agent/wx_api_button.h"
#include "script/convert/containers.h"
#include "script/state/table.h"
#include "ui/listeners/ui_button_extend.h"

namespace vorne {

namespace {

using Bytes = LuaHelper::Bytes;
using Holder = std::shared_ptr<BytesPacker>;

// The request as the shared object the write keeps while its chunks are written.
std::shared_ptr<engine::WebRequest> Shared(engine::WebRequest* request) {
    // A null request is passed on as an empty pointer, not refused, so the answer to a missing
    // request is left to WriteAllBytesAsyncEx.
    if (!request) return nullptr;
    // Joins the ownership that already exists. A new shared_ptr built from the raw pointer would
    // start a second, unrelated count, and the request would be destroyed twice. lock() gives an
    // empty pointer when no shared_ptr owns the object.
    auto shared = request->weak_from_this().lock();
    // Refusing here happens while the caller is still building its arguments, so
    // WriteAllBytesAsyncEx has not started: no file has been opened and the script's callback is
    // not called.
    if (!shared) throw engine::ArgumentError("the web request is not owned by the engine's request road");
    return shared;
}

using GO = engine::SceneObject;

using engine::Color;

// The scene half of LuaHelper's surface (lua_helper_render.cpp), added to the same class table.
void AddSceneMembers(script::Class<LuaHelper>& cls) {
    using H = LuaHelper;
    using StringMap = std::map<std::string, bool>;
    using IntMap = std::map<int, bool>;
    // A name with several C++ overloads is registered once for each, and the static_cast names the
    // signature, because the bare address would be ambiguous. A new overload needs its own cast
    // line here. A float& or int& parameter is an out value: a RaycastY that hits gives 1 and then
    // the hit height, a miss gives 0 and then 0. _sortingOrderMax goes in through a pointer to
    // const, unlike the two fields before it, since it reports a result of SetSortingOrder.
    // RunningFades is not registered.
    cls.StaticMethod("SetRendererMaterialFloat", static_cast<void (*)(GO&, int, float, int)>(&H::SetRendererMaterialFloat))
        .StaticMethod("SetRendererMaterialFloat",
                      static_cast<void (*)(GO&, const std::string&, float, int)>(&H::SetRendererMaterialFloat))
        .StaticMethod("SetRendererSharedMaterialFloat",
                      static_cast<void (*)(GO&, int, float, int)>(&H::SetRendererSharedMaterialFloat))
        .StaticMethod("SetRendererSharedMaterialFloat",
                      static_cast<void (*)(GO&, const std::string&, float, int)>(&H::SetRendererSharedMaterialFloat))
        .StaticMethod("SetRendererMaterialColor", static_cast<void (*)(GO&, int, Color, int)>(&H::SetRendererMaterialColor))
        .StaticMethod("SetRendererMaterialColor",
                      static_cast<void (*)(GO&, const std::string&, Color, int)>(&H::SetRendererMaterialColor))
        .StaticMethod("SetRendererSharedMaterialColor",
                      static_cast<void (*)(GO&, int, Color, int)>(&H::SetRendererSharedMaterialColor))
        .StaticMethod("SetRendererSharedMaterialColor",
                      static_cast<void (*)(GO&, const std::string&, Color, int)>(&H::SetRendererSharedMaterialColor))
        .StaticMethod("SetRenderQueue", &H::SetRenderQueue)
        .StaticMethod("SetGoAlpha", static_cast<void (*)(GO&, float)>(&H::SetGoAlpha))
        .StaticMethod("SetGoAlpha", static_cast<int (*)(GO&, int, float, int)>(&H::SetGoAlpha))
        .StaticMethod("CancleSetGoAlpha", &H::CancleSetGoAlpha)
        .StaticMethod("SetSortingOrder", &H::SetSortingOrder)
        .StaticMethod("SetSortingLayerName", static_cast<void (*)(GO&, const std::string&)>(&H::SetSortingLayerName))
        .StaticMethod("SetSortingLayerName", static_cast<void (*)(GO&, const std::string&, int)>(&H::SetSortingLayerName))
        .StaticMethod("SetSortingLayerId", &H::SetSortingLayerId)
        .StaticMethod("SetRendererActiveByTag", static_cast<void (*)(GO&, const StringMap&, int)>(&H::SetRendererActiveByTag))
        .StaticMethod("SetRendererActiveByTag",
                      static_cast<void (*)(GO&, const std::string&, int, int)>(&H::SetRendererActiveByTag))
        .StaticMethod("SetRendererActiveByLayer", static_cast<void (*)(GO&, const IntMap&, int)>(&H::SetRendererActiveByLayer))
        .StaticMethod("SetRendererActiveByLayer", static_cast<void (*)(GO&, int, int, int)>(&H::SetRendererActiveByLayer))
        .StaticMethod("ParseStringBoolMap", &H::ParseStringBoolMap)
        .StaticMethod("ParseIntBoolMap", &H::ParseIntBoolMap)
        .StaticMethod("SetShadowCasting", &H::SetShadowCasting)
        .StaticMethod("SetLayer", &H::SetLayer)
        .StaticMethod("ReActiveGo", &H::ReActiveGo)
        .StaticMethod("SetBehaviorEnabled", &H::SetBehaviorEnabled)
        .StaticMethod("GetParticleSystemCount", &H::GetParticleSystemCount)
        .StaticMethod("GetParticleSystemParticleCount", &H::GetParticleSystemParticleCount)
        .StaticMethod("SetPosXYZ", &H::SetPosXYZ)
        .StaticMethod("SetPosXZ", &H::SetPosXZ)
        .StaticMethod("SetPosY", &H::SetPosY)
        .StaticMethod("SetLocalPosXYZ", &H::SetLocalPosXYZ)
        .StaticMethod("SetLocalPosXZ", &H::SetLocalPosXZ)
        .StaticMethod("SetLocalPosY", &H::SetLocalPosY)
        .StaticMethod("SetEulerAngles", &H::SetEulerAngles)
        .StaticMethod("SetLocalEulerAngles", &H::SetLocalEulerAngles)
        .StaticMethod("SetEulerAnglesY", &H::SetEulerAnglesY)
        .StaticMethod("SetLocalEulerAnglesY", &H::SetLocalEulerAnglesY)
        .StaticMethod("SetScale", &H::SetScale)
        .StaticMethod("SetScaleXYZ", &H::SetScaleXYZ)
        .StaticMethod("SetTFaraway", &H::SetTFaraway)
        .StaticMethod("SetUIPosXY", &H::SetUIPosXY)
        .StaticMethod("SetUISizeXY", &H::SetUISizeXY)
        .StaticMethod("SetUISizeX", &H::SetUISizeX)
        .StaticMethod("SetUISizeY", &H::SetUISizeY)
        .StaticMethod("SetUIAnchorMin", &H::SetUIAnchorMin)
        .StaticMethod("SetUIAnchorMax", &H::SetUIAnchorMax)
        .StaticMethod("SetUIPivot", &H::SetUIPivot)
        .StaticMethod("SetParentAndInit", &H::SetParentAndInit)
        .StaticMethod("SetParentAndRectInit", &H::SetParentAndRectInit)
        .StaticMethod("RaycastY", static_cast<int (*)(float, float, float, float&, float, int)>(&H::RaycastY))
        .StaticMethod("RaycastYXZ", &H::RaycastYXZ)
        .StaticMethod("RaycastY", static_cast<int (*)(engine::Transform&, float&, float, int)>(&H::RaycastY))
        .StaticMethod("RaycastYAndSet", &H::RaycastYAndSet)
        .StaticMethod("GetOrAddComponent",
                      [](lua_State* L, GO& go, script::ComponentType type) -> engine::Component* {
                          // The GetOrAddComponent template in the header needs its type at compile
                          // time, while a script names it at run time, so the same two steps are
                          // repeated with the run-time lookup. Looking first means a second call
                          // returns the component already there.
                          if (auto* c = script::FindComponentOfType(L, go, type)) return c;
                          // Reached only when the lookup found nothing, so the object does not get
                          // a second component of the type through this call.
                          return script::AddComponentOfType(go, type);
                      })
        .StaticMethod("AddComponentOnce",
                      [](lua_State* L, GO& go, script::ComponentType type) -> engine::Component* {
                          // The same steps as GetOrAddComponent, so the two script names are
                          // interchangeable: called twice on one object, the second call returns
                          // what the first one added. Keep both bodies alike when one of them
                          // changes.
                          if (auto* c = script::FindComponentOfType(L, go, type)) return c;
                          return script::AddComponentOfType(go, type);
                      })
        .StaticMethod("RemoveComponent",
                      [](lua_State* L, GO& go, script::ComponentType type) {
                          // The lookup's result is passed on untested, so RemoveComponentNow has
                          // to accept null for an object without such a component. The
                          // RemoveComponent template in the header relies on the same rule.
                          H::RemoveComponentNow(script::FindComponentOfType(L, go, type));
                      })
        .StaticMethod("IsNull", [](const engine::Ref<engine::Object>& o) { return H::IsNull(o.get()); })
        .StaticMethod("IsAnimationClipEmpty", [](engine::AnimClip* clip) { return H::IsAnimationClipEmpty(clip); })
        .StaticMethod("OverrideAnimation",
                      static_cast<void (*)(engine::Animator*, engine::AnimClip*)>(&H::OverrideAnimation))
        .StaticMethod("OverrideAnimation",
                      static_cast<void (*)(engine::Animator*, const std::string&, engine::AnimClip*)>(&H::OverrideAnimation))
        .StaticMethod("OverrideAnimation", static_cast<void (*)(engine::Animator*, engine::AnimClip*, engine::AnimClip*)>(
                                               &H::OverrideAnimation))
        .StaticMethod("ClearOverrideAnimation", &H::ClearOverrideAnimation)
        .StaticMethod("SetCameraRenderShadows", &H::SetCameraRenderShadows)
        .StaticField("DEFAULT_RAYCAST_Y_HEIGHT", &H::DEFAULT_RAYCAST_Y_HEIGHT)
        .StaticField("_tFarawayPos", &H::_tFarawayPos)
        .StaticField("_sortingOrderMax", static_cast<const int*>(&H::_sortingOrderMax));
}

// Ten texts from a script table: exactly entries 1 to 10, each a string; anything else is refused
// before anything changes.
std::vector<std::string> TenTexts(const script::Table& t, const char* what) {
    // The texts are gathered in a local list, so a refusal halfway through leaves the current
    // texts as they were; the setters run only after this function has returned.
    std::vector<std::string> out;
    const std::size_t n = t.Length();
    // The count is checked before any entry is read: a table of 9 or 11 texts is refused with its
    // length in the message. The 10 in that message is plain text, so it has to change together
    // with kSpriteDigits.
    if (n != LuaHelper::kSpriteDigits)
        throw engine::ArgumentError(std::string("LuaHelper.") + what + ": needs 10 texts, got " + std::to_string(n));
    // Script arrays count from 1, so i runs from 1 to 10 and entry 1 becomes element 0 of the
    // result.
    for (std::size_t i = 1; i <= n; ++i) {
        // Reading into an optional turns a nil entry into an empty value, which lets the next line
        // report the entry by its number.
        auto v = t.Get<std::optional<std::string>>(static_cast<int>(i));
        // Still needed after the length check, because the length of a Lua table with gaps may
        // count nil entries. With entry 4 nil and a reported length of 10, the message names entry
        // 4.
        if (!v) throw engine::ArgumentError(std::string("LuaHelper.") + what + ": entry " + std::to_string(i) + " is nil");
        out.push_back(std::move(*v));
    }
    // At this point the list holds exactly kSpriteDigits texts, which is the count that
    // SetSpriteNumFormats and SetSpriteDigitTexts demand.
    return out;
}

// The UI half of LuaHelper's surface (lua_helper_ui.cpp): listener hook-ups, sprite digits and the
// platform operations.
void AddUiMembers(script::Class<LuaHelper>& cls) {
    using H = LuaHelper;
    using Texts = script::List<std::string>;
    namespace text = engine::text;
    // The lambda around GetSpriteFontNumStr returns a copy of the string, so the script's result
    // does not depend on the cache entry, which goes when the cache is emptied. Reading
    // _spriteNumStrCache likewise builds a new map, ordered by number; changing that map leaves
    // the real cache alone. The two properties with a setter are replaced as a whole through
    // TenTexts, so a script assigns a full table of ten. The two cache counts are bound directly
    // to the variables, so a script's write to them does not pass through
    // SetMaxSpriteNumStrCacheCount.
    cls.StaticMethod("UIAddClickDown", &H::UIAddClickDown)
        .StaticMethod("UIAddClickUp", &H::UIAddClickUp)
        .StaticMethod("UIAddDrag", &H::UIAddDrag)
        .StaticMethod("UIAddDragData", &H::UIAddDragData)
        .StaticMethod("UIAddClick", &H::UIAddClick)
        .StaticMethod("UIAddDoubleClick", &H::UIAddDoubleClick)
        .StaticMethod("UIAddOnLongPress", &H::UIAddOnLongPress)
        .StaticMethod("UIAddPressOn", &H::UIAddPressOn)
        .StaticMethod("UIAddScrollDrag", &H::UIAddScrollDrag)
        .StaticMethod("UIAddBeginDrag", &H::UIAddBeginDrag)
        .StaticMethod("UIAddEndDrag", &H::UIAddEndDrag)
        .StaticMethod("UIAddPointerEnter", &H::UIAddPointerEnter)
        .StaticMethod("UIAddPointerExit", &H::UIAddPointerExit)
        .StaticMethod("UIAddButtonClick", &H::UIAddButtonClick)
        .StaticMethod("UIAddLongPressButton", &H::UIAddLongPressButton)
        .StaticMethod("UIAddLongPressButton2", &H::UIAddLongPressButton2)
        .StaticMethod("GetNumberToSpriteNumStr", &H::GetNumberToSpriteNumStr)
        .StaticMethod("GetSpriteFontNumStr", [](int num) { return H::GetSpriteFontNumStr(num); })
        .StaticMethod("ClearSpriteNumStrCache", &H::ClearSpriteNumStrCache)
        .StaticMethod("SetMaxSpriteNumStrCacheCount", &H::SetMaxSpriteNumStrCacheCount)
        .StaticMethod("GetMaxSpriteNumStrCacheCount", &H::GetMaxSpriteNumStrCacheCount)
        .StaticMethod("SetQtxFontNum", static_cast<void (*)(text::QtxUIText&, int)>(&H::SetQtxFontNum))
        .StaticMethod("SetQtxFontNum", static_cast<void (*)(text::QtxWorldText&, int)>(&H::SetQtxFontNum))
        .StaticMethod("SetQtxFontNum", static_cast<void (*)(text::QtxTextBase&, int)>(&H::SetQtxFontNum))
        .StaticMethod("SetQtxDefaultSpriteAsset", &H::SetQtxDefaultSpriteAsset)
        .StaticProperty("_str2QtxSpriteNumStr", [] { return Texts{H::_str2QtxSpriteNumStr}; },
                        [](const script::Table& t) { H::SetSpriteNumFormats(TenTexts(t, "_str2QtxSpriteNumStr")); })
        .StaticProperty("_num2StringArray", [] { return Texts{H::_num2StringArray}; },
                        [](const script::Table& t) { H::SetSpriteDigitTexts(TenTexts(t, "_num2StringArray")); })
        .StaticProperty("_spriteNumList", [] { return Texts{H::_spriteNumList}; })
        .StaticProperty("_spriteNumArray", [] { return Texts{H::_spriteNumArray}; })
        .StaticProperty("_spriteNumStrCache",
                        [] { return std::map<int, std::string>(H::_spriteNumStrCache.begin(), H::_spriteNumStrCache.end()); })
        .StaticField("_maxSpriteNumStrCacheCount", &H::_maxSpriteNumStrCacheCount)
        .StaticField("_curSpriteNumStrCacheCount", &H::_curSpriteNumStrCacheCount)
        .StaticMethod("GetSystemLanguage", &H::GetSystemLanguage)
        .StaticMethod("Vibrate", &H::Vibrate)
        .StaticMethod("InitVexly", &H::InitVexly)
        .StaticMethod("SDKCall", &H::SDKCall)
        .StaticMethod("GetWXMenuButtonBoundingRect", &H::GetWXMenuButtonBoundingRect)
        .StaticMethod("GetWXWindowInfo", &H::GetWXWindowInfo)
        .StaticMethod("GetWXDeviceInfo", &H::GetWXDeviceInfo)
        .StaticMethod("GetWXPersistentPath", &H::GetWXPersistentPath)
        .StaticMethod("SetWXSetKeepScreenOn", &H::SetWXSetKeepScreenOn)
        .StaticMethod("EnsureMakeDir", &H::EnsureMakeDir)
        .StaticMethod("RestartMiniProgram", &H::RestartMiniProgram)
        .StaticMethod("VersionUpdateRestartMiniProgram", &H::VersionUpdateRestartMiniProgram)
        .StaticMethod("RegistWXBtn", &H::RegistWXBtn)
        .StaticMethod("GetTotalMemorySize", &H::GetTotalMemorySize)
        .StaticMethod("GetStaticMemorySize", &H::GetStaticMemorySize)
        .StaticMethod("GetDynamicMemorySize", &H::GetDynamicMemorySize)
        .StaticMethod("GetUsedMemorySize", &H::GetUsedMemorySize)
        .StaticMethod("ResetShader", &H::ResetShader);
}

}  // namespace

// Gives scripts the failure value as getters only: neither a setter nor a constructor is
// registered here, so a script reads a FileError it received from a file operation.
void RegisterFileError(script::Env& env) {
    // Each getter returns a copy, so a string taken from the error does not depend on the error's
    // lifetime. The __tostring entry makes tostring(err) and print(err) show the message alone; a
    // script that needs the path or the system error number reads those properties.
    script::Class<FileError>(env, "FileError")
        .Property("message", [](const FileError& e) { return e.message; })
        .Property("path", [](const FileError& e) { return e.path; })
        .Property("code", [](const FileError& e) { return e.code; })
        .MetaMethod("__tostring", [](const FileError& e) { return e.message; });
}

// Builds the whole script class in three steps on one class object: files, downloads and checksums
// here, then the scene members, then the UI and platform members. Small lambdas stand in where an
// overload must be chosen or a script value adapted first.
void RegisterLuaHelper(script::Env& env) {
    using Task = engine::FileWriteTask;
    // A named object, not a temporary as in RegisterFileError, because the two Add functions below
    // take it by reference and go on filling it.
    script::Class<LuaHelper> cls(env, "LuaHelper");
    // The ReadAllBytes binding has two results, the failure first and the bytes second: a
    // successful read gives nil and then the bytes, so a script tests the first result before
    // using the second.
    cls.StaticMethod("IsFileExists", &LuaHelper::IsFileExists)
        .StaticMethod("ReadAllBytes",
                      [](const std::string& path, std::optional<Bytes>& bytes) { return LuaHelper::ReadAllBytes(path, bytes); })
        .StaticMethod("ReadAllText", [](const std::string& path, std::optional<std::string>& content) {
            // The same order of results as ReadAllBytes: the failure, or nil, and then the text.
            return LuaHelper::ReadAllText(path, content);
        })
        .StaticMethod("WriteAllBytes", [](const std::string& path, const std::optional<Bytes>& bytes) {
            // The lambda's parameter types choose between the two WriteAllBytes overloads. The
            // bytes stay optional, so their absence is handled by LuaHelper and not by this
            // binding.
            return LuaHelper::WriteAllBytes(path, bytes);
        })
        .StaticMethod("WriteAllBytes", [](const std::string& path, const engine::WebRequest& request) {
            // A plain reference is enough here, because the write is over when the call returns.
            // The asynchronous variant below outlives its call and therefore needs shared
            // ownership of the request.
            return LuaHelper::WriteAllBytes(path, request);
        })
        .StaticMethod("AppendAllText", &LuaHelper::AppendAllText)
        .StaticMethod("DeleteFile", &LuaHelper::DeleteFile)
        .StaticMethod("WriteAllBytesAsync",
                      [](const std::string& path, Bytes bytes, script::Function callback) {
                          // Stays empty when the script gives no callback, so WriteAllBytesAsync
                          // can tell that there is nothing to call. Wrapping an absent function
                          // would hide that.
                          LuaHelper::WriteCallback cb;
                          // The function is captured by value because the write may finish in a
                          // later frame, when this lambda's own parameter no longer exists. A
                          // capture by reference would dangle.
                          if (callback)
                              cb = [callback](const std::string& p, const std::shared_ptr<Task>& t) { callback.Call(p, t); };
                          // The bytes arrived by value, so they can be moved on without another
                          // copy, and the background write does not depend on the script's string.
                          LuaHelper::WriteAllBytesAsync(path, std::move(bytes), std::move(cb));
                      })
        .StaticMethod("WriteAllBytesAsyncEx",
                      [](const std::string& path, engine::WebRequest* request, script::Function callback,
                         std::optional<Holder> holder) {
                          // The same rule as for WriteAllBytesAsync: no script function leaves the
                          // wrapper empty.
                          LuaHelper::DownloadWriteCallback cb;
                          // The script function gets four arguments: path, request, holder and
                          // failure. The last is nil when every chunk was written, so a script has
                          // to check it before it relies on the file.
                          if (callback)
                              cb = [callback](const std::string& p, const std::shared_ptr<engine::WebRequest>& r,
                                              const Holder& h, const std::optional<FileError>& e) { callback.Call(p, r, h, e); };
                          // Shared gives the write its own hold on the request across frames and
                          // may throw before the write starts. An absent holder becomes a null
                          // pointer, which WriteAllBytesAsyncEx answers with a new holder as long
                          // as the download.
                          LuaHelper::WriteAllBytesAsyncEx(path, Shared(request), std::move(cb),
                                                          holder ? std::move(*holder) : nullptr);
                      })
        .StaticMethod("CopyBytesPacker",
                      [](const engine::WebRequest& request, std::optional<Holder> holder) {
                          // The holder may be left out here too and then goes on as a null
                          // pointer. The request is only borrowed for the length of the call.
                          return LuaHelper::CopyBytesPacker(request, holder ? std::move(*holder) : nullptr);
                      })
        .StaticMethod("Texture2DLoadImage", &LuaHelper::Texture2DLoadImage)
        .StaticMethod("Texture2DLoadRawImage", &LuaHelper::Texture2DLoadRawImage)
        .StaticMethod("GetTextureByByte", &LuaHelper::GetTextureByByte)
        .StaticMethod("ReadAllBytesByW3",
                      [](const std::string& url, std::optional<Bytes>& bytes, int millisecondsTimeout) {
                          // Gives the error text first and the bytes second, so nil as the first
                          // result means success. Despite its name, millisecondsTimeout is the
                          // pause between two looks, not the time limit: at 100 and the default
                          // limit of 30000 ms, the main thread may be held for about 300 looks.
                          return LuaHelper::ReadAllBytesByW3(url, bytes, millisecondsTimeout);
                      })
        .StaticMethod("ReadAllBytesPackerByW3", [](const std::string& url, Holder holder, int millisecondsTimeout) {
            // Unlike the two bindings above that take a holder, this one does not make it
            // optional. The script has to bring its own, since the only result is the error text
            // and the bytes are reached through that holder.
            return LuaHelper::ReadAllBytesPackerByW3(url, std::move(holder), millisecondsTimeout);
        })
        .StaticMethod("BytesToBase64", &LuaHelper::BytesToBase64)
        .StaticMethod("Base64ToBytes", &LuaHelper::Base64ToBytes)
        .StaticMethod("GetFileBytes", &LuaHelper::GetFileBytes)
        .StaticMethod("GetCrc32Hash", &LuaHelper::GetCrc32Hash)
        .StaticMethod("CalcCrc32", &LuaHelper::CalcCrc32);
    // Extends the same class object, so scripts find the scene functions in the same LuaHelper
    // table as the file functions.
    AddSceneMembers(cls);
    // Only registers the members. TenTexts runs later, when a script assigns one of the two text
    // tables, so its errors reach that script and not this start-up step.
    AddUiMembers(cls);
}

}  // namespace vorne

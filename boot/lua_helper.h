#pragma once
// LuaHelper: the static helper class the scripts call for files, byte arrays, downloads written
// to disk, checksums and textures made from bytes. Nothing in the shell calls it itself.
//
// Conventions (the scripts see them):
// - flags are ints both ways: results are 1 or 0;
// - out parameters come back as extra results after the operation's own result;
// - byte arrays are Lua strings; bulk data that must not enter the script travels in a
//   BytesPacker holder;
// - the file operations return an input/output failure as a FileError value (nil when none);
//   any other failure (an empty path or one holding a zero character, a denied access, a
//   missing argument) is raised to the caller.
//
// The asynchronous writes return to the script at their first wait and go on on the main
// thread in later frames (engine::FileWork's continuations): a failure before the first wait
// that is not an input/output failure of WriteAllBytesAsync is reported as an unhandled error of
// the main-thread queue, which logs it.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <map>
#include <unordered_map>

#include "engine/math/rect.h"
#include "script/state/function.h"

#include "core/util/bytes_packer.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/object/scene_object.h"

namespace engine {
class AnimClip;
class Animator;
class FileWriteTask;
class Object;
class LiveComponent;
class RectTransform;
class SceneObject;
class Texture2D;
class Transform;
class WebRequest;
}  // namespace engine

namespace engine::text {
class QtxSpriteAsset;
class QtxTextBase;
class QtxUIText;
class QtxWorldText;
}  // namespace engine::text

namespace vorne {

class UIButtonExtend;
class WxApiButton;

// An input/output failure handed to the scripts as a value.
struct FileError {
    std::string message;
    std::string path;
    int code = 0;  // the system error number (0 when the failure has none)
};

class LuaHelper {
public:
    using Bytes = std::vector<std::uint8_t>;
    using WriteCallback = std::function<void(const std::string& path, const std::shared_ptr<engine::FileWriteTask>& task)>;
    using DownloadWriteCallback =
        std::function<void(const std::string& path, const std::shared_ptr<engine::WebRequest>& request,
                           const std::shared_ptr<BytesPacker>& holder, const std::optional<FileError>& error)>;

    static int IsFileExists(const std::string& path);
    static std::optional<FileError> ReadAllBytes(const std::string& path, std::optional<Bytes>& bytes);
    // UTF-8, unless a byte-order mark says otherwise (the mark is dropped).
    static std::optional<FileError> ReadAllText(const std::string& path, std::optional<std::string>& content);
    static std::optional<FileError> WriteAllBytes(const std::string& path, const std::optional<Bytes>& bytes);
    // The request's downloaded data, copied first.
    static std::optional<FileError> WriteAllBytes(const std::string& path, const engine::WebRequest& request);
    static std::optional<FileError> AppendAllText(const std::string& path, std::string_view content);
    // A missing file is no error; every failure reaches the caller.
    static void DeleteFile(const std::string& path);

    // Replaces the file in the background; the callback gets the path and the finished task.
    // An input/output failure is logged (Debugger.LogError) and the callback is not called.
    static void WriteAllBytesAsync(const std::string& path, Bytes bytes, WriteCallback callback);
    // Writes the download in chunks through the holder's array (a new holder as long as the
    // download when none is given). The callback gets the path, the request, the holder and the
    // failure of the chunk that failed (none when every chunk was written). A holder without
    // bytes is refused at once: the callback gets the failure before the file is opened.
    static void WriteAllBytesAsyncEx(const std::string& path, std::shared_ptr<engine::WebRequest> request,
                                     DownloadWriteCallback callback, std::shared_ptr<BytesPacker> holder);
    static std::shared_ptr<BytesPacker> CopyBytesPacker(const engine::WebRequest& request,
                                                        std::shared_ptr<BytesPacker> holder);

    static int Texture2DLoadImage(engine::Texture2D& texture, const BytesPacker& holder, bool markNonReadable);
    static void Texture2DLoadRawImage(engine::Texture2D& texture, const BytesPacker& holder);
    // A new texture decoded from Base64 image bytes; null when they are not an image. The size
    // must be positive and within the texture cap (else engine::ArgumentError).
    static engine::Texture2D* GetTextureByByte(const std::string& base64Str, int width, int height);

    // Blocking fetch: looks every millisecondsTimeout ms (at least 1) whether the fetch has
    // ended, for at most w3FetchLimit. The error text, or none with the bytes.
    static std::optional<std::string> ReadAllBytesByW3(const std::string& url, std::optional<Bytes>& bytes,
                                                       int millisecondsTimeout);
    static std::optional<std::string> ReadAllBytesPackerByW3(const std::string& url,
                                                             std::shared_ptr<BytesPacker> holder,
                                                             int millisecondsTimeout);
    // How long a blocking fetch may hold the main thread before it is given up.
    static std::chrono::milliseconds w3FetchLimit;
    static constexpr std::chrono::milliseconds kDefaultW3FetchLimit{30000};

    static std::string BytesToBase64(std::string_view bytes);
    // Spaces, tabs and line breaks are skipped; anything else outside the alphabet, a length
    // that is not a multiple of four or a misplaced end fill throws engine::FormatError.
    static Bytes Base64ToBytes(std::string_view base64Str);
    static std::optional<Bytes> GetFileBytes(const std::string& path);
    static std::uint32_t GetCrc32Hash(const Bytes& bytes);
    static std::uint64_t CalcCrc32(const engine::WebRequest* request);

    // The text of file bytes as ReadAllText reads it.
    static std::string DecodeFileText(std::string_view bytes);

    // ---- Renderer trees, materials, sorting and transforms (lua_helper_render.cpp) ----
    // Tree operations visit every renderer of go and its descendants; inactive objects only when
    // iIncludeInactive == 1 (or always, where noted). They may be entered again from a component
    // step they trigger: each call works on its own scratch list.
    static void SetRendererMaterialFloat(engine::SceneObject& go, int propId, float value, int iIncludeInactive);
    static void SetRendererMaterialFloat(engine::SceneObject& go, const std::string& propName, float value,
                                         int iIncludeInactive);
    static void SetRendererSharedMaterialFloat(engine::SceneObject& go, int propId, float value, int iIncludeInactive);
    static void SetRendererSharedMaterialFloat(engine::SceneObject& go, const std::string& propName, float value,
                                               int iIncludeInactive);
    static void SetRendererMaterialColor(engine::SceneObject& go, int propId, engine::Color color, int iIncludeInactive);
    static void SetRendererMaterialColor(engine::SceneObject& go, const std::string& propName, engine::Color color,
                                         int iIncludeInactive);
    static void SetRendererSharedMaterialColor(engine::SceneObject& go, int propId, engine::Color color,
                                               int iIncludeInactive);
    static void SetRendererSharedMaterialColor(engine::SceneObject& go, const std::string& propName,
                                               engine::Color color, int iIncludeInactive);
    // Inactive included; 0 hands each material back to its shader's queue.
    static void SetRenderQueue(engine::SceneObject& go, int queue);
    // Fixed alpha: blend pair and "_Cutoff" on every own material (inactive included).
    static void SetGoAlpha(engine::SceneObject& go, float alpha);
    // Timed fade (alphaType 0 in, else out) stepping by triggerTime per firing; the timer id.
    static int SetGoAlpha(engine::SceneObject& go, int alphaType, float triggerTime, int cycleTimes);
    // Ends a fade where it stands; an id that is not a running fade's is left alone.
    static void CancleSetGoAlpha(int timerId);
    // Live timed fades (diagnostics).
    static std::size_t RunningFades();

    static void SetSortingOrder(engine::SceneObject& go, int baseOrder);
    static void SetSortingLayerName(engine::SceneObject& go, const std::string& sortingLayerName);
    static void SetSortingLayerName(engine::SceneObject& go, const std::string& sortingLayerName, int sortingOrder);
    static void SetSortingLayerId(engine::SceneObject& go, int sortingLayerID);
    static void SetRendererActiveByTag(engine::SceneObject& go, const std::map<std::string, bool>& tags,
                                       int iIncludeInactive);
    static void SetRendererActiveByTag(engine::SceneObject& go, const std::string& tag, int iIsActive,
                                       int iIncludeInactive);
    static void SetRendererActiveByLayer(engine::SceneObject& go, const std::map<int, bool>& layers,
                                         int iIncludeInative);
    static void SetRendererActiveByLayer(engine::SceneObject& go, int layer, int iIsActive, int iIncludeInative);
    static std::map<std::string, bool> ParseStringBoolMap(std::optional<std::map<std::string, bool>> map);
    static std::map<int, bool> ParseIntBoolMap(std::optional<std::map<int, bool>> map);
    // 0 off, 1 on, 2 two-sided, 3 shadows only; anything else is refused.
    static void SetShadowCasting(engine::SceneObject& go, int active);
    static void SetLayer(engine::SceneObject& go, int layer);
    static void ReActiveGo(engine::SceneObject& go);
    // Any non-zero value enables.
    static void SetBehaviorEnabled(engine::LiveComponent& behaviour, int iEnabled);
    // Systems on active objects: their number (out) and how many are active in the hierarchy.
    static int GetParticleSystemCount(engine::SceneObject& go, int& totalCount);
    static int GetParticleSystemParticleCount(engine::SceneObject& go, int& totalCount);

    static void SetPosXYZ(engine::Transform& t, float x, float y, float z);
    static void SetPosXZ(engine::Transform& t, float x, float z);
    static void SetPosY(engine::Transform& t, float y);
    static void SetLocalPosXYZ(engine::Transform& t, float x, float y, float z);
    static void SetLocalPosXZ(engine::Transform& t, float x, float z);
    static void SetLocalPosY(engine::Transform& t, float y);
    static void SetEulerAngles(engine::Transform& t, float x, float y, float z);
    static void SetLocalEulerAngles(engine::Transform& t, float x, float y, float z);
    static void SetEulerAnglesY(engine::Transform& t, float y);
    static void SetLocalEulerAnglesY(engine::Transform& t, float y);
    static void SetScale(engine::Transform& t, float allScale);
    static void SetScaleXYZ(engine::Transform& t, float x, float y, float z);
    static void SetTFaraway(engine::Transform& t);
    static void SetUIPosXY(engine::RectTransform& rt, float x, float y);
    static void SetUISizeXY(engine::RectTransform& rt, float x, float y);
    static void SetUISizeX(engine::RectTransform& rt, float x);
    static void SetUISizeY(engine::RectTransform& rt, float y);
    static void SetUIAnchorMin(engine::RectTransform& rt, float x, float y);
    static void SetUIAnchorMax(engine::RectTransform& rt, float x, float y);
    static void SetUIPivot(engine::RectTransform& rt, float x, float y);
    // Parent without keeping the world placement; mask 1 position, 2 rotation, 4 scale.
    static void SetParentAndInit(engine::Transform& t, engine::Transform* tParent, int mask);
    // Mask 1 anchored position, 2 lower-left offset (0, 0), 4 upper-right offset (1, 1), 8 scale.
    static void SetParentAndRectInit(engine::RectTransform& rt, engine::Transform* rtParent, int mask);

    // Downward casts from DEFAULT_RAYCAST_Y_HEIGHT above the point: 1 hit, 0 miss; the hit height
    // (0 on a miss) as the out value.
    static int RaycastY(float x, float y, float z, float& raycastHitedY, float maxDistance, int layerMask);
    static int RaycastYXZ(float x, float z, float& raycastHitedY, float maxDistance, int layerMask);
    static int RaycastY(engine::Transform& t, float& raycastHitedY, float maxDistance, int layerMask);
    // Afterwards the world y is the hit height, also on a miss.
    static int RaycastYAndSet(engine::Transform& t, float& raycastHitedY, float maxDistance, int layerMask);

    // Components and animation overrides.
    // The object's component of type T, added when missing.
    template <class T>
    static T* GetOrAddComponent(engine::SceneObject& go) {
        if (T* c = go.GetComponent<T>()) return c;
        return go.AddComponent<T>();
    }
    // Destroys the object's component of type T at the end of the frame, when it has one.
    template <class T>
    static void RemoveComponent(engine::SceneObject& go) {
        RemoveComponentNow(go.GetComponent<T>());
    }
    static void RemoveComponentNow(engine::Component* component);
    static int IsNull(const engine::Object* object);
    static int IsAnimationClipEmpty(const engine::AnimClip* clip);
    // Replaces the base's clip of that name (or that clip) through an override controller made on
    // first use over the animator's controller; a null animator, source clip or controller does
    // nothing, a null destination removes the override.
    static void OverrideAnimation(engine::Animator* animator, engine::AnimClip* clip);
    static void OverrideAnimation(engine::Animator* animator, const std::string& srcName, engine::AnimClip* dstClip);
    static void OverrideAnimation(engine::Animator* animator, engine::AnimClip* srcClip, engine::AnimClip* dstClip);
    // The controller the animator had before its first override.
    static void ClearOverrideAnimation(engine::Animator* animator);
    // Nothing when the object has no pipeline camera settings.
    static void SetCameraRenderShadows(engine::SceneObject& cameraGo, bool isShadows);

    static float DEFAULT_RAYCAST_Y_HEIGHT;
    static engine::Vector3 _tFarawayPos;
    // Highest order the last SetSortingOrder gave; kNoSortingOrder when it met no renderer.
    static int _sortingOrderMax;
    static constexpr int kNoSortingOrder = -2147483647;

    // ---- UI hook-ups, sprite-digit text and platform stubs (lua_helper_ui.cpp) ----
    // Each hook-up gets or adds the listener on go and sets only the callback and flags it names
    // (a flag is true only for 1); a null go is the caller's error.
    static void UIAddClickDown(engine::SceneObject& go, script::Function action, int isBubble, int isScale);
    static void UIAddClickUp(engine::SceneObject& go, script::Function action, int isBubble, int isScale);
    static void UIAddDrag(engine::SceneObject& go, script::Function action, int isBubble);
    static void UIAddDragData(engine::SceneObject& go, script::Function action);
    static void UIAddClick(engine::SceneObject& go, script::Function action, int isBubble, int isScale);
    static void UIAddDoubleClick(engine::SceneObject& go, script::Function action, int isBubble);
    static void UIAddOnLongPress(engine::SceneObject& go, script::Function action, float delay, int isBubble);
    static void UIAddPressOn(engine::SceneObject& go, script::Function action, int isBubble, int isScale);
    static void UIAddScrollDrag(engine::SceneObject& go, engine::SceneObject* scrollGo, int scrollType,
                                script::Function action, int isBubble);
    static void UIAddBeginDrag(engine::SceneObject& go, script::Function action, int isBubble);
    static void UIAddEndDrag(engine::SceneObject& go, script::Function action, int isBubble);
    static void UIAddPointerEnter(engine::SceneObject& go, script::Function action, int isBubble);
    static void UIAddPointerExit(engine::SceneObject& go, script::Function action, int isBubble);
    // Note the order: isScale before isBubble.
    static UIButtonExtend* UIAddButtonClick(engine::SceneObject& go, script::Function action, int isScale, int isBubble);
    static void UIAddLongPressButton(engine::SceneObject& go, script::Function action, float interval, int max,
                                     int noFirst, int isScale, int isBubble);
    static void UIAddLongPressButton2(engine::SceneObject& go, script::Function action, float delay, float interval,
                                      int max, int isScale);

    // Numbers as sprite tags, one per decimal digit, most significant first; the sign is dropped.
    // The smallest int, whose magnitude no int holds, shows the digits of 2147483648.
    static std::string GetNumberToSpriteNumStr(int number);
    // Cached by number. On a miss while the entry count is above the cap the whole cache is
    // emptied first, so a cap of 100 lets it reach 101 entries. The reference stays valid until
    // the cache is emptied.
    static const std::string& GetSpriteFontNumStr(int num);
    static void ClearSpriteNumStrCache();
    static void SetMaxSpriteNumStrCacheCount(int num);
    static int GetMaxSpriteNumStrCacheCount();
    static void SetQtxFontNum(engine::text::QtxUIText& text, int num);
    static void SetQtxFontNum(engine::text::QtxWorldText& text, int num);
    static void SetQtxFontNum(engine::text::QtxTextBase& text, int num);
    // The global default keeps its identity; its fallbacks become those of `asset`.
    static void SetQtxDefaultSpriteAsset(const engine::text::QtxSpriteAsset& asset);
    // Replacing the format or digit texts takes exactly kSpriteDigits texts; anything else is
    // refused with engine::ArgumentError and changes nothing.
    static void SetSpriteNumFormats(std::vector<std::string> formats);
    static void SetSpriteDigitTexts(std::vector<std::string> digits);

    static constexpr std::size_t kSpriteDigits = 10;
    static std::vector<std::string> _str2QtxSpriteNumStr;
    static std::vector<std::string> _num2StringArray;
    static std::vector<std::string> _spriteNumList;
    static std::vector<std::string> _spriteNumArray;
    static std::unordered_map<int, std::string> _spriteNumStrCache;
    static int _maxSpriteNumStrCacheCount;
    static int _curSpriteNumStrCacheCount;

    // Platform operations; the mini-game ones answer with neutral values in this build.
    static int GetSystemLanguage();
    static void Vibrate();
    static void InitVexly();
    static std::string SDKCall(const std::string& method, const std::string& argsJson);
    static engine::Rect GetWXMenuButtonBoundingRect();
    static std::string GetWXWindowInfo();
    static std::string GetWXDeviceInfo();
    static std::string GetWXPersistentPath();
    static void SetWXSetKeepScreenOn(const script::Function& callback, bool keepScreenOn);
    static void EnsureMakeDir(const std::string& path);
    static void RestartMiniProgram(const script::Function& callback);
    static void VersionUpdateRestartMiniProgram();
    static WxApiButton* RegistWXBtn(engine::SceneObject* btnGo);
    static unsigned int GetTotalMemorySize();
    static unsigned int GetStaticMemorySize();
    static unsigned int GetDynamicMemorySize();
    static unsigned int GetUsedMemorySize();
    static void ResetShader(engine::SceneObject* go);
};

}  // namespace vorne

#pragma once
// SDKCallBack: receives the string messages the native plug-ins send to the game and routes them:
// generic SDK messages to a function of the script table the scripts registered, the speech,
// photo and permission results onto the internal bus unchanged, the iOS messages onto the bus,
// key events nowhere. It stands on the scene object the native side addresses (kObjectName);
// the program never creates it. Everything runs inside the message delivery, on the main thread.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/android/native_message_target.h"
#include "engine/object/scene_object.h"
#include "script/state/table.h"

namespace vorne {

class SDKCallBack : public engine::Cloneable<SDKCallBack>, public engine::NativeMessageTarget {
public:
    // The scene object the plug-ins send to.
    static constexpr const char* kObjectName = "SDKCallBack";
    // The generic message that marks the SDK as initialised.
    static constexpr const char* kInitMethod = "OnSDKInitSuc";

    script::Table m_SdkInstance;  // whose functions generic messages call; null: none
    bool bIninted = false;        // set by the first "OnSDKInitSuc", never cleared

    // Generic message: a JSON object whose "Method" names a function of m_SdkInstance, called as
    // m_SdkInstance:Method(jsonData). Text that is not a JSON object throws engine::FormatError.
    void SDKCall(const std::string& jsonData);
    void IFlyCallBack(const std::string& jsonData);          // bus event 20
    void IPhotoSelectCallBack(const std::string& photoData); // bus event 25
    void IPermissionCallBack(const std::string& photoData);  // bus event 26
    void IosIFlyCallback(const std::string& idStr);          // bus event 21
    void SdkResultCB(const std::string& result);             // bus event 22
    void KeyCodeEvent(const std::string& jsonData);          // nothing

    void SetTarget(script::Table lauTab);
    bool IsInited() const noexcept { return bIninted; }

    // The iOS build's calls; nothing in this build.
    static void IosRecordStartUp(const std::string& APPID);
    static void IosRecordStartVoice(const std::vector<std::uint8_t>& wavData);
    static void IOSPlayAudio(const std::string& filePath);
    static void IOSPlayPause();
    static bool GetIOSPlayAudioState();

    bool ReceiveNativeMessage(std::string_view method, const std::string& text) override;
};

// The "Method" of a generic message as text: a string without its quotes, any other value in its
// JSON form. Throws engine::FormatError when the text is not a JSON object (or nests deeper than
// the router reads); an object without "Method" gives false.
bool ReadSdkMethod(std::string_view jsonData, std::string& method);

}  // namespace vorne

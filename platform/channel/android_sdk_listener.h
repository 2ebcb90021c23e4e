#pragma once
// AndroidSDKListener: the receiver of the channel SDK's answers, on the scene object
// "AndroidSDKListener" that the native side sends to. Each answer is logged with its prefix and
// handed to the channel manager (made on first use). AndroidSDKHelper: the one Java call a
// channel could make. ChannelInfo: an empty marker component. Main thread only.
#include <string>
#include <string_view>

#include "core/routines/mono_singleton.h"
#include "engine/android/native_message_target.h"
#include "engine/object/scene_object.h"
#include "platform/channel/base_channel.h"

namespace vorne::GameChannel {

class AndroidSDKListener : public MonoSingleton<AndroidSDKListener>, public engine::NativeMessageTarget {
public:
    void InitCallback(const std::string& msg);
    void DownloadGameCallback(const std::string& msg);
    void DownloadGameProgressValueChangeCallback(const std::string& msg);
    void InstallApkCallback(const std::string& msg);
    void LoginCallback(const std::string& msg);
    void LogoutCallback(const std::string& msg);
    void PayCallback(const std::string& msg);

    bool ReceiveNativeMessage(std::string_view method, const std::string& text) override;
};

class AndroidSDKHelper {
public:
    // Calls the host activity's void Java method with the arguments; every failure, a missing
    // activity included, is logged and goes no further.
    static void FuncCall(const std::string& methodName, const ChannelParams& param);
};

}  // namespace vorne::GameChannel

namespace vorne {

class ChannelInfo : public engine::Cloneable<ChannelInfo> {};

}  // namespace vorne

#pragma once
// ChannelManager: the scripts' one door to the distribution channel. It picks the channel by
// name, starts the SDK and the game-package download and install with one-shot callbacks, and
// keeps a few version strings for the scripts. The SDK answers through AndroidSDKListener.
// Every operation, the constructor and the property accessors included, asks its hot-patch slot
// first. Main thread only.
#include <memory>
#include <string>

#include "core/routines/singleton.h"
#include "platform/channel/base_channel.h"
#include "script/class/hotpatch.h"
#include "script/state/function.h"

namespace vorne::GameChannel {

class ChannelManager : public Singleton<ChannelManager>, public std::enable_shared_from_this<ChannelManager> {
public:
    ChannelManager();

    std::shared_ptr<BaseChannel> channel;          // made by Init; null before
    script::Function onInitCompleted;              // no arguments; one initialisation answer
    script::Function onActionSucceed;              // the running download or install
    script::Function onActionFailed;
    script::Function onActionProgressValueChange;  // an int

    std::string channelName() const;
    std::string noticeVersion() const;
    void set_noticeVersion(std::string value);
    std::string resVersion() const;
    void set_resVersion(std::string value);
    std::string appVersion() const;
    void set_appVersion(std::string value);
    std::string svnVersion() const;
    void set_svnVersion(std::string value);

    using Singleton<ChannelManager>::Init;  // the singleton's own (empty) step stays reachable
    void Init(const std::string& channelName);
    std::shared_ptr<BaseChannel> CreateChannel(const std::string& channelName);
    bool IsInternalVersion();
    std::string GetProductName();
    bool IsGooglePlay();
    // The three below need a channel: before Init they store their callbacks and then throw
    // engine::InvalidStateError.
    void InitSDK(script::Function callback);
    void StartDownloadGame(const std::string& url, script::Function succeed, script::Function fail,
                           script::Function progress, const std::string& saveName);
    void InstallGame(script::Function succeed, script::Function fail);
    void OnInitSDKCompleted(const std::string& msg);
    void OnDownloadGameFinished(bool succeed);
    void OnInstallGameFinished(bool succeed);
    void OnDownloadGameProgressValueChange(int progress);
    void OnLogin(const std::string& msg);
    void OnLoginOut(const std::string& msg);
    void OnSDKPay(const std::string& msg);
    void Dispose() override;

    using InitByName = void (ChannelManager::*)(const std::string&);
    struct Patches : script::PatchTable {
        VORNE_PATCHABLE_CONSTRUCTOR(ChannelManager);
        VORNE_PATCHABLE_GETTER(ChannelManager, channelName);
        VORNE_PATCHABLE_GETTER(ChannelManager, noticeVersion);
        VORNE_PATCHABLE_SETTER(ChannelManager, noticeVersion, set_noticeVersion);
        VORNE_PATCHABLE_GETTER(ChannelManager, resVersion);
        VORNE_PATCHABLE_SETTER(ChannelManager, resVersion, set_resVersion);
        VORNE_PATCHABLE_GETTER(ChannelManager, appVersion);
        VORNE_PATCHABLE_SETTER(ChannelManager, appVersion, set_appVersion);
        VORNE_PATCHABLE_GETTER(ChannelManager, svnVersion);
        VORNE_PATCHABLE_SETTER(ChannelManager, svnVersion, set_svnVersion);
        VORNE_PATCHABLE_OVERLOADS(ChannelManager, Init, InitByName);
        VORNE_PATCHABLE(ChannelManager, CreateChannel);
        VORNE_PATCHABLE(ChannelManager, IsInternalVersion);
        VORNE_PATCHABLE(ChannelManager, GetProductName);
        VORNE_PATCHABLE(ChannelManager, IsGooglePlay);
        VORNE_PATCHABLE(ChannelManager, InitSDK);
        VORNE_PATCHABLE(ChannelManager, StartDownloadGame);
        VORNE_PATCHABLE(ChannelManager, InstallGame);
        VORNE_PATCHABLE(ChannelManager, OnInitSDKCompleted);
        VORNE_PATCHABLE(ChannelManager, OnDownloadGameFinished);
        VORNE_PATCHABLE(ChannelManager, OnInstallGameFinished);
        VORNE_PATCHABLE(ChannelManager, OnDownloadGameProgressValueChange);
        VORNE_PATCHABLE(ChannelManager, OnLogin);
        VORNE_PATCHABLE(ChannelManager, OnLoginOut);
        VORNE_PATCHABLE(ChannelManager, OnSDKPay);
        VORNE_PATCHABLE(ChannelManager, Dispose);
    };
    static Patches patches;

private:
    void FinishAction(bool succeed);
    void RequireChannel(const char* operation) const;

    std::string channel_name_;
    std::string notice_version_;
    std::string res_version_;
    std::string app_version_;
    std::string svn_version_;
};

inline ChannelManager::Patches ChannelManager::patches;

}  // namespace vorne::GameChannel

/*
 * Passes script requests to the current channel and brings the SDK's answers back to script
 * callbacks. Init picks the channel and has to come before InitSDK, StartDownloadGame and
 * InstallGame; these store their callbacks, then call the channel, and the matching completion
 * method later takes the callback out and runs it. Download and install share the success and
 * failure fields, so starting one while the other runs replaces its callbacks. Outside the
 * constructor, a set patch slot takes over the whole method and the code after it does not run.
 */
#include "platform/channel/channel_manager.h"

#include <utility>

#include "core/log/logger.h"
#include "engine/base/exception.h"
#include "engine/base/format.h"
#include "platform/channel/android_sdk_listener.h"

namespace vorne::GameChannel {

// The members are already built when the patch runs, so here it adds to the construction instead
// of replacing it.
ChannelManager::ChannelManager() {
    if (patches.ctor) patches.ctor(this);
}

std::string ChannelManager::channelName() const {
    if (patches.get_channelName) return patches.get_channelName(this);
    return channel_name_;
}

std::string ChannelManager::noticeVersion() const {
    if (patches.get_noticeVersion) return patches.get_noticeVersion(this);
    return notice_version_;
}
void ChannelManager::set_noticeVersion(std::string value) {
    if (patches.set_noticeVersion) return patches.set_noticeVersion(this, value);
    notice_version_ = std::move(value);
}
std::string ChannelManager::resVersion() const {
    if (patches.get_resVersion) return patches.get_resVersion(this);
    return res_version_;
}
void ChannelManager::set_resVersion(std::string value) {
    if (patches.set_resVersion) return patches.set_resVersion(this, value);
    res_version_ = std::move(value);
}
std::string ChannelManager::appVersion() const {
    if (patches.get_appVersion) return patches.get_appVersion(this);
    return app_version_;
}
void ChannelManager::set_appVersion(std::string value) {
    if (patches.set_appVersion) return patches.set_appVersion(this, value);
    app_version_ = std::move(value);
}
std::string ChannelManager::svnVersion() const {
    if (patches.get_svnVersion) return patches.get_svnVersion(this);
    return svn_version_;
}
void ChannelManager::set_svnVersion(std::string value) {
    if (patches.set_svnVersion) return patches.set_svnVersion(this, value);
    svn_version_ = std::move(value);
}

// Calling it again replaces the channel. The given name is kept as it is, even when CreateChannel
// falls back to TestChannel for it.
void ChannelManager::Init(const std::string& name) {
    if (patches.Init) return patches.Init(this, name);
    channel_name_ = name;
    channel = CreateChannel(name);
    // The native answers need their receiver from now on.
    AndroidSDKListener::Instance()->Startup();
}

// Names match exactly: "dev" or an empty name gives a TestChannel, so without a patch the result
// is not null.
std::shared_ptr<BaseChannel> ChannelManager::CreateChannel(const std::string& name) {
    if (patches.CreateChannel) return patches.CreateChannel(this, name);
    if (name == "Dev") return std::make_shared<DevChannel>();
    if (name == "TestEn") return std::make_shared<TestEnChannel>();
    return std::make_shared<TestChannel>();
}

// Before a channel exists the version counts as internal.
bool ChannelManager::IsInternalVersion() {
    if (patches.IsInternalVersion) return patches.IsInternalVersion(this);
    return channel ? channel->IsInternalChannel() : true;
}

std::string ChannelManager::GetProductName() {
    if (patches.GetProductName) return patches.GetProductName(this);
    return channel ? channel->GetProductName() : std::string("morvex_mmo");
}

bool ChannelManager::IsGooglePlay() {
    if (patches.IsGooglePlay) return patches.IsGooglePlay(this);
    return channel ? channel->IsGooglePlay() : false;
}

void ChannelManager::RequireChannel(const char* operation) const {
    if (!channel) {
        throw engine::InvalidStateError(
            engine::Format("ChannelManager.{0}: there is no channel yet (call Init with the channel name first)",
                           operation));
    }
}

void ChannelManager::InitSDK(script::Function callback) {
    if (patches.InitSDK) return patches.InitSDK(this, callback);
    // Stored before the channel is called, so an answer that arrives while c->Init is still
    // running finds its callback.
    onInitCompleted = std::move(callback);
    RequireChannel("InitSDK");
    // Held for the two calls: a channel may be replaced by a script while it runs.
    std::shared_ptr<BaseChannel> c = channel;
    c->Init();
    c->DataTrackInit();
}

void ChannelManager::StartDownloadGame(const std::string& url, script::Function succeed, script::Function fail,
                                       script::Function progress, const std::string& saveName) {
    if (patches.StartDownloadGame) return patches.StartDownloadGame(this, url, succeed, fail, progress, saveName);
    onActionSucceed = std::move(succeed);
    onActionFailed = std::move(fail);
    onActionProgressValueChange = std::move(progress);
    RequireChannel("StartDownloadGame");
    std::shared_ptr<BaseChannel> c = channel;
    // The items carry no names, so their order gives the meaning: url first, then saveName.
    c->DownloadGame(ChannelParams{engine::JavaValue(url), engine::JavaValue(saveName)});
}

// Sets only the success and failure callbacks; the progress callback stays as it was.
void ChannelManager::InstallGame(script::Function succeed, script::Function fail) {
    if (patches.InstallGame) return patches.InstallGame(this, succeed, fail);
    onActionSucceed = std::move(succeed);
    onActionFailed = std::move(fail);
    RequireChannel("InstallGame");
    std::shared_ptr<BaseChannel> c = channel;
    c->InstallApk();
}

// The message goes to the log and is not handed to the callback.
void ChannelManager::OnInitSDKCompleted(const std::string& msg) {
    if (patches.OnInitSDKCompleted) return patches.OnInitSDKCompleted(this, msg);
    Logger::Log("OnInitSDKCompleted : " + msg);
    Logger::platChannel = channel_name_;
    // Taken before the call: a callback that fails, or starts InitSDK again, is still used once.
    script::Function done = std::exchange(onInitCompleted, script::Function());
    if (done) done.Call();
}

// Ends a download or an install in the same way: one callback runs and the other is dropped with
// it. A second answer finds both empty and does nothing, unless a new action has begun.
void ChannelManager::FinishAction(bool succeed) {
    // All three go before the call, so a callback that starts the next action keeps its own.
    script::Function ok = std::exchange(onActionSucceed, script::Function());
    script::Function failed = std::exchange(onActionFailed, script::Function());
    onActionProgressValueChange = script::Function();
    const script::Function& chosen = succeed ? ok : failed;
    if (chosen) chosen.Call();
}

void ChannelManager::OnDownloadGameFinished(bool succeed) {
    if (patches.OnDownloadGameFinished) return patches.OnDownloadGameFinished(this, succeed);
    FinishAction(succeed);
}

void ChannelManager::OnInstallGameFinished(bool succeed) {
    if (patches.OnInstallGameFinished) return patches.OnInstallGameFinished(this, succeed);
    FinishAction(succeed);
}

void ChannelManager::OnDownloadGameProgressValueChange(int progress) {
    if (patches.OnDownloadGameProgressValueChange) return patches.OnDownloadGameProgressValueChange(this, progress);
    if (onActionProgressValueChange) {
        // A copy is called, since the callback may start another download and so replace the field
        // while it runs. The field is not emptied, as progress can come many times per action.
        script::Function f = onActionProgressValueChange;
        f.Call(progress);
    }
}

// Without a patch the message is dropped; the same holds for OnLoginOut and OnSDKPay.
void ChannelManager::OnLogin(const std::string& msg) {
    if (patches.OnLogin) return patches.OnLogin(this, msg);
}

void ChannelManager::OnLoginOut(const std::string& msg) {
    if (patches.OnLoginOut) return patches.OnLoginOut(this, msg);
}

void ChannelManager::OnSDKPay(const std::string& msg) {
    if (patches.OnSDKPay) return patches.OnSDKPay(this, msg);
}

void ChannelManager::Dispose() {
    if (patches.Dispose) return patches.Dispose(this);
}

}  // namespace vorne::GameChannel

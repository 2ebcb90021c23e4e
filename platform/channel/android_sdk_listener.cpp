/*
 * Carries messages between the channel SDK and the game. Incoming answers arrive in
 * ReceiveNativeMessage as a method name and a text; a table picks the handler, which logs the text
 * and passes it to the channel manager, either unchanged or reduced to a flag or a number.
 * Outgoing calls go through AndroidSDKHelper, which holds no state and keeps Java failures from
 * its callers.
 */
#include "platform/channel/android_sdk_listener.h"

#include <exception>

#include "core/log/logger.h"
#include "engine/android/host_activity.h"
#include "platform/channel/channel_int.h"
#include "platform/channel/channel_manager.h"

namespace vorne::GameChannel {

namespace {

// A download or install answer: code 0 is success, any other code (or no integer, -1) failure.
bool Succeeded(const std::string& msg) { return ParseChannelInt(msg).value_or(-1) == 0; }

}  // namespace

void AndroidSDKListener::InitCallback(const std::string& msg) {
    Logger::Log("InitSDKComplete with msg : " + msg);
    ChannelManager::Instance()->OnInitSDKCompleted(msg);
}

void AndroidSDKListener::DownloadGameCallback(const std::string& msg) {
    Logger::Log("Download game with msg: " + msg);
    // The manager gets only a flag: "0" gives true, while "3" or a text without an integer gives
    // false.
    ChannelManager::Instance()->OnDownloadGameFinished(Succeeded(msg));
}

void AndroidSDKListener::DownloadGameProgressValueChangeCallback(const std::string& msg) {
    Logger::Log("Download game progress : " + msg);
    // An unreadable progress counts as 0. Succeeded falls back to -1 instead, because 0 would mean
    // success there.
    ChannelManager::Instance()->OnDownloadGameProgressValueChange(ParseChannelInt(msg).value_or(0));
}

void AndroidSDKListener::InstallApkCallback(const std::string& msg) {
    Logger::Log("Install apk with msg: " + msg);
    ChannelManager::Instance()->OnInstallGameFinished(Succeeded(msg));
}

void AndroidSDKListener::LoginCallback(const std::string& msg) {
    Logger::Log("Login with msg : " + msg);
    // The text goes on unparsed, as it does for the init, logout and pay answers; reading it is
    // the manager's part.
    ChannelManager::Instance()->OnLogin(msg);
}

void AndroidSDKListener::LogoutCallback(const std::string& msg) {
    Logger::Log("Logout with msg : " + msg);
    ChannelManager::Instance()->OnLoginOut(msg);
}

void AndroidSDKListener::PayCallback(const std::string& msg) {
    Logger::Log("SDKPay complete with msg : " + msg);
    ChannelManager::Instance()->OnSDKPay(msg);
}

// Returns true once a handler has run, and false for a name that is not in the table, so the
// caller can tell that the message was not taken.
bool AndroidSDKListener::ReceiveNativeMessage(std::string_view method, const std::string& text) {
    using Handler = void (AndroidSDKListener::*)(const std::string&);
    struct Route {
        std::string_view name;
        Handler handler;
    };
    // A new answer needs both a handler and a row here. The name must equal the one the native
    // side sends, letter for letter, since the comparison below is exact. No name occurs twice, so
    // the order of rows does not matter.
    static constexpr Route kRoutes[] = {
        {"InitCallback", &AndroidSDKListener::InitCallback},
        {"DownloadGameCallback", &AndroidSDKListener::DownloadGameCallback},
        {"DownloadGameProgressValueChangeCallback", &AndroidSDKListener::DownloadGameProgressValueChangeCallback},
        {"InstallApkCallback", &AndroidSDKListener::InstallApkCallback},
        {"LoginCallback", &AndroidSDKListener::LoginCallback},
        {"LogoutCallback", &AndroidSDKListener::LogoutCallback},
        {"PayCallback", &AndroidSDKListener::PayCallback},
    };
    for (const Route& r : kRoutes) {
        if (r.name == method) {
            (this->*r.handler)(text);
            return true;
        }
    }
    return false;
}

void AndroidSDKHelper::FuncCall(const std::string& methodName, const ChannelParams& param) {
    try {
        // The activity is fetched inside the try, so that a missing one ends in the same log line
        // as a failed call. The entries of param become the Java method's arguments.
        engine::HostActivity()->CallValue(methodName, param);
    } catch (const std::exception& e) {
        // Nothing is returned or thrown, so the log line is the only trace of a failed call.
        Logger::Log("call sdk get exception methodName:" + methodName + " message: " + e.what());
    }
}

}  // namespace vorne::GameChannel

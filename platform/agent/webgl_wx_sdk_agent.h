#pragma once
// WebGLWXSDKAgent: the scripts' door to the mini-game host platform (login, payment, sharing,
// adverts, screen recording, ...). In this build every platform operation is empty, so scripts
// written for the mini-game run unchanged and nothing reaches any platform. WXJSUtils: an empty
// class of the same family. Main thread only.
#include <string>

#include "script/state/function.h"

namespace vorne {

// The mini-game build's configuration (not secrets: both ids are public on the host platform).
inline constexpr int kMiniGameAppId = 5127;
inline constexpr const char* kMiniGameWxAppId = "wx3f9a0c61d2b7e845";

class WebGLWXSDKAgent {
public:
    WebGLWXSDKAgent();

    std::string m_loginData;
    int appid = kMiniGameAppId;
    std::string app_version = "0.0.1";
    std::string wx_appid = kMiniGameWxAppId;
    std::string env = "prod";
    script::Function m_callback;  // (string, string); never called in this build

    void SetCallback(script::Function action) { m_callback = std::move(action); }
    const std::string& GetLoginData() const noexcept { return m_loginData; }

    void Init(const script::Function&) {}
    void GetLoginInfo() {}
    void Login() {}
    void GetPayConfig() {}
    void ServiceMessage() {}
    void GetCommonConfig() {}
    void StartRecord() {}
    void StopRecord() {}
    void ShowInputPhone() {}
    void GetTransferInfo() {}
    void Logout(const std::string&, const script::Function&) {}
    void Pay(const std::string&) {}
    void SubmitExtraData(const std::string&) {}
    void ShareAppMessage(const std::string&) {}
    void OnShareAppMessage(const std::string&) {}
    void SendSms(const std::string&) {}
    void BindPhone(const std::string&) {}
    void JumpToMiniProgram(const std::string&) {}
    void Ad(const std::string&) {}
    void ShareVideoRecord(const std::string&) {}
    void GetGameClubData(const std::string&) {}
    void RavoreJumpToMiniProgram(int) {}
};

class WXJSUtils {};

}  // namespace vorne

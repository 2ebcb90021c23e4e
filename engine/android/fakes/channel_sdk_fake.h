#pragma once
// The distribution channel's native SDK of a desktop run. The shell's channels never call into
// it; it answers on its own, as the SDK on a phone does, with string messages to the scene object
// "AndroidSDKListener": the initialisation answer once that object exists, and whatever a test
// scripts. Answers go out during frames (a hook of the frame loop), so they need a running player.
#include <string>

namespace engine::fakes {

inline constexpr const char* kChannelListenerObject = "AndroidSDKListener";

struct ChannelSdkOptions {
    // Send "InitCallback" once the listener object exists (the SDK starts with the app).
    bool answerInit = true;
    std::string initAnswer = "{\"code\":0,\"msg\":\"init success\"}";
    // Frames between the listener appearing and the initialisation answer.
    int initLatencyFrames = 1;
};

void RegisterChannelSdkFake(ChannelSdkOptions options = {});
void UnregisterChannelSdkFake();
bool ChannelSdkFakeRegistered();

// Sends one answer ("DownloadGameCallback", "LoginCallback", ...) to the listener object after
// the given number of frames (0: in the next frame). Answers due in the same frame keep their
// order.
void QueueChannelSdkAnswer(std::string method, std::string text, int afterFrames = 0);
// Answers sent so far, initialisation included.
int ChannelSdkAnswersSent();

}  // namespace engine::fakes

#pragma once
// The speech-dictation plug-in of a desktop run (class XunFeiAudioActivity of the host package).
// It answers the four calls the voice service makes:
//   "initSDK" (configuration JSON)          kept as "initialised"; never logged or recorded
//   "runeAsrFile" (a WAV file in Base64)    later, an answer to "IFlyCallBack" of the scene object
//                                           "SDKCallBack": {"Code":..,"text":..,"base64Data":..}
//   "hasRecordAudioPermission" ("")         the scripted permission text ("1" by default)
//   "requestRecordAudioPermission" ("")     recorded; nothing else
// Answers go out during frames (a hook of the frame loop) after the scripted latency, so they need
// a running player. Failures are scripted per call: the call then throws as a Java exception.
#include <functional>
#include <string>
#include <vector>

namespace engine::fakes {

inline constexpr const char* kSpeechAnswerObject = "SDKCallBack";
inline constexpr const char* kSpeechAnswerMethod = "IFlyCallBack";
inline constexpr const char* kSpeechPluginClass = "XunFeiAudioActivity";

struct SpeechPluginOptions {
    // Frames between "runeAsrFile" and its answer (0: the next frame).
    int answerLatencyFrames = 2;
    // The answer's "Code" and "text"; the recognised audio goes back in "base64Data" unless
    // echoAudio is false.
    int answerCode = 4;
    std::string transcript = "你好";
    bool echoAudio = true;
    // When set, it builds the whole answer text from the WAV the call carried (empty when the
    // argument was not valid Base64).
    std::function<std::string(const std::vector<unsigned char>& wav)> answer;
    std::string permissionAnswer = "1";
    // Calls that throw (the Java side failing).
    bool failInit = false;
    bool failRecognise = false;
    bool failPermissionQuery = false;
    bool failPermissionRequest = false;
};

void RegisterSpeechPluginFake(SpeechPluginOptions options = {});
void UnregisterSpeechPluginFake();
// Changes the options of a registered fake (objects made before keep answering, with the new ones).
void SetSpeechPluginOptions(SpeechPluginOptions options);

// Sends any text as an answer after the given frames (malformed answers, codes of failures).
void QueueSpeechAnswer(std::string text, int afterFrames = 0);

struct SpeechPluginCall {
    std::string method;
    std::string argument;  // "initSDK" arguments are not kept: they hold the service's keys
};
std::vector<SpeechPluginCall> SpeechPluginCalls();
void ClearSpeechPluginCalls();
// Objects constructed, and whether initSDK ran on the newest one.
int SpeechPluginObjectsMade();
bool SpeechPluginInitialised();
int SpeechAnswersSent();

}  // namespace engine::fakes

// The voice component as the scripts use it: its vocabularies, the callback with bytes as a Lua
// string, booleans as Lua booleans, and script arguments the service refuses.
#include <string>

#include <gtest/gtest.h>

#include "boot/registrars.h"
#include "script/state/env.h"
#include "tests/platform_media/voice_fixture.h"
#include "tests/support/lua_cases.h"

namespace {

// Puts a script environment on top of the voice fixture. The constructor registers the shell
// bindings before a test body runs, so Native.VoiceAgent and Native.AudioRecorder exist for the
// first chunk. As a member of the derived class, env is destroyed before the VoiceTest part.
class VoiceScripts : public vorne_test::VoiceTest {
protected:
    VoiceScripts() { vorne::RegisterShellBindings(env); }
    script::Env env;
};

TEST_F(VoiceScripts, NamesAndValues) {
    // Scripts see these codes as plain numbers, and the tests below compare with 1 to 4 directly,
    // so renumbering breaks them. Sucess is the spelling that is bound.
    vorne_test::ExpectLuaCases(env, "local V = Native.VoiceAgent; local R = V.ResultCode", {
        {"result codes", "R.NoPermission == 0 and R.StartRecord == 1 and R.StopRecord == 2 and R.RecordError == 3"},
        {"more codes", "R.Sucess == 4 and R.Error == 5 and R.StartPlay == 6 and R.StopPlay == 7 and R.PausePlay == 8"},
        {"last codes", "R.ResumePlay == 9 and R.PermissionState == 10 and R.PlayState == 11"},
        {"permission codes", "Native.AudioRecorder.MicPermissionCode.Refuse == 0 and "
                             "Native.AudioRecorder.MicPermissionCode.Allows == 1 and "
                             "Native.AudioRecorder.MicPermissionCode.NotDetermined == 2"},
        {"WaveToMP3 of nothing", "Native.AudioRecorder.WaveToMP3(nil, 16) == nil and "
                                 "Native.AudioRecorder.WaveToMP3('', 16) == nil"},
    });
}

TEST_F(VoiceScripts, AScriptRecordsAndGetsMp3Bytes) {
    // results and voice are globals because later chunks use them, while the local go ends with
    // this chunk. A nil data leaves its field absent, which the start case relies on.
    env.RunChunk(R"(
        results = {}
        local go = Native.Engine.SceneObject("Script voice")
        voice = go:AddComponent(Native.VoiceAgent)
        voice.resultCallback = function(code, text, data)
            results[#results + 1] = {code = code, text = text, data = data}
        end
    )", "setup");
    Frame();  // the component starts and hands its callback over
    // Both getters are read before StartRecord. The permission is then -1, which lies outside the
    // codes 0 to 2 of MicPermissionCode.
    env.RunChunk(R"(
        playing = voice:IsPlayingVoice()
        permission = voice:GetMicrophonePermission()
        voice:SetAudioTotalFrames(12)
        voice:StartRecord(1000, "no", 0, 16000)
    )", "record");
    Frame(4);
    env.RunChunk("voice:StopRecord(false)", "stop");
    Frame(4);
    vorne_test::ExpectLuaCases(env, "", {
        {"before set-up", "playing == false and permission == -1"},
        {"three results", "#results == 3", "#results"},
        {"start", "results[1].code == 1 and results[1].text == '' and results[1].data == nil"},
        {"stop", "results[2].code == 2 and results[2].text:find('\"cancel\": false') ~= nil"},
        {"mp3", "results[3].code == 4 and results[3].text == '{\"voiceContent\":\"\"}'"},
        {"mp3 bytes", "type(results[3].data) == 'string' and #results[3].data > 100", "#results[3].data"},
        {"the service", "voice.voice ~= nil"},
    });
}

TEST_F(VoiceScripts, RefusedArgumentsReportARecordError) {
    env.RunChunk(R"(
        codes = {}
        local go = Native.Engine.SceneObject("Script voice")
        voice = go:AddComponent(Native.VoiceAgent)
        voice.resultCallback = function(code) codes[#codes + 1] = code end
    )", "setup");
    Frame();
    // In Lua 0/0 is NaN and 1e308 * 10 overflows to infinity. No frame is stepped between the
    // calls and the count, so code 3 has to arrive through the callback during StartRecord itself.
    vorne_test::ExpectLuaCases(env, R"(
        voice:StartRecord(0/0, "", 0, 16000)
        voice:StartRecord(1e308 * 10, "", 0, 16000)
        voice:StartRecord(500, nil, 0, 16000)
        voice:StartRecord(2000, nil, 0, 0/0)
    )", {
        {"four record errors", "#codes == 4 and codes[1] == 3 and codes[4] == 3", "#codes"},
    });
}

}  // namespace

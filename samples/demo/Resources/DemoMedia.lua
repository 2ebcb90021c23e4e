-- The demo's voice message: two seconds from the (scripted) microphone, encoded as MP3 by the voice
-- component, written under the persistent folder (<persistent>/Voice/demo_voice.mp3) and played
-- through the media plug-in. Sizes and durations go to the log.
local E = Native.Engine
local V = Native.VoiceAgent

local demoMedia = {}

demoMedia.seconds = 2
demoMedia.rate = 16000
demoMedia.path = Native.Define.persistentAssetsPath .. "Voice/demo_voice.mp3"

local function Encoded(voice, text, mp3)
    if mp3 == nil then
        print("demo voice: the recording could not be encoded")
        return
    end
    -- 16-bit mono: two bytes a sample, behind the 44-byte header.
    local wavBytes = 44 + demoMedia.seconds * demoMedia.rate * 2
    print(string.format("demo voice: %d s at %d Hz, %d bytes of WAV became %d bytes of MP3 (%s)",
        demoMedia.seconds, demoMedia.rate, wavBytes, #mp3, text))
    if not Native.GameUtility.SafeWriteAllBytes(demoMedia.path, mp3) then
        print("demo voice: could not write " .. demoMedia.path)
        return
    end
    local ok, err = pcall(voice.PlayVoice, voice, demoMedia.path)
    if not ok then
        print("demo voice: the media plug-in did not play it: " .. tostring(err))
        return
    end
    print(string.format("demo voice: playing %s (%d bytes), playing=%s",
        demoMedia.path, #Native.GameUtility.SafeReadAllBytes(demoMedia.path), tostring(voice:IsPlayingVoice())))
end

function demoMedia.Start()
    if #E.Microphone.devices == 0 then
        print("demo voice: no microphone")
        return nil
    end
    local go = E.SceneObject("Demo voice")
    local voice = go:AddComponent(V)
    local started
    voice.resultCallback = function(code, text, data)
        if code == V.ResultCode.StartRecord then
            started = E.Time.unscaledElapsed
            print(string.format("demo voice: recording %d s from '%s'", demoMedia.seconds, E.Microphone.devices[1]))
        elseif code == V.ResultCode.StopRecord then
            print("demo voice: stopped " .. text:gsub("%s+", " "))
        elseif code == V.ResultCode.Sucess then
            Encoded(voice, text, data)
        else
            print(string.format("demo voice: result %d %s", code, text))
        end
    end
    local task = Native.TaskManager.TaskState(function()
        coroutine.yield()  -- the component starts and takes its callback
        voice:SetAppInfo("demo", "", "", "", "", false)  -- no transcription in the demo
        voice:StartRecord(demoMedia.seconds * 1000, "keep", 0, demoMedia.rate)
        while started == nil or E.Time.unscaledElapsed - started < demoMedia.seconds do coroutine.yield() end
        voice:StopRecord(false)
    end)
    task:Start()
    return task
end

return demoMedia

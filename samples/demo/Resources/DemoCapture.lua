-- The demo's screenshot: once the scene has drawn for a while, the whole screen is saved as a JPEG
-- under the persistent folder (<persistent>/<platform>/Screenshots/demo_scene.jpg), its size goes
-- to the log, and the phone's media scanner (the desktop's stand-in) is asked to index it.
local E = Native.Engine

local demoCapture = {}

demoCapture.atFrame = 20
demoCapture.path = Native.Define.persistentAssetsPath .. "Screenshots/demo_scene.jpg"

local function Saved(path)
    local bytes = Native.GameUtility.SafeReadAllBytes(path)
    if bytes == nil then
        print("demo screenshot: nothing was written to " .. path)
        return
    end
    print(string.format("demo screenshot: the screen saved as %s (%d bytes of JPEG) at frame %d",
        path, #bytes, E.Time.frameNumber))
    local ok, err = pcall(Native.ScreenshotTool.RefreshPhoto, path)
    if not ok then print("demo screenshot: the media scanner did not take it: " .. tostring(err)) end
end

function demoCapture.Start()
    local task = Native.TaskManager.TaskState(function()
        while E.Time.frameNumber < demoCapture.atFrame do coroutine.yield() end
        Native.ScreenshotTool.CaptureImage(demoCapture.path, Saved)
    end)
    task:Start()
    return task
end

return demoCapture

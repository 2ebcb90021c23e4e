-- The demo's entry module: fills the host's handler slots, reports the first frames of each kind
-- and ends the run after three seconds of game time.
local greeter = require("demo.greeter")
local clock = require("demo.clock")

local host = Native.Main.Instance.LuaManager
local Define = Native.Define

print(greeter.Hello("DriverMain"))
print(string.format("install version %s, package type %d, scripts from %s at frame %d",
    Define.installVersion, Define.packageType, Define.useLuaAB and "driver.ab" or "Resources",
    Native.Engine.Time.frameNumber))
require("DemoScene").Build()
require("DemoLists").Build()

local counts = { update = 0, late = 0, fixed = 0 }
local RUN_SECONDS = 3.0

host._onUpdate = function(dt, unscaled)
    counts.update = counts.update + 1
    clock.Advance(dt)
    if counts.update <= 3 then
        print(string.format("frame %d: dt=%.4f unscaled=%.4f", counts.update, dt, unscaled))
    end
    if clock.elapsed >= RUN_SECONDS and not clock.stopping and Native.Launch.server == "" then
        clock.stopping = true
        print(string.format("%.1f s of game time passed, quitting", clock.elapsed))
        Native.Engine.Application.Quit()
    end
end

host._onLateUpdate = function()
    counts.late = counts.late + 1
    if counts.late <= 3 then print("late step " .. counts.late) end
end

host._onFixedUpdate = function(fixedDt)
    counts.fixed = counts.fixed + 1
    if counts.fixed <= 3 then print(string.format("physics step %d: %.3f s", counts.fixed, fixedDt)) end
end

host._onApplicationQuit = function()
    print(string.format("quit after %d frames, %d late steps, %d physics steps",
        counts.update, counts.late, counts.fixed))
end

if Native.Launch.server ~= "" then
    require("NetDemo")
end
require("DemoCamera").Build()
require("DemoCapture").Start()
require("DemoMedia").Start()
require("DemoWarning").Start()
require("DemoTextScreen").Build()
require("DemoModelCamera").Start()
require("DemoPost").Start()
require("DemoAnimator").Start()
require("DemoGrass").Start()
require("DemoMirror").Build()

-- The demo's world camera: the free camera of the rig follows the navigation demo's walking unit
-- from behind and above, and turns and zooms under touch drags and pinches (the recorded script
-- input/camera.txt drags it round and pinches it closer). The main camera gets a rig brain; the
-- free camera's late step, run by the bus after the scripts' late handler, steps it by hand.
-- The free camera runs from the start, but the main camera keeps the scene's fixed view until the
-- world is first dragged or pinched: only then is the free camera given the brain to step, so runs
-- without touches on the world show the scene exactly as DemoScene.lua frames it.
-- Every half second of game time the camera's pose goes to the log, and the first drag and zoom
-- broadcasts are reported, so a run's log shows the camera following and answering the touches.
local E = Native.Engine

local demoCamera = {}

-- The camera mount sits this high above the unit's feet; the follow point is half a unit above.
demoCamera.mountHeight = 0.8
demoCamera.offsetY = 0.5
-- A little closer and lower than the free camera's defaults (7.5 and 20), so the unit stays large.
demoCamera.distance = 6.5
demoCamera.pitch = 18

local counts = { E_DRAG_SCREEN = 0, E_ZOOM_SCREEN = 0 }
demoCamera.counts = counts
demoCamera.live = false

local GoLive

-- The shell tells the scripts of drags and pinches through this global; keep any handler that
-- is already there.
local previous = CSBrocastEventFunc
function CSBrocastEventFunc(name, ...)
    if counts[name] ~= nil then
        counts[name] = counts[name] + 1
        if counts[name] == 1 then
            print(string.format("camera event %s at frame %d", name, E.Time.frameNumber))
        end
        GoLive()
    end
    if previous ~= nil then previous(name, ...) end
end

local function Report(free)
    if not demoCamera.live then return end
    local p = E.Camera.Main.transform.position
    local e = E.Camera.Main.transform.euler
    print(string.format("camera frame %d at (%.3f, %.3f, %.3f) turned (%.2f, %.2f) yaw goal %.2f distance %.3f",
        E.Time.frameNumber, p.x, p.y, p.z, e.x, e.y, free.OrvaneTargetYaw, free.orvane3rdPersonFollow.cameraDistance))
end

-- Until the first touch on the world nothing steps the brain, and the view stays as it is.
function GoLive()
    if demoCamera.live or demoCamera.free == nil then return end
    demoCamera.live = true
    demoCamera.free.orvaneBrain = demoCamera.brain
    print(string.format("demo camera takes over the view at frame %d", E.Time.frameNumber))
end

local function Watch(free)
    local task = Native.TaskManager.TaskState(function()
        local t = 0
        local next = 0
        while true do
            if t >= next then
                Report(free)
                next = next + 0.5
            end
            t = t + E.Time.frameTime
            coroutine.yield()
        end
    end)
    task:Start()
    return task
end

function demoCamera.Build()
    local nav = require("DemoNav")
    if nav.unit == nil then
        print("demo camera: no walking unit to follow")
        return nil
    end
    local main = E.Camera.Main
    local brain = main.sceneObject:AddComponent(E.RigBrain)
    brain.defaultBlend.time = 0

    local manager = Native.CMCameraManager.Instance
    local go = E.SceneObject("CMCameraFree")
    go.transform:SetParent(manager.transform)
    -- The free camera brings its virtual camera and third-person body with it.
    local free = go:AddComponent(Native.CMCameraFree)
    free.cameraDistance_3D = demoCamera.distance
    free.cameraInitAngel_3D = demoCamera.pitch
    free:ResetCamera()
    free.orvane3rdPersonFollow.damping = E.Vector3(0, 0, 0)
    free.orvane3rdPersonFollow.cameraSide = 0.5
    manager.orvaneBrain = brain
    manager.cmCameraFree = free
    free:SetEnable(true)
    demoCamera.free = free
    demoCamera.brain = brain

    local mount = E.SceneObject("Walker Mount")
    mount.transform:SetParent(nav.unit.transform)
    mount.transform.localPosition = E.Vector3(0, demoCamera.mountHeight, 0)
    manager:UpdateOffesetY(demoCamera.offsetY)
    manager:InitMainPlayer(nav.unit.transform, mount.transform, nil)
    print(string.format("demo camera follows %s at distance %.1f, pitch %.0f", nav.unit.name,
        free.orvane3rdPersonFollow.cameraDistance, free.OrvaneTargetPitch))

    demoCamera.manager = manager
    demoCamera.watch = Watch(free)
    return demoCamera
end

return demoCamera

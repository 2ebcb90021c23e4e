-- The demo's model camera: a shaded cube stands on a layer of its own
-- far from the scene; a model camera made by RenderCameraTool frames it into a render texture,
-- and once the scene has run a few frames the picture is saved as PNG bytes under the persistent
-- folder (<persistent>/<platform>/ModelCamera/model.png). Its size goes to the log.
local E = Native.Engine

local demoModelCamera = {}

demoModelCamera.atFrame = 12
demoModelCamera.path = Native.Define.persistentAssetsPath .. "ModelCamera/model.png"
demoModelCamera.layer = 20
demoModelCamera.size = 128

local FACE_SHADES = { 1.0, 0.45, 0.70, 0.80, 0.92, 0.35 }

local function Model()
    local mesh = E.Mesh.CreateCube(1)
    local colors = {}
    for face = 1, 6 do
        local s = FACE_SHADES[face]
        for _ = 1, 4 do colors[#colors + 1] = E.Color(s, s, s, 1) end
    end
    mesh.colors = colors
    local material = E.Material(E.Shader.Find("Vorne/Unlit"))
    material.color = E.Color(0.95, 0.55, 0.15, 1)
    local go = E.SceneObject("DemoModel")
    go:AddComponent(E.MeshFilter).mesh = mesh
    go:AddComponent(E.MeshRenderer).sharedMaterial = material
    go.layer = demoModelCamera.layer
    go.transform.position = E.Vector3(0, -200, 0)
    return go
end

function demoModelCamera.Start()
    local T = Native.RenderCameraTool
    local model = Model()
    local camera = T.CreateCamera(2, 1 << demoModelCamera.layer)
    local tool = T.CreateRender(camera, demoModelCamera.size, demoModelCamera.size, 24, 0)
    -- The standard framing is for a person-sized model, 0.55 up and 7 away through a 10 degree
    -- lens, looking straight back; for the one-unit cube the camera stands further off, above and
    -- to one corner, looking down at it so that three faces show.
    tool:SetTarget(model, E.Vector3(8, 7, 8), E.Vector3(31.3, 225, 0))
    demoModelCamera.tool = tool
    local task = Native.TaskManager.TaskState(function()
        while E.Time.frameNumber < demoModelCamera.atFrame do coroutine.yield() end
        local png = tool:GetBytes()
        if #png == 0 or not Native.GameUtility.SafeWriteAllBytes(demoModelCamera.path, png) then
            print("demo model camera: nothing was saved to " .. demoModelCamera.path)
            return
        end
        print(string.format("demo model camera: the model saved as %s (%d bytes of PNG) at frame %d",
            demoModelCamera.path, #png, E.Time.frameNumber))
    end)
    task:Start()
    return task
end

return demoModelCamera

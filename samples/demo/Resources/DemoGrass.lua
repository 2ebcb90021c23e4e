-- The demo's baked grass: a patch of blades over x 0..6 and z 0..4 (the chunk grid starts at the
-- world origin), round the end of the unit's walk. The script writes the records itself, 9
-- values an instance, each the quantity times 100 (position, rotation slots, scale), as the bake
-- stores them; the component expands them, and the grass pass draws the two brushes (dark and
-- light green) with instanced draws before the opaque geometry. The grass centre follows the
-- unit, so the batches are rebuilt whenever it moves.
local E = Native.Engine

local demo = {}

demo.area = { x0 = 0.2, x1 = 5.8, z0 = 0.2, z1 = 3.8 }
demo.spacing = 0.25
demo.chunk = 2
demo.colors = { E.Color(0.10, 0.42, 0.12, 1), E.Color(0.45, 0.80, 0.25, 1) }

local function Truncated(v)
    local s = v * 100
    return s < 0 and math.ceil(s) or math.floor(s)
end

-- Records of one brush: a jittered grid, every other row for each brush, heights varying.
local function Records(brush)
    local values = {}
    local row = 0
    local z = demo.area.z0
    while z <= demo.area.z1 do
        if row % 2 == brush - 1 then
            local x = demo.area.x0 + (row % 4) * 0.06
            while x <= demo.area.x1 do
                local h = 0.8 + 0.4 * math.abs(math.sin(x * 3.1 + z * 1.7))
                for _, v in ipairs({ x, 0.2 * h, z, 0, 0, 0, 1, h, 1 }) do values[#values + 1] = Truncated(v) end
                x = x + demo.spacing
            end
        end
        z = z + demo.spacing / 2
        row = row + 1
    end
    return values
end

local function Material(color)
    local m = E.Material(E.Shader.Find("Vorne/Unlit"))
    m.color = color
    return m
end

function demo.Start()
    local unit = E.SceneObject.Find("Walker")
    local go = E.SceneObject("Grass Data")
    go.tag = "GrassData"
    local grass = go:AddComponent(Native.TerrainMesh)
    local blade = E.Mesh.CreateQuad(0.1, 0.4)
    grass.meshes = { blade, blade }
    grass.materials = { Material(demo.colors[1]), Material(demo.colors[2]) }
    grass.matrixFloat0 = Records(1)
    grass.matrixFloat1 = Records(2)
    grass.chunkSize = demo.chunk
    grass.chunkXCount = 3
    grass.chunkZCount = 2
    grass.chunkCount = 6
    local boxes = {}
    for k = 0, 5 do
        local x, z = demo.chunk * (k % 3), demo.chunk * (k // 3)
        boxes[#boxes + 1] = E.Bounds(E.Vector3(x + 1, 0.25, z + 1), E.Vector3(2, 0.5, 2))
    end
    grass.bounds = boxes
    grass:Generate()

    Native.RenderFeatureManager.AddRendererFeature(Native.GrassRenderPassFeature())
    local G = Native.GrassUtil
    local task = Native.TaskManager.TaskState(function()
        while true do
            if unit ~= nil and not unit:IsNull() then
                local p = unit.transform.position
                G.SetCalCenterPos(p.x, p.y, p.z, false)
            end
            coroutine.yield()
        end
    end)
    task:Start()
    print(string.format("grass demo: %d blades in %d chunks of %d units, centred on %s",
        (#grass.matrixFloat0 + #grass.matrixFloat1) // 9, grass.chunkCount, demo.chunk, unit ~= nil and unit.name or "the camera"))
    demo.grass = grass
    demo.task = task
    return demo
end

return demo

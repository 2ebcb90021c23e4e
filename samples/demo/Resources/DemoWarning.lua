-- The demo's boss warning and name plate: a red circle under the walking unit whose fill grows
-- from its centre over two seconds, moved with the unit by the warning manager, and a small
-- yellow plate that the follower manager keeps above the unit's head.
local E = Native.Engine

local demo = {}

demo.radius = 1.1
demo.duration = 2.0
demo.plateHeight = 1.0

-- A disc of radius 0.5 in the XY plane, wound like the engine's quads, so that a scale of twice the
-- radius gives the warning's size.
local function Disc(segments)
    local mesh = E.Mesh("Warning Disc")
    local positions = { E.Vector3(0, 0, 0) }
    local triangles = {}
    for i = 0, segments - 1 do
        local a = -i / segments * 2 * math.pi
        positions[#positions + 1] = E.Vector3(0.5 * math.cos(a), 0.5 * math.sin(a), 0)
        local next = (i + 1) % segments
        triangles[#triangles + 1] = 0
        triangles[#triangles + 1] = i + 1
        triangles[#triangles + 1] = next + 1
    end
    mesh.positions = positions
    mesh:SetTriangles(triangles)
    mesh:RecalculateBounds()
    return mesh
end

local disc = nil

local function Flat(name, color, parent, lift)
    local go = E.SceneObject(name)
    disc = disc or Disc(40)
    go:AddComponent(E.MeshFilter).mesh = disc
    local material = E.Material(E.Shader.Find("Vorne/Unlit"))
    material.color = color
    go:AddComponent(E.MeshRenderer).sharedMaterial = material
    go.transform:SetParent(parent)
    -- The quad lies on the ground: the manager's x and y scales become its two ground sizes.
    go.transform.localEuler = E.Vector3(90, 0, 0)
    go.transform.localPosition = E.Vector3(0, lift, 0)
    return go
end

local function Warning(unit)
    local root = E.SceneObject("Boss Warning")
    Flat("Outer", E.Color(0.45, 0.05, 0.05, 1), root.transform, 0.02)
    Flat("Inter", E.Color(0.95, 0.2, 0.1, 1), root.transform, 0.04)
    local W = Native.WarningManager
    W.PlayWarning(root.transform, demo.duration, 0)
    W.SetCircleInfo(root.transform, demo.radius)
    W.SetFollow(root.transform, unit.transform)
    return root
end

local function NamePlate(unit)
    local plate = E.SceneObject("Name Plate")
    plate:AddComponent(E.MeshFilter).mesh = E.Mesh.CreateCube(1)
    local material = E.Material(E.Shader.Find("Vorne/Unlit"))
    material.color = E.Color(1, 0.85, 0.1, 1)
    plate:AddComponent(E.MeshRenderer).sharedMaterial = material
    plate.transform.localScale = E.Vector3(0.8, 0.2, 0.05)
    Native.FollowManager.AddFollow(plate.transform, unit.transform, 0, demo.plateHeight, 0, 0, 0, 0, 0)
    return plate
end

function demo.Start()
    local unit = E.SceneObject.Find("Walker")
    if unit == nil then
        print("warning demo: no unit to follow")
        return demo
    end
    demo.warning = Warning(unit)
    demo.plate = NamePlate(unit)
    print(string.format("warning demo: a %.1f-unit circle fills under %s over %.1f s; its name plate rides %.1f above",
        demo.radius, unit.name, demo.duration, demo.plateHeight))
    return demo
end

return demo

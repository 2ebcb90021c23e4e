-- The demo's navigation: a nav mesh baked from the ground and the solids standing on it, a magenta
-- unit that walks around the big cube from its front-left to behind its right side, and a grid
-- path request on the shipped map whose corners go to the log.
-- The bake works on copies of the scene's meshes under a root of their own (filters only, nothing
-- drawn), so the scene keeps its objects exactly as DemoScene.lua made them.
local E = Native.Engine

local nav = {}

nav.color = E.Color(0.85, 0.15, 0.85, 1)
-- Ground positions of the walk; the cube stands in the straight line between them.
nav.from = E.Vector3(-1.5, 0, -3.2)
nav.to = E.Vector3(2.5, 0, 2.5)
nav.speed = 3.2
nav.unitSize = 0.5

-- The grid request: map 1, from a cell in the upper-left room to one past both walls.
nav.grid = { map = 1, from = { x = 50, y = 50 }, to = { x = 500, y = 300 }, reachable = 1, diagonal = true }

-- The objects whose meshes the walkers must respect (the ground to walk on, the solids to avoid).
-- The big cube is baked as a wider block of the same turn, so that walkers keep clear of it on
-- the screen as well as on the ground.
local BAKED = { "Ground", "Cube", "Pyramid" }
local CUBE_KEEP_OUT = 3.2

local function BakeSurface()
    local root = E.SceneObject("Nav Bake")
    for _, name in ipairs(BAKED) do
        local source = E.SceneObject.Find(name)
        if source ~= nil then
            local copy = E.SceneObject(name .. " (nav)")
            local mesh = source:GetComponent(E.MeshFilter).mesh
            if name == "Cube" then mesh = E.Mesh.CreateCube(CUBE_KEEP_OUT) end
            copy:AddComponent(E.MeshFilter).mesh = mesh
            copy.transform:SetParent(root.transform)
            copy.transform.position = source.transform.position
            copy.transform.rotation = source.transform.rotation
        end
    end
    local ok = E.NavMesh.Bake(root)
    root:SetActive(false)
    return ok
end

local function Unit()
    local go = E.SceneObject("Walker")
    go.transform.position = nav.from
    local body = E.SceneObject("Walker Body")
    body:AddComponent(E.MeshFilter).mesh = E.Mesh.CreateCube(nav.unitSize)
    local material = E.Material(E.Shader.Find("Vorne/Unlit"))
    material.color = nav.color
    body:AddComponent(E.MeshRenderer).sharedMaterial = material
    body.transform:SetParent(go.transform)
    body.transform.localPosition = E.Vector3(0, nav.unitSize * 0.5, 0)
    local mover = go:AddComponent(Native.NavComponent)
    mover.speed = nav.speed
    -- The mesh path's own corners: a walk to a destination would push them off the nearby edges,
    -- and on this small ground every corner is near one.
    local path = E.NavPath()
    local corners = {}
    if E.NavMesh.CalculatePath(nav.from, nav.to, E.NavMesh.AllAreas, path) then corners = path.corners end
    mover:UpdateMoveLineCorner(corners, 0)
    return go, mover, corners
end

-- Reports once when the unit has arrived, with the game time it took.
local function WatchArrival(go, mover)
    local task = Native.TaskManager.TaskState(function()
        local t = 0
        while mover.remainingDistance > 0.01 do
            t = t + E.Time.frameTime
            coroutine.yield()
        end
        local p = go.transform.position
        print(string.format("nav unit arrived at (%.2f, %.2f, %.2f) after %.2f s", p.x, p.y, p.z, t))
    end)
    task:Start()
    return task
end

-- The map file lives under the demo's Resources folder, one level below the content folder the
-- search reads from: point the data folder there for the read only.
local function GridPath()
    local g = nav.grid
    local search = Native.AStar.Instance
    local App = E.Application
    local saved = App.dataFolder
    App.dataFolder = saved .. "/Resources"
    local ok, err = pcall(function() search:InitMap(g.map) end)
    App.dataFolder = saved
    if not ok then
        print("A* map " .. g.map .. " not read: " .. tostring(err))
        return nil
    end
    local path = search:Execute(g.from.x, g.from.y, g.to.x, g.to.y, g.reachable, g.diagonal)
    if path == nil then
        print("A* path: none")
        return nil
    end
    local parts = {}
    for i, p in ipairs(path) do parts[i] = string.format("(%d, %d)", math.floor(p.x + 0.5), math.floor(p.y + 0.5)) end
    print(string.format("A* path: %d points: %s", #path, table.concat(parts, " ")))
    return path
end

function nav.Build(scene)
    local baked = BakeSurface()
    local unit, mover, corners = Unit()
    print(string.format("nav mesh %s; unit walks from (%.1f, %.1f) to (%.1f, %.1f), %d corners",
        baked and "baked" or "missing", nav.from.x, nav.from.z, nav.to.x, nav.to.z, #corners))
    nav.unit = unit
    nav.mover = mover
    nav.arrival = WatchArrival(unit, mover)
    nav.gridPath = GridPath()
    if scene ~= nil then scene.nav = nav end
    return nav
end

return nav

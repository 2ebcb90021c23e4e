-- A small 3D scene for the demo: a main camera looking at a cube on a checkered ground, with a
-- pyramid and a smaller cube beside it. The checker texture is drawn by a second camera into a
-- 2 x 2 render texture and repeated over the ground, so the picture needs nothing but scripts.
-- The colours are listed in `scene.colors` so that a reader of a capture knows what to expect.
-- Over it an overlay canvas shows a translucent panel in the upper-left corner with a title and a
-- partly filled bar, on the right a skeletal figure waving its arm, and in the lower right a framed
-- card with a text and an inline coin (DemoCards.lua); over the frames the small cube travels an
-- arc, the pyramid's tint cycles and a unit walks round the big cube on the nav mesh (DemoNav.lua).
-- DriverMain adds the "Lists" button and its screen (DemoLists.lua).
-- UI positions are screen pixels from the lower-left corner at the 1280 x 720 reference (`scene.ui`).
local E = Native.Engine

local scene = {}

scene.colors = {
    background = E.Color(0.10, 0.14, 0.30, 1),
    checkerLight = E.Color(0.90, 0.88, 0.78, 1),
    checkerDark = E.Color(0.20, 0.45, 0.25, 1),
    cube = E.Color(1.00, 0.55, 0.10, 1),
    smallCube = E.Color(0.20, 0.80, 0.90, 1),
    panel = E.Color(1.00, 1.00, 1.00, 0.35),
    barEmpty = E.Color(0.12, 0.12, 0.12, 1),
    barFill = E.Color(0.95, 0.30, 0.55, 1),
    figure = E.Color(0.95, 0.95, 0.95, 1),
    title = E.Color(1.00, 0.90, 0.20, 1),
}

-- Lower-left corner and size of each UI part; bar and title relative to the panel.
scene.ui = {
    panel = { x = 24, y = 540, w = 360, h = 150 },
    title = { x = 20, y = 70, w = 320, h = 64 },
    bar = { x = 20, y = 20, w = 320, h = 28 },
    barFill = 0.6,
    figure = { x = 1090, y = 330, w = 150, h = 240 },
}

-- The figure: a body, a head and an arm on a shoulder bone that swings from -30 to 40 degrees
-- and back every second and a half (skeleton space: y up, the body's feet at the origin).
scene.figureJson = [[{
  "name": "Figure",
  "bones": [ { "name": "root" },
             { "name": "shoulder", "parent": "root", "x": 26, "y": 130 } ],
  "slots": [ { "name": "body", "bone": "root", "attachment": { "x": 0, "y": 70, "width": 52, "height": 140 } },
             { "name": "head", "bone": "root", "attachment": { "x": 0, "y": 170, "width": 48, "height": 48 } },
             { "name": "arm", "bone": "shoulder", "attachment": { "x": 36, "y": 0, "width": 72, "height": 14 } } ],
  "animations": [ { "name": "wave", "duration": 1.5,
                    "rotate": [ { "bone": "shoulder", "keys": [ { "time": 0, "angle": -30 },
                                                               { "time": 0.75, "angle": 40 },
                                                               { "time": 1.5, "angle": -30 } ] } ] } ]
}]]

-- The small cube's arc (start, control point, end) and how long it takes.
scene.path = { from = E.Vector3(2.8, 0.4, 0.5), mid = E.Vector3(3.4, 2.6, 1.5), to = E.Vector3(1.6, 1.6, 2.5), seconds = 2.5 }

-- The checker quads live on their own layer: only the texture's camera sees them.
local CHECKER_LAYER = 8
local CHECKER_ORIGIN = E.Vector3(500, 0, 0)

local unlit = E.Shader.Find("Vorne/Unlit")

local function Material(color)
    local m = E.Material(unlit)
    m.color = color
    return m
end

-- An object at `position` drawing `mesh` with `material`; returns the object.
local function Place(name, mesh, material, position)
    local go = E.SceneObject(name)
    go:AddComponent(E.MeshFilter).mesh = mesh
    go:AddComponent(E.MeshRenderer).sharedMaterial = material
    go.transform.position = position
    return go
end

-- Grey levels per cube face (front, back, right, left, top, bottom), four vertices a face, so the
-- material's colour reads as a lit solid.
local FACE_SHADES = { 1.0, 0.45, 0.70, 0.80, 0.92, 0.35 }

local function ShadedCube(size)
    local mesh = E.Mesh.CreateCube(size)
    local colors = {}
    for face = 1, 6 do
        local s = FACE_SHADES[face]
        for _ = 1, 4 do colors[#colors + 1] = E.Color(s, s, s, 1) end
    end
    mesh.colors = colors
    return mesh
end

-- A square pyramid standing on y = 0, one colour per side, flat faces (own vertices per face).
local function Pyramid(base, height)
    local h = base * 0.5
    local apex = E.Vector3(0, height, 0)
    local corners = { E.Vector3(-h, 0, -h), E.Vector3(-h, 0, h), E.Vector3(h, 0, h), E.Vector3(h, 0, -h) }
    local sideColors = { E.Color(0.95, 0.25, 0.25, 1), E.Color(0.25, 0.85, 0.35, 1),
                         E.Color(0.30, 0.40, 0.95, 1), E.Color(0.95, 0.85, 0.25, 1) }
    local positions, colors, triangles = {}, {}, {}
    for i = 1, 4 do
        local a, b = corners[i], corners[i % 4 + 1]
        local n = #positions
        positions[n + 1], positions[n + 2], positions[n + 3] = a, apex, b
        for k = 1, 3 do colors[n + k] = sideColors[i] end
        triangles[#triangles + 1] = n
        triangles[#triangles + 1] = n + 1
        triangles[#triangles + 1] = n + 2
    end
    local n = #positions
    for i = 1, 4 do
        positions[n + i] = corners[i]
        colors[n + i] = E.Color(0.5, 0.5, 0.5, 1)
    end
    for _, k in ipairs({ 0, 3, 2, 0, 2, 1 }) do triangles[#triangles + 1] = n + k end
    local mesh = E.Mesh("Pyramid")
    mesh.positions = positions
    mesh.colors = colors
    mesh.triangles = triangles
    mesh:RecalculateNormals()
    return mesh
end

-- The 2 x 2 checker: the camera clears to the light colour and two quads fill the other diagonal.
local function CheckerTexture()
    local texture = E.RenderTexture(2, 2, 0)
    texture.name = "checker"
    local camObject = E.SceneObject("Checker Camera")
    camObject.transform.position = CHECKER_ORIGIN + E.Vector3(0, 0, -5)
    local cam = camObject:AddComponent(E.Camera)
    cam.orthographic = true
    cam.orthographicSize = 1
    cam.clearMode = E.Camera.ClearMode.Color
    cam.background = scene.colors.checkerLight
    cam.visibleLayers = 1 << CHECKER_LAYER
    cam.target = texture
    local dark = Material(scene.colors.checkerDark)
    for _, offset in ipairs({ E.Vector3(-0.5, 0.5, 0), E.Vector3(0.5, -0.5, 0) }) do
        local cell = Place("Checker Cell", E.Mesh.CreateQuad(1, 1), dark, CHECKER_ORIGIN + offset)
        cell.layer = CHECKER_LAYER
    end
    return texture
end

local Element = require("demo.ui").Element

local function Overlay()
    local root = E.RectTransform.CreateElement("Overlay", nil)
    local go = root.sceneObject
    local canvas = go:AddComponent(E.Canvas)
    canvas.renderMode = E.Canvas.CanvasMode.ScreenOverlay
    canvas.sortingOrder = 10
    local scaler = go:AddComponent(E.ScreenScaler)
    scaler.mode = E.ScreenScaler.Mode.ScaleWithScreen
    scaler.referenceResolution = E.Vector2(1280, 720)
    scaler.match = E.ScreenScaler.Match.WidthOrHeight
    scaler.matchWeight = 0.5
    go:AddComponent(E.CanvasRaycaster)

    local ui = scene.ui
    local panel = Element("Panel", root, ui.panel)
    panel.sceneObject:AddComponent(E.Image).color = scene.colors.panel
    -- One group over the panel, so that a script can fade the panel with all it holds.
    scene.panelGroup = panel.sceneObject:AddComponent(E.CanvasGroup)

    local title = Element("Title", panel, ui.title)
    local text = title.sceneObject:AddComponent(E.Text)
    text.text = "Vorne"
    text.fontSize = 48
    text.color = scene.colors.title

    local track = Element("Bar", panel, ui.bar)
    track.sceneObject:AddComponent(E.Image).color = scene.colors.barEmpty
    local fillRect = Element("Bar Fill", track, { x = 0, y = 0, w = ui.bar.w, h = ui.bar.h })
    local fill = fillRect.sceneObject:AddComponent(E.Image)
    fill.color = scene.colors.barFill
    fill.kind = E.Image.Kind.Filled
    fill.fillMethod = E.Image.FillMethod.Horizontal
    fill.fillOrigin = 0
    fill.fillAmount = ui.barFill

    -- The figure stands in its own element; the skeleton image fits itself to the setup pose.
    local stand = Element("Figure Stand", root, ui.figure)
    local model = E.SkeletonModel.FromJson(scene.figureJson)
    local figure = Native.BexonTool.LoadBexonAnimationFromResource(model, nil, stand.transform)
    figure.color = scene.colors.figure
    -- Feet on the stand's bottom edge, centred across it.
    figure.rectTransform.anchorMin = E.Vector2(0.5, 0)
    figure.rectTransform.anchorMax = E.Vector2(0.5, 0)
    Native.BexonTool.Play(figure, "wave", true)

    scene.canvas = canvas
    scene.title = text
    scene.bar = fill
    scene.figure = figure
    require("DemoCards").Build(scene, root)
end

-- Every frame: the pyramid's material runs from white to a pale blue over three seconds of game
-- time and back over the next three, so the frames of a --fast run always show the same tint.
local function TintPyramid(material)
    local task = Native.TaskManager.TaskState(function()
        local t = 0
        while true do
            t = t + E.Time.frameTime
            local k = 0.5 - 0.5 * math.cos(t * math.pi / 3)
            material.color = E.Color(1 - 0.5 * k, 1 - 0.3 * k, 1, 1)
            coroutine.yield()
        end
    end)
    task:Start()
    return task
end

function scene.Build()
    local camObject = E.SceneObject("Main Camera")
    camObject.tag = E.Camera.mainTag
    camObject.transform.position = E.Vector3(0, 3, -8)
    camObject.transform.euler = E.Vector3(16, 0, 0)
    local cam = camObject:AddComponent(E.Camera)
    cam.fieldOfView = 60
    cam.clearMode = E.Camera.ClearMode.Color
    cam.background = scene.colors.background
    cam.visibleLayers = ~(1 << CHECKER_LAYER)

    local groundMaterial = Material(E.Color.white)
    groundMaterial.baseTexture = CheckerTexture()
    groundMaterial.sampling = E.Material.TextureSampling.Point
    groundMaterial:SetTextureScale("_MainTex", E.Vector2(8, 8))
    local ground = Place("Ground", E.Mesh.CreateQuad(12, 12), groundMaterial, E.Vector3(0, 0, 0))
    -- The quad faces -Z; lying down it faces up.
    ground.transform.euler = E.Vector3(90, 0, 0)

    local cube = Place("Cube", ShadedCube(1.5), Material(scene.colors.cube), E.Vector3(0, 0.75, 0))
    cube.transform.euler = E.Vector3(0, 20, 0)

    local pyramidMaterial = Material(E.Color.white)
    Place("Pyramid", Pyramid(1.8, 1.6), pyramidMaterial, E.Vector3(-3, 0, 1))

    local small = Place("Small Cube", ShadedCube(0.8), Material(scene.colors.smallCube), E.Vector3(2.8, 0.4, 0.5))
    small.transform.euler = E.Vector3(0, -35, 0)
    Native.TransformUtil.SetPosition(small, scene.path.from.x, scene.path.from.y, scene.path.from.z)
    Native.MalvoTool.DOPath(small.transform, scene.path.mid, scene.path.to, scene.path.seconds)
    scene.tint = TintPyramid(pyramidMaterial)

    Overlay()

    scene.camera = cam
    scene.cube = cube
    scene.smallCube = small
    print(string.format("demo scene: %d renderers, main camera %s", #E.Renderer.All(),
        E.Camera.Main == cam and "set" or "missing"))
    require("DemoNav").Build(scene)
    return scene
end

return scene

-- The demo's text screen. A "Text" button at the top right opens a full-screen canvas holding,
-- from left to right: an inline-sprite text (a coin sprite in its markup) with a shader outline
-- that types itself out one character (or one whole sprite) every two frames; a five-sided radar
-- chart (white data over blue rings) that glides to its values and, a second later, to another
-- set; and a scratch card whose grey cover a finger scratches away to show a gold prize panel.
-- The shipped touch script samples/demo/input/text.txt taps the button and drags across the card.
-- The colours are listed in `screen.colors` and the boxes in `screen.ui` (screen pixels from the
-- lower-left corner at the 1280 x 720 reference), so that a reader of a capture knows what to
-- expect.
local E = Native.Engine
local H = Native.LuaHelper
local DemoUI = require("demo.ui")
local Element, Label, Canvas = DemoUI.Element, DemoUI.Label, DemoUI.Canvas

local screen = {}

screen.colors = {
    openButton = E.Color(0.96, 0.96, 0.96, 1),
    openLabel = E.Color(0.10, 0.10, 0.12, 1),
    background = E.Color(0.09, 0.10, 0.14, 1),
    header = E.Color(0.16, 0.16, 0.20, 1),
    headerLabel = E.Color(0.92, 0.92, 0.92, 1),
    panel = E.Color(0.16, 0.18, 0.24, 1),
    text = E.Color(1.00, 0.86, 0.30, 1),
    outline = E.Color(0.55, 0.05, 0.05, 1),
    coin = E.Color(1.00, 0.82, 0.00, 1),
    radarLines = E.Color(0.55, 0.75, 1.00, 1),
    prize = E.Color(0.95, 0.72, 0.15, 1),
    prizeLabel = E.Color(0.35, 0.10, 0.05, 1),
    cover = E.Color(0.62, 0.62, 0.66, 1),
}

screen.ui = {
    openButton = { x = 1060, y = 640, w = 200, h = 60 },
    header = { x = 0, y = 660, w = 1280, h = 60 },
    textPanel = { x = 30, y = 180, w = 440, h = 300 },
    text = { x = 20, y = 90, w = 400, h = 120 },
    radar = { x = 490, y = 180, w = 320, h = 300 },
    card = { x = 850, y = 200, w = 380, h = 260 },
}

screen.TEXT = "Gold [coin,44*44,44*44] 205 found!"
screen.FRAMES_PER_STEP = 2
screen.OUTLINE_WIDTH = 3
screen.RADAR_FIRST = { 0.9, 0.5, 0.8, 0.3, 0.7 }
screen.RADAR_SECOND = { 0.4, 0.95, 0.35, 0.9, 0.5 }
screen.SECOND_RADAR_FRAME = 30

local function Panel(name, parent, box, color)
    local rt = Element(name, parent, box)
    local image = rt.sceneObject:AddComponent(E.Image)
    image.color = color
    image.raycastTarget = false
    return rt, image
end


-- A round coin, opaque inside its circle.
local function CoinSprite()
    local size = 16
    local tex = DemoUI.CoinTexture(size, screen.colors.coin)
    return E.Sprite.Create(tex, E.Rect(0, 0, size, size), E.Vector2(0.5, 0.5), 100, E.Vector4(0, 0, 0, 0))
end

-- The inline-sprite text asks the scripts for its sprites through UIUtil.SetSprite; the demo
-- answers with its own coin (and keeps any loader the game's scripts put there first).
local sprites = {}
local function InstallSpriteLoader()
    UIUtil = UIUtil or {}
    local previous = UIUtil.SetSprite
    -- Called with the table first, as a method.
    UIUtil.SetSprite = function(self, image, name, nativeSize, done, ...)
        local sprite = sprites[name]
        if sprite == nil then
            if previous then return previous(self, image, name, nativeSize, done, ...) end
            return
        end
        image.sprite = sprite
        if done then done() end
    end
end

-- The text's markup cut into steps: one character each, a sprite tag whole.
local function Steps(text)
    local steps, i = {}, 1
    while i <= #text do
        local c = text:sub(i, i)
        if c == "[" then
            local close = text:find("]", i, true) or #text
            i = close + 1
        else
            i = i + 1
        end
        steps[#steps + 1] = text:sub(1, i - 1)
    end
    return steps
end

local function TypedText(parent)
    local ui = screen.ui
    local panel = Panel("Text Panel", parent, ui.textPanel, screen.colors.panel)
    Label(panel, { x = 20, y = ui.textPanel.h - 60, w = 400, h = 44 }, "Typed, outlined", 30, screen.colors.headerLabel)
    local rt = Element("Typed Text", panel, ui.text)
    local go = rt.sceneObject
    go:AddComponent(Native.TextExtend1Args)
    local text = go:AddComponent(Native.TextExtend1)
    text.fontSize = 44
    text.color = screen.colors.text
    text.wrap = true
    local outline = go:AddComponent(Native.Text2DOutline)
    outline.OutlineColor = screen.colors.outline
    outline.OutlineWidth = screen.OUTLINE_WIDTH
    screen.typed = { text = text, outline = outline, steps = Steps(screen.TEXT), shown = 0, frames = 0 }
end

local function Radar(parent)
    local ui = screen.ui
    local panel = Panel("Radar Panel", parent, ui.radar, screen.colors.panel)
    -- The chart is drawn round its element's pivot: a point at the panel's centre.
    local grid = Element("Radar Grid", panel, { x = ui.radar.w / 2, y = ui.radar.h / 2 - 16, w = 1, h = 1 })
    local map = grid.sceneObject:AddComponent(Native.RadarMap)
    map.SideCount = 5
    map.Split = 4
    map.Radius = 120
    map.LineColor = screen.colors.radarLines
    map.Width = 2
    map:SetData(screen.RADAR_FIRST, true)
    screen.radar = map
end

local function ScratchCard(parent)
    local ui = screen.ui
    local card = Element("Scratch Card", parent, ui.card)
    local _, prize = Panel("Prize", card, { x = 0, y = 0, w = ui.card.w, h = ui.card.h }, screen.colors.prize)
    Label(prize.rectTransform, { x = 40, y = 90, w = 320, h = 80 }, "500 GOLD", 56, screen.colors.prizeLabel)
    local coverRt = Element("Cover", card, { x = 0, y = 0, w = ui.card.w, h = ui.card.h })
    local cover = coverRt.sceneObject:AddComponent(E.Image)
    cover.color = screen.colors.cover
    local scratch = coverRt.sceneObject:AddComponent(Native.ScratchCard)
    scratch.maskImage = cover
    scratch.brushSize = 48
    scratch.renderTextureWidth = 190
    scratch.renderTextureHeight = 130
    scratch.scratchThreshold = 0.9
    scratch:InitRenderTexture()
    scratch:SetCompletedCallback(function() print("text: scratch card completed") end)
    screen.card = scratch
end

local function Screen()
    local root = Canvas("Text Screen", 30)
    Panel("Background", root, { x = 0, y = 0, w = 1280, h = 720 }, screen.colors.background)
    local header = Panel("Header", root, screen.ui.header, screen.colors.header)
    Label(header, { x = 40, y = 8, w = 400, h = 44 }, "Text", 36, screen.colors.headerLabel)
    TypedText(root)
    Radar(root)
    ScratchCard(root)
    return root.sceneObject
end

-- One frame of the screen: the next typing step every FRAMES_PER_STEP frames, the radar's
-- second glide once.
local function Step()
    local typed = screen.typed
    typed.frames = typed.frames + 1
    if typed.shown < #typed.steps and typed.frames % screen.FRAMES_PER_STEP == 0 then
        typed.shown = typed.shown + 1
        typed.text.text = typed.steps[typed.shown]
        if typed.shown == #typed.steps then print("text: typing finished") end
    end
    if typed.frames == screen.SECOND_RADAR_FRAME then screen.radar:SetData(screen.RADAR_SECOND, true) end
end

function screen.Build()
    InstallSpriteLoader()
    sprites.coin = CoinSprite()
    local root = Canvas("Text Button Overlay", 16)
    local box = screen.ui.openButton
    local button = Panel("Text Button", root, box, screen.colors.openButton)
    button.sceneObject:GetComponent(E.Image).raycastTarget = true
    Label(button, { x = 64, y = 8, w = box.w - 72, h = box.h - 16 }, "Text", 36, screen.colors.openLabel)
    H.UIAddClick(button.sceneObject, function()
        if screen.root then return end
        screen.root = Screen()
        print("text: screen opened")
    end, 0, 0)
    -- The screen steps after the entry module's own frame handler.
    local host = Native.Main.Instance.LuaManager
    local before = host._onUpdate
    host._onUpdate = function(dt, unscaled)
        if before then before(dt, unscaled) end
        if screen.root then Step() end
    end
    screen.button = button
    return screen
end

return screen

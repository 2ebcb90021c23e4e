-- Small UI helpers the demo's screens share.
local E = Native.Engine

local ui = {}

-- A UI element under parent with its lower-left corner at (box.x, box.y) and size box.w x box.h,
-- in the parent's units.
function ui.Element(name, parent, box)
    local rt = E.RectTransform.CreateElement(name, parent)
    rt.anchorMin = E.Vector2(0, 0)
    rt.anchorMax = E.Vector2(0, 0)
    rt.pivot = E.Vector2(0, 0)
    Native.RectTransformUtil.SetAnchoredPosition(rt.sceneObject, box.x, box.y, 0)
    Native.RectTransformUtil.SetSizeDelta(rt.sceneObject, box.w, box.h)
    return rt
end

-- A text element under parent (see Element) showing words at the given size and colour.
function ui.Label(parent, box, words, size, color)
    local rt = ui.Element("Label", parent, box)
    local text = rt.sceneObject:AddComponent(E.Text)
    text.text = words
    text.fontSize = size
    text.color = color
    return text
end

-- A screen-sized overlay canvas at the 1280 x 720 reference, drawn above those of lower sorting
-- order and taking touches.
function ui.Canvas(name, order)
    local root = E.RectTransform.CreateElement(name, nil)
    local go = root.sceneObject
    local canvas = go:AddComponent(E.Canvas)
    canvas.renderMode = E.Canvas.CanvasMode.ScreenOverlay
    canvas.sortingOrder = order
    local scaler = go:AddComponent(E.ScreenScaler)
    scaler.mode = E.ScreenScaler.Mode.ScaleWithScreen
    scaler.referenceResolution = E.Vector2(1280, 720)
    scaler.match = E.ScreenScaler.Match.WidthOrHeight
    scaler.matchWeight = 0.5
    go:AddComponent(E.CanvasRaycaster)
    return root
end

-- A size x size texture of a round coin: opaque colour inside its circle, clear outside it.
function ui.CoinTexture(size, color)
    local tex = E.Texture2D(size, size)
    local clear = E.Color(0, 0, 0, 0)
    local c = (size - 1) / 2
    for y = 0, size - 1 do
        for x = 0, size - 1 do
            local dx, dy = x - c, y - c
            tex:SetPixel(x, y, (dx * dx + dy * dy <= (size / 2) ^ 2) and color or clear)
        end
    end
    tex:Apply()
    return tex
end

return ui

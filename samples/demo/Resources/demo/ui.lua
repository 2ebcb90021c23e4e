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

return ui

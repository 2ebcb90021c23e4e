-- The demo's list screen. A "Lists" button at the top middle of the screen opens a full-screen
-- canvas over the scene holding a recycling list of 1,000 items on the left, a view of three
-- coloured pages in the middle and, on the right, a button that changes colour when held.
-- The colours are listed in `lists.colors` and the boxes in `lists.ui` (screen pixels from the
-- lower-left corner at the 1280 x 720 reference), so that a reader of a capture knows what to
-- expect.
-- The screen has no clipping: the views sit against the screen's edges or under opaque covers
-- drawn after them, so cells and pages outside their view are hidden by what is drawn on top.
local E = Native.Engine
local H = Native.LuaHelper

local lists = {}

lists.colors = {
    openButton = E.Color(0.96, 0.96, 0.96, 1),
    openLabel = E.Color(0.10, 0.10, 0.12, 1),
    background = E.Color(0.07, 0.07, 0.09, 1),
    header = E.Color(0.16, 0.16, 0.20, 1),
    headerLabel = E.Color(0.92, 0.92, 0.92, 1),
    cellEven = E.Color(0.80, 0.82, 0.86, 1),
    cellOdd = E.Color(0.55, 0.58, 0.66, 1),
    cellLabel = E.Color(0.08, 0.08, 0.10, 1),
    pages = { E.Color(0.85, 0.22, 0.22, 1), E.Color(0.22, 0.70, 0.30, 1), E.Color(0.25, 0.35, 0.90, 1) },
    pageLabel = E.Color(1, 1, 1, 1),
    holdButton = E.Color(0.55, 0.30, 0.75, 1),
    holdButtonHeld = E.Color(0.95, 0.85, 0.20, 1),
    holdLabel = E.Color(1, 1, 1, 1),
}

lists.ui = {
    openButton = { x = 540, y = 640, w = 200, h = 60 },
    header = { x = 0, y = 660, w = 1280, h = 60 },
    list = { x = 40, y = 0, w = 360, h = 660 },
    cell = { w = 360, h = 66 },
    pages = { x = 460, y = 200, w = 360, h = 320 },
    holdButton = { x = 900, y = 260, w = 320, h = 200 },
}

lists.ITEM_COUNT = 1000
lists.PAGE_COUNT = 3
lists.HOLD_SECONDS = 0.5

local DemoUI = require("demo.ui")
local Element, Label, Canvas = DemoUI.Element, DemoUI.Label, DemoUI.Canvas

local function Panel(name, parent, box, color)
    local rt = Element(name, parent, box)
    rt.sceneObject:AddComponent(E.Image).color = color
    return rt
end


-- The recycling list: one template cell, a factory that keeps the cell's image and label, and
-- "SetData" writing the item's text and its alternating shade.
local function ItemList(parent)
    local box = lists.ui.list
    local view = Panel("Item List", parent, box, lists.colors.background)
    local content = E.RectTransform.CreateElement("Content", view)
    content.anchorMin = E.Vector2(0, 1)
    content.anchorMax = E.Vector2(1, 1)
    content.pivot = E.Vector2(0.5, 1)
    content.sizeDelta = E.Vector2(0, 0)

    local cell = lists.ui.cell
    local template = Panel("Item Cell", parent, { x = 0, y = 0, w = cell.w, h = cell.h }, lists.colors.cellEven)
    -- The view stacks cells from the content's top edge, centred across it.
    template.anchorMin = E.Vector2(0.5, 1)
    template.anchorMax = E.Vector2(0.5, 1)
    template.pivot = E.Vector2(0.5, 1)
    Label(template, { x = 16, y = 8, w = cell.w - 32, h = cell.h - 16 }, "", 32, lists.colors.cellLabel)
    template.sceneObject:SetActive(false)

    local controller = view.sceneObject:AddComponent(Native.LoopScrollController)
    controller.item = template.sceneObject
    controller:SetScrollContent(content)
    controller:InitLoopScroll(function(tr, args)
        local item = {
            image = tr.sceneObject:GetComponent(E.Image),
            text = tr:Find("Label").sceneObject:GetComponent(E.Text),
        }
        function item:SetData(index)
            self.index = index
            self.text.text = "Item " .. (index + 1)
            self.image.color = index % 2 == 0 and args.colors.cellEven or args.colors.cellOdd
        end
        return item
    end, { colors = lists.colors })
    controller:RefreshScroll(lists.ITEM_COUNT)
    lists.list = controller
end

-- The paged view: a horizontal scroll view whose content holds the pages side by side.
local function Pages(parent)
    local box = lists.ui.pages
    local view = Element("Page View", parent, box)
    local content = E.RectTransform.CreateElement("Content", view)
    content.anchorMin = E.Vector2(0, 0)
    content.anchorMax = E.Vector2(0, 1)
    content.pivot = E.Vector2(0, 0.5)
    content.sizeDelta = E.Vector2(box.w * lists.PAGE_COUNT, 0)
    content.anchoredPosition = E.Vector2(0, 0)

    local scroll = view.sceneObject:AddComponent(E.ScrollView)
    scroll.content = content
    scroll.horizontal = true
    scroll.vertical = false
    -- The page view eases the position itself once a drag ends.
    scroll.inertia = false

    local template = Panel("Page", view, { x = 0, y = 0, w = box.w, h = box.h }, lists.colors.pages[1])
    Label(template, { x = 24, y = box.h - 80, w = box.w - 48, h = 64 }, "", 40, lists.colors.pageLabel)

    local pages = view.sceneObject:AddComponent(Native.PageView)
    pages.rect = scroll
    pages.item = template.sceneObject
    pages.sensitivity = 1
    pages.OnCreateItem = function(page)
        local index = tonumber(page.name)
        Native.RectTransformUtil.SetAnchoredPosition(page, index * box.w, 0, 0)
        page:GetComponent(E.Image).color = lists.colors.pages[index + 1]
        page.transform:Find("Label").sceneObject:GetComponent(E.Text).text = "Page " .. (index + 1)
    end
    pages.OnPageChanged = function(index)
        print(string.format("lists: page %d of %d", index + 1, lists.PAGE_COUNT))
    end
    pages:ResetSize(lists.PAGE_COUNT)
    lists.pages = pages
end

local function HoldButton(parent)
    local box = lists.ui.holdButton
    local button = Panel("Hold Button", parent, box, lists.colors.holdButton)
    Label(button, { x = 24, y = box.h / 2 - 32, w = box.w - 48, h = 64 }, "Hold me", 40, lists.colors.holdLabel)
    local image = button.sceneObject:GetComponent(E.Image)
    H.UIAddOnLongPress(button.sceneObject, function()
        image.color = lists.colors.holdButtonHeld
        print(string.format("lists: long press held for %.1f s", lists.HOLD_SECONDS))
    end, lists.HOLD_SECONDS, 0)
    lists.holdButton = image
end

local function Screen()
    local root = Canvas("Lists Screen", 20)
    local ui = lists.ui
    Panel("Background", root, { x = 0, y = 0, w = 1280, h = 720 }, lists.colors.background)
    -- Pages first: the list, the covers and the hold button are drawn over the pages that lie
    -- outside the page view.
    Pages(root)
    Panel("Left Edge", root, { x = 0, y = 0, w = ui.list.x, h = 720 }, lists.colors.background)
    ItemList(root)
    local pagesRight = ui.pages.x + ui.pages.w
    local listRight = ui.list.x + ui.list.w
    Panel("Gap", root, { x = listRight, y = 0, w = ui.pages.x - listRight, h = 720 }, lists.colors.background)
    Panel("Right Side", root, { x = pagesRight, y = 0, w = 1280 - pagesRight, h = 720 }, lists.colors.background)
    HoldButton(root)
    local header = Panel("Header", root, ui.header, lists.colors.header)
    Label(header, { x = 40, y = 8, w = 400, h = 44 }, "Lists", 36, lists.colors.headerLabel)
    return root.sceneObject
end

-- Touches reach the canvases through one event system with its pointer input.
local function EventRouting()
    local go = E.SceneObject("Events")
    go:AddComponent(E.EventSystem)
    go:AddComponent(E.PointerInput)
    return go
end

function lists.Build()
    lists.events = EventRouting()
    local root = Canvas("Lists Button Overlay", 15)
    local box = lists.ui.openButton
    local button = Panel("Lists Button", root, box, lists.colors.openButton)
    Label(button, { x = 56, y = 8, w = box.w - 64, h = box.h - 16 }, "Lists", 36, lists.colors.openLabel)
    H.UIAddClick(button.sceneObject, function()
        if lists.screen then return end
        lists.screen = Screen()
        print(string.format("lists: screen opened with %d items and %d pages", lists.ITEM_COUNT, lists.PAGE_COUNT))
    end, 0, 0)
    lists.button = button
    return lists
end

return lists

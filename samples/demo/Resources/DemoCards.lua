-- A small card in the lower-right corner of the overlay: a framed panel drawn nine-sliced from a
-- 16 x 16 texture the script paints (a 4-pixel dark frame around a light centre), and on it a
-- distance-field text with an inline coin sprite, also painted here. Nothing is loaded from
-- content, so the card shows in any build of the demo.
-- The colours are listed in `cards.colors` so that a reader of a capture knows what to expect.
local E = Native.Engine

local cards = {}

cards.colors = {
    frame = E.Color(0.16, 0.10, 0.06, 1),
    centre = E.Color(0.96, 0.93, 0.84, 1),
    text = E.Color(0.55, 0.12, 0.10, 1),
    coin = E.Color(1.00, 0.82, 0.00, 1),
}

-- Lower-left corner and size in screen pixels at the 1280 x 720 reference; the text relative to
-- the card.
cards.ui = {
    card = { x = 1010, y = 110, w = 240, h = 80 },
    text = { x = 16, y = 10, w = 212, h = 60 },
    frameWidth = 4,
}

local function FramedTexture()
    local size, edge = 16, cards.ui.frameWidth
    local tex = E.Texture2D(size, size)
    -- Stretched nine times over, a blended texel edge would smear the frame into the centre.
    tex.filter = E.Texture2D.Filter.Point
    for y = 0, size - 1 do
        for x = 0, size - 1 do
            local inFrame = x < edge or y < edge or x >= size - edge or y >= size - edge
            tex:SetPixel(x, y, inFrame and cards.colors.frame or cards.colors.centre)
        end
    end
    tex:Apply()
    return tex
end


local Element = require("demo.ui").Element

-- Builds the card under `root`, the overlay canvas's element.
function cards.Build(scene, root)
    local edge = cards.ui.frameWidth
    local frameTex = FramedTexture()
    -- 100 pixels per unit: one texel is one canvas pixel, so the frame stays 4 pixels wide.
    local frameSprite = E.Sprite.Create(frameTex, E.Rect(0, 0, 16, 16), E.Vector2(0.5, 0.5), 100,
        E.Vector4(edge, edge, edge, edge))

    local card = Element("Card", root, cards.ui.card)
    local image = card.sceneObject:AddComponent(E.Image)
    image.sprite = frameSprite
    image.kind = E.Image.Kind.Sliced
    image.raycastTarget = false

    local coins = E.QtxSpriteAsset("Card Coins", require("demo.ui").CoinTexture(8, cards.colors.coin))
    coins:AddSprite("coin", E.Rect(0, 0, 8, 8))

    local label = Element("Card Text", card, cards.ui.text)
    local text = label.sceneObject:AddComponent(E.QtxUIText)
    text.spriteAsset = coins
    text.richText = true
    text.fontSize = 36
    text.color = cards.colors.text
    text.alignment = E.QtxTextBase.Alignment.MiddleLeft
    text.text = "Gold <sprite=0> 205"

    scene.card = image
    scene.cardText = text
    scene.cardColors = cards.colors
end

return cards

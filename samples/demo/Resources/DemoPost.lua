-- The demo's post effect: a glass ripple switched on from script. The glass feature goes into
-- the current pipeline asset's default renderer with the glass material, and GlassCtrl starts
-- the wave; its ring grows from the middle of the screen, bending the picture under it.
local E = Native.Engine

local demo = {}

function demo.Start()
    local asset = E.PipelineAsset.current
    if asset == nil then
        print("post demo: no pipeline asset")
        return demo
    end
    local renderer = asset:GetRenderer()
    local glass = renderer:FindFeature("GlassBlurRenderPassFeature")
    if glass == nil then
        glass = Native.GlassBlurRenderPassFeature()
        glass.blurMat = E.Material(E.Shader.Find("Vorne/Glass Blur"))
        glass.cmdName = "GlassBlur"
        renderer:AddFeature(glass)
    end
    Native.GlassCtrl.StartShowGlass(true)
    demo.glass = glass
    print("post demo: glass ripple on, growing from the screen centre")
    return demo
end

return demo

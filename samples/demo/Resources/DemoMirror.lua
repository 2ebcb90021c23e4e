-- A puddle on the ground in front of the big cube, where the magenta unit starts its walk: a flat
-- mirror (MirrorReflection) whose hidden camera renders the scene mirrored in the puddle's plane
-- into a texture that the puddle's material shows, slightly tinted blue. The unit, the big cube
-- and the sky colour appear upside down in it.
local E = Native.Engine

local mirror = {}

mirror.center = E.Vector3(-0.9, 0.01, -2.3)
mirror.size = { x = 3.4, z = 2.2 }
mirror.tint = E.Color(0.75, 0.85, 1.0, 1)
-- The reflection's texture edge in pixels; the demo screen is small, so is the texture.
mirror.textureSize = 512

-- A rectangle lying in the object's XZ plane, facing up (the mirror's normal is the object's up).
local function Puddle()
    local hx, hz = mirror.size.x * 0.5, mirror.size.z * 0.5
    local mesh = E.Mesh("Puddle")
    mesh.positions = { E.Vector3(-hx, 0, -hz), E.Vector3(-hx, 0, hz), E.Vector3(hx, 0, hz), E.Vector3(hx, 0, -hz) }
    mesh.uvs = { E.Vector2(0, 0), E.Vector2(0, 1), E.Vector2(1, 1), E.Vector2(1, 0) }
    mesh.triangles = { 0, 1, 2, 0, 2, 3 }
    mesh:RecalculateNormals()
    return mesh
end

function mirror.Build()
    local go = E.SceneObject("Puddle")
    go.transform.position = mirror.center
    go:AddComponent(E.MeshFilter).mesh = Puddle()
    local material = E.Material(E.Shader.Find("Vorne/Unlit"))
    material.color = mirror.tint
    -- The renderer and its material come first: a mirror without them does nothing.
    go:AddComponent(E.MeshRenderer).sharedMaterial = material
    local reflection = go:AddComponent(Native.MirrorReflection)
    reflection.m_TextureSize = mirror.textureSize
    local main = E.Camera.Main
    if main then reflection.m_ReflectLayers = main.visibleLayers end
    print("demo mirror: a puddle at " .. tostring(mirror.center) .. " reflects the scene")
    return go
end

return mirror

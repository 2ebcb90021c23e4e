// The render facilities as scripts use them: meshes, the components that draw them (added by type
// object), materials, shaders, cameras and render textures, and what a scene built from Lua
// draws.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/log.h"
#include "engine/device/screen.h"
#include "engine/math/color.h"
#include "engine/render/frame_draw.h"
#include "script/state/env.h"
#include "script/state/error.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"

namespace vorne_test {
namespace {

// A live world (torn down after each test), a small screen and one script environment.
class RenderSurface : public ::testing::Test {
protected:
    // E and V are assigned without local, so they become globals that later chunks in this
    // environment can use. The screen size is fixed because the probes in the last test are worked
    // out for 64 by 48 pixels.
    RenderSurface() {
        engine::Screen::SetSize(64, 48);
        engine::FrameDraw::Reset();
        env.RunChunk("E = Native.Engine; V = E.Vector3", "prelude");
    }
    // The body runs before the members are destroyed, so the drawing state and the screen are
    // reset while the environment and the world still exist. The screen size is shared by the
    // process and would otherwise carry over into other tests.
    ~RenderSurface() override {
        engine::FrameDraw::Reset();
        engine::Screen::Reset();
    }

    // The chunk's error text, or "" when it ran.
    std::string Run(const std::string& chunk) {
        // Turns a script error into text, so that comparing with "" prints Lua's own message when
        // a case fails and the loop can go on to the next one. Other exceptions are not caught
        // here and reach gtest.
        try {
            env.RunChunk(chunk, "case");
        } catch (const script::ScriptError& e) {
            return e.what();
        }
        return "";
    }

    // The order of these two matters: members are destroyed in reverse, so env and the references
    // its scripts hold go first, and the driver, which keeps the world, goes last.
    FrameDriver driver;
    script::Env env;
};

// One script with its expected effect on the log. The chunk checks its own results, and the C++
// side checks that it ran to the end and that the errors logged are the expected ones.
struct Case {
    const char* name;
    // The numbers are picked to tell close alternatives apart. In the box case the ray's direction
    // has length 3 and the near face lies at z = 5 - 1 = 4; the expected distance is 4, in world
    // units, where a multiple of the direction would be 4/3. In the texture pool case the released
    // 16 by 16 texture comes back on the first request, and the second request must give another,
    // as the first is in use again.
    const char* chunk;         // fails through assert() or a raised error
    const char* logged;        // an error line the chunk must cause, or nullptr for none
};

// clang-format off
const Case kCases[] = {
    {"mesh lists round trip and bounds follow the positions", R"(
        local m = E.Mesh("tri")
        m.positions = { V(0, 0, 0), V(2, 0, 0), V(0, 1, 4) }
        m.colors = { E.Color(1, 0, 0), E.Color(0, 1, 0), E.Color(0, 0, 1) }
        m.uvs = { E.Vector2(0, 0), E.Vector2(1, 0), E.Vector2(0, 1) }
        m.triangles = { 0, 1, 2 }
        assert(m.name == "tri" and m.vertexCount == 3 and m.triangleCount == 1)
        assert(m.hasColors and m.hasUVs and not m.hasNormals)
        assert(m.positions[2] == V(2, 0, 0) and m.colors[3].b == 1)
        assert(m.bounds.size == V(2, 1, 4) and m.bounds.center == V(1, 0.5, 2))
        m:RecalculateNormals()
        assert(m.hasNormals)
    )", nullptr},
    {"triangles pointing past the vertices are refused and the mesh is kept", R"(
        local m = E.Mesh()
        m.positions = { V(0, 0, 0), V(1, 0, 0), V(0, 1, 0) }
        assert(m:SetTriangles({ 0, 1, 2 }))
        assert(not m:SetTriangles({ 0, 1, 3 }))
        local t = m:GetTriangles(0)
        assert(#t == 3 and t[3] == 2)
    )", "index"},
    {"sub-meshes keep their own index lists", R"(
        local m = E.Mesh.CreateQuad(2, 2)
        m.subMeshCount = 2
        assert(m:SetTriangles({ 0, 2, 3 }, 1))
        assert(#m:GetTriangles(0) == 6 and #m:GetTriangles(1) == 3 and #m.triangles == 9)
        assert(#m:GetTriangles(5) == 0)
    )", nullptr},
    {"components are added and found by type object, as their own kind", R"(
        local go = E.SceneObject("Thing")
        local f = go:AddComponent(E.MeshFilter)
        local r = go:AddComponent(E.MeshRenderer)
        f.mesh = E.Mesh.CreateCube(2)
        assert(r.mesh == f.mesh and r.sceneObject == go)
        assert(go:GetComponent(E.Renderer) == r and go:GetComponent(E.MeshRenderer) == r)
        assert(go:GetComponent(E.Transform) == go.transform)
        assert(go:GetComponent(E.Camera) == nil)
        assert(r.localBounds.size == V(2, 2, 2))
        go.transform.position = V(5, 0, 0)
        assert(r.worldBounds.center == V(5, 0, 0))
    )", nullptr},
    {"a kind scripts cannot add gives nil and an error line", R"(
        local go = E.SceneObject()
        assert(go:AddComponent(E.Transform) == nil)
    )", "Engine.Transform cannot be added by scripts"},
    {"anything but a component type object is refused", R"(
        local go = E.SceneObject()
        local ok, err = pcall(go.AddComponent, go, E.Material)
        assert(not ok and err:find("component type expected"), err)
        ok, err = pcall(go.AddComponent, go, "MeshRenderer")
        assert(not ok and err:find("component type expected"), err)
    )", nullptr},
    {"material properties by name and by id are the same slot", R"(
        local m = E.Material(E.Shader.Find("Vorne/Unlit"))
        local id = E.PropertyIds.Of("_Glow")
        m:SetFloat("_Glow", 2.5)
        assert(m:GetFloat(id) == 2.5 and E.PropertyIds.NameOf(id) == "_Glow")
        m:SetInt(id, 7); assert(m:GetInt("_Glow") == 7)
        m:SetVector("_Wind", E.Vector4(1, 2, 3, 4)); assert(m:GetVector("_Wind").w == 4)
        m:SetColor(E.PropertyIds.Of("_Tint"), E.Color(0, 1, 0, 1)); assert(m:GetColor("_Tint").g == 1)
        assert(m.color == E.Color.white and m:HasProperty("_Color") and not m:HasProperty("_Glow"))
        m.color = E.Color(0.5, 0.25, 1, 1)
        assert(m:GetColor("_Color").g == 0.25)
    )", nullptr},
    {"a material without a shader takes the default one; a copy is its own", R"(
        local a = E.Material()
        assert(a.shader == E.Shader.Default() and a.shader.name == "Vorne/Unlit")
        a:SetFloat("_Cutoff", 0.5)
        local b = E.Material(a)
        assert(b ~= a and b:GetFloat("_Cutoff") == 0.5)
        b:SetFloat("_Cutoff", 0.1)
        assert(a:GetFloat("_Cutoff") == 0.5)
        assert(E.Shader.Find("No/Such Shader") == nil)
    )", nullptr},
    {"keywords, tags and the render queue", R"(
        local m = E.Material(E.Shader.Find("Vorne/Unlit"))
        m:EnableKeyword("B_ON"); m:EnableKeyword("A_ON"); m:SetKeyword("C_ON", false)
        local k = m.keywords
        assert(#k == 2 and k[1] == "A_ON" and k[2] == "B_ON" and m:IsKeywordEnabled("B_ON"))
        m:DisableKeyword("B_ON"); assert(not m:IsKeywordEnabled("B_ON"))
        assert(m:Tag("RenderType") == "Opaque" and m:Tag("Missing", "none") == "none")
        m:SetTag("RenderType", "Transparent"); assert(m:HasOwnTag("RenderType"))
        assert(m.queue == 2000 and m.ownQueue == -1 and not m.isTransparent)
        m.queue = 3000; assert(m.isTransparent and m.ownQueue == 3000)
        m.queue = -1; assert(m.queue == 2000)
        m.queue = 9000; assert(m.queue == 5000)
    )", nullptr},
    {"texture slots take textures; anything else is refused and the slot kept", R"(
        local m = E.Material()
        local rt = E.RenderTexture(4, 4)
        m.baseTexture = rt
        assert(m.baseTexture == rt and m:GetTexture("_MainTex") == rt)
        m:SetTexture("_MainTex", E.Mesh())
        assert(m.baseTexture == rt)
        m:SetTextureScale("_MainTex", E.Vector2(3, 2)); m:SetTextureOffset("_MainTex", E.Vector2(0.5, 0))
        assert(m:GetTextureScale("_MainTex").x == 3 and m:GetTextureOffset(E.PropertyIds.Of("_MainTex")).x == 0.5)
        m:SetTexture("_MainTex", nil); assert(m.baseTexture == nil)
    )", "is not a texture"},
    {"shared materials are the assets; own materials are copies made once", R"(
        local go = E.SceneObject()
        local r = go:AddComponent(E.MeshRenderer)
        local m = E.Material(); m.color = E.Color(1, 0, 0, 1)
        r.sharedMaterial = m
        assert(r.materialCount == 1 and r.sharedMaterials[1] == m and not r.hasOwnMaterials)
        local own = r.ownMaterial
        assert(own ~= m and r.ownMaterial == own and r.sharedMaterial == own and r.hasOwnMaterials)
        own.color = E.Color(0, 0, 1, 1)
        assert(m.color.r == 1)
        r.sharedMaterials = { m, m }
        assert(#r.ownMaterials == 2)
    )", nullptr},
    {"sorting layers and orders, shadows", R"(
        local r = E.SceneObject():AddComponent(E.MeshRenderer)
        r.sortingOrder = 12; assert(r.sortingOrder == 12)
        r.sortingLayerName = "No Such Layer"; assert(r.sortingLayerName == "Default" and r.sortingLayerId == 0)
        r.shadowCasting = E.Renderer.ShadowCasting.ShadowsOnly
        assert(r.shadowCasting == 3)
        r.enabled = false; assert(not r.isShown)
    )", nullptr},
    {"the main camera is the tagged one", R"(
        assert(E.Camera.Main == nil)
        local other = E.SceneObject("Side"):AddComponent(E.Camera)
        local go = E.SceneObject("Eye"); go.tag = E.Camera.mainTag
        local cam = go:AddComponent(E.Camera)
        assert(E.Camera.Main == cam and #E.Camera.All() == 2)
        go:SetActive(false); assert(E.Camera.Main == nil)
    )", nullptr},
    {"screen points and rays agree", R"(
        local go = E.SceneObject(); go.transform.position = V(1, 2, -10)
        local cam = go:AddComponent(E.Camera)
        cam.fieldOfView = 50
        local p = V(2, 3, 5)
        local s = cam:WorldToScreen(p)
        assert(math.abs(s.z - 15) < 1e-3, s.z)
        local back = cam:ScreenToWorld(s)
        assert((back - p).magnitude < 1e-3)
        local ray = cam:ScreenToRay(s)
        local toP = p - ray.origin
        local along = V.Dot(toP, ray.direction)
        assert((ray:At(along) - p).magnitude < 1e-3 and math.abs(ray.direction.magnitude - 1) < 1e-5)
        local centre = cam:ViewportToScreen(V(0.5, 0.5, 1))
        assert(math.abs(centre.x - cam.targetWidth / 2) < 1e-3 and cam.pixelRect.height == cam.targetHeight)
        cam.orthographic = true; cam.orthographicSize = 2
        local r2 = cam:ScreenToRay(V(0, 0, 0))
        assert((r2.direction - V.forward).magnitude < 1e-5)
    )", nullptr},
    {"boxes hand the entry distance back as a second result", R"(
        local b = E.Bounds(V(0, 0, 5), V(2, 2, 2))
        local hit, d = b:HitBy(E.Ray(V(0, 0, 0), V(0, 0, 3)))
        assert(hit and math.abs(d - 4) < 1e-5)
        assert(not b:HitBy(E.Ray(V(0, 0, 0), V(0, 1, 0))))
        assert(b.min == V(-1, -1, 4) and b:Contains(V(0, 0.5, 5)))
    )", nullptr},
    {"render textures: sizes, refusals and the temporary pool", R"(
        local rt = E.RenderTexture(8, 4, 0)
        assert(rt.width == 8 and rt.height == 4 and rt.depthBits == 0 and not rt.isTemporary)
        rt:Fill(E.Color(1, 0, 0, 1)); assert(rt:PixelAt(7, 3).r == 1 and rt:PixelAt(8, 0).a == 0)
        assert(not pcall(E.RenderTexture, 0, 4))
        assert(not pcall(E.RenderTexture, 4, 4, 7))
        local t = E.RenderTexture.GetTemporary(16, 16)
        assert(t.isTemporary and E.RenderTexture.temporaryCount >= 1)
        E.RenderTexture.ReleaseTemporary(t)
        assert(E.RenderTexture.GetTemporary(16, 16) == t)
        assert(E.RenderTexture.GetTemporary(16, 16) ~= t)
    )", nullptr},
};
// clang-format on

TEST_F(RenderSurface, ScriptsReachTheRenderFacilities) {
    // All cases share one environment and one world. Their variables are local and end with the
    // chunk, but scene objects, pooled textures and changes to shared objects can remain, so a new
    // case should create what it checks and not count on an untouched world.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so an error line caused by one script cannot satisfy or
        // spoil the check of the next.
        engine::LogCapture log;
        EXPECT_EQ(Run(c.chunk), "");
        // Refusals come in two kinds. Some leave the script running and log an error: SetTriangles
        // returns false, AddComponent of a Transform returns nil, and SetTexture keeps the old
        // texture. Others raise a Lua error, which the chunk catches with pcall; those cases
        // expect no error line, so logged is nullptr for them.
        if (c.logged) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged));
        } else {
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
        }
        // Scene objects outlive the chunk that made them. The main camera case starts by asserting
        // that E.Camera.Main is nil, which an active tagged camera left by an earlier case would
        // break. Switching off the camera's object is enough, as the end of that same case shows.
        // This runs after a failed case too, since Run returns the error and the checks do not
        // abort.
        env.RunChunk("for _, c in ipairs(E.Camera.All()) do c.sceneObject:SetActive(false) end", "cleanup");
    }
}

// A scene built from Lua draws what it says: the clear colour where nothing is, the material
// colour times the vertex colour on a mesh, and a render texture drawn by a second camera as the
// texture of a quad.
TEST_F(RenderSurface, SceneBuiltInLuaDrawsItsColours) {
    // Two cameras share the scene, kept apart by layer 9: the texture camera sees that layer alone
    // and the main camera everything else. The texture camera is 1 unit high and, for its 2 x 1
    // target, 2 units wide, so it covers x from 99 to 101. The red quad covers 99 to 100, the left
    // texel, and the clear green stays in the right one. An ASSERT is used because the pixels mean
    // nothing if the scene was not built.
    ASSERT_EQ(Run(R"(
        local function Place(mesh, color, pos, texture)
            local go = E.SceneObject()
            go:AddComponent(E.MeshFilter).mesh = mesh
            local m = E.Material(E.Shader.Find("Vorne/Unlit"))
            m.color = color
            if texture then m.baseTexture = texture; m.sampling = E.Material.TextureSampling.Point end
            go:AddComponent(E.MeshRenderer).sharedMaterial = m
            go.transform.position = pos
            return go
        end
        -- A 2 x 1 texture: left half red, right half the clear colour green of its camera.
        local rt = E.RenderTexture(2, 1, 0)
        local tgo = E.SceneObject(); tgo.transform.position = V(100, 0, -5)
        local tcam = tgo:AddComponent(E.Camera)
        tcam.orthographic = true; tcam.orthographicSize = 0.5
        tcam.clearMode = E.Camera.ClearMode.Color; tcam.background = E.Color(0, 1, 0, 1)
        tcam.visibleLayers = 1 << 9; tcam.target = rt
        Place(E.Mesh.CreateQuad(1, 1), E.Color(1, 0, 0, 1), V(99.5, 0, 0)).layer = 9

        local go = E.SceneObject("Eye"); go.tag = E.Camera.mainTag
        go.transform.position = V(0, 0, -10)
        local cam = go:AddComponent(E.Camera)
        cam.orthographic = true; cam.orthographicSize = 4
        cam.clearMode = E.Camera.ClearMode.Color; cam.background = E.Color(0, 0, 0.5, 1)
        cam.visibleLayers = ~(1 << 9)

        local cube = E.Mesh.CreateCube(2)
        local shades = {}
        for i = 1, 24 do shades[i] = E.Color(0.5, 0.5, 0.5, 1) end
        cube.colors = shades
        Place(cube, E.Color(1, 0.8, 0.2, 1), V(0, 0, 0))
        Place(E.Mesh.CreateQuad(2, 2), E.Color.white, V(-3, 0, 0), rt)
    )"), "");
    // No frame is stepped in this test, so this call has to come after the scene is complete and
    // before the first ScreenPixel, which would otherwise have no picture of it to read.
    engine::FrameDraw::ReadScreen();
    // Camera: 8 world units high over 48 pixels, 6 pixels a unit; the centre is (32, 24).
    struct Probe {
        const char* what;
        int x, y;
        engine::Rgba8 expected;
    };
    // Colours are scaled to 255 and rounded. For the cube, 1 x 0.5 gives 127.5, so 128; 0.8 x 0.5
    // gives 102; 0.2 x 0.5 gives 25.5, so 26. The textured quad is centred at x = -3, pixel 32 -
    // 18 = 14, and its 2 units cover pixels 8 to 20. Each texel fills 6 of them, so 11 and 17 are
    // the middles of the two halves. Point sampling keeps red and green from blending there.
    const Probe probes[] = {
        {"clear colour in a corner", 1, 46, {0, 0, 128, 255}},
        {"cube: material colour x vertex grey", 32, 24, {128, 102, 26, 255}},
        {"texture's left texel", 32 - 18 - 3, 24, {255, 0, 0, 255}},
        {"texture's right texel", 32 - 18 + 3, 24, {0, 255, 0, 255}},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        const engine::Rgba8 got = engine::FrameDraw::ScreenPixel(p.x, p.y);
        // The match is exact, with no tolerance for rounding. The channels are converted to int
        // for the failure message, because a stream would print single bytes as characters.
        EXPECT_EQ(got, p.expected) << int(got.r) << " " << int(got.g) << " " << int(got.b) << " " << int(got.a);
    }
}

}  // namespace
}  // namespace vorne_test

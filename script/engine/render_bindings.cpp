// Native.Engine types of engine/render: meshes and the components that draw them, materials and
// shaders, cameras and render textures, so that content can build a scene and show it. Members
// keep the engine's names. Property names and ids are both accepted wherever the engine takes
// either; textures are a Texture2D or a RenderTexture.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset_store.h"
#include "engine/assets/texture2d.h"
#include "engine/base/log.h"
#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/ray.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/property_ids.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/sprite.h"
#include "script/class/class_builder.h"
#include "script/engine/bindings.h"

namespace script {

using engine::Bounds;
using engine::Camera;
using engine::Color;
using engine::Material;
using engine::Mesh;
using engine::MeshFilter;
using engine::MeshRenderer;
using engine::Object;
using engine::PropertyIds;
using engine::Ray;
using engine::Rect;
using engine::RenderTexture;
using engine::Renderer;
using engine::Shader;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

namespace {

// A texture slot takes either kind of texture; anything else is refused with an error line and
// leaves the slot as it was.
void PutTexture(Material& m, int id, Object* texture) {
    // Null has to be tested first. dynamic_cast turns a null pointer into null, so without this
    // test a null texture would fail both casts and reach the last branch, where texture->name()
    // would dereference it.
    if (!texture) {
        // Null is a valid request that clears the slot, and nothing is logged for it.
        m.SetTexture(id, nullptr);
    } else if (auto* t2 = dynamic_cast<engine::Texture2D*>(texture)) {
        // Scripts may pass any Object, so the concrete type is found out at run time, and
        // SetTexture is then handed a Texture2D here or a RenderTexture below.
        m.SetTexture(id, t2);
    } else if (auto* rt = dynamic_cast<RenderTexture*>(texture)) {
        m.SetTexture(id, rt);
    } else {
        // Nothing is thrown, so the script carries on after the call. A Mesh passed by mistake,
        // for example, fails both casts, ends up here and is named in the message.
        engine::Log::Error("Material.SetTexture: " + texture->name() + " is not a texture");
    }
}

// Resolves a name for the calls that are made with ids only in this code: PutTexture and the
// texture offset and scale accessors. The other name overloads of Material hand the string
// straight to the engine.
int IdOf(std::string_view name) { return PropertyIds::Of(name); }

}  // namespace

void RegisterBounds(Env& env) {
    // center and halfSize are plain fields, while size goes through a getter and a setter. min and
    // max cannot be assigned, so a script that thinks in corners calls SetMinMax. HitBy's float
    // reference is an output: the script passes only the ray and writes local hit, distance =
    // bounds:HitBy(ray).
    Class<Bounds>(env, "Engine.Bounds")
        .Constructor<>()
        .Constructor<Vector3, Vector3>()
        .Field("center", &Bounds::center)
        .Field("halfSize", &Bounds::halfSize)
        .Property("size", &Bounds::size, &Bounds::set_size)
        .Property("min", &Bounds::min)
        .Property("max", &Bounds::max)
        .Method("SetMinMax", &Bounds::SetMinMax)
        .Method("Contains", &Bounds::Contains)
        .Method("Intersects", &Bounds::Intersects)
        .Method("ClosestPoint", &Bounds::ClosestPoint)
        // The distance along the ray to the entry point comes back as a second result.
        .Method("HitBy", [](const Bounds& b, const Ray& ray, float& distance) { return b.HitBy(ray, distance); })
        .MetaMethod("__eq", [](const Bounds& a, const Bounds& b) { return a == b; });
}

// Getters return the vectors by value, so ray.direction.x = 1 changes a copy and not the ray.
// Assign a whole vector to origin or direction.
void RegisterRay(Env& env) {
    // direction is bound as a property and not as a field so that each script write passes through
    // the normalising setter. Setting (0, 3, 4), whose length is 5, stores (0, 0.6, 0.8). origin
    // is stored as given.
    Class<Ray>(env, "Engine.Ray")
        .Constructor<>()
        .Constructor<Vector3, Vector3>()
        .Property("origin", [](const Ray& r) { return r.origin; }, [](Ray& r, Vector3 o) { r.origin = o; })
        // Always of length 1: a direction set by a script is normalised.
        .Property("direction", [](const Ray& r) { return r.direction; },
                  [](Ray& r, Vector3 d) { r.direction = d.normalized(); })
        .Method("At", &Ray::At);
}

void RegisterPropertyIds(Env& env) {
    // Of turns a property name into the int id that the id forms of Material's accessors and
    // Shader.HasProperty accept, and NameOf goes the other way. A script that sets the same
    // property each frame can look the id up once and keep it.
    Class<PropertyIds>(env, "Engine.PropertyIds")
        .StaticMethod("Of", [](std::string_view name) { return PropertyIds::Of(name); })
        .StaticMethod("NameOf", &PropertyIds::NameOf)
        .StaticProperty("count", &PropertyIds::count);
}

// The vertex lists are exchanged whole. Reading positions gives the script its own list, and
// editing that list has no effect until it is assigned back: local p = mesh.positions, then p[1] =
// v, then mesh.positions = p. The same holds for normals, uvs and colors.
void RegisterMesh(Env& env) {
    // Assigning a vertex list calls only its engine setter; RecalculateBounds and
    // RecalculateNormals are separate calls for the script to make. allTriangles is bound as the
    // getter of triangles, but the setter fills a single sub-mesh, so writing back what was read
    // from a mesh with several sub-meshes puts all the indices into sub-mesh 0.
    Class<Mesh>(env, "Engine.Mesh")
        .Base<Object>()
        // Native.Engine.Mesh() or Native.Engine.Mesh("Ground"): an empty mesh the engine owns.
        .Constructor([](std::optional<std::string> name) { return Mesh::Create(name.value_or("Mesh")); })
        .Property("vertexCount", &Mesh::vertexCount)
        .Property("positions", [](const Mesh& m) { return m.positions(); }, &Mesh::set_positions)
        .Property("normals", [](const Mesh& m) { return m.normals(); }, &Mesh::set_normals)
        .Property("uvs", [](const Mesh& m) { return m.uvs(); }, &Mesh::set_uvs)
        .Property("colors", [](const Mesh& m) { return m.colors(); }, &Mesh::set_colors)
        .Property("subMeshCount", &Mesh::subMeshCount, &Mesh::set_subMeshCount)
        // Every sub-mesh's indices; setting replaces sub-mesh 0.
        .Property("triangles", &Mesh::allTriangles, [](Mesh& m, std::vector<int> indices) { m.SetTriangles(std::move(indices)); })
        .Method("GetTriangles", [](const Mesh& m, int subMesh) {
            // subMesh counts from 0, unlike the entries of a Lua list, which count from 1.
            const auto t = m.triangles(subMesh);
            // Copies the index range into a vector of its own, so the list given to the script
            // does not change when the mesh is edited later.
            return std::vector<int>(t.begin(), t.end());
        })
        .Method("SetTriangles", [](Mesh& m, std::vector<int> indices) { return m.SetTriangles(std::move(indices)); })
        .Method("SetTriangles", [](Mesh& m, std::vector<int> indices, int subMesh) {
            // The list arrived by value and is moved on, not copied a second time. The form
            // without subMesh is bound separately because it leaves the target to the engine's
            // default.
            return m.SetTriangles(std::move(indices), subMesh);
        })
        .Property("triangleCount", &Mesh::triangleCount)
        .Property("bounds", [](const Mesh& m) { return m.bounds(); }, &Mesh::set_bounds)
        .Method("RecalculateBounds", &Mesh::RecalculateBounds)
        .Method("RecalculateNormals", &Mesh::RecalculateNormals)
        .Method("Clear", &Mesh::Clear)
        .Property("hasNormals", &Mesh::hasNormals)
        .Property("hasUVs", &Mesh::hasUVs)
        .Property("hasColors", &Mesh::hasColors)
        .StaticMethod("CreateQuad", [](std::optional<float> width, std::optional<float> height) {
            // Each side falls back on its own: CreateQuad() is 1 by 1, and CreateQuad(2) is 2 by
            // 1, not a square of side 2.
            return Mesh::CreateQuad(width.value_or(1.0f), height.value_or(1.0f));
        })
        .StaticMethod("CreateCube", [](std::optional<float> size) { return Mesh::CreateCube(size.value_or(1.0f)); });
}

void RegisterMeshFilter(Env& env) {
    // This is the writable end of the mesh link: MeshRenderer binds mesh too, but only for
    // reading, so a script assigns the mesh here.
    Class<MeshFilter>(env, "Engine.MeshFilter")
        .Base<engine::Component>()
        .Property("mesh", &MeshFilter::mesh, &MeshFilter::set_mesh);
    // Opens the type to SceneObject.AddComponent. The nav-mesh types make this call before their
    // Class registration and the types here after it; both orders are in use.
    AllowAddComponent<MeshFilter>();
}

// Scripts do not construct or add a bare Renderer. They get one from Renderer.All or work with a
// MeshRenderer, which inherits these members.
void RegisterRenderer(Env& env) {
    // sharedMaterial gives the material itself, which other renderers may use too, so changing its
    // colour shows on all of them. Reading ownMaterial or ownMaterials can create copies, which is
    // why those lambdas take a non-const Renderer. A script that only wants to look should read
    // the shared ones, or check hasOwnMaterials first. worldBounds and localBounds are returned by
    // value.
    Class<Renderer>(env, "Engine.Renderer")
        .Base<engine::Component>()
        .Property("enabled", &Renderer::enabled, &Renderer::set_enabled)
        .Property("isShown", &Renderer::isShown)
        .Property("materialCount", &Renderer::materialCount)
        .Property("sharedMaterials", &Renderer::sharedMaterials, &Renderer::set_sharedMaterials)
        .Property("sharedMaterial", &Renderer::sharedMaterial, &Renderer::set_sharedMaterial)
        // The renderer's own copies, made on first read.
        .Property("ownMaterials", [](Renderer& r) { return r.ownMaterials(); })
        .Property("ownMaterial", [](Renderer& r) { return r.ownMaterial(); })
        .Property("hasOwnMaterials", &Renderer::hasOwnMaterials)
        .Property("sortingLayerId", &Renderer::sortingLayerId, &Renderer::set_sortingLayerId)
        .Property("sortingLayerName", &Renderer::sortingLayerName,
                  [](Renderer& r, std::string_view name) { r.set_sortingLayerName(name); })
        .Property("sortingOrder", &Renderer::sortingOrder, &Renderer::set_sortingOrder)
        .Property("shadowCasting", &Renderer::shadowCasting, &Renderer::set_shadowCasting)
        .Property("receiveShadows", &Renderer::receiveShadows, &Renderer::set_receiveShadows)
        .Property("worldBounds", [](const Renderer& r) { return r.worldBounds(); })
        .Property("localBounds", [](const Renderer& r) { return r.localBounds(); })
        .Enum("ShadowCasting", {{"Off", 0}, {"On", 1}, {"TwoSided", 2}, {"ShadowsOnly", 3}})
        .StaticMethod("All", &Renderer::All);
}

void RegisterMeshRenderer(Env& env) {
    // Adds only the read-only mesh; materials, sorting order, shadows and bounds come from the
    // Renderer base.
    Class<MeshRenderer>(env, "Engine.MeshRenderer")
        .Base<Renderer>()
        .Property("mesh", &MeshRenderer::mesh);
    AllowAddComponent<MeshRenderer>();
}

void RegisterShader(Env& env) {
    // There is no script constructor: shaders come from Find, Default or All. HasProperty takes a
    // name or an id, and the argument's type decides which engine overload runs.
    Class<Shader>(env, "Engine.Shader")
        .Base<Object>()
        .Property("queue", &Shader::queue)
        .Property("propertyCount", &Shader::propertyCount)
        .Method("HasProperty", [](const Shader& s, std::string_view name) { return s.HasProperty(name); })
        .Method("HasProperty", [](const Shader& s, int id) { return s.HasProperty(id); })
        .Method("Tag", [](const Shader& s, std::string_view tag, std::optional<std::string> fallback) {
            // The fallback is optional for the script but not in this engine call, so a missing
            // one is replaced before the call.
            return s.Tag(tag, fallback.value_or(""));
        })
        .StaticMethod("Find", [](std::string_view name) { return Shader::Find(name); })
        .StaticMethod("Default", &Shader::Default)
        .StaticMethod("All", &Shader::All);
}

// Most property accessors come in pairs under one script name, told apart by the first argument: a
// number is a property id, a string is a property name. Both engine overloads exist under one name
// as well, so a bare member pointer would be ambiguous and each form gets its own lambda. A new
// accessor should keep the pair complete.
void RegisterMaterial(Env& env) {
    // Leaving the shader out and giving an empty optional both reach Material::Create as a null
    // shader. The baseTexture setter and both SetTexture forms run through PutTexture, so all
    // three accept the same texture types and refuse others in the same way. GetColor, GetVector
    // and the offset and scale getters have matching setters, and a script changes such a value by
    // setting it again.
    Class<Material>(env, "Engine.Material")
        .Base<Object>()
        // Native.Engine.Material(shader) (the default shader for nil) or Native.Engine.Material(other)
        // for a copy; the engine owns the new material.
        .Constructor([](std::optional<Shader*> shader) { return Material::Create(shader.value_or(nullptr)); })
        .Constructor([](Material& source) { return Material::CreateCopy(source); })
        .Property("shader", &Material::shader, &Material::set_shader)
        .Property("color", &Material::color, &Material::set_color)
        .Property("baseTexture", &Material::baseTexture,
                  [](Material& m, Object* t) { PutTexture(m, IdOf(engine::kMainTextureProperty), t); })
        .Method("SetFloat", [](Material& m, int id, float v) { m.SetFloat(id, v); })
        .Method("SetFloat", [](Material& m, std::string_view name, float v) { m.SetFloat(name, v); })
        .Method("GetFloat", [](const Material& m, int id) { return m.GetFloat(id); })
        .Method("GetFloat", [](const Material& m, std::string_view name) { return m.GetFloat(name); })
        .Method("SetInt", [](Material& m, int id, int v) { m.SetInt(id, v); })
        .Method("SetInt", [](Material& m, std::string_view name, int v) { m.SetInt(name, v); })
        .Method("GetInt", [](const Material& m, int id) { return m.GetInt(id); })
        .Method("GetInt", [](const Material& m, std::string_view name) { return m.GetInt(name); })
        .Method("SetColor", [](Material& m, int id, Color v) { m.SetColor(id, v); })
        .Method("SetColor", [](Material& m, std::string_view name, Color v) { m.SetColor(name, v); })
        .Method("GetColor", [](const Material& m, int id) { return m.GetColor(id); })
        .Method("GetColor", [](const Material& m, std::string_view name) { return m.GetColor(name); })
        .Method("SetVector", [](Material& m, int id, Vector4 v) { m.SetVector(id, v); })
        .Method("SetVector", [](Material& m, std::string_view name, Vector4 v) { m.SetVector(name, v); })
        .Method("GetVector", [](const Material& m, int id) { return m.GetVector(id); })
        .Method("GetVector", [](const Material& m, std::string_view name) { return m.GetVector(name); })
        .Method("SetTexture", [](Material& m, int id, Object* t) { PutTexture(m, id, t); })
        .Method("SetTexture", [](Material& m, std::string_view name, Object* t) { PutTexture(m, IdOf(name), t); })
        .Method("GetTexture", [](const Material& m, int id) { return m.GetTexture(id); })
        .Method("GetTexture", [](const Material& m, std::string_view name) { return m.GetTexture(name); })
        .Method("SetTextureOffset", [](Material& m, int id, Vector2 v) { m.SetTextureOffset(id, v); })
        .Method("SetTextureOffset", [](Material& m, std::string_view name, Vector2 v) { m.SetTextureOffset(IdOf(name), v); })
        .Method("SetTextureScale", [](Material& m, int id, Vector2 v) { m.SetTextureScale(id, v); })
        .Method("SetTextureScale", [](Material& m, std::string_view name, Vector2 v) { m.SetTextureScale(IdOf(name), v); })
        .Method("GetTextureOffset", [](const Material& m, int id) { return m.GetTextureOffset(id); })
        .Method("GetTextureOffset", [](const Material& m, std::string_view name) { return m.GetTextureOffset(IdOf(name)); })
        .Method("GetTextureScale", [](const Material& m, int id) { return m.GetTextureScale(id); })
        .Method("GetTextureScale", [](const Material& m, std::string_view name) { return m.GetTextureScale(IdOf(name)); })
        .Method("HasProperty", [](const Material& m, int id) { return m.HasProperty(id); })
        .Method("HasProperty", [](const Material& m, std::string_view name) { return m.HasProperty(name); })
        .Method("EnableKeyword", [](Material& m, std::string_view k) { m.EnableKeyword(k); })
        .Method("DisableKeyword", [](Material& m, std::string_view k) { m.DisableKeyword(k); })
        .Method("SetKeyword", [](Material& m, std::string_view k, bool on) { m.SetKeyword(k, on); })
        .Method("IsKeywordEnabled", [](const Material& m, std::string_view k) { return m.IsKeywordEnabled(k); })
        .Property("keywords", &Material::keywords)
        .Method("SetTag", [](Material& m, std::string_view tag, std::string_view value) { m.SetTag(tag, value); })
        .Method("Tag", [](const Material& m, std::string_view tag, std::optional<std::string> fallback) {
            // A missing fallback is filled in as for Shader.Tag. HasOwnTag is the separate
            // question of whether the tag is set on the material itself.
            return m.Tag(tag, fallback.value_or(""));
        })
        .Method("HasOwnTag", [](const Material& m, std::string_view tag) { return m.HasOwnTag(tag); })
        // -1 follows the shader's queue again.
        .Property("queue", &Material::queue, &Material::set_queue)
        .Property("ownQueue", &Material::ownQueue)
        .Property("isTransparent", &Material::isTransparent)
        .Property("sampling", &Material::sampling, &Material::set_sampling)
        .Property("faceCull", &Material::faceCull, &Material::set_faceCull)
        .Method("CopyPropertiesFrom", &Material::CopyPropertiesFrom)
        .Enum("TextureSampling", {{"ByTexture", 0}, {"Bilinear", 1}, {"Point", 2}})
        .Enum("FaceCull", {{"Off", 0}, {"Back", 1}, {"Front", 2}});
}

// Conversions are bound for each ordered pair of world, screen and viewport space, and a ray can
// be made from a screen or a viewport point. targetWidth, targetHeight and pixelRect are
// read-only; a script influences what is drawn where through target and viewport.
void RegisterCamera(Env& env) {
    // The ClearMode table starts at 1, unlike the other enum tables of these bindings, which start
    // at 0, so scripts should use the names and not count from zero. Main is a static property and
    // All a static method: Camera.Main is read without parentheses, Camera.All() is called.
    // mainTag is built into a std::string on each read.
    Class<Camera>(env, "Engine.Camera")
        .Base<engine::LiveComponent>()
        .Property("fieldOfView", &Camera::fieldOfView, &Camera::set_fieldOfView)
        .Property("orthographic", &Camera::orthographic, &Camera::set_orthographic)
        .Property("orthographicSize", &Camera::orthographicSize, &Camera::set_orthographicSize)
        .Property("nearClip", &Camera::nearClip, &Camera::set_nearClip)
        .Property("farClip", &Camera::farClip, &Camera::set_farClip)
        .Property("visibleLayers", &Camera::visibleLayers, &Camera::set_visibleLayers)
        .Method("Sees", &Camera::Sees)
        .Property("drawOrder", &Camera::drawOrder, &Camera::set_drawOrder)
        // nil: the screen.
        .Property("target", &Camera::target, &Camera::set_target)
        .Property("viewport", &Camera::viewport, &Camera::set_viewport)
        .Property("clearMode", &Camera::clearMode, &Camera::set_clearMode)
        .Property("background", &Camera::background, &Camera::set_background)
        .Property("targetWidth", &Camera::targetWidth)
        .Property("targetHeight", &Camera::targetHeight)
        .Property("pixelRect", &Camera::pixelRect)
        // Setting fixes the aspect; ResetAspect follows the viewport again.
        .Property("aspect", &Camera::aspect, &Camera::set_aspect)
        .Method("ResetAspect", &Camera::ResetAspect)
        .Method("WorldToScreen", &Camera::WorldToScreen)
        .Method("ScreenToWorld", &Camera::ScreenToWorld)
        .Method("WorldToViewport", &Camera::WorldToViewport)
        .Method("ViewportToWorld", &Camera::ViewportToWorld)
        .Method("ScreenToViewport", &Camera::ScreenToViewport)
        .Method("ViewportToScreen", &Camera::ViewportToScreen)
        .Method("ScreenToRay", &Camera::ScreenToRay)
        .Method("ViewportToRay", &Camera::ViewportToRay)
        .Method("Render", &Camera::Render)
        .Enum("ClearMode", {{"Sky", 1}, {"Color", 2}, {"Depth", 3}, {"Nothing", 4}})
        .StaticProperty("mainTag", [] { return std::string(Camera::kMainTag); })
        .StaticProperty("Main", &Camera::Main)
        .StaticMethod("All", &Camera::All);
    // Makes go:AddComponent(Native.Engine.Camera) possible, the way for a script to get a new
    // camera, since no constructor is bound.
    AllowAddComponent<Camera>();
}

// A script gets a render texture in two ways: the constructor makes one that the engine owns, and
// GetTemporary lends one that goes back through ReleaseTemporary. isTemporary tells the two apart.
// Width, height, depth and format have no setters, so another size means another texture.
void RegisterRenderTexture(Env& env) {
    using Format = engine::RenderTargetFormat;
    // Fill converts the colour to Rgba8 first, so a channel of 0.5, which lies between 127/255 and
    // 128/255, does not come back from PixelAt exactly. Color's == is exact, so scripts should
    // compare pixels with a tolerance.
    Class<RenderTexture>(env, "Engine.RenderTexture")
        .Base<Object>()
        // Native.Engine.RenderTexture(width, height[, depthBits[, format]]): owned by the engine.
        // A size or depth the engine refuses is raised to the script.
        .Constructor([](int width, int height, std::optional<int> depthBits, std::optional<Format> format) {
            // A depth left out becomes 24 here but 0 in GetTemporary below. Code that switches
            // from one to the other and relies on depth testing has to pass depthBits itself.
            return engine::AssetStore::Create<RenderTexture>(width, height, depthBits.value_or(24),
                                                             format.value_or(Format::Rgba8888));
        })
        .Property("width", &RenderTexture::width)
        .Property("height", &RenderTexture::height)
        .Property("depthBits", &RenderTexture::depthBits)
        .Property("format", &RenderTexture::format)
        .Property("isTemporary", &RenderTexture::isTemporary)
        // Row 0 is the top row, as the texture stores it.
        .Method("PixelAt", [](const RenderTexture& t, int x, int row) { return Color(t.PixelAt(x, row)); })
        .Method("Fill", [](RenderTexture& t, Color c) { t.Fill(engine::Rgba8(c)); })
        .Enum("Format", {{"Rgba8888", 0}, {"RgbaHalf", 1}, {"R8", 2}})
        .StaticMethod("GetTemporary", [](int width, int height, std::optional<int> depthBits, std::optional<Format> format) {
            // GetTemporary(256, 128) asks for no depth bits and Rgba8888. Arguments go by
            // position, so a script that names a format also has to fill the depthBits place, with
            // 0 for none.
            return RenderTexture::GetTemporary(width, height, depthBits.value_or(0), format.value_or(Format::Rgba8888));
        })
        .StaticMethod("ReleaseTemporary", &RenderTexture::ReleaseTemporary)
        .StaticProperty("temporaryCount", [] { return static_cast<int>(RenderTexture::temporaryCount()); })
        .StaticProperty("temporaryIdleFrames", [] { return RenderTexture::kTemporaryIdleFrames; });
}

// Sprites come from content; scripts read them and hand them on (to images, to the helpers).
void RegisterSprite(Env& env) {
    using engine::Sprite;
    // All properties are read-only, so a sprite keeps its rect, pivot and border as far as scripts
    // are concerned; a different cut means another Create call.
    Class<Sprite>(env, "Engine.Sprite")
        .Base<Object>()
        .Property("rect", &Sprite::rect)
        .Property("border", &Sprite::border)
        .Property("pivot", &Sprite::pivot)
        .Property("pixelsPerUnit", &Sprite::pixelsPerUnit)
        .Property("texture", &Sprite::texture)
        // Scripts may also cut a sprite from a texture they made; the asset store owns it.
        .StaticMethod("Create", [](engine::Texture2D* texture, Rect rect, std::optional<Vector2> pivot,
                                   std::optional<float> pixelsPerUnit, std::optional<engine::Vector4> border) {
            // The defaults are a pivot of (0.5, 0.5), 100 pixels per unit and a default Vector4 as
            // the border. At 100 pixels per unit a rect 200 pixels wide spans 2 units. texture and
            // rect have no default and must be given.
            return Sprite::Create(texture, rect, pivot.value_or(Vector2{0.5f, 0.5f}), pixelsPerUnit.value_or(100.0f),
                                  border.value_or(engine::Vector4{}));
        });
}

}  // namespace script

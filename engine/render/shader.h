#pragma once
// Shaders are descriptions: a name, the properties they declare (with defaults), the queue their
// materials draw in and their tags ("RenderType", ...). The registry holds every description for
// the whole run; Shader::Find looks one up by its exact name. The software rasteriser does not run
// shader code: it draws every material as unlit, reading the properties listed in material.h.
//
// Built in (registered on first use of the registry):
//   "Vorne/Unlit"              queue 2000, RenderType "Opaque"
//   "Vorne/Unlit Transparent"  queue 3000, RenderType "Transparent"
//   "Vorne/Sprite"             queue 3000, RenderType "Transparent"
//   "Vorne/Particle"           queue 3000, RenderType "Transparent"
//   "Vorne/Line"               queue 3000, RenderType "Transparent"
// each declaring "_Color" (white) and "_MainTex".
//
// Global properties and keywords (ShaderGlobals) are one process-wide sheet that every shader
// sees. Main thread only.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector.h"
#include "engine/object/object.h"

namespace engine {

enum class PropertyKind { Float = 0, Int = 1, Color = 2, Vector = 3, Matrix = 4, Texture = 5 };

struct ShaderProperty {
    std::string name;
    PropertyKind kind = PropertyKind::Float;
    // Float and Int read x; Color reads r, g, b, a from x, y, z, w. Textures have no default.
    Vector4 defaultValue;
    // Filled in by the registry from the name.
    int id = 0;
};

struct ShaderDescription {
    std::string name;
    std::vector<ShaderProperty> properties;
    // Queues below 2500 draw as opaque, the rest as transparent (back to front, blended).
    int queue = 2000;
    std::vector<std::pair<std::string, std::string>> tags;
};

class Shader : public Object {
public:
    static constexpr int kOpaqueQueue = 2000;
    static constexpr int kTransparentQueue = 3000;
    // Queues from here on draw as transparent.
    static constexpr int kFirstTransparentQueue = 2500;

    // The shader of that exact name, or null when no such description was registered.
    static Shader* Find(std::string_view name);
    // Registers a description; a second description of the same name replaces the first one in the
    // same Shader (materials that use it see the new one). Property ids are filled in.
    static Shader* Register(ShaderDescription description);
    // Every registered live shader in registration order.
    static std::vector<Shader*> All();
    // The shader materials use when they are given none: "Vorne/Unlit".
    static Shader* Default();

    const ShaderDescription& description() const noexcept { return desc_; }
    int queue() const noexcept { return desc_.queue; }
    // The tag's value, or `fallback` when the shader has no such tag.
    std::string Tag(std::string_view tag, std::string_view fallback = {}) const;
    // The declared property with that id, or null.
    const ShaderProperty* FindProperty(int id) const;
    bool HasProperty(int id) const { return FindProperty(id) != nullptr; }
    bool HasProperty(std::string_view name) const;
    int propertyCount() const noexcept { return static_cast<int>(desc_.properties.size()); }

    // Use Register; public only for the registry's storage.
    explicit Shader(ShaderDescription description);

private:
    void Set(ShaderDescription description);
    ShaderDescription desc_;
};

// The global property sheet and keywords. Reading a property never set gives 0 (zero colour,
// zero vector, identity matrix never implied: the zero matrix) and null textures.
class ShaderGlobals {
public:
    static void SetFloat(int id, float value);
    static void SetFloat(std::string_view name, float value);
    static float GetFloat(int id);
    static float GetFloat(std::string_view name);
    static void SetInt(int id, int value);
    static void SetInt(std::string_view name, int value);
    static int GetInt(int id);
    static int GetInt(std::string_view name);
    static void SetColor(int id, Color value);
    static void SetColor(std::string_view name, Color value);
    static Color GetColor(int id);
    static Color GetColor(std::string_view name);
    static void SetVector(int id, Vector4 value);
    static void SetVector(std::string_view name, Vector4 value);
    static Vector4 GetVector(int id);
    static Vector4 GetVector(std::string_view name);
    static void SetMatrix(int id, const Matrix4x4& value);
    static void SetMatrix(std::string_view name, const Matrix4x4& value);
    static Matrix4x4 GetMatrix(int id);
    static Matrix4x4 GetMatrix(std::string_view name);
    // Any texture object (a Texture2D or a RenderTexture); held weakly.
    static void SetTexture(int id, Object* texture);
    static void SetTexture(std::string_view name, Object* texture);
    static Object* GetTexture(int id);
    static Object* GetTexture(std::string_view name);

    static void EnableKeyword(std::string_view keyword);
    static void DisableKeyword(std::string_view keyword);
    static bool IsKeywordEnabled(std::string_view keyword);
    // Enabled keywords in name order.
    static std::vector<std::string> keywords();

    // Forgets every global property and keyword (tests).
    static void Reset();
};

}  // namespace engine

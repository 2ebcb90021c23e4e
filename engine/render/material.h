#pragma once
// Materials: a shader plus a sheet of property values, keywords, override tags and a queue.
//
// What the software rasteriser reads of a material (the only properties that change pixels):
//   "_Color"    colour   multiplies every pixel (white when neither the material nor its shader has it)
//   "_MainTex"  texture  sampled at the vertex UV x its scale + its offset (no texture reads white);
//                        a Texture2D or a RenderTexture
//   sampling()  for "_MainTex": the texture's own filter (default; render textures are bilinear),
//               or Bilinear or Point whatever the texture says
//   "_ReflectionTex" texture sampled in screen space (at the pixel's place in the camera's viewport)
//               and multiplied in: a planar reflection drawn by a camera with the same view
//   faceCull()  Off (default), Back or Front; front faces wind clockwise as the camera sees them
//   queue()     below 2500 opaque (depth written, no blending), from 2500 transparent (depth tested
//               but not written, blended source-alpha over one-minus-source-alpha)
// Every other property is kept for the code that reads it back and does not change pixels.
//
// Reading a property the material never set gives the shader's declared default, else 0 (zero
// colour, zero vector, zero matrix, no texture). Properties are kept whether or not the shader
// declares them; HasProperty tells whether it does. Main thread only.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector.h"
#include "engine/object/object.h"
#include "engine/render/shader.h"

namespace engine {

class Texture2D;
class RenderTexture;

enum class TextureSampling { ByTexture = 0, Bilinear = 1, Point = 2 };
enum class FaceCull { Off = 0, Back = 1, Front = 2 };

// The property names the rasteriser reads.
inline constexpr std::string_view kColorProperty = "_Color";
inline constexpr std::string_view kMainTextureProperty = "_MainTex";
inline constexpr std::string_view kScreenTextureProperty = "_ReflectionTex";

class Material : public Object {
public:
    // A material of the shader (Shader::Default() when null), named like it.
    explicit Material(Shader* shader = nullptr);
    // A new material with the other's shader, values, keywords, tags, queue and flags, and its name.
    Material(const Material& other);
    ~Material() override;

    // Made in and owned by the asset store (freed by Object::DestroyNow or AssetStore::Unload).
    static Material* Create(Shader* shader = nullptr);
    static Material* CreateCopy(const Material& source);

    Shader* shader() const noexcept { return shader_.get(); }
    // Values, keywords, tags and an own queue are kept across a change of shader.
    void set_shader(Shader* shader);

    void SetFloat(int id, float value) { floats_[id] = value; }
    void SetFloat(std::string_view name, float value);
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const;
    void SetInt(int id, int value) { ints_[id] = value; }
    void SetInt(std::string_view name, int value);
    int GetInt(int id) const;
    int GetInt(std::string_view name) const;
    void SetColor(int id, Color value) { colors_[id] = value; }
    void SetColor(std::string_view name, Color value);
    Color GetColor(int id) const;
    Color GetColor(std::string_view name) const;
    void SetVector(int id, Vector4 value) { vectors_[id] = value; }
    void SetVector(std::string_view name, Vector4 value);
    Vector4 GetVector(int id) const;
    Vector4 GetVector(std::string_view name) const;
    void SetMatrix(int id, const Matrix4x4& value) { matrices_[id] = value; }
    void SetMatrix(std::string_view name, const Matrix4x4& value);
    Matrix4x4 GetMatrix(int id) const;
    Matrix4x4 GetMatrix(std::string_view name) const;

    // Textures are held weakly: a destroyed texture reads null.
    void SetTexture(int id, Texture2D* texture);
    void SetTexture(int id, RenderTexture* texture);
    void SetTexture(int id, std::nullptr_t) { SetTextureObject(id, nullptr); }
    void SetTexture(std::string_view name, Texture2D* texture);
    void SetTexture(std::string_view name, RenderTexture* texture);
    // The texture object (a Texture2D or a RenderTexture), or null.
    Object* GetTexture(int id) const;
    Object* GetTexture(std::string_view name) const;
    void SetTextureOffset(int id, Vector2 offset) { slot(id).offset = offset; }
    void SetTextureScale(int id, Vector2 scale) { slot(id).scale = scale; }
    Vector2 GetTextureOffset(int id) const;
    Vector2 GetTextureScale(int id) const;

    // Declared by the shader.
    bool HasProperty(int id) const { return shader_ && shader_->HasProperty(id); }
    bool HasProperty(std::string_view name) const;

    // "_Color" and "_MainTex".
    Color color() const;
    void set_color(Color c);
    Object* baseTexture() const;
    void set_baseTexture(Texture2D* texture);
    void set_baseTexture(RenderTexture* texture);

    void EnableKeyword(std::string_view keyword) { keywords_.emplace(keyword); }
    void DisableKeyword(std::string_view keyword);
    void SetKeyword(std::string_view keyword, bool on) { on ? EnableKeyword(keyword) : DisableKeyword(keyword); }
    bool IsKeywordEnabled(std::string_view keyword) const { return keywords_.contains(keyword); }
    // Enabled keywords in name order.
    std::vector<std::string> keywords() const { return {keywords_.begin(), keywords_.end()}; }

    // Override tags win over the shader's tags; an empty value removes the override.
    void SetTag(std::string_view tag, std::string_view value);
    // The override, else the shader's tag, else `fallback`.
    std::string Tag(std::string_view tag, std::string_view fallback = {}) const;
    bool HasOwnTag(std::string_view tag) const;

    // The queue the material draws in: its own, or its shader's when it has none (2000 without a
    // shader).
    int queue() const;
    // Its own queue, or -1 when it follows the shader.
    int ownQueue() const noexcept { return queue_; }
    // -1 (or any negative value) follows the shader again; values are clamped to 0..5000.
    void set_queue(int queue);
    bool isTransparent() const { return queue() >= Shader::kFirstTransparentQueue; }

    TextureSampling sampling() const noexcept { return sampling_; }
    void set_sampling(TextureSampling s) noexcept { sampling_ = s; }
    FaceCull faceCull() const noexcept { return cull_; }
    void set_faceCull(FaceCull c) noexcept { cull_ = c; }

    // Copies every value, keyword, tag, queue and flag of the other (the shader stays).
    void CopyPropertiesFrom(const Material& other);

private:
    struct TextureSlot {
        Ref<Object> texture;
        Vector2 offset{0, 0};
        Vector2 scale{1, 1};
    };
    void SetTextureObject(int id, Object* texture) { slot(id).texture = Ref<Object>(texture); }
    TextureSlot& slot(int id) { return textures_[id]; }
    const ShaderProperty* Declared(int id) const { return shader_ ? shader_->FindProperty(id) : nullptr; }

    Ref<Shader> shader_;
    std::unordered_map<int, float> floats_;
    std::unordered_map<int, int> ints_;
    std::unordered_map<int, Color> colors_;
    std::unordered_map<int, Vector4> vectors_;
    std::unordered_map<int, Matrix4x4> matrices_;
    std::unordered_map<int, TextureSlot> textures_;
    std::set<std::string, std::less<>> keywords_;
    std::map<std::string, std::string, std::less<>> tags_;
    int queue_ = -1;
    TextureSampling sampling_ = TextureSampling::ByTexture;
    FaceCull cull_ = FaceCull::Off;
};

}  // namespace engine

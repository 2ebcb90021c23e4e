/*
 * Resolves what a material says about a property in layers: a value set on the material wins, then
 * for numbers, colours and vectors the default its shader declares, then a fixed fallback. Values
 * sit in one map per kind, keyed by property id, and the overloads taking names convert the name
 * through PropertyIds first. Tags and the queue fall through to the shader in the same way. The
 * shader is consulted at each read, so changing it changes what unset properties return while
 * stored values stay.
 */
#include "engine/render/material.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/asset_store.h"
#include "engine/assets/texture2d.h"
#include "engine/render/property_ids.h"
#include "engine/render/render_texture.h"

namespace engine {

// The default shader may itself be null; the material then has an empty name and no shader.
Material::Material(Shader* shader)
    : Object(shader ? shader->name() : (Shader::Default() ? Shader::Default()->name() : std::string())),
      shader_(shader ? shader : Shader::Default()) {}

// Copies references to the shader and textures, not the objects themselves. Members are listed by
// hand, so a new one has to be added here, and in CopyPropertiesFrom if it should travel with the
// properties.
Material::Material(const Material& other)
    : Object(other),
      shader_(other.shader_),
      floats_(other.floats_),
      ints_(other.ints_),
      colors_(other.colors_),
      vectors_(other.vectors_),
      matrices_(other.matrices_),
      textures_(other.textures_),
      keywords_(other.keywords_),
      tags_(other.tags_),
      queue_(other.queue_),
      sampling_(other.sampling_),
      cull_(other.cull_) {}

Material::~Material() = default;

Material* Material::Create(Shader* shader) { return AssetStore::Create<Material>(shader); }

Material* Material::CreateCopy(const Material& source) { return AssetStore::Create<Material>(source); }

void Material::set_shader(Shader* shader) { shader_ = Ref<Shader>(shader); }

void Material::SetFloat(std::string_view name, float value) { SetFloat(PropertyIds::Of(name), value); }
void Material::SetInt(std::string_view name, int value) { SetInt(PropertyIds::Of(name), value); }
void Material::SetColor(std::string_view name, Color value) { SetColor(PropertyIds::Of(name), value); }
void Material::SetVector(std::string_view name, Vector4 value) { SetVector(PropertyIds::Of(name), value); }
void Material::SetMatrix(std::string_view name, const Matrix4x4& value) { SetMatrix(PropertyIds::Of(name), value); }

// Looks only in the float map: after SetInt(id, 3), GetFloat(id) still gives the declared default
// or 0.
float Material::GetFloat(int id) const {
    if (auto it = floats_.find(id); it != floats_.end()) return it->second;
    const ShaderProperty* p = Declared(id);
    // Int and Float defaults both sit in the x component; a property declared as another kind
    // reads as 0.
    if (p && (p->kind == PropertyKind::Float || p->kind == PropertyKind::Int)) return p->defaultValue.x;
    return 0.0f;
}
float Material::GetFloat(std::string_view name) const { return GetFloat(PropertyIds::Of(name)); }

int Material::GetInt(int id) const {
    if (auto it = ints_.find(id); it != ints_.end()) return it->second;
    const ShaderProperty* p = Declared(id);
    // Rounds to nearest with halves away from zero, so a declared 2.5 reads as 3 and -2.5 as -3.
    if (p && (p->kind == PropertyKind::Float || p->kind == PropertyKind::Int))
        return static_cast<int>(std::lround(p->defaultValue.x));
    return 0;
}
int Material::GetInt(std::string_view name) const { return GetInt(PropertyIds::Of(name)); }

Color Material::GetColor(int id) const {
    if (auto it = colors_.find(id); it != colors_.end()) return it->second;
    const ShaderProperty* p = Declared(id);
    // Colour and vector defaults are interchangeable, but stored values aren't: a value given to
    // SetVector is not seen here.
    if (p && (p->kind == PropertyKind::Color || p->kind == PropertyKind::Vector)) {
        Vector4 v = p->defaultValue;
        return {v.x, v.y, v.z, v.w};
    }
    return {};
}
Color Material::GetColor(std::string_view name) const { return GetColor(PropertyIds::Of(name)); }

Vector4 Material::GetVector(int id) const {
    if (auto it = vectors_.find(id); it != vectors_.end()) return it->second;
    const ShaderProperty* p = Declared(id);
    if (p && (p->kind == PropertyKind::Color || p->kind == PropertyKind::Vector)) return p->defaultValue;
    return {};
}
Vector4 Material::GetVector(std::string_view name) const { return GetVector(PropertyIds::Of(name)); }

// Matrices take no default from the shader.
Matrix4x4 Material::GetMatrix(int id) const {
    if (auto it = matrices_.find(id); it != matrices_.end()) return it->second;
    return {};
}
Matrix4x4 Material::GetMatrix(std::string_view name) const { return GetMatrix(PropertyIds::Of(name)); }

// Both texture types share one slot per id, so the later call replaces the earlier texture and
// leaves offset and scale as they were.
void Material::SetTexture(int id, Texture2D* texture) { SetTextureObject(id, texture); }
void Material::SetTexture(int id, RenderTexture* texture) { SetTextureObject(id, texture); }
void Material::SetTexture(std::string_view name, Texture2D* texture) { SetTexture(PropertyIds::Of(name), texture); }
void Material::SetTexture(std::string_view name, RenderTexture* texture) {
    SetTexture(PropertyIds::Of(name), texture);
}

// Null can mean that the id was never set, that it was set to null or that its texture has been
// destroyed.
Object* Material::GetTexture(int id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? nullptr : it->second.texture.get();
}
Object* Material::GetTexture(std::string_view name) const { return GetTexture(PropertyIds::Of(name)); }

Vector2 Material::GetTextureOffset(int id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? Vector2(0, 0) : it->second.offset;
}

// Reading doesn't create a slot; a missing one reports scale 1 and offset 0, the same values a new
// slot starts with.
Vector2 Material::GetTextureScale(int id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? Vector2(1, 1) : it->second.scale;
}

bool Material::HasProperty(std::string_view name) const { return HasProperty(PropertyIds::Of(name)); }

Color Material::color() const {
    // Looked up once and reused, which spares a name lookup on each call.
    static const int id = PropertyIds::Of(kColorProperty);
    if (colors_.contains(id)) return colors_.at(id);
    // Differs from GetColor in its last resort: with no stored colour and no declared property of
    // kind Color it gives white, so multiplying by it changes nothing.
    if (const ShaderProperty* p = Declared(id); p && p->kind == PropertyKind::Color) return GetColor(id);
    return Color::white();
}
void Material::set_color(Color c) { SetColor(kColorProperty, c); }
Object* Material::baseTexture() const { return GetTexture(kMainTextureProperty); }
void Material::set_baseTexture(Texture2D* texture) { SetTexture(kMainTextureProperty, texture); }
void Material::set_baseTexture(RenderTexture* texture) { SetTexture(kMainTextureProperty, texture); }

void Material::DisableKeyword(std::string_view keyword) {
    // Finding first lets the string_view be compared directly, without building a string, and
    // makes an unknown keyword a no-op.
    if (auto it = keywords_.find(keyword); it != keywords_.end()) keywords_.erase(it);
}

void Material::SetTag(std::string_view tag, std::string_view value) {
    auto it = tags_.find(tag);
    // Empty means remove, so an override can't blank out a shader's tag; Tag then falls back to
    // the shader's value.
    if (value.empty()) {
        if (it != tags_.end()) tags_.erase(it);
        return;
    }
    if (it != tags_.end())
        it->second = std::string(value);
    else
        tags_.emplace(std::string(tag), std::string(value));
}

std::string Material::Tag(std::string_view tag, std::string_view fallback) const {
    if (auto it = tags_.find(tag); it != tags_.end()) return it->second;
    if (Shader* s = shader_.get()) return s->Tag(tag, fallback);
    return std::string(fallback);
}

bool Material::HasOwnTag(std::string_view tag) const { return tags_.find(tag) != tags_.end(); }

int Material::queue() const {
    // Zero is a valid own queue; only negative values defer to the shader.
    if (queue_ >= 0) return queue_;
    if (Shader* s = shader_.get()) return s->queue();
    return Shader::kOpaqueQueue;
}

// Stores -7 as -1 and 6000 as 5000, so ownQueue reports one value for "follows the shader".
void Material::set_queue(int queue) { queue_ = queue < 0 ? -1 : std::min(queue, 5000); }

// Replaces the maps whole, so values that only this material had are lost. The shader and name
// stay, and properties left unset read their defaults from this material's own shader.
void Material::CopyPropertiesFrom(const Material& other) {
    if (&other == this) return;
    floats_ = other.floats_;
    ints_ = other.ints_;
    colors_ = other.colors_;
    vectors_ = other.vectors_;
    matrices_ = other.matrices_;
    textures_ = other.textures_;
    keywords_ = other.keywords_;
    tags_ = other.tags_;
    queue_ = other.queue_;
    sampling_ = other.sampling_;
    cull_ = other.cull_;
}

}  // namespace engine

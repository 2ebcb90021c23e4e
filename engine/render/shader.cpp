/*
 * Keeps two process-wide stores: a list of shader descriptions looked up by name, and a sheet of
 * global property values and keywords. Every access to the list goes through one function that
 * registers the built-in shaders first, so lookups find them without a setup call. PropertyIds
 * turns property names into ids for both stores, and matching then goes by id. The two stores are
 * independent: resetting the globals leaves the registered shaders alone.
 */
#include "engine/render/shader.h"

#include <algorithm>
#include <memory>
#include <set>
#include <unordered_map>

#include "engine/render/property_ids.h"

namespace engine {

namespace {

struct Registry {
    std::vector<std::unique_ptr<Shader>> shaders;
    bool builtins = false;
};

Registry& TheRegistry() {
    // Allocated once and never deleted, so the shaders handed out are not torn down while other
    // statics are destroyed at exit.
    static auto* r = new Registry();
    return *r;
}

ShaderDescription Builtin(std::string name, int queue, std::string renderType) {
    ShaderDescription d;
    d.name = std::move(name);
    d.queue = queue;
    d.tags = {{"RenderType", std::move(renderType)}};
    d.properties = {{"_Color", PropertyKind::Color, Vector4(1, 1, 1, 1)}, {"_MainTex", PropertyKind::Texture, {}}};
    return d;
}

Registry& Ready() {
    Registry& r = TheRegistry();
    if (!r.builtins) {
        // Set before the calls below, since each Register comes back through Ready; with the flag
        // still false that would recurse without end.
        r.builtins = true;
        Shader::Register(Builtin("Vorne/Unlit", Shader::kOpaqueQueue, "Opaque"));
        Shader::Register(Builtin("Vorne/Unlit Transparent", Shader::kTransparentQueue, "Transparent"));
        Shader::Register(Builtin("Vorne/Sprite", Shader::kTransparentQueue, "Transparent"));
        Shader::Register(Builtin("Vorne/Particle", Shader::kTransparentQueue, "Transparent"));
        Shader::Register(Builtin("Vorne/Line", Shader::kTransparentQueue, "Transparent"));
    }
    return r;
}

}  // namespace

Shader::Shader(ShaderDescription description) : Object(description.name) { Set(std::move(description)); }

// Overwrites any id the caller put in a property, so ids follow the names. The object's own name
// is not touched; the two still agree because Register replaces only a description of the same
// name.
void Shader::Set(ShaderDescription description) {
    for (auto& p : description.properties) p.id = PropertyIds::Of(p.name);
    desc_ = std::move(description);
}

Shader* Shader::Find(std::string_view name) {
    for (auto& s : Ready().shaders)
        if (!s->IsDestroyed() && s->name() == name) return s.get();
    return nullptr;
}

Shader* Shader::Register(ShaderDescription description) {
    Registry& r = Ready();
    // A destroyed shader keeps its place in the list but is passed over, so registering its name
    // again appends a new Shader instead of reviving the old one. Holding each shader by
    // unique_ptr keeps earlier pointers valid when the vector grows.
    for (auto& s : r.shaders)
        if (!s->IsDestroyed() && s->name() == description.name) {
            s->Set(std::move(description));
            return s.get();
        }
    r.shaders.push_back(std::make_unique<Shader>(std::move(description)));
    return r.shaders.back().get();
}

std::vector<Shader*> Shader::All() {
    std::vector<Shader*> out;
    for (auto& s : Ready().shaders)
        if (!s->IsDestroyed()) out.push_back(s.get());
    return out;
}

Shader* Shader::Default() { return Find("Vorne/Unlit"); }

std::string Shader::Tag(std::string_view tag, std::string_view fallback) const {
    for (auto& [k, v] : desc_.tags)
        if (k == tag) return v;
    return std::string(fallback);
}

// The result points into the current description, so registering the same shader name again leaves
// it dangling; look it up afresh afterwards.
const ShaderProperty* Shader::FindProperty(int id) const {
    for (auto& p : desc_.properties)
        if (p.id == id) return &p;
    return nullptr;
}

bool Shader::HasProperty(std::string_view name) const { return HasProperty(PropertyIds::Of(name)); }

// ---- globals ----

namespace {

// Each kind has its own map, so one id can hold values of several kinds at once and none is
// converted: after SetInt(id, 3) alone, GetFloat(id) still gives 0.
struct Globals {
    std::unordered_map<int, float> floats;
    std::unordered_map<int, int> ints;
    std::unordered_map<int, Color> colors;
    std::unordered_map<int, Vector4> vectors;
    std::unordered_map<int, Matrix4x4> matrices;
    std::unordered_map<int, Ref<Object>> textures;
    // The transparent comparator lets a string_view be looked up without building a string.
    std::set<std::string, std::less<>> keywords;
};

Globals& G() {
    static auto* g = new Globals();
    return *g;
}

// Uses find rather than operator[], so reading an unset id adds no entry to the map.
template <class M, class V>
V Read(const M& map, int id, V fallback) {
    auto it = map.find(id);
    return it == map.end() ? fallback : it->second;
}

}  // namespace

void ShaderGlobals::SetFloat(int id, float value) { G().floats[id] = value; }
void ShaderGlobals::SetFloat(std::string_view name, float value) { SetFloat(PropertyIds::Of(name), value); }
float ShaderGlobals::GetFloat(int id) { return Read(G().floats, id, 0.0f); }
float ShaderGlobals::GetFloat(std::string_view name) { return GetFloat(PropertyIds::Of(name)); }
void ShaderGlobals::SetInt(int id, int value) { G().ints[id] = value; }
void ShaderGlobals::SetInt(std::string_view name, int value) { SetInt(PropertyIds::Of(name), value); }
int ShaderGlobals::GetInt(int id) { return Read(G().ints, id, 0); }
int ShaderGlobals::GetInt(std::string_view name) { return GetInt(PropertyIds::Of(name)); }
void ShaderGlobals::SetColor(int id, Color value) { G().colors[id] = value; }
void ShaderGlobals::SetColor(std::string_view name, Color value) { SetColor(PropertyIds::Of(name), value); }
Color ShaderGlobals::GetColor(int id) { return Read(G().colors, id, Color()); }
Color ShaderGlobals::GetColor(std::string_view name) { return GetColor(PropertyIds::Of(name)); }
void ShaderGlobals::SetVector(int id, Vector4 value) { G().vectors[id] = value; }
void ShaderGlobals::SetVector(std::string_view name, Vector4 value) { SetVector(PropertyIds::Of(name), value); }
Vector4 ShaderGlobals::GetVector(int id) { return Read(G().vectors, id, Vector4()); }
Vector4 ShaderGlobals::GetVector(std::string_view name) { return GetVector(PropertyIds::Of(name)); }
void ShaderGlobals::SetMatrix(int id, const Matrix4x4& value) { G().matrices[id] = value; }
void ShaderGlobals::SetMatrix(std::string_view name, const Matrix4x4& value) { SetMatrix(PropertyIds::Of(name), value); }
Matrix4x4 ShaderGlobals::GetMatrix(int id) { return Read(G().matrices, id, Matrix4x4()); }
Matrix4x4 ShaderGlobals::GetMatrix(std::string_view name) { return GetMatrix(PropertyIds::Of(name)); }
void ShaderGlobals::SetTexture(int id, Object* texture) { G().textures[id] = Ref<Object>(texture); }
void ShaderGlobals::SetTexture(std::string_view name, Object* texture) { SetTexture(PropertyIds::Of(name), texture); }
Object* ShaderGlobals::GetTexture(int id) { return Read(G().textures, id, Ref<Object>()).get(); }
Object* ShaderGlobals::GetTexture(std::string_view name) { return GetTexture(PropertyIds::Of(name)); }

void ShaderGlobals::EnableKeyword(std::string_view keyword) { G().keywords.emplace(keyword); }
void ShaderGlobals::DisableKeyword(std::string_view keyword) {
    auto& k = G().keywords;
    // Erased through the iterator because erasing by a string_view key needs C++23. Disabling a
    // keyword that is not enabled does nothing.
    if (auto it = k.find(keyword); it != k.end()) k.erase(it);
}
bool ShaderGlobals::IsKeywordEnabled(std::string_view keyword) { return G().keywords.contains(keyword); }
std::vector<std::string> ShaderGlobals::keywords() { return {G().keywords.begin(), G().keywords.end()}; }

void ShaderGlobals::Reset() { G() = Globals(); }

}  // namespace engine

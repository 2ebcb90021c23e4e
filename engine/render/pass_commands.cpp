/*
 * Records drawing work as a list of commands and keeps a pool of such lists for reuse. The
 * recording calls append to commands_ in call order and touch no pixels;
 * RenderContext::ExecutePassCommands later walks the list and does the work. Overloads that take a
 * name turn it into an id while recording, so the stored commands hold ids only. The pool owns
 * each buffer it makes for the life of the process and lends it between Get and Release, so a
 * caller must not use a buffer it has released.
 */
#include "engine/render/pass_commands.h"

#include <algorithm>
#include <memory>

#include "engine/base/log.h"
#include "engine/render/property_ids.h"

namespace engine {

RenderTargetId RenderTargetId::Of(RenderTexture* texture) {
    RenderTargetId id(Kind::Texture);
    id.texture_ = Ref<RenderTexture>(texture);
    return id;
}

RenderTargetId RenderTargetId::Named(int propertyId) {
    RenderTargetId id(Kind::Named);
    id.name_id_ = propertyId;
    return id;
}

RenderTargetId RenderTargetId::Named(std::string_view name) { return Named(PropertyIds::Of(name)); }

PassCommands::PassCommands(std::string name) : name_(std::move(name)) {}

void PassCommands::SetGlobalFloat(int id, float value) { commands_.emplace_back(SetFloat{id, value}); }
void PassCommands::SetGlobalFloat(std::string_view name, float value) { SetGlobalFloat(PropertyIds::Of(name), value); }
void PassCommands::SetGlobalVector(int id, Vector4 value) { commands_.emplace_back(SetVector{id, value}); }
void PassCommands::SetGlobalVector(std::string_view name, Vector4 value) {
    SetGlobalVector(PropertyIds::Of(name), value);
}
void PassCommands::SetGlobalTexture(int id, const RenderTargetId& target) {
    commands_.emplace_back(SetTexture{id, target});
}
void PassCommands::SetGlobalTexture(std::string_view name, const RenderTargetId& target) {
    SetGlobalTexture(PropertyIds::Of(name), target);
}

void PassCommands::GetTemporaryTarget(int nameId, const TargetDescription& description) {
    commands_.emplace_back(GetTemp{nameId, description});
}

void PassCommands::GetTemporaryTarget(int nameId, int width, int height, int depthBits, TextureSampling filter,
                                       RenderTargetFormat format) {
    GetTemporaryTarget(nameId, TargetDescription{width, height, depthBits, format, filter});
}

void PassCommands::ReleaseTemporaryTarget(int nameId) { commands_.emplace_back(ReleaseTemp{nameId}); }

void PassCommands::SetRenderTarget(const RenderTargetId& target) { commands_.emplace_back(SetTarget{target}); }

void PassCommands::ClearRenderTarget(bool depth, bool colour, Color background) {
    commands_.emplace_back(ClearTarget{depth, colour, background});
}

void PassCommands::Blit(const RenderTargetId& source, const RenderTargetId& destination, Material* material,
                         int pass) {
    // The flag is stored beside the reference so that execution can tell a blit recorded without a
    // material, which copies, from one whose material has been destroyed since, which is skipped.
    commands_.emplace_back(BlitTo{source, destination, Ref<Material>(material), material != nullptr, pass});
}

void PassCommands::DrawMesh(Mesh* mesh, const Matrix4x4& matrix, Material* material, int subMesh, int pass) {
    // The one-element span points at the caller's matrix, which is enough because the matrices are
    // copied into the command before the call returns.
    DrawMeshInstanced(mesh, subMesh, material, pass, std::span<const Matrix4x4>(&matrix, 1));
}

bool PassCommands::DrawMeshInstanced(Mesh* mesh, int subMesh, Material* material, int pass,
                                      std::span<const Matrix4x4> matrices) {
    // 1023 matrices pass and 1024 are refused as a whole. An empty span is accepted and recorded,
    // and draws nothing.
    if (matrices.size() > static_cast<std::size_t>(kMaxInstances)) {
        Log::Error("PassCommands.DrawMeshInstanced: " + std::to_string(matrices.size()) +
                   " instances asked, at most 1023 are drawn in one call");
        return false;
    }
    if (!mesh || mesh->IsDestroyed() || !material || material->IsDestroyed()) {
        Log::Error("PassCommands.DrawMeshInstanced: no mesh or no material");
        return false;
    }
    commands_.emplace_back(DrawInstances{Ref<Mesh>(mesh), subMesh, Ref<Material>(material), pass,
                                         std::vector<Matrix4x4>(matrices.begin(), matrices.end())});
    return true;
}

void PassCommands::Clear() { commands_.clear(); }

namespace {

struct Pool {
    std::vector<std::unique_ptr<PassCommands>> all;
    std::vector<PassCommands*> free;
};

Pool& ThePool() {
    // Never deleted, so buffers still held elsewhere stay valid while other statics are destroyed
    // at exit.
    static auto* p = new Pool();
    return *p;
}

}  // namespace

PassCommands* PassCommandsPool::Get(std::string_view name) {
    Pool& p = ThePool();
    if (!p.free.empty()) {
        PassCommands* b = p.free.back();
        p.free.pop_back();
        // Release has cleared it already; this also drops anything recorded through a pointer kept
        // after the release.
        b->Clear();
        b->set_name(std::string(name));
        return b;
    }
    // Buffers are held by unique_ptr so that growing the vector moves the pointers and not the
    // buffers callers hold.
    p.all.push_back(std::make_unique<PassCommands>(std::string(name)));
    return p.all.back().get();
}

void PassCommandsPool::Release(PassCommands* buffer) {
    if (!buffer) return;
    Pool& p = ThePool();
    bool ours = std::any_of(p.all.begin(), p.all.end(), [buffer](const auto& b) { return b.get() == buffer; });
    // The second search stops a double release from listing a buffer twice, which would let Get
    // hand it to two callers at once.
    if (!ours || std::find(p.free.begin(), p.free.end(), buffer) != p.free.end()) return;
    buffer->Clear();
    p.free.push_back(buffer);
}

std::size_t PassCommandsPool::madeCount() { return ThePool().all.size(); }
std::size_t PassCommandsPool::freeCount() { return ThePool().free.size(); }

}  // namespace engine

#pragma once
// Command buffers: lists of drawing work recorded by pipeline passes and run when a render
// context executes them (RenderContext::ExecutePassCommands, pipeline.h).
//
// Usage inside a pass:
//   PassCommands* cmd = PassCommandsPool::Get("My Effect");
//   int tmp = PropertyIds::Of("_MyTemp");
//   cmd->GetTemporaryTarget(tmp, frame.TargetDescription());
//   cmd->Blit(RenderTargetId::CameraTarget(), RenderTargetId::Named(tmp));
//   cmd->Blit(RenderTargetId::Named(tmp), RenderTargetId::CameraTarget(), material);
//   context.ExecutePassCommands(*cmd);
//   PassCommandsPool::Release(cmd);
//
// Targets are named by RenderTargetId: the drawing camera's own target (the camera's pixel
// rectangle of the screen or of its render texture), a render texture, or a named temporary.
// Named temporaries belong to the camera being drawn: a get of a name that is not held makes it
// (from RenderTexture's temporary pool); a second get of a held name returns the same texture
// when the size, depth bits and format match, and a resized one otherwise (the old one goes back
// to the pool); release gives it back; whatever is still held is released when the camera's
// rendering ends. Outside a camera's rendering, named temporaries live until released.
//
// A blit copies the source into the destination, resampling to the destination's size. With a
// material, the effect registered for the material's shader name (pass_effects.h) makes the
// pixels instead; a shader without an effect copies. Instanced draws take at most
// kMaxInstances matrices per call; more is refused with an error line and records nothing.
// Matrices with a non-finite entry are skipped when drawn. Main thread only.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector.h"
#include "engine/object/object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_texture.h"

namespace engine {

class RenderTargetId {
public:
    enum class Kind { None, CameraTarget, Texture, Named };

    RenderTargetId() = default;
    static RenderTargetId CameraTarget() { return RenderTargetId(Kind::CameraTarget); }
    static RenderTargetId Of(RenderTexture* texture);
    static RenderTargetId Named(int propertyId);
    static RenderTargetId Named(std::string_view name);

    Kind kind() const noexcept { return kind_; }
    RenderTexture* texture() const noexcept { return texture_.get(); }
    int nameId() const noexcept { return name_id_; }
    bool operator==(const RenderTargetId& o) const noexcept {
        return kind_ == o.kind_ && name_id_ == o.name_id_ && texture_.get() == o.texture_.get();
    }

private:
    explicit RenderTargetId(Kind k) : kind_(k) {}
    Kind kind_ = Kind::None;
    Ref<RenderTexture> texture_;
    int name_id_ = 0;
};

// What a temporary target is made like.
struct TargetDescription {
    int width = 1;
    int height = 1;
    int depthBits = 0;
    RenderTargetFormat format = RenderTargetFormat::Rgba8888;
    TextureSampling filter = TextureSampling::Point;
};

class PassCommands {
public:
    static constexpr int kMaxInstances = 1023;

    explicit PassCommands(std::string name = {});

    const std::string& name() const noexcept { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }

    // Shader globals (ShaderGlobals), set when executed.
    void SetGlobalFloat(int id, float value);
    void SetGlobalFloat(std::string_view name, float value);
    void SetGlobalVector(int id, Vector4 value);
    void SetGlobalVector(std::string_view name, Vector4 value);
    // The global becomes the texture behind the target (a named temporary as held then).
    void SetGlobalTexture(int id, const RenderTargetId& target);
    void SetGlobalTexture(std::string_view name, const RenderTargetId& target);

    void GetTemporaryTarget(int nameId, const TargetDescription& description);
    void GetTemporaryTarget(int nameId, int width, int height, int depthBits = 0,
                            TextureSampling filter = TextureSampling::Point,
                            RenderTargetFormat format = RenderTargetFormat::Rgba8888);
    void ReleaseTemporaryTarget(int nameId);

    // Where later draws go (the camera target until set).
    void SetRenderTarget(const RenderTargetId& target);
    void ClearRenderTarget(bool depth, bool colour, Color background);
    // Pass -1: every pass of the material's effect (effects here have one).
    void Blit(const RenderTargetId& source, const RenderTargetId& destination, Material* material = nullptr,
              int pass = -1);
    void DrawMesh(Mesh* mesh, const Matrix4x4& matrix, Material* material, int subMesh = 0, int pass = 0);
    // False (error logged, nothing recorded) above kMaxInstances matrices or without a mesh or
    // material.
    bool DrawMeshInstanced(Mesh* mesh, int subMesh, Material* material, int pass, std::span<const Matrix4x4> matrices);

    void Clear();
    std::size_t commandCount() const noexcept { return commands_.size(); }

    // The recorded work (read by the render context).
    struct SetFloat {
        int id;
        float value;
    };
    struct SetVector {
        int id;
        Vector4 value;
    };
    struct SetTexture {
        int id;
        RenderTargetId target;
    };
    struct GetTemp {
        int id;
        TargetDescription description;
    };
    struct ReleaseTemp {
        int id;
    };
    struct SetTarget {
        RenderTargetId target;
    };
    struct ClearTarget {
        bool depth;
        bool colour;
        Color background;
    };
    struct BlitTo {
        RenderTargetId source;
        RenderTargetId destination;
        Ref<Material> material;
        bool withMaterial;
        int pass;
    };
    struct DrawInstances {
        Ref<Mesh> mesh;
        int subMesh;
        Ref<Material> material;
        int pass;
        std::vector<Matrix4x4> matrices;
    };
    using Command = std::variant<SetFloat, SetVector, SetTexture, GetTemp, ReleaseTemp, SetTarget, ClearTarget, BlitTo,
                                 DrawInstances>;
    const std::vector<Command>& commands() const noexcept { return commands_; }

private:
    std::string name_;
    std::vector<Command> commands_;
};

// Reused pass command lists. Get hands out a released buffer (cleared, renamed) before making one.
class PassCommandsPool {
public:
    static PassCommands* Get(std::string_view name = {});
    // Back to the pool, cleared. Null and buffers not from the pool (or already back) are ignored.
    static void Release(PassCommands* buffer);
    // Buffers made by the pool so far, and those waiting in it.
    static std::size_t madeCount();
    static std::size_t freeCount();
};

}  // namespace engine

#pragma once
// Small scenes for the pipeline tests: a camera drawing into a render texture of its own, a
// test feature whose pass runs a function, and pixel helpers.
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/asset_store.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/pipeline.h"
#include "engine/render/render_texture.h"

namespace pipeline_test {

class FnPass : public engine::RenderPass {
public:
    std::function<void(engine::RenderContext&, const engine::CameraFrame&)> run;
    std::function<void()> cleanup;
    void Execute(engine::RenderContext& c, const engine::CameraFrame& f) override {
        if (run) run(c, f);
    }
    void OnCameraCleanup(const engine::CameraFrame&) override {
        if (cleanup) cleanup();
    }
};

// A feature with one pass at a chosen point, for every camera.
class FnFeature : public engine::RendererFeature {
public:
    explicit FnFeature(std::string name = "FnFeature", int point = engine::PassPoint::AfterOpaques)
        : RendererFeature(std::move(name)) {
        pass.set_injectionPoint(point);
    }
    static FnFeature* Make(std::string name, int point,
                           std::function<void(engine::RenderContext&, const engine::CameraFrame&)> run = {}) {
        auto* f = engine::AssetStore::Create<FnFeature>(std::move(name), point);
        f->pass.run = std::move(run);
        return f;
    }
    void Create() override { ++created; }
    void AddPasses(engine::PipelineRenderer& r, const engine::CameraFrame&) override { r.EnqueuePass(&pass); }
    FnPass pass;
    int created = 0;
};

struct TextureCamera {
    engine::Camera* camera = nullptr;
    engine::RenderTexture* target = nullptr;
};

// A camera at `position` looking along +Z into a w x h texture, cleared to `background`.
inline TextureCamera MakeCamera(const std::string& name, int w, int h, engine::Color background,
                                engine::Vector3 position = {0, 0, -5}, bool mainTag = true) {
    engine::SceneObject* go = engine::SceneObject::Create(name);
    if (mainTag) go->set_tag(std::string(engine::Camera::kMainTag));
    go->transform()->set_position(position);
    auto* cam = go->AddComponent<engine::Camera>();
    auto* rt = engine::AssetStore::Create<engine::RenderTexture>(w, h, 24);
    cam->set_target(rt);
    cam->set_clearMode(engine::ClearMode::Color);
    cam->set_background(background);
    return {cam, rt};
}

inline engine::Rgba8 Pixel(const engine::RenderTexture& t, int x, int row) { return t.PixelAt(x, row); }

}  // namespace pipeline_test

// The render pipeline stand-in: features and their passes in injection order, quality settings,
// the notices around a camera's rendering (with re-entrancy), pass command lists from the pool,
// named temporaries, instanced draws and blits, and objects destroyed in the middle of a frame.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/pass_commands.h"
#include "engine/render/frame_draw.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/pass_effects.h"
#include "engine/render/property_ids.h"
#include "engine/render/shader.h"
#include "tests/pipeline/pipeline_scene.h"

namespace pipeline_test {
namespace {

using engine::Color;
using engine::PassCommands;
using engine::PassCommandsPool;
using engine::PipelineAsset;
using engine::RenderPipeline;
using engine::RenderTargetId;
using engine::Rgba8;

// Declared at the top of a test, ahead of the calls whose messages it is to count.
struct LogLines {
    engine::LogCapture capture;
    // Counts messages, not occurrences: each comparison with npos adds 0 or 1, so a message that
    // holds the text twice still adds 1.
    int Count(std::string_view text) const {
        int n = 0;
        for (const auto& m : capture.Messages()) n += m.text.find(text) != std::string::npos;
        return n;
    }
};

// Dereferences the current asset and its default renderer unchecked, so an asset must be current.
// The quality test clears the asset and therefore calls this beforehand.
engine::PipelineRenderer& Renderer() { return *PipelineAsset::current()->renderer(); }

// A red quad 4 x 4 at z = 0 in front of the default camera.
engine::MeshRenderer* RedQuad(int queue = 2000) {
    auto* go = engine::SceneObject::Create("quad");
    go->AddComponent<engine::MeshFilter>()->set_mesh(engine::Mesh::CreateQuad(4, 4));
    auto* r = go->AddComponent<engine::MeshRenderer>();
    auto* m = engine::Material::Create();
    m->set_color({1, 0, 0, 1});
    // With the default of 2000 the quad is drawn after the passes at 250 and before those at 300,
    // which the injection order test relies on.
    m->set_queue(queue);
    r->set_sharedMaterial(m);
    return r;
}

TEST(PipelineFeatures, ListOperationsFindByNameAndSkipInactiveOrDestroyedFeatures) {
    auto& r = Renderer();
    // The callbacks push their own labels rather than the feature names, so the two features named
    // "B" can be told apart in the expected lists.
    std::vector<std::string> ran;
    auto* a = FnFeature::Make("A", 300, [&](auto&, auto&) { ran.push_back("A"); });
    auto* b = FnFeature::Make("B", 300, [&](auto&, auto&) { ran.push_back("B"); });
    auto* b2 = FnFeature::Make("B", 300, [&](auto&, auto&) { ran.push_back("B2"); });
    r.AddFeature(a);
    r.AddFeature(b);
    r.AddFeature(b2);
    EXPECT_EQ(r.featureCount(), 3);
    EXPECT_EQ(r.FindFeature("B"), b);  // the first of that name
    EXPECT_EQ(r.FindFeature("C"), nullptr);

    TextureCamera c = MakeCamera("cam", 8, 8, {0, 0, 0, 1});
    // Switched off through the pointer, so only this one of the two features named "B" stops
    // running. It stays listed and still counts in featureCount.
    b->set_isActive(false);
    engine::FrameDraw::DrawCamera(*c.camera);
    EXPECT_EQ(ran, (std::vector<std::string>{"A", "B2"}));
    EXPECT_EQ(a->created, 1);
    EXPECT_EQ(b->created, 0);  // never used while inactive

    engine::FrameDraw::DrawCamera(*c.camera);
    EXPECT_EQ(a->created, 1) << "Create runs once";
    r.SetDirty();
    engine::FrameDraw::DrawCamera(*c.camera);
    EXPECT_EQ(a->created, 2) << "and again after SetDirty";

    // Destroyed without RemoveFeature first: the renderer's count falls from 3 to 2 by itself, and
    // the next draw must not touch the dead feature.
    engine::Object::DestroyNow(a);
    EXPECT_EQ(r.featureCount(), 2);
    ran.clear();
    engine::FrameDraw::DrawCamera(*c.camera);
    EXPECT_EQ(ran, (std::vector<std::string>{"B2"}));

    // Takes out both features of the name, the inactive b included, where FindFeature stops at the
    // first. The return value is the number removed.
    EXPECT_EQ(r.RemoveFeatures("B"), 2);
    EXPECT_EQ(r.featureCount(), 0);
}

TEST(PipelineFeatures, RenderersByIndexFollowTheCameraSettings) {
    PipelineAsset* asset = PipelineAsset::current();
    engine::PipelineRenderer* second = asset->AddRenderer("second");
    // The asset already holds a default renderer at index 0, so the added one becomes number two,
    // at index 1.
    EXPECT_EQ(asset->rendererCount(), 2);
    EXPECT_EQ(asset->renderer(1), second);
    // Asking the asset for an index past the end gives null. A camera whose settings hold such an
    // index falls back to the default renderer instead, as the second draw below shows.
    EXPECT_EQ(asset->renderer(5), nullptr);
    int firstRan = 0, secondRan = 0;
    asset->renderer(0)->AddFeature(FnFeature::Make("one", 300, [&](auto&, auto&) { ++firstRan; }));
    second->AddFeature(FnFeature::Make("two", 300, [&](auto&, auto&) { ++secondRan; }));
    TextureCamera c = MakeCamera("cam", 8, 8, {0, 0, 0, 1});
    auto* settings = c.camera->sceneObject()->AddComponent<engine::CameraPipelineSettings>();
    // The index is read at drawing time, so the same camera can move to another renderer between
    // two draws.
    settings->set_rendererIndex(1);
    engine::FrameDraw::DrawCamera(*c.camera);
    settings->set_rendererIndex(7);  // out of range: the default renderer
    engine::FrameDraw::DrawCamera(*c.camera);
    // Each draw runs the features of a single renderer: index 1 raises secondRan, index 7 falls
    // back and raises firstRan. A fallback that ran both would leave secondRan at 2.
    EXPECT_EQ(secondRan, 1);
    EXPECT_EQ(firstRan, 1);
}

TEST(PipelineQuality, RenderScaleSizesTheCameraFrameAndOtherSettingsAreStoredAsGiven) {
    PipelineAsset* asset = PipelineAsset::current();
    // One row holds the scale asked for, the scale the asset keeps, and the frame width for a
    // camera 20 pixels wide. 5 is held to 2, giving 20 * 2 = 40; 0 is raised to 0.1, giving 20 *
    // 0.1 = 2. NaN needs its own row because it compares false with both limits, so std::clamp
    // would hand it straight back.
    struct Case {
        float scale;
        float kept;
        int width;
    } cases[] = {{0.5f, 0.5f, 10}, {1.0f, 1.0f, 20}, {5.0f, 2.0f, 40}, {0.0f, 0.1f, 2},
                 {std::numeric_limits<float>::quiet_NaN(), 0.1f, 2}};
    TextureCamera c = MakeCamera("cam", 20, 10, {0, 0, 0, 1});
    int seen = 0;
    // Reads the width from inside a pass, since the scaled size belongs to the frame and not to
    // the camera's target, which stays 20 x 10.
    Renderer().AddFeature(FnFeature::Make("probe", 300, [&](auto&, const engine::CameraFrame& f) { seen = f.scaledWidth; }));
    for (const Case& k : cases) {
        asset->set_renderScale(k.scale);
        EXPECT_FLOAT_EQ(asset->renderScale(), k.kept) << k.scale;
        engine::FrameDraw::DrawCamera(*c.camera);
        EXPECT_EQ(seen, k.width) << k.scale;
    }
    // Unlike the render scale, these values are neither clamped nor rounded: 3 samples and a
    // resolution of 1000, neither a power of two, read back unchanged.
    asset->set_msaaSampleCount(3);
    asset->set_mainLightShadowmapResolution(1000);
    asset->set_shadowCascadeCount(4);
    asset->set_shadowDistance(12.5f);
    EXPECT_EQ(asset->msaaSampleCount(), 3);
    EXPECT_EQ(asset->mainLightShadowmapResolution(), 1000);
    EXPECT_EQ(asset->shadowCascadeCount(), 4);
    EXPECT_FLOAT_EQ(asset->shadowDistance(), 12.5f);

    // From here on Renderer() would dereference null, so what follows goes through the camera and
    // its target alone.
    PipelineAsset::set_current(nullptr);
    EXPECT_EQ(PipelineAsset::current(), nullptr);
    engine::FrameDraw::DrawCamera(*c.camera);  // no asset: drawn without features
    EXPECT_EQ(c.target->PixelAt(0, 0), Rgba8(0, 0, 0, 255));
}

TEST(PipelinePasses, RunInInjectionOrderAroundTheOpaquesAndTransparents) {
    RedQuad();
    // An odd size gives a true middle pixel: (4, 4) lies at the centre of 9 x 9, well within the
    // quad. The blue background makes "not drawn yet" differ from the quad's red.
    TextureCamera c = MakeCamera("cam", 9, 9, {0, 0, 1, 1});
    std::vector<std::pair<int, Rgba8>> seen;
    // Builds a callback that notes its label and the colour of the middle pixel at that moment.
    // The label is captured by value because the parameter is gone once probe returns; the list
    // and the camera outlive the draw and are captured by reference.
    auto probe = [&](int point) {
        return [&, point](engine::RenderContext&, const engine::CameraFrame&) {
            seen.push_back({point, c.target->PixelAt(4, 4)});
        };
    };
    // Enqueued out of order; ties keep their order.
    Renderer().AddFeature(FnFeature::Make("late", 550, probe(550)));
    Renderer().AddFeature(FnFeature::Make("early", 250, probe(250)));
    Renderer().AddFeature(FnFeature::Make("mid", 300, probe(300)));
    // Injected at 300 like "mid" but labelled 301, so the two can be told apart when the tie is
    // checked.
    Renderer().AddFeature(FnFeature::Make("mid2", 300, probe(301)));
    engine::FrameDraw::DrawCamera(*c.camera);
    // An assert rather than an expect, because the indexing below would run past the end of a
    // shorter list.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].first, 250);
    EXPECT_EQ(seen[0].second, Rgba8(0, 0, 255, 255)) << "before the opaques: the clear colour";
    EXPECT_EQ(seen[1].first, 300);
    EXPECT_EQ(seen[1].second, Rgba8(255, 0, 0, 255)) << "after the opaques";
    // Labels 300 and 301 share one injection point, so this order can only come from the order in
    // which the features were added.
    EXPECT_EQ(seen[2].first, 301);
    EXPECT_EQ(seen[3].first, 550);
}

TEST(PipelineNotices, BeginAndCleanupCarryTheCameraAndSurviveUnsubscribingDuringTheNotice) {
    TextureCamera c = MakeCamera("cam", 4, 4, {0, 0, 0, 1});
    std::vector<std::string> order;
    int second = 0;
    // Both tokens exist before the first subscription and are captured by reference: the notice
    // reads them when it runs, after both have been assigned. Captured by value they would still
    // be 0.
    int secondToken = 0;
    int selfToken = 0;
    selfToken = RenderPipeline::AddCameraBeginRendering([&](engine::RenderContext& ctx, engine::Camera& cam) {
        EXPECT_EQ(&cam, c.camera);
        EXPECT_EQ(ctx.camera(), c.camera);
        order.push_back("begin");
        RenderPipeline::RemoveNotice(selfToken);    // itself
        RenderPipeline::RemoveNotice(secondToken);  // and one not called yet
    });
    // Subscribed second, so its turn would come after the notice that removes it. The list being
    // walked has to drop it there and then, and the counter stays at 0.
    secondToken = RenderPipeline::AddCameraBeginRendering([&](engine::RenderContext&, engine::Camera&) { ++second; });
    auto* f = FnFeature::Make("f", 300, [&](auto&, auto&) { order.push_back("pass"); });
    // Belongs to the pass and not to the notices, so it goes on running after every subscription
    // has ended.
    f->pass.cleanup = [&] { order.push_back("pass cleanup"); };
    Renderer().AddFeature(f);
    // This form returns an object that holds the subscription and ends it with Reset, where the
    // Add form above returns a token for RemoveNotice.
    auto cleanup = RenderPipeline::OnRenderingCleanedUp([&](engine::Camera& cam) {
        EXPECT_EQ(&cam, c.camera);
        order.push_back("cleaned up");
    });
    engine::FrameDraw::DrawCamera(*c.camera);
    // The second draw shows that the removal lasted: "begin" is missing from the second half of
    // the expected list, while the pass and both cleanups repeat.
    engine::FrameDraw::DrawCamera(*c.camera);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(order, (std::vector<std::string>{"begin", "pass", "pass cleanup", "cleaned up", "pass", "pass cleanup",
                                               "cleaned up"}));
    // Ends only the cleaned-up notice. The pass and its own cleanup must still appear in the next
    // draw.
    cleanup.Reset();
    order.clear();
    engine::FrameDraw::DrawCamera(*c.camera);
    EXPECT_EQ(order, (std::vector<std::string>{"pass", "pass cleanup"}));
}

TEST(PipelineNotices, ACameraRenderedFromItsOwnNoticeDrawsOnceAndNeverFromItsOwnDrawing) {
    LogLines log;
    TextureCamera mirror = MakeCamera("mirror", 4, 4, {0, 1, 0, 1}, {0, 0, -5}, false);
    TextureCamera main = MakeCamera("main", 4, 4, {0, 0, 0, 1});
    int notices = 0, draws = 0, refusals = 0;
    // The handle is kept in n so that the subscription is held while the cameras are drawn.
    auto n = RenderPipeline::OnCameraBeginRendering([&](engine::RenderContext& ctx, engine::Camera& cam) {
        // The notice is also raised for main, which must go on to be drawn in the ordinary way.
        if (&cam != mirror.camera) return;
        ++notices;
        mirror.camera->set_background({1, 1, 0, 1});  // what the notice sets up is what gets drawn
        // Rendering the camera from its own notice is allowed and returns true. It does not raise
        // the notice again, or this callback would call itself and the count would pass 1.
        EXPECT_TRUE(RenderPipeline::RenderSingleCamera(ctx, cam));
        mirror.camera->set_background({0, 1, 0, 1});  // restored afterwards, not drawn again
    });
    // Runs inside the camera's own drawing, where asking for the same camera is refused: false
    // comes back and a message is logged. Two drawings therefore give two refusals and two
    // messages.
    Renderer().AddFeature(FnFeature::Make("f", 300, [&](engine::RenderContext&, const engine::CameraFrame& f) {
        ++draws;
        if (!RenderPipeline::RenderCamera(*f.camera)) ++refusals;
        EXPECT_TRUE(RenderPipeline::IsRendering(*f.camera));
    }));
    engine::FrameDraw::DrawAll();
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(draws, 2);  // mirror once, main once
    EXPECT_EQ(refusals, 2);
    EXPECT_EQ(log.Count("cannot be rendered from inside its own drawing"), 2);
    // Yellow is the background at the time of the nested render. If DrawAll had drawn mirror again
    // after the notice, the restored green would be here and draws would be 3.
    EXPECT_EQ(mirror.target->PixelAt(0, 0), Rgba8(255, 255, 0, 255));
    // The mark set while drawing must be taken off again afterwards, even though the camera was
    // rendered from within its own notice.
    EXPECT_FALSE(RenderPipeline::IsRendering(*mirror.camera));
}

TEST(PipelineNotices, AnotherCameraRendersFromInsideANotice) {
    TextureCamera reflection = MakeCamera("reflection", 4, 4, {1, 0, 1, 1}, {0, 0, -5}, false);
    // DrawAll passes over a disabled camera, so magenta in its target can only come from the
    // request inside the notice.
    reflection.camera->set_enabled(false);  // drawn only on request
    TextureCamera main = MakeCamera("main", 4, 4, {0, 0, 0, 1});
    auto n = RenderPipeline::OnCameraBeginRendering([&](engine::RenderContext& ctx, engine::Camera& cam) {
        // Answers main's notice alone. Without the test for the camera, a notice raised for
        // reflection would ask for reflection once more.
        if (&cam == main.camera) RenderPipeline::RenderSingleCamera(ctx, *reflection.camera);
    });
    engine::FrameDraw::DrawAll();
    EXPECT_EQ(reflection.target->PixelAt(1, 1), Rgba8(255, 0, 255, 255));
}

TEST(PassCommandLists, ThePoolHandsBackReleasedBuffersCleared) {
    PassCommands* a = PassCommandsPool::Get("a");
    // Puts one command in the buffer, so that the count of 0 after the next Get shows it was
    // emptied.
    a->SetGlobalFloat("_X", 1);
    PassCommandsPool::Release(a);
    // Were the buffer stored twice, the next two calls of Get would hand the same one to two
    // users. The check below that c differs from b would then fail.
    PassCommandsPool::Release(a);  // twice: ignored
    PassCommands* b = PassCommandsPool::Get("b");
    EXPECT_EQ(a, b);
    // The buffer is the same object under a new name, so a pointer kept after Release would see
    // another user's commands.
    EXPECT_EQ(b->name(), "b");
    EXPECT_EQ(b->commandCount(), 0u);
    PassCommands* c = PassCommandsPool::Get("c");
    EXPECT_NE(c, b);
    // Lives on the stack. If the pool took it in, a later Get could hand out a pointer to memory
    // that has gone.
    PassCommands outside("outside");
    PassCommandsPool::Release(&outside);  // not from the pool: ignored
    PassCommandsPool::Release(b);
    PassCommandsPool::Release(c);
    // The buffer released last is handed out first: b goes back, then c, and c is the one
    // returned.
    EXPECT_EQ(PassCommandsPool::Get("d"), c);
}

TEST(PassCommandLists, GlobalsAreSetWhenExecuted) {
    PassCommands cmd("globals");
    cmd.SetGlobalFloat("_Fade", 0.25f);
    cmd.SetGlobalVector("_Where", {1, 2, 3, 4});
    auto* rt = engine::AssetStore::Create<engine::RenderTexture>(2, 2, 0);
    cmd.SetGlobalTexture("_Shot", RenderTargetId::Of(rt));
    // A global that was never set reads as 0, so 0 here means that recording alone has changed
    // nothing.
    EXPECT_EQ(engine::ShaderGlobals::GetFloat("_Fade"), 0.0f) << "recorded, not run";
    // Executed outside any camera's drawing: setting globals needs no frame.
    engine::RenderContext::Current().ExecutePassCommands(cmd);
    EXPECT_EQ(engine::ShaderGlobals::GetFloat("_Fade"), 0.25f);
    EXPECT_EQ(engine::ShaderGlobals::GetVector("_Where"), engine::Vector4(1, 2, 3, 4));
    EXPECT_EQ(engine::ShaderGlobals::GetTexture("_Shot"), rt);
}

TEST(PassCommandLists, NamedTemporariesAreSharedBySizeAndReleasedWhenTheCameraEnds) {
    TextureCamera c = MakeCamera("cam", 8, 8, {0, 0, 0, 1});
    // The number made from the name is the key both for the recorded request and for the lookup in
    // the context.
    int id = engine::PropertyIds::Of("_Tmp");
    // Kept beyond the frame to compare identity, and to see later whether the pool hands out the
    // same textures.
    engine::RenderTexture *first = nullptr, *same = nullptr, *resized = nullptr;
    Renderer().AddFeature(FnFeature::Make("f", 300, [&](engine::RenderContext& ctx, const engine::CameraFrame&) {
        PassCommands* cmd = PassCommandsPool::Get("tmp");
        cmd->GetTemporaryTarget(id, 8, 8);
        ctx.ExecutePassCommands(*cmd);
        first = ctx.TemporaryTarget(id);
        // Running the list again repeats the request for 8 x 8 while the name still holds a
        // texture of that size, so the held texture stays in place.
        ctx.ExecutePassCommands(*cmd);
        same = ctx.TemporaryTarget(id);
        // Without this the 8 x 8 request would still be in the list and run ahead of the new one.
        cmd->Clear();
        // The same name with another size replaces the held texture, and a lookup then finds the 4
        // x 8 one.
        cmd->GetTemporaryTarget(id, 4, 8);
        ctx.ExecutePassCommands(*cmd);
        resized = ctx.TemporaryTarget(id);
        PassCommandsPool::Release(cmd);
    }));
    engine::FrameDraw::DrawCamera(*c.camera);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(same, first) << "a second get of a held name with the same size";
    ASSERT_NE(resized, nullptr);
    EXPECT_EQ(resized->width(), 4);
    // The name was never released by the pass. The end of the camera's drawing did that, so the
    // lookup now gives null.
    EXPECT_EQ(engine::RenderContext::Current().TemporaryTarget(id), nullptr);
    // Both went back to the pool: the next gets of those sizes reuse them.
    EXPECT_EQ(engine::RenderTexture::GetTemporary(4, 8), resized);
    EXPECT_EQ(engine::RenderTexture::GetTemporary(8, 8), first);
}

TEST(PassCommandLists, InstancedDrawsTakeAtMost1023MatricesAndSkipZeroAndNonFiniteOnes) {
    LogLines log;
    auto* mesh = engine::Mesh::CreateQuad(1, 1);
    auto* mat = engine::Material::Create();
    mat->set_color({0, 1, 0, 1});
    std::vector<engine::Matrix4x4> many(1024, engine::Matrix4x4::identity());
    PassCommands cmd("inst");
    // The limit is checked while recording. One matrix too many means false, one message and no
    // command at all, rather than a list cut short.
    EXPECT_FALSE(cmd.DrawMeshInstanced(mesh, 0, mat, 0, many));
    EXPECT_EQ(cmd.commandCount(), 0u);
    EXPECT_EQ(log.Count("at most 1023"), 1);
    // Leaves 1023, the largest batch accepted. The list is only recorded here, never executed.
    many.pop_back();
    EXPECT_TRUE(cmd.DrawMeshInstanced(mesh, 0, mat, 0, many));

    TextureCamera c = MakeCamera("cam", 20, 20, {0, 0, 0, 1});
    c.camera->set_orthographic(true);
    // The size is half the height, so 10 units cover 20 pixels, 2 pixels to a unit. The quad
    // centres at x = -2.5 and 2.5 fall at (-2.5 + 5) * 2 = 5 and (2.5 + 5) * 2 = 15, and x = 0
    // falls at column 10.
    c.camera->set_orthographicSize(5);
    float nan = std::numeric_limits<float>::quiet_NaN();
    engine::Matrix4x4 left = engine::Matrix4x4::Translate({-2.5f, 0, 0});
    engine::Matrix4x4 right = engine::Matrix4x4::Translate({2.5f, 0, 0});
    // An identity matrix with a single bad element. Were that element missed, this quad would
    // belong at the origin, where column 10 is checked.
    engine::Matrix4x4 bad = engine::Matrix4x4::identity();
    bad.m00 = nan;
    // The two unusable matrices stand between the good ones, so the loop has to skip them and
    // carry on: stopping at the first would lose the right quad.
    std::vector<engine::Matrix4x4> batch{left, engine::Matrix4x4(), bad, right};
    // Drawn from a pass, so that the list is executed while the camera is being rendered.
    Renderer().AddFeature(FnFeature::Make("grass", 250, [&](engine::RenderContext& ctx, const engine::CameraFrame&) {
        PassCommands* b = PassCommandsPool::Get("grass");
        b->DrawMeshInstanced(mesh, 0, mat, 0, batch);
        ctx.ExecutePassCommands(*b);
        PassCommandsPool::Release(b);
    }));
    engine::FrameDraw::DrawCamera(*c.camera);
    // 20 pixels span 10 units: the quads sit at columns 3..6 and 13..16.
    EXPECT_EQ(c.target->PixelAt(5, 10), Rgba8(0, 255, 0, 255));
    EXPECT_EQ(c.target->PixelAt(15, 10), Rgba8(0, 255, 0, 255));
    EXPECT_EQ(c.target->PixelAt(10, 10), Rgba8(0, 0, 0, 255)) << "the zero and NaN matrices draw nothing";
}

TEST(PassCommandLists, BlitsCopyResampleAndRunTheShadersEffect) {
    engine::Shader* invert = engine::Shader::Register({"Test/Invert", {}, 2000, {}});
    // The effect is tied to the shader by name, so this string has to match the one the shader was
    // registered with.
    engine::PassEffects::Register("Test/Invert", [](const engine::EffectCall& call) {
        call.ForEachPixel([&](float u, float v) {
            Color s = call.source.Sample(u, v);
            // Alpha is passed through, so opaque red (1, 0, 0, 1) becomes opaque cyan (0, 1, 1, 1)
            // and not a transparent colour.
            return Color(1 - s.r, 1 - s.g, 1 - s.b, s.a);
        });
    });
    // Going from 4 x 4 to 2 x 2 and back to 4 x 4 resamples in both directions. The source has one
    // flat colour, so the way samples are blended cannot change the expected values.
    auto* src = engine::AssetStore::Create<engine::RenderTexture>(4, 4, 0);
    auto* half = engine::AssetStore::Create<engine::RenderTexture>(2, 2, 0);
    auto* dst = engine::AssetStore::Create<engine::RenderTexture>(4, 4, 0);
    src->Fill({255, 0, 0, 255});
    PassCommands cmd("blit");
    cmd.Blit(RenderTargetId::Of(src), RenderTargetId::Of(half));
    // Reads what the blit before it wrote: the commands must run in the order recorded, or half
    // would still be unfilled here.
    cmd.Blit(RenderTargetId::Of(half), RenderTargetId::Of(dst), engine::Material::Create(invert));
    engine::RenderContext::Current().ExecutePassCommands(cmd);
    EXPECT_EQ(half->PixelAt(1, 1), Rgba8(255, 0, 0, 255));
    EXPECT_EQ(dst->PixelAt(3, 0), Rgba8(0, 255, 255, 255));

    // A material destroyed after recording draws nothing; an unregistered shader copies.
    cmd.Clear();
    auto* gone = engine::Material::Create(invert);
    cmd.Blit(RenderTargetId::Of(src), RenderTargetId::Of(dst), gone);
    // The list still refers to the material when it is executed, so the blit has to notice the
    // destruction for itself.
    engine::Object::DestroyNow(gone);
    engine::RenderContext::Current().ExecutePassCommands(cmd);
    // The source is red and dst still holds cyan from the first part. Cyan here means the blit was
    // dropped; treating the dead material as no material would have copied red.
    EXPECT_EQ(dst->PixelAt(0, 0), Rgba8(0, 255, 255, 255));
    cmd.Clear();
    cmd.Blit(RenderTargetId::Of(src), RenderTargetId::Of(dst), engine::Material::Create());
    engine::RenderContext::Current().ExecutePassCommands(cmd);
    EXPECT_EQ(dst->PixelAt(0, 0), Rgba8(255, 0, 0, 255));
    // Register and Unregister are static, so an effect left behind would still be there for the
    // tests that follow.
    engine::PassEffects::Unregister("Test/Invert");
}

TEST(PipelineDestroyed, CamerasDestroyedByANoticeOrAPassEndTheirFrameQuietly) {
    TextureCamera c = MakeCamera("doomed", 4, 4, {0, 0, 0, 1});
    int later = 0;
    // Destroys the object that owns the camera while that camera's passes are running. The frame
    // must stop after this pass without reading the camera again.
    Renderer().AddFeature(FnFeature::Make("killer", 300, [&](engine::RenderContext&, const engine::CameraFrame& f) {
        engine::Object::DestroyNow(f.camera->sceneObject());
    }));
    // Due later in the same frame, at 550, so the counter shows whether the frame went on after
    // the camera had gone.
    Renderer().AddFeature(FnFeature::Make("after", 550, [&](auto&, auto&) { ++later; }));
    engine::FrameDraw::DrawAll();
    EXPECT_EQ(later, 0);

    TextureCamera d = MakeCamera("doomed too", 4, 4, {0, 0, 0, 1});
    // Removes the killer as well, so that in this second half the notice alone can end the frame.
    Renderer().ClearFeatures();
    Renderer().AddFeature(FnFeature::Make("after", 550, [&](auto&, auto&) { ++later; }));
    auto n = RenderPipeline::OnCameraBeginRendering(
        [&](engine::RenderContext&, engine::Camera& cam) { engine::Object::DestroyNow(cam.sceneObject()); });
    engine::FrameDraw::DrawAll();
    // Still 0 for both halves together: a camera destroyed in its begin notice gets no passes at
    // all.
    EXPECT_EQ(later, 0);
}

}  // namespace
}  // namespace pipeline_test

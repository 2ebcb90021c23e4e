// The inline-sprite text: the markup, the images given to the scripts' sprite loader, and their
// placement over the placeholder quads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boot/registrars.h"
#include "core/host/lua_manager.h"
#include "engine/base/log.h"
#include "engine/object/scene_object.h"
#include "engine/object/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "script/state/function.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"
#include "ui/text/text_extend1.h"

namespace {

using engine::SceneObject;
using engine::Vector2;
using vorne::TextExtend1;

class TextExtend1Test : public ::testing::Test {
protected:
    void SetUp() override {
        vorne::LuaManager::SetSurfaceRegistrar(&vorne::RegisterShellBindings);
        host.Init();
        go = engine::ui::CreateElement("label");
        static_cast<engine::RectTransform*>(go->transform())->set_sizeDelta({400, 100});
        settings = go->AddComponent<vorne::TextExtend1Args>();
        text = go->AddComponent<TextExtend1>();
    }
    // A sprite loader that records its calls and keeps the completion callbacks for later.
    void Loader() {
        host.RunChunk(R"(
            loads, pending = {}, {}
            UIUtil = { SetSprite = function(self, image, name, native, done, flag)
                loads[#loads + 1] = name .. ':' .. tostring(native) .. ':' .. tostring(flag) .. ':' .. tostring(self == UIUtil)
                pending[#pending + 1] = done
            end }
            function finish(i) pending[i]() end)",
                      "loader");
    }
    std::string Loads() {
        host.RunChunk("RESULT = table.concat(loads, ',')", "loads");
        return host.GTable().Get<std::string>("RESULT");
    }
    bool Shown(int i) { return text->imagesList[static_cast<std::size_t>(i)].image->sceneObject()->activeOwn(); }

    vorne_test::FrameDriver frames;
    vorne::LuaManager host;
    SceneObject* go = nullptr;
    vorne::TextExtend1Args* settings = nullptr;
    TextExtend1* text = nullptr;
};

TEST_F(TextExtend1Test, MarkupBecomesPlaceholdersAndSprites) {
    struct Case {
        const char* source;
        const char* shown;
        std::vector<std::string> sprites;
    };
    const std::string q = TextExtend1::QuadMarkup({32, 32});
    const Case cases[] = {
        {"Gold [coin] x10", nullptr, {"coin"}},
        {"a]b[c]", nullptr, {"c"}},
        {"abc[d", "abc[d", {}},
        {"x[a]y[b", nullptr, {"a"}},
        {"[]", nullptr, {""}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        text->SetText(c.source);
        std::vector<std::string> names;
        for (const auto& s : text->spriteInfoList) names.push_back(s.spriteName);
        EXPECT_EQ(names, c.sprites) << c.source;
        if (c.shown) EXPECT_EQ(text->text(), c.shown) << c.source;
    }
    text->SetText("Gold [coin] x10");
    EXPECT_EQ(text->text(), "Gold " + q + " x10");
    text->SetText("x[a]y[b");
    EXPECT_EQ(text->text(), "x" + q + "y[b");
    EXPECT_EQ(q, "<quad material=1 size=0032 width=1.000 />");
}

TEST_F(TextExtend1Test, SizesComeFromTheFieldsOrTheDefaults) {
    text->SetText("[a,64*32]");
    EXPECT_EQ(text->spriteInfoList[0].quadSize, Vector2(64, 32));
    EXPECT_EQ(text->spriteInfoList[0].spriteSize, Vector2(32, 32));
    EXPECT_EQ(text->text(), "<quad material=1 size=0032 width=2.000 />");
    text->SetText("[coin,40*20,-1*-1]");
    EXPECT_EQ(text->text(), "<quad material=1 size=0020 width=2.000 />");
    EXPECT_EQ(text->spriteInfoList[0].spriteSize, Vector2(-1, -1));
    for (const char* keeps : {"[a,64]", "[a,1*2*3]"}) {
        text->SetText(keeps);
        EXPECT_EQ(text->spriteInfoList[0].quadSize, Vector2(32, 32)) << keeps;
    }
    // A quad of no height writes a width factor of 0, never inf or nan.
    text->SetText("[a,10*0]");
    EXPECT_EQ(text->text(), "<quad material=1 size=0000 width=0.000 />");
    EXPECT_THROW(text->SetText("[a,x*2]"), std::exception);
    EXPECT_EQ(text->originalText(), "[a,10*0]");
}

TEST_F(TextExtend1Test, MarkersOfAnyLengthAndOverlappingOnesRemoveWholeTags) {
    settings->tagStartStr = "{{";
    settings->tagEndStr = "}";
    text->SetText("a{{b}c{{d,8*8}e");
    EXPECT_EQ(text->spriteInfoList.size(), 2u);
    const std::string q = TextExtend1::QuadMarkup({32, 32});
    EXPECT_EQ(text->text(), "a" + q + "c" + TextExtend1::QuadMarkup({8, 8}) + "e");
    // An end marker that is the start marker's tail is not found inside the start marker.
    settings->tagStartStr = "<<";
    settings->tagEndStr = "<";
    text->SetText("x<<y<z");
    ASSERT_EQ(text->spriteInfoList.size(), 1u);
    EXPECT_EQ(text->spriteInfoList[0].spriteName, "y");
}

TEST_F(TextExtend1Test, ImagesGoToTheScriptsLoaderAndShowWhenLoaded) {
    Loader();
    text->SetText("[a][b,8*8,-1*4][c]");
    EXPECT_EQ(Loads(), "a:false:true:true,b:true:true:true,c:false:true:true");
    ASSERT_EQ(text->imagesList.size(), 3u);
    EXPECT_FALSE(Shown(0));
    host.RunChunk("finish(1)", "done");
    EXPECT_TRUE(Shown(0));
    EXPECT_EQ(text->imagesList[0].image->sceneObject()->name(), "Image-a");
    EXPECT_EQ(text->imagesList[0].image->rectTransform()->sizeDelta(), Vector2(32, 32));

    // The same text again: nothing happens.
    text->SetText("[a][b,8*8,-1*4][c]");
    EXPECT_EQ(Loads(), "a:false:true:true,b:true:true:true,c:false:true:true");

    // Shrinking to one tag hides and invalidates the others and keeps them for reuse; the late
    // completion of the old second image does not show it again.
    text->SetText("[z]");
    EXPECT_EQ(text->imagesList.size(), 3u);
    EXPECT_FALSE(text->imagesList[1].valid);
    host.RunChunk("finish(2)", "late");
    EXPECT_FALSE(Shown(1));
    EXPECT_FALSE(Shown(0));  // reused for z: hidden until z loads
}

TEST_F(TextExtend1Test, WithoutALoaderNewImagesShowAndPlaceholdersCarryThem) {
    text->set_fontSize(20);
    text->SetText("ab[coin]");
    ASSERT_EQ(text->imagesList.size(), 1u);
    EXPECT_TRUE(Shown(0));
    text->Rebuild();
    const auto& v = text->mesh().vertices;
    ASSERT_GE(v.size(), 12u);
    const std::size_t start = v.size() - 4;
    for (std::size_t j = 0; j < 3; ++j) EXPECT_EQ(v[start + j].position, v[start + 3].position);
    // The placeholder starts where "b" ends (its lower-right corner, the fourth vertex of its quad),
    // so the image's centre sits half a quad into the gap, not beyond it.
    EXPECT_FLOAT_EQ(v[start].position.x, v[7].position.x);
    const engine::Vector3 at = text->imagesList[0].image->transform()->localPosition();
    EXPECT_FLOAT_EQ(at.x, v[start + 3].position.x + 16.0f);
    EXPECT_FLOAT_EQ(at.y, v[start + 3].position.y + 10 * 0.7f);
}

TEST_F(TextExtend1Test, StartAsksForWrapAndOverflow) {
    engine::LogCapture log;
    SceneObject* other = engine::ui::CreateElement("other");
    other->AddComponent<vorne::TextExtend1Args>();
    auto* t = other->AddComponent<TextExtend1>();
    t->set_wrap(false);
    t->set_clipVertical(true);
    frames.Step();
    EXPECT_TRUE(t->wrap());
    EXPECT_FALSE(t->clipVertical());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "VezoZed needs set [horizontalOverflow] to [Wrap]."));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "VezoZed needs set [verticalOverflow] to [Overflow]."));
}

}  // namespace

/*
 * Checks looking up types and reading or writing their fields by name, with values passed as text.
 * The fixture registers Base and Model in a script environment, and the lookups work from those
 * registrations, including fields Model inherits.
 */
#include "core/host/reflection_tool.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/base/exception.h"
#include "script/class/class_builder.h"

namespace {

struct Base {
    int level = 3;
};
struct Model : Base {
    std::string title = "hero";
    float speed = 1.5f;
    bool alive = true;
    // Left empty so that reading it by name raises NullObjectError.
    std::optional<std::string> note;
};

class ReflectionToolTest : public ::testing::Test {
protected:
    ReflectionToolTest() {
        // Registered before Model, which names it as its base; that link makes "level" reachable
        // on a Model.
        script::Class<Base>(env, "ModelBase").Field("level", &Base::level);
        script::Class<Model>(env, "Game.Model")
            .Base<Base>()
            .Field("title", &Model::title)
            .Field("speed", &Model::speed)
            .Field("alive", &Model::alive)
            .Field("note", &Model::note);
    }
    script::Env env;
};

TEST_F(ReflectionToolTest, FindsTypesByRegisteredOrShortName) {
    EXPECT_EQ(vorne::ReflectionTool::FindTypeInCurrentDomain(env, "Game.Model")->name, "Game.Model");
    // The "Native." prefix is dropped, and the next check finds the type by the part after its
    // last dot.
    EXPECT_EQ(vorne::ReflectionTool::FindTypeInCurrentDomain(env, "Native.Game.Model")->name, "Game.Model");
    EXPECT_EQ(vorne::ReflectionTool::FindTypeInCurrentDomain(env, "Model")->name, "Game.Model");
    EXPECT_FALSE(vorne::ReflectionTool::FindTypeInCurrentDomain(env, "Nope").has_value());
}

TEST_F(ReflectionToolTest, ReadsAndWritesFieldsByName) {
    Model m;
    EXPECT_EQ(vorne::ReflectionTool::GetPropertyValue(env, m, "title"), "hero");
    EXPECT_EQ(vorne::ReflectionTool::GetPropertyValue(env, m, "speed"), "1.5");
    EXPECT_EQ(vorne::ReflectionTool::GetPropertyValue(env, m, "alive"), "True");
    EXPECT_EQ(vorne::ReflectionTool::GetPropertyValue(env, m, "level"), "3");
    EXPECT_THROW(vorne::ReflectionTool::GetPropertyValue(env, m, "note"), engine::NullObjectError);

    // SetPropertyValue prints the field names it walks, so the output is captured and checked
    // below.
    testing::internal::CaptureStdout();
    vorne::ReflectionTool::SetPropertyValue(env, m, "speed", std::string("2.25"));
    vorne::ReflectionTool::SetPropertyValue(env, m, "alive", std::string("False"));
    vorne::ReflectionTool::SetPropertyValue(env, m, "level", std::string("9"));
    vorne::ReflectionTool::SetPropertyValue(env, m, "title", std::string("villain"));
    // No value means no write: title must still be "villain".
    vorne::ReflectionTool::SetPropertyValue(env, m, "title", std::nullopt);  // nothing stored
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(m.speed, 2.25f);
    EXPECT_FALSE(m.alive);
    EXPECT_EQ(m.level, 9);
    EXPECT_EQ(m.title, "villain");
    const std::string names = "title\nspeed\nalive\nnote\nlevel\n";  // own fields first, then the base's
    // Several calls print, so only the start of the output is compared.
    EXPECT_EQ(out.substr(0, names.size()), names);
    EXPECT_THROW(vorne::ReflectionTool::SetPropertyValue(env, m, "level", std::string("many")),
                 engine::FormatError);
    // The Lua stack must be level again, also after the calls that threw.
    EXPECT_EQ(lua_gettop(env.L()), 0);
}

}  // namespace

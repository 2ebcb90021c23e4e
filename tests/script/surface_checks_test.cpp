// The whole-surface check at start-up, members a type inherits from a base nobody registers, and
// sequences and maps crossing as Lua tables.
#include <gmock/gmock.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "script/class/validation.h"
#include "lua_fixture.h"

namespace script::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

struct Hinge {};
struct Frame {};
struct DoorBase {
    int opened = 0;
    void Open() { ++opened; }
    int Opened() const { return opened; }
};
struct Door : DoorBase {
    Hinge* hinge = nullptr;
    void Fit(Hinge*) {}
    Frame* frame() const { return nullptr; }
};

// Door is registered while DoorBase, Hinge and Frame stay unknown to env, so each of the four
// links from Door to one of them is a problem until a test registers those types.
void RegisterDoor(Env& env) {
    Class<Door>(env, "Door")
        .Base<DoorBase>()
        .Method("Fit", &Door::Fit)
        .Property("frame", &Door::frame)
        .Field("hinge", &Door::hinge);
}

TEST(SurfaceCheck, NamesEveryMemberWhoseTypeTheScriptsCannotReceive) {
    Env env;
    RegisterDoor(env);
    const std::vector<std::string> problems = SurfaceProblems(env);
    // ElementsAre fixes both the number and the order of the problems. Hinge is missing once but
    // reported twice, for Fit's parameter and for the hinge field, because each use is listed on
    // its own.
    EXPECT_THAT(problems, ElementsAre(HasSubstr("Native.Door: base unregistered("),
                                      HasSubstr("Native.Door.Fit: parameter 1 is unregistered("),
                                      HasSubstr("Native.Door.frame: its value is unregistered("),
                                      HasSubstr("Native.Door.hinge: its value is unregistered(")));
    EXPECT_THAT(problems[1], HasSubstr("Hinge"));
    try {
        ValidateSurface(env);
        // Reached only when ValidateSurface returned without throwing.
        ADD_FAILURE() << "no error at start-up";
    } catch (const BindingError& e) {
        EXPECT_THAT(e.what(), HasSubstr("Native.Door.Fit"));
    }
    // Door itself is not registered again. Adding the three types afterwards is enough, so the
    // check judges env as it stands when asked and registration order does not matter.
    Class<DoorBase>(env, "DoorBase");
    Class<Hinge>(env, "Hinge");
    Class<Frame>(env, "Frame");
    EXPECT_THAT(SurfaceProblems(env), IsEmpty());
    EXPECT_NO_THROW(ValidateSurface(env));
}

// The test registers nothing itself, so a problem listed here comes from what a new Env already
// holds.
TEST(SurfaceCheck, TheEngineSurfaceIsWhole) {
    Env env;
    EXPECT_THAT(SurfaceProblems(env), IsEmpty());
}

class InheritedMembersTest : public LuaTest {};

TEST_F(InheritedMembersTest, AMemberOfAnUnregisteredBaseRunsOnTheRegisteredType) {
    // There is no Base<DoorBase>() here, and DoorBase stays unregistered. The member pointers have
    // DoorBase as their class, yet they must be callable on a Door and must not count as problems.
    Class<Door>(env, "Door")
        .Constructor<>()
        .Method("Open", &DoorBase::Open)
        .Property("Opened", &DoorBase::Opened)
        .Field("opened", &DoorBase::opened);
    // Two calls raise opened from 0 to 2. The later write of 5 goes through the field and is read
    // back through Opened(), so all three bindings reach the same object.
    Run("d = Native.Door(); d:Open(); d:Open()");
    EXPECT_EQ(Eval<int>("d.Opened"), 2);
    Run("d.opened = 5");
    EXPECT_EQ(Eval<int>("d.Opened"), 5);
    EXPECT_THAT(SurfaceProblems(env), IsEmpty());
}

// The static maps outlive each test's Env, while names and grid go with their object.
struct Shelf {
    std::vector<std::string> names;
    static inline std::unordered_map<int, Function> handlers;
    static inline std::map<std::string, std::vector<int>> groups;
    std::vector<std::vector<int>> grid;
};

class ContainersTest : public LuaTest {
protected:
    void SetUp() override {
        Shelf::handlers.clear();
        Shelf::groups.clear();
        Class<Shelf>(env, "Shelf")
            .Constructor<>()
            .Field("names", &Shelf::names)
            .Field("grid", &Shelf::grid)
            .StaticField("handlers", &Shelf::handlers)
            .StaticField("groups", &Shelf::groups);
    }
    // TearDown runs before the fixture is destroyed, so the script functions kept in handlers are
    // released before the fixture's own members go.
    void TearDown() override {
        Shelf::handlers.clear();
        Shelf::groups.clear();
    }
};

TEST_F(ContainersTest, SequencesAndMapsReadAndWriteAsTables) {
    Run(R"(
        s = Native.Shelf()
        s.names = { 'a', 'b' }
        local copy = s.names
        copy[3] = 'c'                      -- a copy: the object keeps two names
        n, second = #s.names, s.names[2]
        s.grid = { { 1, 2 }, {}, { 3 } }
        g = s.grid[3][1]
        Native.Shelf.handlers = { [4] = function(x) return x * 2 end }
        Native.Shelf.groups = { red = { 1, 2 }, blue = {} }
        red = #Native.Shelf.groups.red
    )");
    EXPECT_EQ(Eval<int>("n"), 2);
    EXPECT_EQ(Eval<std::string>("second"), "b");
    EXPECT_EQ(Eval<int>("g"), 3);
    // ASSERT stops the test here if the key is missing. Otherwise operator[] on the next line
    // would insert an empty Function and call it.
    ASSERT_EQ(Shelf::handlers.count(4), 1u);
    EXPECT_EQ(Shelf::handlers[4].Call<int>(21), 42);
    EXPECT_EQ(Shelf::groups.at("red"), (std::vector<int>{1, 2}));
    EXPECT_TRUE(Shelf::groups.at("blue").empty());
    EXPECT_EQ(Eval<int>("red"), 2);
    // Lua compares functions by identity, so both reads must hand back the same function, not a
    // new wrapper each time.
    EXPECT_TRUE(Eval<bool>("Native.Shelf.handlers[4] == Native.Shelf.handlers[4]"));
}

TEST_F(ContainersTest, ABadElementNamesItsPlace) {
    Run("s = Native.Shelf()");
    EXPECT_THAT(ErrorOf("s.names = { 'a', {} }"), HasSubstr("element [2]: string expected, got table"));
    // The places nest from the outside in: { 1 } passes, then the second row fails at its first
    // element, as 2.5 is no int.
    EXPECT_THAT(ErrorOf("s.grid = { { 1 }, { 2.5 } }"), HasSubstr("element [2]: element [1]"));
    // print is a valid value, so only the string key x, where an int is needed, can cause this
    // error.
    EXPECT_THAT(ErrorOf("Native.Shelf.handlers = { x = print }"), HasSubstr("a key"));
    EXPECT_THAT(ErrorOf("s.names = 'a'"), HasSubstr("table expected"));
    // Assigning nil is accepted and reads back as an empty table. If nil itself came back, the
    // length operator would raise.
    Run("s.names = nil");
    EXPECT_EQ(Eval<int>("#s.names"), 0);
}

}  // namespace
}  // namespace script::testing

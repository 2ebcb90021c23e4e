// Patchable operations declared once in a class's patch table: the typed slot, the registration
// under the member's own name, out values, overloads sharing a replacement, routines, and the
// start-up check of accessor keys.
#include <gmock/gmock.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/scene_object.h"
#include "engine/runtime/routine.h"
#include "script/class/hotpatch.h"
#include "script/class/validation.h"
#include "lua_fixture.h"

namespace script::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Each operation asks its slot first and returns the replacement's result; the built-in body runs
// only while the slot is empty. The slots sit in one static table, so a replacement acts on every
// Gate, including ones that already exist.
class Gate {
public:
    Gate() {
        if (patches.ctor) patches.ctor(this);
    }
    std::string Name(int n) const {
        if (patches.Name) return patches.Name(this, n);
        return "gate " + std::to_string(n);
    }
    // The typed slot takes where and count by reference and fills them from the extra results of
    // the script function, so the caller cannot tell a replacement from the built-in body.
    bool Find(const std::string& key, std::optional<std::string>& where, int& count) {
        if (patches.Find) return patches.Find(this, key, where, count);
        where = "built-in";
        count = 1;
        return true;
    }
    static std::vector<int> Codes(int n) {
        if (patches.Codes) return patches.Codes(n);
        return std::vector<int>(static_cast<std::size_t>(n), 7);
    }
    // Shares the slot with the overload above. The slot accepts either argument type, so a
    // replacement must tell the two apart by the type of what it is given.
    static std::vector<int> Codes(const std::string& text) {
        if (patches.Codes) return patches.Codes(text);
        return {static_cast<int>(text.size())};
    }
    int width() const {
        if (patches.get_width) return patches.get_width(this);
        return width_;
    }
    void set_width(int w) {
        // Returning a void call is legal here and skips the assignment: with a replacement in
        // place width_ keeps its old value unless the script changes it.
        if (patches.set_width) return patches.set_width(this, w);
        width_ = w;
    }

    using CodesByCount = std::vector<int> (*)(int);
    using CodesOfText = std::vector<int> (*)(const std::string&);
    // The order of the declarations is the order of entries(), which the first test relies on.
    // Codes needs the two pointer types above because its name alone does not say which overload
    // is meant.
    struct Patches : PatchTable {
        VORNE_PATCHABLE_CONSTRUCTOR(Gate);
        VORNE_PATCHABLE(Gate, Name);
        VORNE_PATCHABLE(Gate, Find);
        VORNE_PATCHABLE_OVERLOADS(Gate, Codes, CodesByCount, CodesOfText);
        VORNE_PATCHABLE_GETTER(Gate, width);
        VORNE_PATCHABLE_SETTER(Gate, width, set_width);
    };
    static Patches patches;

private:
    int width_ = 2;
};
inline Gate::Patches Gate::patches;

class DeclaredPatchesTest : public LuaTest {
protected:
    // Find and Codes are not registered as methods. They can still be replaced, because hotpatch
    // finds them through the patch table.
    void SetUp() override {
        Class<Gate>(env, "Gate")
            .Constructor<>()
            .Patches(Gate::patches)
            .Method("Name", &Gate::Name)
            .Property("width", &Gate::width, &Gate::set_width);
    }
    void TearDown() override {
        // The slots are static and outlive the test, so they are emptied here to let the next one
        // start with the built-in bodies.
        for (const PatchEntry& e : Gate::patches.entries()) e.slot->Clear();
    }
};

TEST_F(DeclaredPatchesTest, TheTableListsEachOperationUnderItsMembersName) {
    std::vector<std::string> keys;
    for (const PatchEntry& e : Gate::patches.entries()) keys.push_back(e.key);
    // The constructor goes under "new", a getter under the property's name and a setter under that
    // name with "=" added. Entry 3 is Codes: one key with two forms.
    EXPECT_THAT(keys, ElementsAre("new", "Name", "Find", "Codes", "width", "width="));
    EXPECT_EQ(Gate::patches.entries()[3].forms.size(), 2u);
}

TEST_F(DeclaredPatchesTest, ReplacementsTakeTheOperationsArgumentsAndResults) {
    Gate gate;
    // Reading self.width inside the first replacement calls Gate::width, which asks its own slot.
    // That slot is filled by the time Name runs, so the text ends in 40 and not in the built-in 2.
    Run(R"(
        Native.hotpatch(Native.Gate, 'Name', function(self, n) return 'patched ' .. n .. ' of ' .. self.width end)
        Native.hotpatch(Native.Gate, 'Codes', function(x) return { type(x) == 'number' and x or #x, 0 } end)
        Native.hotpatch(Native.Gate, 'width', function(self) return 40 end)
        Native.hotpatch(Native.Gate, 'width=', function(self, w) set = w end)
    )");
    EXPECT_EQ(gate.Name(3), "patched 3 of 40");
    EXPECT_THAT(Gate::Codes(5), ElementsAre(5, 0)) << "one replacement for both overloads";
    EXPECT_THAT(Gate::Codes(std::string("abc")), ElementsAre(3, 0));
    gate.set_width(9);
    EXPECT_EQ(Eval<int>("set"), 9);
    Run("Native.hotpatch(Native.Gate, 'Name', function() return {} end)");
    // The replacement itself succeeds. The error arises when its table is converted to the
    // std::string that Name must return.
    EXPECT_THROW(gate.Name(1), ConversionError) << "a table is no text";
}

TEST_F(DeclaredPatchesTest, OutValuesComeBackAfterTheResult) {
    Gate gate;
    Run("Native.hotpatch(Native.Gate, 'Find', function(self, key) seen = key; return false, 'there', 4 end)");
    std::optional<std::string> where;
    int count = 0;
    // The three Lua results are used in order: false is the return value, 'there' goes to where
    // and 4 to count.
    EXPECT_FALSE(gate.Find("k", where, count));
    EXPECT_EQ(Eval<std::string>("seen"), "k") << "the out parameters are not passed";
    EXPECT_EQ(where, "there");
    EXPECT_EQ(count, 4);
}

TEST_F(DeclaredPatchesTest, TheConstructorsReplacementRunsForEveryConstruction) {
    Run("made = 0; Native.hotpatch(Native.Gate, 'new', function(self) made = made + 1 end)");
    Gate fromCpp;
    Run("local g = Native.Gate()");
    // One construction from C++ and one from the script. The count would be 3 if the binding ran
    // the replacement again after the constructor had already asked its slot.
    EXPECT_EQ(Eval<int>("made"), 2);
}

struct Valve {
    int opened = 0;
    bool Open() { return ++opened > 0; }
    struct Patches : PatchTable {
        VORNE_PATCHABLE(Valve, Open);
        VORNE_PATCHABLE_GETTER(Valve, Open);  // "Open" is a method, not a property
    };
    static Patches patches;
};
inline Valve::Patches Valve::patches;

TEST(DeclaredPatchKeys, AnAccessorKeyMustNameAProperty) {
    // Each Env is checked by itself, although two of them register the same static Gate table.
    // ElementsAre with one matcher also demands that nothing else is reported.
    Env env;
    Class<Valve>(env, "Valve").Method("Open", &Valve::Open).Patches(Valve::patches);
    EXPECT_THAT(SurfaceProblems(env), ElementsAre(HasSubstr("Native.Valve: the patchable accessor \"Open\" names no property")));
    Env fine;
    Class<Gate>(fine, "Gate").Patches(Gate::patches).Property("width", &Gate::width, &Gate::set_width);
    EXPECT_THAT(SurfaceProblems(fine), IsEmpty()) << "registration order does not matter";
    Env readOnly;
    Class<Gate>(readOnly, "Gate").Patches(Gate::patches).Property("width", &Gate::width);
    // Without a setter only "width=" is left without a target; the "width" entry still matches the
    // property.
    EXPECT_THAT(SurfaceProblems(readOnly), ElementsAre(HasSubstr("\"width=\" names a read-only property")));
}

// A routine's replacement is a plain call made when the routine starts.
class Pump : public engine::LiveComponent {
public:
    int builtIn = 0;
    engine::Routine Fill() {
        if (patches.Fill) {
            patches.Fill(this);
            // Fill is a coroutine, so it must leave with co_return. Neither the count nor the wait
            // for the next frame takes place after a replacement.
            co_return;
        }
        ++builtIn;
        co_await engine::NextFrame{};
    }
    struct Patches : PatchTable {
        VORNE_PATCHABLE(Pump, Fill);
    };
    static Patches patches;
};
inline Pump::Patches Pump::patches;

TEST_F(DeclaredPatchesTest, ARoutinesReplacementRunsWhenItStarts) {
    Class<Pump>(env, "Pump").Base<engine::LiveComponent>().Patches(Pump::patches);
    engine::SceneObject* holder = engine::SceneObject::Create("pump");
    Pump* pump = holder->AddComponent<Pump>();
    Run("Native.hotpatch(Native.Pump, 'Fill', function(self) filled = self:IsNull() == false end)");
    // Runs the entry's only form on pump, without naming Fill. builtIn staying 0 shows that the
    // built-in body was skipped.
    Pump::patches.entries()[0].forms[0].exercise(pump);
    EXPECT_TRUE(Eval<bool>("filled"));
    EXPECT_EQ(pump->builtIn, 0);
    // TearDown empties only Gate's slots, so this one has to be cleared by hand.
    Pump::patches.Fill.Clear();
    engine::Object::DestroyNow(holder);
}

}  // namespace
}  // namespace script::testing

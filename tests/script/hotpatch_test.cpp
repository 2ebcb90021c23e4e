/*
 * Replaces C++ operations with Lua functions through Native.hotpatch and slots declared by hand. A
 * patched operation asks its slot on entry, so a replacement acts on calls from C++ and from
 * scripts alike. Door and Lamp differ in construction: Door's constructor asks no slot, whereas
 * Lamp's does. The slots are static and the fixture does not clear them, so the tests rely on a
 * closing environment emptying the slots it filled, which the last test checks.
 */
#include <gmock/gmock.h>

#include <string>

#include "script/class/hotpatch.h"
#include "lua_fixture.h"

using ::testing::HasSubstr;

namespace script::testing {
namespace {

struct Door {
    static inline PatchSlot openPatch;
    static inline PatchSlot codePatch;

    explicit Door(int w) : width(w) {}
    std::string Open(int times) {
        // This slot has no type of its own: the caller names the result type and passes the object
        // first by hand.
        if (openPatch) return openPatch.Call<std::string>(this, times);
        return "open x" + std::to_string(times);
    }
    static int Code(int seed) {
        if (codePatch) return codePatch.Call<int>(seed);
        return seed + 1;
    }
    int width;
};

// A type whose C++ constructor asks its own slot (also for objects made by C++).
struct Lamp {
    static inline PatchSlot ctorPatch;
    explicit Lamp(int w) : watts(w) {
        // Runs after the initialisers, so the replacement sees watts already set and its own
        // changes last.
        if (ctorPatch) ctorPatch.Call(this, w);
    }
    int watts;
};

class HotpatchTest : public LuaTest {
protected:
    void SetUp() override {
        Class<Door>(env, "Door")
            .Constructor<int>()
            .Method("Open", &Door::Open)
            .StaticMethod("Code", &Door::Code)
            .Field("width", &Door::width)
            .Patch("Open", Door::openPatch)
            .Patch("Code", Door::codePatch);
        Class<Lamp>(env, "Lamp")
            .Constructor<int>()
            .Field("watts", &Lamp::watts)
            .Patch("new", Lamp::ctorPatch);
    }
};

TEST_F(HotpatchTest, InstanceOperationGetsTheObjectFirst) {
    Door door(3);
    EXPECT_FALSE(Door::openPatch);
    Run("Native.hotpatch(Native.Door, 'Open', function(self, n) return 'patched ' .. self.width .. ' ' .. n end)");
    EXPECT_TRUE(Door::openPatch);
    EXPECT_EQ(door.Open(2), "patched 3 2");
    // The script's call goes through the C++ method as well, and that method asks the slot.
    EXPECT_EQ(Eval<std::string>("Native.Door(5):Open(1)"), "patched 5 1");
    Run("Native.hotpatch(Native.Door, 'Open', nil)");
    EXPECT_FALSE(Door::openPatch);
    EXPECT_EQ(door.Open(2), "open x2");
}

TEST_F(HotpatchTest, StaticOperation) {
    Run("Native.hotpatch(Native.Door, 'Code', function(seed) return seed * 100 end)");
    EXPECT_EQ(Door::Code(2), 200);
    EXPECT_EQ(Eval<int>("Native.Door.Code(3)"), 300);
    // Leaving out the function has the same effect as passing nil.
    Run("Native.hotpatch(Native.Door, 'Code')");
    EXPECT_EQ(Door::Code(2), 3);
}

TEST_F(HotpatchTest, ConstructorReplacementRunsAfterTheBody) {
    // Door registers no "new" slot, yet the request is accepted: the binding itself runs the
    // replacement once the C++ constructor is done. It sees width 4 and changes it to 40.
    Run("Native.hotpatch(Native.Door, 'new', function(self, w) seen = self.width; self.width = w * 10 end)");
    EXPECT_EQ(Eval<int>("Native.Door(4).width"), 40);
    EXPECT_EQ(Eval<int>("seen"), 4);  // the built-in body had run
    Run("Native.hotpatch(Native.Door, 'new', nil)");
    EXPECT_EQ(Eval<int>("Native.Door(4).width"), 4);
}

TEST_F(HotpatchTest, OwnConstructorSlotRunsOnceForScriptsAndForCpp) {
    Run("calls = 0; Native.hotpatch(Native.Lamp, 'new', function(self, w) calls = calls + 1; self.watts = w + 1 end)");
    EXPECT_EQ(Eval<int>("Native.Lamp(60).watts"), 61);
    // Lamp's constructor has already asked the slot, so the binding must not run the replacement a
    // second time.
    EXPECT_EQ(Eval<int>("calls"), 1);
    Lamp lamp(40);
    EXPECT_EQ(lamp.watts, 41);
    EXPECT_EQ(Eval<int>("calls"), 2);
}

TEST_F(HotpatchTest, ErrorsInPatchesAndBadRequests) {
    Run("Native.hotpatch(Native.Door, 'Code', function() error('patch broke') end)");
    EXPECT_THROW(Door::Code(1), ScriptError);
    EXPECT_THAT(ErrorOf("Native.hotpatch(Native.Door, 'Close', function() end)"), HasSubstr("Door has no patchable operation 'Close'"));
    EXPECT_THAT(ErrorOf("Native.hotpatch({}, 'Open', function() end)"), HasSubstr("registered type expected"));
    EXPECT_THAT(ErrorOf("Native.hotpatch(Native.Door, 'Open', 5)"), HasSubstr("function or nil expected"));
}

TEST_F(HotpatchTest, ClosingTheEnvironmentEmptiesItsSlots) {
    {
        Env other;
        // A second environment can register the same static slot.
        Class<Door>(other, "Door").Patch("Code", Door::codePatch);
        other.RunChunk("Native.hotpatch(Native.Door, 'Code', function(s) return -s end)");
        EXPECT_EQ(Door::Code(5), -5);
    }
    // The slot held a function of the closed environment. Now that it is empty, the built-in body
    // answers with 5 + 1.
    EXPECT_FALSE(Door::codePatch);
    EXPECT_EQ(Door::Code(5), 6);
}

}  // namespace
}  // namespace script::testing

// Who keeps an object alive once the scripts hold it: the `self` of a replacement, a field
// handed out by reference, and objects that share an address.
#include <gmock/gmock.h>

#include <memory>
#include <string>

#include "script/class/hotpatch.h"
#include "lua_fixture.h"

using ::testing::HasSubstr;

namespace script::testing {
namespace {

// C++ owns these; the constructor and Ring ask their slots (objects made by C++ too).
struct Bell {
    // One slot serves all Bell objects, and being static it outlasts a single test.
    static inline PatchSlot ctorPatch;
    static inline PatchSlot ringPatch;
    static inline int alive = 0;
    explicit Bell(int t) : tone(t) {
        ++alive;
        // The initializer list has already set tone, so a replacement can read self.tone here.
        if (ctorPatch) ctorPatch.Call(this);
    }
    ~Bell() { --alive; }
    int Ring() {
        if (ringPatch) return ringPatch.Call<int>(this);
        return tone;
    }
    int tone;
};

// Shared-owned by C++; a replacement's `self` may keep it alive.
struct Pooled : std::enable_shared_from_this<Pooled> {
    // Use has no built-in body; it does nothing until a replacement fills this slot.
    static inline PatchSlot usePatch;
    static inline int alive = 0;
    Pooled() { ++alive; }
    ~Pooled() { --alive; }
    void Use() {
        if (usePatch) usePatch.Call(this);
    }
    int uses = 7;
};

struct Inner {
    int value = 0;
    int Get() const { return value; }
};
struct Outer {
    static inline int alive = 0;
    Outer() { ++alive; }
    ~Outer() { --alive; }
    Inner inner{41};
    Inner& Ref() { return inner; }
};

// An engine object with a field of object type.
struct Holder : engine::Object {
    using engine::Object::Object;
    Inner inner{5};
};

// Two objects of different types at one address: Both's first base begins with a Tag, and its
// second base is a Tag at an offset.
struct Tag {
    int tag = 0;
};
struct Head {
    Tag first{1};
    int pad = 0;
};
struct Both : Head, Tag {
    // Head holds its Tag as a member, not as a base, so the plain name tag means the second base's
    // field and first.tag stays 1.
    Both() { tag = 2; }
};

class OwnershipTest : public LuaTest {
protected:
    void SetUp() override {
        // The counters are static, so a count left by an earlier test would upset the checks on
        // exact numbers.
        Bell::alive = Pooled::alive = Outer::alive = 0;
        Class<Bell>(env, "Bell")
            .Constructor<int>()
            .Field("tone", &Bell::tone)
            .Method("Ring", &Bell::Ring)
            .Patch("new", Bell::ctorPatch)
            .Patch("Ring", Bell::ringPatch);
        Class<Pooled>(env, "Pooled").Field("uses", &Pooled::uses).Patch("Use", Pooled::usePatch);
        Class<Inner>(env, "Inner").Field("value", &Inner::value).Method("Get", &Inner::Get);
        Class<Outer>(env, "Outer").Constructor<>().Field("inner", &Outer::inner).Method("Ref", &Outer::Ref);
        Class<Holder>(env, "Engine.Holder").Field("inner", &Holder::inner);
        Class<Tag>(env, "Tag").Field("tag", &Tag::tag);
        Class<Head>(env, "Head");
        // Reading tag on a Both goes through the second base, which needs a pointer adjusted by
        // that base's offset.
        Class<Both>(env, "Both").Base<Head>().Base<Tag>();
    }
    // TearDown runs before the fixture's env is destroyed. The static slots are emptied while the
    // Lua state behind their replacements still exists, and no replacement reaches the next test.
    void TearDown() override {
        Bell::ctorPatch.Clear();
        Bell::ringPatch.Clear();
        Pooled::usePatch.Clear();
    }
};

TEST_F(OwnershipTest, KeptSelfOfAnObjectCppOwnsErrorsOnceTheCallIsOver) {
    Run(R"(
        Native.hotpatch(Native.Bell, 'new', function(self) keptByCtor = self; seenTone = self.tone end)
        Native.hotpatch(Native.Bell, 'Ring', function(self) keptByRing = self; return self.tone * 2 end)
    )");
    {
        Bell bell(3);  // the constructor's replacement sees the finished built-in body
        EXPECT_EQ(Eval<int>("seenTone"), 3);
        // During the call the lent self is usable: the replacement reads tone 3 and returns 3 * 2
        // = 6.
        EXPECT_EQ(bell.Ring(), 6);
    }
    // The globals still refer to self, but that did not prolong the life of the local object.
    EXPECT_EQ(Bell::alive, 0);
    for (const char* kept : {"keptByCtor", "keptByRing"}) {
        SCOPED_TRACE(kept);
        const std::string name(kept);
        // The kept value does not turn into nil; reading, writing and calling through it are what
        // must fail.
        EXPECT_TRUE(Eval<bool>(name + " ~= nil"));
        EXPECT_THAT(ErrorOf("return " + name + ".tone"), HasSubstr("lent to a replacement"));
        EXPECT_THAT(ErrorOf(name + ".tone = 1"), HasSubstr("lent to a replacement"));
        EXPECT_THAT(ErrorOf(name + ":Ring()"), HasSubstr("lent to a replacement"));
    }
}

TEST_F(OwnershipTest, SelfOfAnObjectTheScriptsOwnStaysThatObject) {
    Run(R"(
        Native.hotpatch(Native.Bell, 'Ring', function(self) kept = self; return 0 end)
        local b = Native.Bell(4)
        b:Ring()
        same = rawequal(kept, b)
        b = nil
        collectgarbage(); collectgarbage()
    )");
    // rawequal ignores metamethods, so this proves the replacement received the very value the
    // script holds, not a second wrapper for the same Bell.
    EXPECT_TRUE(Eval<bool>("same"));
    EXPECT_EQ(Bell::alive, 1);  // the replacement's kept `self` owns it
    EXPECT_EQ(Eval<int>("kept.tone"), 4);
    Run("kept = nil; collectgarbage(); collectgarbage()");
    EXPECT_EQ(Bell::alive, 0);
}

TEST_F(OwnershipTest, SelfOfASharedOwnedObjectKeepsItAlive) {
    Run("Native.hotpatch(Native.Pooled, 'Use', function(self) kept = self end)");
    // The object must be held by a shared_ptr, because that is what lets enable_shared_from_this
    // give the script a share of the ownership.
    auto pooled = std::make_shared<Pooled>();
    pooled->Use();
    pooled.reset();
    // C++ dropped its last reference with reset, so only the script's kept self holds the object
    // now.
    EXPECT_EQ(Pooled::alive, 1);
    EXPECT_EQ(Eval<int>("kept.uses"), 7);
    Run("kept = nil; collectgarbage(); collectgarbage()");
    EXPECT_EQ(Pooled::alive, 0);
}

TEST_F(OwnershipTest, FieldOfAScriptOwnedObjectKeepsItsOwnerAlive) {
    Run(R"(
        local o = Native.Outer()
        byField = o.inner
        byRef = o:Ref()
        o = nil
        collectgarbage(); collectgarbage()
    )");
    // The script's o is gone and collected, yet the Outer lives on because byField and byRef point
    // into it.
    EXPECT_EQ(Outer::alive, 1);
    EXPECT_EQ(Eval<int>("byField.value"), 41);
    Run("byField.value = 42");
    // The write through byField shows up through byRef, so both refer to the one Inner inside the
    // Outer and neither is a copy.
    EXPECT_EQ(Eval<int>("byRef:Get()"), 42);
    Run("byField = nil; byRef = nil; collectgarbage(); collectgarbage()");
    EXPECT_EQ(Outer::alive, 0);
}

TEST_F(OwnershipTest, FieldOfADestroyedEngineObjectErrors) {
    auto holder = std::make_unique<Holder>("holder");
    env.Global().Set("h", holder.get());
    // The field is fetched while the holder lives; the script then keeps only this reference into
    // it.
    Run("inner = h.inner");
    EXPECT_EQ(Eval<int>("inner.value"), 5);
    holder.reset();
    // C++ owns the holder, so the reference cannot keep it alive. Use after destruction must raise
    // an error that names the owner's registered type.
    EXPECT_THAT(ErrorOf("return inner.value"), HasSubstr("inside a destroyed Engine.Holder"));
}

TEST_F(OwnershipTest, ObjectsSharingAnAddressKeepTheirTypes) {
    Both both;
    // Both starts with Head, and Head starts with first, so the two addresses are equal. An object
    // lookup by address alone would mix them up.
    ASSERT_EQ(static_cast<void*>(&both), static_cast<void*>(&both.first));
    env.Global().Set("both", &both);
    env.Global().Set("first", &both.first);
    EXPECT_EQ(Eval<int>("first.tag"), 1);
    EXPECT_EQ(Eval<int>("both.tag"), 2);
    EXPECT_FALSE(Eval<bool>("rawequal(both, first)"));
    Run("first.tag = 10");
    EXPECT_EQ(both.first.tag, 10);
    // The write of 10 reached the member at the shared address and left the second base's tag
    // alone.
    EXPECT_EQ(both.Tag::tag, 2);
}

}  // namespace
}  // namespace script::testing

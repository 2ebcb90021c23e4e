// Every hot-patchable operation of the shell's patchable types: a replacement installed from a
// script under the operation's name runs when the C++ operation is called, for every operation
// and every overload, constructors included.
#include <gmock/gmock.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "boot/registrars.h"
#include "content/bundles/asset_async_loader.h"
#include "content/bundles/asset_bundle_async_loader.h"
#include "content/bundles/asset_bundle_manager.h"
#include "content/bundles/asset_bundle_requester.h"
#include "content/bundles/assets_path_mapping.h"
#include "content/bundles/manifest.h"
#include "core/log/logger_helper.h"
#include "core/util/game_utility.h"
#include "engine/object/scene_object.h"
#include "script/class/hotpatch.h"
#include "script/class/reflection.h"
#include "script/state/env.h"
#include "script/state/error.h"
#include "script/state/table.h"
#include "tests/support/frame_driver.h"

namespace vorne {
namespace {

using namespace AssetBundles;

// A Lua value of the type a replacement must return.
std::string DefaultOf(const script::Env& env, const script::TypeRef& type) {
    using Shape = script::TypeRef::Shape;
    // The text is pasted into the source of the replacement, so each case must be a valid Lua
    // literal. An operation that returns an integer and a string ends up with the results 0, ''.
    switch (type.shape) {
        case Shape::List:
        case Shape::Map: return "{}";
        // This shape covers several Lua types, so the choice is made by the type's name. A value
        // of the wrong type would make the conversion of the replacement's result fail, and the
        // walk would report that instead of telling whether the replacement ran.
        case Shape::Lua: {
            const std::string name = script::TypeName(env, type);
            if (name == "integer" || name == "number") return "0";
            if (name == "boolean") return "false";
            if (name == "string" || name == "bytes") return "''";
            if (name == "table") return "{}";
            // Other named types get nil, as there is no literal for them.
            return "nil";
        }
        default: return "nil";
    }
}

// One row of the walk: how scripts reach the type, the C++ table of its patchable operations, and
// the object to call them on.
struct Patchable {
    // May contain dots: AssetBundles.Manifest is pasted after Native. to form the Lua expression
    // for the class, and it also starts the failure messages.
    const char* type;               // as registered
    const script::PatchTable* table;
    // Not owned, so whoever fills the row keeps the object alive during the walk. It is null for
    // GameUtility, for which no object is made.
    void* object;                   // for the instance operations
};

// Every test gets a fresh environment, but the patch tables are static and outlive it. That is why
// the tests take their replacements out by installing nil.
class HotpatchWalkTest : public ::testing::Test {
protected:
    // The chunks name the types through Native, so the bindings have to be registered before any
    // test body runs.
    void SetUp() override { RegisterShellBindings(env); }

    // Installs a replacement for each key, runs every form of the operation from C++ and
    // collects the operations whose replacement did not run.
    std::vector<std::string> Walk(const Patchable& p) {
        // Misses are collected instead of asserted one by one, so a single run names all
        // operations that failed.
        std::vector<std::string> missed;
        // An entry is one key, and its forms are the overloads that share this key. Each form is
        // exercised separately, since a working patch on one overload says nothing about the
        // others.
        for (const script::PatchEntry& e : p.table->entries()) {
            for (std::size_t f = 0; f < e.forms.size(); ++f) {
                const script::detail::PatchForm& form = e.forms[f];
                std::string results;
                // The defaults are joined in the order of the form's results, with a comma before
                // all but the first. A form without results leaves the string empty, and the
                // replacement then returns nothing.
                for (const script::TypeRef* r : form.results) results += (results.empty() ? "" : ", ") + DefaultOf(env, *r);
                // The chunk clears ran before installing, so a value from the previous form cannot
                // pass for this one. The replacement stores its argument count: nil afterwards
                // means it did not run, 0 that it ran without arguments. Installing again for each
                // form is needed because overloads under one key may return different types.
                env.RunChunk(std::string("ran = nil; Native.hotpatch(Native.") + p.type + ", '" + e.key +
                                 "', function(...) ran = select('#', ...); return " + results + " end)",
                             "install");
                // Forms are counted from 1 in messages, so index 0 appears as (form 1).
                const std::string what = std::string(p.type) + "." + e.key + " (form " + std::to_string(f + 1) + ")";
                try {
                    // Calls the C++ operation itself, which should end up in the replacement
                    // installed above. An exception is recorded as a miss with its text, and the
                    // walk goes on with the next form.
                    form.exercise(p.object);
                } catch (const std::exception& ex) {
                    missed.push_back(what + ": " + ex.what());
                    continue;
                }
                const script::Table g = env.Global();
                // A constructor counts as an instance operation whatever its static flag says,
                // because its replacement receives the object being built as first argument.
                const bool isInstance = !form.isStatic || e.kind == script::PatchKind::Constructor;
                // Reading as an optional turns Lua's nil into an empty value, which keeps "did not
                // run" apart from "ran with 0 arguments".
                if (g.Get<std::optional<int>>("ran") == std::nullopt) {
                    missed.push_back(what + ": the replacement did not run");
                } else if (isInstance && g.Get<int>("ran") < 1) {
                    // For an instance operation the object itself counts as an argument, so even
                    // one without parameters must reach the replacement with a count of at least
                    // 1. A static operation may have 0.
                    missed.push_back(what + ": the replacement got no object");
                }
                // Installing nil takes the replacement out, so the C++ code of this operation is
                // back before another operation is exercised, which may call it internally.
                env.RunChunk(std::string("Native.hotpatch(Native.") + p.type + ", '" + e.key + "', nil)", "remove");
            }
        }
        return missed;
    }

    // Declared before the environment, so it is built first and destroyed last, and the
    // environment never outlives it.
    vorne_test::FrameDriver frames;
    script::Env env;
};

TEST_F(HotpatchWalkTest, EveryOperationsReplacementRuns) {
    // These objects live until the end of the test, because the rows below hold only raw pointers
    // to them.
    auto mapping = std::make_shared<AssetsPathMapping>();
    auto manifest = std::make_shared<Manifest>();
    auto bundleRequester = std::make_shared<AssetBundleRequester>();
    auto webRequester = std::make_shared<VorneWebAssetRequester>();
    auto legacyRequester = std::make_shared<WebAssetRequester>();
    auto bundleLoader = std::make_shared<AssetBundleAsyncLoader>();
    auto assetLoader = std::make_shared<AssetAsyncLoader>();
    // The manager and the logger helper are reached through their shared instances, so the walk
    // runs on the same objects that other code sees.
    AssetBundleManager* manager = AssetBundleManager::Instance();
    LoggerHelper* helper = LoggerHelper::Instance();
    const Patchable types[] = {
        {"AssetBundles.AssetBundleManager", &AssetBundleManager::patches, manager},
        {"AssetBundles.AssetBundleRequester", &AssetBundleRequester::patches, bundleRequester.get()},
        {"AssetBundles.VorneWebAssetRequester", &VorneWebAssetRequester::patches, webRequester.get()},
        {"AssetBundles.WebAssetRequester", &WebAssetRequester::patches, legacyRequester.get()},
        {"AssetBundles.AssetBundleAsyncLoader", &AssetBundleAsyncLoader::patches, bundleLoader.get()},
        {"AssetBundles.AssetAsyncLoader", &AssetAsyncLoader::patches, assetLoader.get()},
        {"AssetBundles.AssetsPathMapping", &AssetsPathMapping::patches, mapping.get()},
        {"AssetBundles.Manifest", &Manifest::patches, manifest.get()},
        {"GameUtility", &GameUtility::patches, nullptr},
        {"LoggerHelper", &LoggerHelper::patches, helper},
    };
    for (const Patchable& p : types) {
        SCOPED_TRACE(p.type);
        // An empty table would make the walk return no misses and pass without checking anything,
        // so emptiness is ruled out first.
        EXPECT_FALSE(p.table->entries().empty());
        // The matcher prints the whole list on failure, and the trace above adds the type's name.
        EXPECT_THAT(Walk(p), ::testing::IsEmpty());
    }
}

// Guards the tables themselves: the walk visits only what is declared, so an operation dropped
// from a table would go unnoticed there.
TEST_F(HotpatchWalkTest, EachTypeDeclaresItsWholeSetOfOperations) {
    std::size_t gameUtilityForms = 0;
    // Adds up forms, not keys, so an operation with two overloads counts twice. Adding or removing
    // an overload changes the total just as a new operation does.
    for (const script::PatchEntry& e : GameUtility::patches.entries()) gameUtilityForms += e.forms.size();
    EXPECT_EQ(gameUtilityForms, 32u) << "every operation and the constructor";
    // Returns the keys in the order of the table, which the exact comparison below depends on.
    auto keys = [](const script::PatchTable& t) {
        std::vector<std::string> out;
        for (const script::PatchEntry& e : t.entries()) out.push_back(e.key);
        return out;
    };
    // Compares the complete list in order, so an added, missing or moved entry fails. A new
    // patchable operation of this type has to be added here at the same position.
    EXPECT_THAT(keys(Manifest::patches),
                ::testing::ElementsAre("new", "assetbundleManifest", "Length", "LoadFromAssetbundle", "SaveBytes",
                                       "SaveToDiskCahce", "GetAssetBundleHash", "GetAllAssetBundleNames",
                                       "GetAllAssetBundlesWithVariant", "GetAllDependencies", "GetDirectDependencies",
                                       "CompareTo"));
    // A looser check: the listed keys must exist, in any order and possibly among others. The keys
    // assetbundle and assetbundle= are two separate entries, so both have to be declared.
    EXPECT_THAT(keys(VorneWebAssetRequester::patches),
                ::testing::IsSupersetOf({"new", "Get", "Recycle", "assetbundle", "assetbundle=", "bytes", "text", "error"}));
}

// A replacement answers for the out parameters after its result, as the binding returns them.
TEST_F(HotpatchWalkTest, ReplacementsFillOutParametersAndTheirResultsAreChecked) {
    // The replacement returns three values for one C++ call. The first becomes the return value
    // and the others fill the out parameters in order, so the path x gives true, bundle_of_x and
    // asset.
    AssetsPathMapping mapping;
    env.RunChunk(R"(
        Native.hotpatch(Native.AssetBundles.AssetsPathMapping, 'MapAssetPath',
            function(self, path) return true, 'bundle_of_' .. path, 'asset' end)
    )");
    std::optional<std::string> bundle, asset;
    EXPECT_TRUE(mapping.MapAssetPath("x", bundle, asset));
    EXPECT_EQ(bundle, "bundle_of_x");
    EXPECT_EQ(asset, "asset");
    // Installing under the same key takes the place of the first replacement. This one returns a
    // string where the operation returns a boolean, so converting the result has to fail.
    env.RunChunk(R"(
        Native.hotpatch(Native.AssetBundles.AssetsPathMapping, 'MapAssetPath', function() return 'yes' end)
    )");
    try {
        mapping.MapAssetPath("x", bundle, asset);
        // Reached only when the call did not throw, which would mean that the wrong type was
        // accepted.
        ADD_FAILURE() << "a wrong result passed";
    } catch (const script::ConversionError& e) {
        // The message must name type and operation, so that a script author can find which
        // replacement returned the wrong value. An exception of another type is not caught here
        // and fails the test.
        EXPECT_THAT(e.what(), ::testing::HasSubstr("AssetBundles.AssetsPathMapping.MapAssetPath"));
    }
    // The patch table is static, so the faulty replacement would otherwise stay installed after
    // this test.
    env.RunChunk("Native.hotpatch(Native.AssetBundles.AssetsPathMapping, 'MapAssetPath', nil)");
}

// Checks that both ways of building the object go through the replacement. The count starts at 0,
// the script's construction raises it to 1 and the C++ one below to 2.
TEST_F(HotpatchWalkTest, GameUtilitysConstructorReplacementRuns) {
    env.RunChunk(R"(
        made = 0
        Native.hotpatch(Native.GameUtility, 'new', function(self) made = made + 1 end)
        local g = Native.GameUtility()
    )");
    // Declared only for the effect of its constructor; the cast that follows keeps the compiler
    // from warning about an unused variable.
    GameUtility fromCpp;
    (void)fromCpp;
    EXPECT_EQ(env.Global().Get<int>("made"), 2) << "once for the script's object, once for C++'s";
    // Taken out at the end because the replacement uses a global of this test's environment, while
    // the patch table outlives that environment.
    env.RunChunk("Native.hotpatch(Native.GameUtility, 'new', nil)");
}

}  // namespace
}  // namespace vorne

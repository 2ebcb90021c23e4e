// The path map, the manifest wrapper and the naming and location rules of bundles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bundle_fixture.h"
#include "engine/assets/bundle_manifest.h"
#include "engine/base/exception.h"

namespace bundles_test {
namespace {

// The five lines yield three entries: x and y in bundle b, z in bundle c. The field after a second
// comma is dropped, the bare CRLF line is skipped in silence, and "nocomma" is logged and skipped
// without ending the parse. MapAssetPath looks up by asset, GetAllAssetNames goes the other way,
// from bundle to assets.
TEST(AssetsPathMapping, ParsesLinesAsTheToolsWriteThem) {
    engine::LogCapture log;
    AssetsPathMapping map;
    EXPECT_EQ(map.AssetName(), "Assets/GameRes/AssetsMap.bytes");
    EXPECT_EQ(map.AssetbundleName(), "assetsmap_bytes.assetbundle");
    map.Initialize("b,x,third\r\n\r\nnocomma\nb,y\nc,z\n");
    ASSERT_EQ(map.pathLookup.size(), 3u);
    std::optional<std::string> bundle, asset;
    ASSERT_TRUE(map.MapAssetPath("x", bundle, asset));
    EXPECT_EQ(*bundle, "b");
    EXPECT_EQ(*asset, "x");
    EXPECT_EQ(map.GetAllAssetNames("b"), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(map.GetAssetBundleName("z"), std::optional<std::string>("c"));
    EXPECT_TRUE(log.Contains("splitArr length < 2 : nocomma"));
    // The out values still hold "b" and "x" from the lookup above, so this also shows that a miss
    // clears them rather than leaving the last answer behind.
    EXPECT_FALSE(map.MapAssetPath("nope", bundle, asset));
    EXPECT_FALSE(bundle.has_value());
    EXPECT_FALSE(asset.has_value());
    EXPECT_TRUE(map.GetAllAssetNames("unknown").empty());
}

TEST(AssetsPathMapping, EmptyTextLogsAndDuplicateEndsTheParseKeepingEarlierLines) {
    engine::LogCapture log;
    AssetsPathMapping map;
    map.Initialize("");
    EXPECT_TRUE(log.Contains("ResourceNameMap empty!!"));
    // Entries are keyed by asset, so "one" turning up again under bundle b throws even though the
    // bundle differs. By then "one" and "two" are stored, and they stay; "c,three" is never
    // reached.
    EXPECT_THROW(map.Initialize("a,one\na,two\nb,one\nc,three\n"), engine::ArgumentError);
    EXPECT_TRUE(map.pathLookup.contains("two"));
    EXPECT_FALSE(map.pathLookup.contains("three"));
    // A second text adds to the first.
    map.Initialize("d,four\n");
    // "one" and "two" survived the failed parse and "four" joins them, which makes three.
    EXPECT_EQ(map.pathLookup.size(), 3u);
}

TEST(AssetBundleUtility, NamesPaths) {
    // The package root is cut off when present, the rest is lowered, spaces are removed and each
    // dot becomes an underscore before the suffix is added: "Ui/Main Panel.png" ends as
    // "ui/mainpanel_png.assetbundle". The second row has an inner dot as well as the extension's.
    // An empty path has no name at all.
    struct Case {
        std::string path;
        std::optional<std::string> name;
    } cases[] = {
        {"Assets/GameRes/Ui/Main Panel.png", "ui/mainpanel_png.assetbundle"},
        {"Textures/A.B.png", "textures/a_b_png.assetbundle"},
        {"AssetsMap.bytes", "assetsmap_bytes.assetbundle"},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(AssetBundleUtility::AssetBundlePathToAssetBundleName(c.path), c.name) << c.path;
    engine::LogCapture log;
    // A path outside the package root is handed back unchanged; the log is the sole sign that
    // nothing was cut.
    EXPECT_EQ(AssetBundleUtility::AssetsPathToPackagePath("Other/x.png"), "Other/x.png");
    EXPECT_TRUE(log.Contains("Asset path is not a package path! \nOther/x.png"));
    EXPECT_EQ(AssetBundleUtility::PackagePathToAssetsPath("a/b"), "Assets/GameRes/a/b");
    // Join adds a slash just where the left part lacks one, and an empty right part leaves the
    // left as it is, with no trailing slash.
    EXPECT_EQ(AssetBundleUtility::Join("a/", "b"), "a/b");
    EXPECT_EQ(AssetBundleUtility::Join("a", "b"), "a/b");
    EXPECT_EQ(AssetBundleUtility::Join("a", ""), "a");
    EXPECT_EQ(AssetBundleUtility::GetPlatformName(engine::HostPlatform::Android), std::optional<std::string>("Android"));
    EXPECT_EQ(AssetBundleUtility::GetPlatformName(engine::HostPlatform::Ios), std::optional<std::string>("iOS"));
    EXPECT_FALSE(AssetBundleUtility::GetPlatformName(engine::HostPlatform::Linux).has_value());
    EXPECT_TRUE(log.Contains("Error platform!!!"));
}

class Locations : public BundleFixture {};

// The same two questions are asked before and after a file appears under the data root. Its
// content is a single "x", not a real bundle, so presence alone decides which location wins.
TEST_F(Locations, TheDownloadedCopyComesBeforeTheShippedOne) {
    const std::string name = "ui/panel.assetbundle";
    EXPECT_EQ(AssetBundleUtility::GetAssetBundleFileUrl(name), shipped_ + name);
    EXPECT_EQ(AssetBundleUtility::GetAssetBundleDataPath(name),
              shipped_root_.string() + "/AssetBundles/" + name);
    scratch_.Write("data/AssetBundles/" + name, "x");
    EXPECT_TRUE(AssetBundleUtility::CheckPersistentFileExsits(name));
    EXPECT_EQ(AssetBundleUtility::GetAssetBundleFileUrl(name), "file://" + data_root_.string() + "/AssetBundles/" + name);
    EXPECT_EQ(AssetBundleUtility::GetAssetBundleDataPath(name), data_root_.string() + "/AssetBundles/" + name);
    EXPECT_EQ(AssetBundleUtility::GetPersistentTempPath("t"), data_root_.string() + "/Temp/t");
}

// Packs the infos into a bundle in memory with the manifest as its one entry, so the manifest
// tests need neither files nor the pack tool.
engine::AssetBundle* ManifestBundle(const std::vector<engine::ManifestBundleInfo>& infos) {
    return engine::AssetBundle::FromBytes(engine::WriteBundle(
        "AssetBundles",
        {{"AssetBundleManifest", "AssetBundleManifest", engine::BundleEntryType::Manifest,
          engine::BundleManifest::Encode(infos)}}));
}

// Sets the first byte alone, which is enough to tell versions apart: H(1) and H(9) differ, two
// H(2) are equal.
engine::BundleHash H(std::uint8_t b) {
    engine::BundleHash h;
    h.bytes[0] = b;
    return h;
}

// A Manifest with nothing loaded answers with zero, empty lists and an invalid hash, and loading
// null logs instead of throwing, so callers may ask before a manifest has arrived.
TEST_F(Locations, ManifestAnswersEmptyWithoutOneAndComparesVersions) {
    Manifest none;
    EXPECT_EQ(none.AssetbundleName(), "AssetBundles");
    EXPECT_EQ(none.Length(), 0);
    EXPECT_TRUE(none.GetAllAssetBundleNames().empty());
    EXPECT_TRUE(none.GetAllDependencies("a").empty());
    EXPECT_FALSE(none.GetAssetBundleHash("a").isValid());
    {
        engine::LogCapture log;
        none.LoadFromAssetbundle(nullptr);
        EXPECT_TRUE(log.Contains("Manifest LoadFromAssetbundle assetbundle null!"));
    }

    Manifest oldM, newM;
    oldM.LoadFromAssetbundle(ManifestBundle({{"a", H(1), false, {}}, {"b", H(2), false, {"a"}}}));
    newM.LoadFromAssetbundle(ManifestBundle({{"b", H(2), false, {"a"}}, {"c", H(3), false, {}}, {"a", H(9), false, {}}}));
    ASSERT_EQ(oldM.Length(), 2);
    EXPECT_EQ(oldM.GetDirectDependencies("b"), std::vector<std::string>{"a"});
    EXPECT_TRUE(oldM.CompareTo(&oldM).empty());
    // The result lists what the argument has that is new or has another hash, in the argument's
    // order: b is unchanged and left out, c is new, a went from H(1) to H(9). Bundles that the
    // argument lacks are not reported, hence the empty answer against `none` below.
    EXPECT_EQ(oldM.CompareTo(&newM), (std::vector<std::string>{"c", "a"}));
    EXPECT_TRUE(oldM.CompareTo(&none).empty());
    EXPECT_EQ(none.CompareTo(&oldM), (std::vector<std::string>{"a", "b"}));
}

TEST_F(Locations, DiskCacheWritesOnlyKeptBytes) {
    Manifest m;
    // Folder and file share one name: the manifest's own bundle is called "AssetBundles" and lies
    // in the folder of that name.
    const fs::path cache = data_root_ / "AssetBundles" / "AssetBundles";
    m.SaveToDiskCahce();
    EXPECT_FALSE(fs::exists(cache));
    // Keeping an empty buffer counts as keeping nothing, so no zero-length file is left where a
    // later start would look for a manifest.
    m.SaveBytes({});
    m.SaveToDiskCahce();
    EXPECT_FALSE(fs::exists(cache));
    m.SaveBytes({1, 2, 3});
    m.SaveToDiskCahce();
    EXPECT_EQ(scratch_.Read("data/AssetBundles/AssetBundles"), std::string("\x01\x02\x03"));
}

}  // namespace
}  // namespace bundles_test

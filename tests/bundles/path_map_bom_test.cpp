// The path map's text handed over with a UTF-8 byte-order mark in front.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "content/bundles/assets_path_mapping.h"
#include "engine/base/log.h"

namespace bundles_test {
namespace {

using vorne::AssetBundles::AssetsPathMapping;

TEST(AssetsPathMapping, AByteOrderMarkIsNotPartOfTheFirstBundleName) {
    AssetsPathMapping map;
    map.Initialize("\xEF\xBB\xBF" "first,x\nsecond,y\n");
    std::optional<std::string> bundle, asset;
    ASSERT_TRUE(map.MapAssetPath("x", bundle, asset));
    EXPECT_EQ(*bundle, "first");
    EXPECT_EQ(map.GetAllAssetNames("first"), std::vector<std::string>{"x"});

    engine::LogCapture log;
    AssetsPathMapping onlyMark;
    onlyMark.Initialize("\xEF\xBB\xBF");
    EXPECT_TRUE(log.Contains("ResourceNameMap empty!!"));
}

}  // namespace
}  // namespace bundles_test

// The language suffix of content names: read from the store once, whatever the stored code.
#include <gtest/gtest.h>

#include <string>

#include "core/settings/define.h"
#include "core/store/user_data.h"
#include "tests/support/scratch_folder.h"

namespace vorne_test {
namespace {

using vorne::Define;
using vorne::UserData;

class DefineLan : public ::testing::Test {
protected:
    void SetUp() override {
        Define::Reset();
        Define::EnsureInitialized();
        Define::persistentAssetsPath = folder.slashed();
        UserData::dataDict.clear();
    }
    void TearDown() override {
        UserData::dataDict.clear();
        Define::Reset();
    }
    ScratchFolder folder{"define-lan"};
};

TEST_F(DefineLan, TheStoredCodeIsReadOnce) {
    struct Case {
        const char* stored;  // nullptr: nothing stored
        const char* suffix;
    };
    for (const Case& c : {Case{nullptr, "_zh"}, Case{"cn", ""}, Case{"en", "_en"}, Case{"", "_"}}) {
        SetUp();
        if (c.stored) UserData::SetString("LanStr", c.stored);
        EXPECT_EQ(Define::lan(), c.suffix) << (c.stored ? c.stored : "(none)");
        // Later changes of the stored key are not seen until the next start.
        UserData::SetString("LanStr", "fr");
        EXPECT_EQ(Define::lan(), c.suffix) << (c.stored ? c.stored : "(none)");
    }
    Define::Reset();
    Define::EnsureInitialized();
    Define::persistentAssetsPath = folder.slashed();
    EXPECT_EQ(Define::lan(), "_fr");  // a new start reads it again
}

}  // namespace
}  // namespace vorne_test

/*
 * Exercises a persistent key-value store through its in-memory dictionary and the exact text of
 * its file. The store's state is static, so the fixture points it at a scratch folder, empties the
 * dictionary around a test and puts the old path back. Setters append lines to the file, and Init
 * reads it back and rewrites it with only the live entries. The parse cases at the end call the
 * parser directly and need no file.
 */
#include "core/store/user_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/settings/define.h"
#include "engine/base/exception.h"
#include "engine/base/log.h"
#include "tests/support/scratch_folder.h"

using ::testing::HasSubstr;

namespace vorne {
namespace {

class UserDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before the path is saved and replaced, so that TearDown restores an initialised
        // value.
        Define::EnsureInitialized();
        saved_ = Define::persistentAssetsPath;
        // A folder below the scratch one, so the store has to create it on first write.
        Define::persistentAssetsPath = folder_.slashed() + "data/";
        UserData::dataDict.clear();
    }
    void TearDown() override {
        Define::persistentAssetsPath = saved_;
        UserData::dataDict.clear();
    }
    std::string File() const { return folder_.Read("data/userData"); }
    // Plays the part of a new process: the dictionary is emptied first, so whatever the test sees
    // afterwards came from the file.
    void Restart() {
        UserData::dataDict.clear();
        UserData::Init();
    }

    vorne_test::ScratchFolder folder_{"userdata"};
    std::string saved_;
};

TEST_F(UserDataTest, WritesAreAppendedAndInitCompactsThem) {
    UserData::SetString("a", "1");
    UserData::DeleteKey("a");
    UserData::SetString("a", "2");
    UserData::SetInt("n", 7);
    UserData::SetString("gone", "x");
    UserData::SetString("gone", "nil");  // the text "nil" is a deletion
    EXPECT_FALSE(UserData::HasKey("gone"));
    // One line per call, in call order: an overwrite does not touch the older line, and both ways
    // of deleting leave a nil line.
    EXPECT_EQ(File(),
              "[\"a\"]=\"1\",\n[\"a\"]=nil,\n[\"a\"]=\"2\",\n[\"n\"]=\"7\",\n[\"gone\"]=\"x\",\n[\"gone\"]=nil,\n");
    Restart();
    EXPECT_EQ(File(), "[\"a\"]=\"2\",\n[\"n\"]=\"7\",\n");
    EXPECT_EQ(UserData::GetString("a", ""), "2");
    EXPECT_EQ(UserData::GetInt("n", 0), 7);
    EXPECT_FALSE(UserData::HasKey("gone"));
}

TEST_F(UserDataTest, TypedValuesRoundTrip) {
    UserData::SetFloat("f", 0.1f);
    UserData::SetBool("b", true);
    UserData::SetInt("i", -12);
    Restart();
    EXPECT_EQ(UserData::dataDict["f"], "0.1");
    EXPECT_EQ(UserData::dataDict["b"], "True");
    EXPECT_FLOAT_EQ(UserData::GetFloat("f", 0), 0.1f);
    EXPECT_TRUE(UserData::GetBool("b", false));
    EXPECT_EQ(UserData::GetInt("i", 0), -12);
    // The stored form is "True", but reading a bool ignores case.
    UserData::SetString("b", "fALSE");
    EXPECT_FALSE(UserData::GetBool("b", true));
    UserData::SetString("i", "twelve");
    // The default covers a missing key only; text that is present but does not parse throws.
    EXPECT_THROW(UserData::GetInt("i", 0), engine::FormatError);
    EXPECT_THROW(UserData::GetBool("i", false), engine::FormatError);
    EXPECT_THROW(UserData::GetFloat("i", 0), engine::FormatError);
}

TEST_F(UserDataTest, ReadOfAMissingKeyStoresTheDefault) {
    EXPECT_EQ(UserData::GetInt("five", 5), 5);
    EXPECT_EQ(File(), "[\"five\"]=\"5\",\n");
    EXPECT_TRUE(UserData::HasKey("five"));
}

TEST_F(UserDataTest, AnyTextSurvivesARestart) {
    // The NUL is added as a char because inside the literal it would end the string early. The
    // digit after it would be swallowed by a decimal escape written without padding, and the tail
    // looks like the end of one entry and the start of a comment.
    const std::string nasty = std::string("q\"b\\n\nr\r\tz\x01\x7f") + '\0' + "9é]=nil,\n--";
    UserData::SetString(nasty, nasty);
    Restart();
    EXPECT_EQ(UserData::GetString(nasty, ""), nasty);
    EXPECT_EQ(UserData::dataDict.size(), 1u);
}

TEST_F(UserDataTest, DamagedFileKeepsTheReadableEntries) {
    folder_.Write("data/userData",
                  "[\"a\"]=\"1\",\n"
                  "garbage here\n"
                  "[\"b\"]=\"2\",\n"
                  "[\"c\"]=\"unfinish");  // cut short by a crash
    engine::LogCapture log;
    UserData::Init();
    EXPECT_EQ(UserData::dataDict.size(), 2u);
    EXPECT_EQ(UserData::dataDict["a"], "1");
    EXPECT_EQ(UserData::dataDict["b"], "2");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "line 2"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "line 4"));
    // Init has rewritten the file with the two readable entries, while the damaged text is kept
    // beside it under the .bad name.
    EXPECT_EQ(File(), "[\"a\"]=\"1\",\n[\"b\"]=\"2\",\n");
    EXPECT_THAT(folder_.Read("data/userData.bad"), HasSubstr("garbage here"));
}

TEST_F(UserDataTest, AppendAfterACutLineStaysReadable) {
    // A crash left half a line; the store has not been rewritten yet in this run.
    UserData::SetString("a", "1");
    // The file now ends without a line break, so an append that simply continued there would lose
    // "b" together with the half entry.
    folder_.Write("data/userData", folder_.Read("data/userData") + "[\"x\"]=\"ha");
    UserData::SetString("b", "2");
    Restart();
    EXPECT_EQ(UserData::dataDict.size(), 2u);
    EXPECT_EQ(UserData::dataDict["b"], "2");
}

TEST_F(UserDataTest, FileIsNeverRunAsCode) {
    // A value has to be a quoted string or nil; the two expressions are dropped and reading goes
    // on to "c".
    folder_.Write("data/userData", "[\"a\"]=os.exit(1),\n[\"b\"]=(\"x\"):rep(1e9),\n[\"c\"]=\"ok\",\n");
    engine::LogCapture log;
    UserData::Init();
    EXPECT_EQ(UserData::dataDict.size(), 1u);
    EXPECT_EQ(UserData::dataDict["c"], "ok");
}

struct ParseCase {
    const char* text;
    std::size_t entries;
    bool clean;
};

// A nil entry counts as an entry here, which is why the fourth text gives two. An escape above
// 255, such as \300, costs the whole entry.
TEST(UserDataParseTest, TableBodyForms) {
    for (const ParseCase& c : std::initializer_list<ParseCase>{
             {"", 0, true},
             {"  \n", 0, true},
             {"[\"a\"]=\"b\"", 1, true},               // the last separator may be missing
             {"[ \"a\" ] = 'b' ;\n[\"c\"]=nil,", 2, true},
             {"[\"\\65\\x41\\u{48}\\z   \\\"\"]=\"\",", 1, true},
             {"[\"a\"]=\"b\" [\"c\"]=\"d\",", 2, false},  // a missing comma loses nothing
             {"[\"a\"]=nilx,", 0, false},
             {"[\"\\300\"]=\"\",", 0, false},
             {"[\"a\"]=\"b\",,", 1, false},
         }) {
        const auto r = UserData::Parse(c.text);
        EXPECT_EQ(r.entries.size(), c.entries) << c.text;
        EXPECT_EQ(r.error.empty(), c.clean) << c.text << " / " << r.error;
    }
    EXPECT_EQ(UserData::Parse("[\"\\65\\x41\\u{48}\\z   \\\"\"]=\"\",").entries[0].first, "AAH\"");
}

}  // namespace
}  // namespace vorne

// The skill action export: the file's exact text, the start id, quoting of ids, the write
// through a temporary file, and the failures.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/exception.h"
#include "presentation/skill/skill_action_data.h"
#include "script/state/env.h"
#include "script/state/table.h"
#include "tests/support/scratch_folder.h"

namespace {

using vorne::SkillActionData;

class SkillActionDataTest : public ::testing::Test {
protected:
    // Creates the export folder inside the scratch folder and returns its path. Tests that need
    // the folder to be missing at first call it late or not at all.
    std::string Folder() { return scratch.MakeFolder("Assets/LuaScripts/Config/Data/Skill/Action"); }
    vorne_test::ScratchFolder scratch{"skill"};
};

// Both blocks and the start id are written even when empty, so a script reading the file finds
// tables and a string, not nil. The file is named after skillID, here 7.lua.
TEST_F(SkillActionDataTest, AnEmptyGraphWritesEmptyBlocks) {
    SkillActionData data;
    data.skillID = 7;
    data.WriteSkillActionData2Lua(Folder());
    EXPECT_EQ(scratch.Read("Assets/LuaScripts/Config/Data/Skill/Action/7.lua"),
              "local SkillActionData = {\n"
              "\tskillID = 7,\n"
              "\tstartGuid = '',\n"
              "\tactionInfo = {\n"
              "\t},\n"
              "\tmapInfo = {\n"
              "\t}\n"
              "}\n"
              "return SkillActionData\n");
}

TEST_F(SkillActionDataTest, NodesAndLinksInInsertionOrder) {
    SkillActionData data;
    data.skillID = 1203;
    data.AddActionInfo("b", "{ kind = 'ActionStart' }");
    data.AddActionInfo("a", "{ kind = 'Damage', value = 10 }");
    // Adding b again replaces its text but keeps its place ahead of a. It does not add a second
    // entry.
    data.AddActionInfo("b", "{ kind = 'ActionStart', delay = 1 }");
    data.AddMapInfo("b", "a");
    data.AddMapInfo("a", "c");
    // This link joins the list b already has, although a's link was added in between. In the text
    // each list's last entry has no comma.
    data.AddMapInfo("b", "c");
    EXPECT_EQ(data.startGUID, "b");
    EXPECT_EQ(data.ToLua(),
              "local SkillActionData = {\n"
              "\tskillID = 1203,\n"
              "\tstartGuid = 'b',\n"
              "\tactionInfo = {\n"
              "\t\t['b'] = { kind = 'ActionStart', delay = 1 },\n"
              "\t\t['a'] = { kind = 'Damage', value = 10 }\n"
              "\t},\n"
              "\tmapInfo = {\n"
              "\t\t['b'] = {\n"
              "\t\t\t'a',\n"
              "\t\t\t'c'\n"
              "\t\t},\n"
              "\t\t['a'] = {\n"
              "\t\t\t'c'\n"
              "\t\t}\n"
              "\t}\n"
              "}\n"
              "return SkillActionData\n");
}

TEST_F(SkillActionDataTest, AKeyAddedAgainKeepsTheStart) {
    SkillActionData data;
    data.AddActionInfo("first", "{ 'ActionStart' }");
    data.AddActionInfo("second", "{}");
    // The new text of second mentions ActionStart too, but the start was settled by first and must
    // not move. Index 1 shows that second was replaced in place.
    data.AddActionInfo("second", "{ 'ActionStart' }");
    EXPECT_EQ(data.startGUID, "first");
    EXPECT_EQ(data.actionInfo[1].second, "{ 'ActionStart' }");
}

// Each id is exported, run as Lua and compared byte for byte, which tests the quoting by what Lua
// reads and not by how it is spelled.
TEST_F(SkillActionDataTest, QuotedIdsCannotEndTheirStrings) {
    struct Case {
        const char* label;
        std::string id;
    };
    // The control byte literal is split because a hex escape would take the following 7 as one of
    // its digits. Lua has a similar trap: a short decimal escape followed by a digit reads as
    // another byte. The explicit lengths keep zero bytes and count 4 and 3 bytes.
    const Case cases[] = {
        {"a quote and code", "x'] = os.exit(1), ['y"},
        {"a backslash before the quote", "tail\\"},
        {"line breaks", "one\ntwo\rthree"},
        {"control bytes and a digit after", std::string("\x01" "7\x1f\x7f", 4)},
        {"a zero byte", std::string("a\0b", 3)},
        {"a long bracket", "]]--[["},
        {"text of other scripts", "技能"},
    };
    for (const Case& c : cases) {
        SkillActionData data;
        data.skillID = 3;
        data.AddActionInfo(c.id, "{ 'ActionStart' }");
        data.AddMapInfo(c.id, c.id);
        // A new Env for each case, so a value left by the case before cannot pass for this one's.
        script::Env env;
        // The export ends in a return statement. Wrapping it in a function that is called at once
        // lets the chunk keep the returned table in a global.
        env.RunChunk("exported = (function() " + data.ToLua() + " end)()", c.label);
        script::Table t = env.Global().Get<script::Table>("exported");
        // The id is written in four places: the start id, the key in actionInfo, the key in
        // mapInfo and the link's target. These three checks cover them all.
        EXPECT_EQ(t.Get<std::string>("startGuid"), c.id) << c.label;
        EXPECT_EQ(t.Get<script::Table>("actionInfo").Get<script::Table>(c.id).Get<std::string>(1), "ActionStart") << c.label;
        EXPECT_EQ(t.Get<script::Table>("mapInfo").Get<script::Table>(c.id).Get<std::string>(1), c.id) << c.label;
    }
}

TEST_F(SkillActionDataTest, SavingReplacesTheFileWholeOrNotAtAll) {
    std::string folder = Folder();
    SkillActionData data;
    data.skillID = 9;
    data.AddActionInfo("n1", "{ 'ActionStart' }");
    data.WriteSkillActionData2Lua(folder);
    data.AddActionInfo("n2", "{}");
    data.WriteSkillActionData2Lua(folder);
    std::string text = scratch.Read(folder + "/9.lua");
    EXPECT_NE(text.find("['n2'] = {}"), std::string::npos) << "overwritten";
    std::size_t files = 0;
    // Each regular file adds 1, so after two saves only 9.lua may remain. The count comes before
    // 10.lua is made.
    for (const auto& e : std::filesystem::directory_iterator(folder)) files += e.is_regular_file();
    EXPECT_EQ(files, 1u) << "no temporary file left behind";

    // A target that cannot be replaced: the error reaches the caller, the old content stays.
    std::filesystem::create_directory(std::filesystem::path(folder) / "10.lua");
    // The export now aims at 10.lua, which is a directory, so a file cannot take its place.
    data.skillID = 10;
    EXPECT_THROW(data.WriteSkillActionData2Lua(folder), engine::IoError);
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(folder) / "10.lua"));
    // A missing folder is an error too, as the export does not create it.
    EXPECT_THROW(data.WriteSkillActionData2Lua(scratch.At("missing")), engine::IoError);
}

TEST_F(SkillActionDataTest, SaveWritesUnderTheProjectFolder) {
    std::filesystem::path cwd = std::filesystem::current_path();
    // Save takes no folder and works from the current directory, so the test moves into the
    // scratch folder first.
    std::filesystem::current_path(scratch.path());
    SkillActionData data;
    data.skillID = 4;
    EXPECT_THROW(data.Save(), engine::IoError) << "the action folder must exist";
    Folder();
    data.Save();
    // The current directory belongs to the whole process, so it is put back for the tests that
    // follow.
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(std::filesystem::exists(scratch.At("Assets/LuaScripts/Config/Data/Skill/Action/4.lua")));
}

}  // namespace

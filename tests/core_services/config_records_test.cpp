/*
 * Pins how configuration text becomes placement records and how records become JSON. The Split2
 * functions cut strings of braced numbers into records, dropping incomplete groups but throwing on
 * pieces that are not numbers. Serialization walks a record's fields through ForEachField, so the
 * later tests check that walk directly by comparing member offsets with declaration order.
 */
#include "core/records/config_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/records/config_base.h"
#include "engine/base/exception.h"

namespace vorne {
namespace {

TEST(ConfigBaseTest, Split2Vector3TakesGroupsOfFour) {
    // A group is id, x, y, z, so the second one, 5,6,7,8, gives id 5 and z 8.
    auto list = ConfigBase::Split2Vector3("{1,2,3,4}{5,6,7,8}");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, 1);
    EXPECT_EQ(list[1].id, 5);
    EXPECT_FLOAT_EQ(list[1].LocalPosition.z, 8);
    // Nine pieces: the ninth is ignored; spaces around numbers are fine.
    list = ConfigBase::Split2Vector3("{1, 2.5, -3, 4},{5,6,7,8},{9}");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FLOAT_EQ(list[0].LocalPosition.x, 2.5f);
    EXPECT_FLOAT_EQ(list[0].LocalPosition.y, -3);
    // Blank text gives an empty list, not a FormatError.
    EXPECT_TRUE(ConfigBase::Split2Vector3("  \t").empty());
}

TEST(ConfigBaseTest, Split2Vector4And5ReadTheYaw) {
    // Both functions must meet the same expectations, so they share one body.
    for (auto split : {&ConfigBase::Split2Vector4, &ConfigBase::Split2Vector5}) {
        // A group here is id, x, y, z, yaw. The second has four pieces and yields no record.
        const auto list = split("{7,1,2,3,90}{8,1,2,3}");
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].id, 7);
        EXPECT_FLOAT_EQ(list[0].LocalEulerAngles.x, 0);
        EXPECT_FLOAT_EQ(list[0].LocalEulerAngles.y, 90);
        EXPECT_FLOAT_EQ(list[0].LocalEulerAngles.z, 0);
    }
}

TEST(ConfigBaseTest, Split2DataSkipsShortGroups) {
    // A group needs eight pieces: id, position, yaw, scale. The first has seven and is skipped,
    // the second fits, the stray x between groups is passed over, and the third has nine, of which
    // the trailing 99 does not stop the match.
    const auto list = ConfigBase::Split2Data("{1,2,3,4,5,6,7}{2,1,1,1,45,2,3,4}x{3,0,0,0,0,1,1,1,99}{4,1\n,1,1,1,1,1,1}");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, 2);
    EXPECT_FLOAT_EQ(list[0].LocalEulerAngles.y, 45);
    EXPECT_FLOAT_EQ(list[0].LocalScale.x, 2);
    EXPECT_FLOAT_EQ(list[0].LocalScale.z, 4);
    EXPECT_EQ(list[1].id, 3);  // the group broken by a line end does not match
}

TEST(ConfigBaseTest, BadPiecesThrowAndTheLocaleDoesNotMatter) {
    EXPECT_THROW(ConfigBase::Split2Vector3("{1,a,3,4}"), engine::FormatError);
    EXPECT_THROW(ConfigBase::Split2Vector3("{1.5,2,3,4}"), engine::FormatError);  // id is an int
    // Eight pieces make the group long enough to match, so the bad last one throws where a short
    // group would be skipped.
    EXPECT_THROW(ConfigBase::Split2Data("{1,2,3,4,5,6,7,x}"), engine::FormatError);
    // A decimal-comma locale must not change how "2.5" reads.
    const std::string old = std::setlocale(LC_NUMERIC, nullptr);
    // The locale may not be installed; setlocale then returns null and the check is skipped. It
    // applies to the whole process, so the old one is put back. Its name was copied to a string
    // because a later setlocale call may overwrite the returned buffer.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        EXPECT_FLOAT_EQ(ConfigBase::Split2Vector3("{1,2.5,0,0}")[0].LocalPosition.x, 2.5f);
        std::setlocale(LC_NUMERIC, old.c_str());
    }
}

TEST(ConfigBaseTest, SerializesRecordsInDeclarationOrder) {
    language_data_language_data rec;
    rec.Id = 3;
    // A text field that was not set is written as null, not as an empty string.
    EXPECT_EQ(ConfigBase::SerializeObject(rec), R"({"Id":3,"Desc":null})");
    rec.Desc = "a\"b";
    EXPECT_EQ(ConfigBase::SerializeObjectList(std::vector<language_data_language_data>{rec}),
              R"([{"Id":3,"Desc":"a\"b"}])");
    EXPECT_EQ(ConfigBase::SerializeObject(cron_data_cron_data{}), "{}");
    MData m;
    m.id = 1;
    // 0.1f must print as 0.1, without the extra digits that widening to double would bring, and
    // whole floats keep their ".0".
    m.LocalPosition = engine::Vector3(0.1f, 2, 0);
    EXPECT_EQ(ConfigBase::SerializeObject(m),
              R"({"id":1,"LocalPosition":{"x":0.1,"y":2.0,"z":0.0},"LocalEulerAngles":{"x":0.0,"y":0.0,"z":0.0},)"
              R"("LocalScale":{"x":0.0,"y":0.0,"z":0.0}})");
}

// Where each walked member sits in the record, in walk order.
template <class R>
std::vector<std::ptrdiff_t> WalkedOffsets() {
    const R record{};
    std::vector<std::ptrdiff_t> offsets;
    R::ForEachField([&](const char*, auto member) {
        // The offset is the distance in bytes from the start of the record to the member, so the
        // field values play no part.
        offsets.push_back(reinterpret_cast<const char*>(&(record.*member)) - reinterpret_cast<const char*>(&record));
    });
    return offsets;
}

TEST(ConfigRecordsTest, WalkVisitsEveryFieldOnceInDeclarationOrder) {
    struct Case {
        const char* record;
        std::vector<std::ptrdiff_t> offsets;
        std::size_t fields;
    };
    const Case cases[] = {
        {"activity_data", WalkedOffsets<activity_data_activity_data>(), 22},
        {"skill_data", WalkedOffsets<skill_data_skill_data>(), 33},
        {"setting_data", WalkedOffsets<setting_data_setting_data>(), 9},
        {"cron_data", WalkedOffsets<cron_data_cron_data>(), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.offsets.size(), c.fields) << c.record;
        // The search looks for a neighbouring pair whose left offset is not smaller than the
        // right. Finding none means the offsets strictly rise: 0,4,8 passes, while 0,8,4 (swapped)
        // and 0,4,4 (visited twice) fail. A skipped field would still pass here, which is why the
        // count is compared as well.
        EXPECT_TRUE(std::adjacent_find(c.offsets.begin(), c.offsets.end(), std::greater_equal<>()) == c.offsets.end())
            << c.record;
    }
}

TEST(ConfigRecordsTest, KeywordColumnKeepsItsTableName) {
    setting_data_setting_data rec;
    // default is a C++ keyword, so the member carries an underscore that must not reach the JSON
    // key.
    rec.default_ = "on";
    EXPECT_EQ(ConfigBase::SerializeObject(rec),
              R"({"Id":0,"Name":0,"Type":0,"Typeid":0,"OptionType":0,"Parameter":null,"tipsid":0,"server":0,)"
              R"("default":"on"})");
}

}  // namespace
}  // namespace vorne

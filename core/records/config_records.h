/*
 * Declares plain data records whose columns can be walked by name. Each block defines
 * VORNE_FIELDS, expands it inside one struct and undefines it again, so the next block can reuse
 * the macro name. ConfigBase::ToJson drives the walk: it passes ForEachField a generic callable,
 * receives a column name and a member pointer for each row, and reads the value through that
 * pointer. Row order is therefore both the member order and the JSON key order. The helper macros
 * are undefined at the end and do not reach files that include this one.
 */
#pragma once
// Typed records of the game's configuration tables, one per table and record kind, named
// <table>_<kind>. Public fields only; ints are 32-bit, texts may be null (never set). Nothing in
// the shell fills them; ConfigBase::SerializeObject turns any of them into JSON.
// Fields are in the column order of their tables.
//
// Each record lists its fields once, in VORNE_FIELDS(INT, TEXT) just above it; VORNE_RECORD_BODY
// expands that list twice, into the members and into ForEachField, so the two cannot drift apart.
//   INT(Name)   std::int32_t Name = 0;
//   TEXT(Name)  std::optional<std::string> Name;  (null until set)
// A column named like a C++ keyword gets a member with a trailing "_" and its column name as a
// second argument: TEXT(default_, "default").
#include <cstdint>
#include <optional>
#include <string>

#include "core/records/config_base.h"

// The variadic part swallows an optional column name, which matters only to VORNE_WALK. The
// initialiser gives a default-constructed record zeros instead of indeterminate values.
#define VORNE_DECLARE_INT(member, ...) std::int32_t member = 0;
// optional keeps a text that was never set apart from one set to "": the first is written as null,
// the second as an empty JSON string.
#define VORNE_DECLARE_TEXT(member, ...) std::optional<std::string> member;
// f(column, &Self::member); the column is the second argument if there is one, else the member name.
#define VORNE_FIRST(first, ...) first
// INT(Id) leaves VORNE_FIRST only the stringized member and calls f("Id", &Self::Id).
// TEXT(default_, "default") makes it VORNE_FIRST("default", "default_"), so f gets "default" with
// &Self::default_. __VA_OPT__ adds the comma only when a second argument is present; otherwise the
// first argument would be empty.
#define VORNE_WALK(member, ...) f(VORNE_FIRST(__VA_ARGS__ __VA_OPT__(,) #member), &Self::member);
// maybe_unused: records without fields use neither f nor Self.
#define VORNE_RECORD_BODY(Record)                       \
    VORNE_FIELDS(VORNE_DECLARE_INT, VORNE_DECLARE_TEXT) \
                                                        \
    template <class F>                                  \
    static void ForEachField([[maybe_unused]] F&& f) {  \
        using Self [[maybe_unused]] = Record;           \
        VORNE_FIELDS(VORNE_WALK, VORNE_WALK)            \
    }

namespace vorne {

// VORNE_RECORD_BODY looks VORNE_FIELDS up where the body is expanded, not where it was defined, so
// the list here serves the struct right below. INT and TEXT are parameters: the first pass puts
// the two declare macros in their place, the second puts VORNE_WALK in both. Each row but the last
// needs its backslash, since the list ends at the first line without one.
#define VORNE_FIELDS(INT, TEXT) \
    INT(Activityid)             \
    INT(ActivityType)           \
    INT(NameID)                 \
    INT(Order)                  \
    TEXT(NameRes)               \
    TEXT(Icon)                  \
    INT(Frequency)              \
    INT(Introduction)           \
    TEXT(PlayerNum)             \
    TEXT(OpenTime)              \
    INT(TimeDesc)               \
    INT(FunShowId)              \
    INT(FuncOpenId)             \
    INT(OpenTips)               \
    TEXT(Rewards)               \
    TEXT(Response)              \
    TEXT(Show)                  \
    TEXT(Proceed)               \
    INT(Robot)                  \
    TEXT(RedPointTarget)        \
    TEXT(ViewName)              \
    TEXT(TipsViewJump)
// With no constructors or private members this is an aggregate whose first element is the
// ConfigBase base. Positional initialisation therefore starts with {} for the base, and the value
// for Activityid comes second.
struct activity_data_activity_data : ConfigBase {
    // The argument must be the enclosing struct's own name, because Self is an alias for it and
    // the member pointers are formed from Self.
    VORNE_RECORD_BODY(activity_data_activity_data)
};
#undef VORNE_FIELDS

// The previous list has to be undefined before this line, since redefining a macro with different
// content is an error. The JSON key is the member's exact spelling, so renaming a member also
// renames its key unless the old name is passed as the second argument, as in TEXT(firstNames,
// "names1").
#define VORNE_FIELDS(INT, TEXT) \
    INT(areaid)                 \
    TEXT(names1)                \
    TEXT(names2)                \
    TEXT(womannames1)           \
    TEXT(womannames2)           \
    TEXT(load_bg)               \
    TEXT(online_logo)           \
    TEXT(online_bg)             \
    TEXT(change_bg)
struct area_data_area_data : ConfigBase {
    VORNE_RECORD_BODY(area_data_area_data)
};
#undef VORNE_FIELDS

// There is no TEXT row, so the JSON of this record holds numbers and no null. An int column has no
// unset state: one that was never filled and one filled with 0 look the same to a reader.
#define VORNE_FIELDS(INT, TEXT) \
    INT(Level)                  \
    INT(Power)                  \
    INT(Hp)                     \
    INT(Atk)                    \
    INT(Def)                    \
    INT(AntiMagic)              \
    INT(Hit)                    \
    INT(Miss)                   \
    INT(Crit)                   \
    INT(AntiCrit)               \
    INT(CritDam)                \
    INT(AntiCritDam)            \
    INT(Ratio)
struct attr_data_attr_data : ConfigBase {
    VORNE_RECORD_BODY(attr_data_attr_data)
};
#undef VORNE_FIELDS

// Keys are case-sensitive and differ between records: ID here, Id in dungeon_data_Dungeon, roleid
// in role_data_role_data. Code that reads the JSON of several records can't rely on one common
// key.
#define VORNE_FIELDS(INT, TEXT) \
    INT(ID)                     \
    TEXT(ChannelType)           \
    INT(ShowRangeType)          \
    INT(ContentLanguageID)      \
    INT(LabelType)
struct chat_data_chat_data : ConfigBase {
    VORNE_RECORD_BODY(chat_data_chat_data)
};
#undef VORNE_FIELDS

// A default-constructed record serialises as
// {"ItemID":0,"SellCurrencytype":0,"CostCurrencytype":0,"Min":0,"Max":0}. Nothing here checks that
// Min is not above Max.
#define VORNE_FIELDS(INT, TEXT) \
    INT(ItemID)                 \
    INT(SellCurrencytype)       \
    INT(CostCurrencytype)       \
    INT(Min)                    \
    INT(Max)
struct consign_data_consign_data : ConfigBase {
    VORNE_RECORD_BODY(consign_data_consign_data)
};
#undef VORNE_FIELDS

// Name and Condition are ints here, while eqm_data_eqm_data has a text Name and
// dungeon_data_Dungeon a text Condition. The same column name does not promise the same type, so
// generic code must take the type from the member pointer.
#define VORNE_FIELDS(INT, TEXT) \
    INT(DrawId)                 \
    INT(Name)                   \
    INT(Type)                   \
    TEXT(Primaryprice)          \
    INT(Freetimes)              \
    INT(Freetime)               \
    INT(Halftimes)              \
    TEXT(Tenthprice)            \
    INT(Clear)                  \
    INT(Wish)                   \
    INT(Condition)              \
    INT(Supertype)              \
    TEXT(Growth)                \
    INT(Bless)
struct draw_data_draw_data : ConfigBase {
    VORNE_RECORD_BODY(draw_data_draw_data)
};
#undef VORNE_FIELDS

// joblimit is a text, unlike the int JobLimit of quest_data_quest_data, so it is written as a
// quoted string or null.
#define VORNE_FIELDS(INT, TEXT) \
    INT(ID)                     \
    INT(dropID)                 \
    INT(levelmin)               \
    INT(levelmax)               \
    TEXT(joblimit)              \
    INT(weight)                 \
    INT(awardID)                \
    INT(awardnum)               \
    INT(bind)                   \
    TEXT(broadcast)             \
    TEXT(guaranteeID)
struct drop_data_drop_data : ConfigBase {
    VORNE_RECORD_BODY(drop_data_drop_data)
};
#undef VORNE_FIELDS

// Conditions, task lists and rewards are held as raw text. The record neither parses nor checks
// them, and in JSON they stay strings with any quotes escaped, not nested arrays or objects.
#define VORNE_FIELDS(INT, TEXT) \
    INT(Id)                     \
    INT(Type)                   \
    INT(MapId)                  \
    TEXT(Condition)             \
    TEXT(TaskList)              \
    INT(TaskAuToType)           \
    INT(Auto)                   \
    INT(RobotAuto)              \
    TEXT(VictoryCondition)      \
    INT(VictoryType)            \
    INT(VicWindowDelay)         \
    TEXT(DefeatCondition)       \
    INT(DefeatType)             \
    INT(DefeatWindowDelay)      \
    TEXT(Rewards)               \
    TEXT(Randomreward)          \
    TEXT(Assitreward)           \
    INT(RewardTips)             \
    INT(ClearingDelay)          \
    INT(Compensate)             \
    INT(Delay)                  \
    INT(IfSlowMotion)
// Differs from dungeon_data_dungeon_data further down, which has no fields. Mixing the two up in a
// SerializeObject call still compiles but yields an empty object.
struct dungeon_data_Dungeon : ConfigBase {
    VORNE_RECORD_BODY(dungeon_data_Dungeon)
};
#undef VORNE_FIELDS

// The first column is a text, so the first key of an unfilled record is null. Don't assume that
// the first field is an int id.
#define VORNE_FIELDS(INT, TEXT) \
    TEXT(MapEditorName)         \
    INT(Id)                     \
    TEXT(ResPath)               \
    TEXT(Model)                 \
    TEXT(Function)
struct dungeon_data_Trap : ConfigBase {
    VORNE_RECORD_BODY(dungeon_data_Trap)
};
#undef VORNE_FIELDS

// Hp to AntiCrit repeat eight names of attr_data_attr_data in the same order, but the structs
// share no base that holds them. Values must be copied member by member, and a member pointer of
// one record doesn't work on the other.
#define VORNE_FIELDS(INT, TEXT) \
    INT(Id)                     \
    INT(Job)                    \
    INT(Position)               \
    INT(Lv)                     \
    INT(Quality)                \
    TEXT(Name)                  \
    INT(Hp)                     \
    INT(Atk)                    \
    INT(Def)                    \
    INT(AntiMagic)              \
    INT(Hit)                    \
    INT(Miss)                   \
    INT(Crit)                   \
    INT(AntiCrit)               \
    INT(Power)                  \
    INT(StoneNum)               \
    TEXT(InputStone)            \
    TEXT(RandStoneSuit)         \
    TEXT(ResolveSuitCost)
struct eqm_data_eqm_data : ConfigBase {
    VORNE_RECORD_BODY(eqm_data_eqm_data)
};
#undef VORNE_FIELDS

// Resource and Resource2 alternate with the two WeaponHangNode columns, and the JSON keeps that
// order. Grouping the rows by type would change the serialised text even though no name or value
// changed.
#define VORNE_FIELDS(INT, TEXT) \
    INT(Id)                     \
    INT(IsHide)                 \
    INT(Job)                    \
    INT(Sex)                    \
    INT(Position)               \
    INT(Name)                   \
    TEXT(Icon)                  \
    INT(ExistTime)              \
    INT(Charm)                  \
    TEXT(Attribute)             \
    INT(Score)                  \
    TEXT(Resource)              \
    INT(WeaponHangNode1)        \
    TEXT(Resource2)             \
    INT(WeaponHangNode2)        \
    TEXT(IdleWeapon)            \
    INT(Item)                   \
    TEXT(Jump)                  \
    TEXT(TrialAnim)             \
    TEXT(PutOnAnim)
struct fashion_data_fashion_data : ConfigBase {
    VORNE_RECORD_BODY(fashion_data_fashion_data)
};
#undef VORNE_FIELDS

// Similar names carry different types: ItemQualityType is an int and ItemQuality a text, while
// ItemTimeLimit is a text although ItemLevel and ItemStack are ints. Swapping INT and TEXT on a
// row changes the member's type and its JSON form together.
#define VORNE_FIELDS(INT, TEXT) \
    INT(ItemID)                 \
    TEXT(ItemName)              \
    INT(ItemQualityType)        \
    TEXT(ItemQuality)           \
    INT(ItemType)               \
    INT(ItemSubType)            \
    INT(ItemLevel)              \
    INT(ItemArray)              \
    TEXT(ItemDesc)              \
    TEXT(ItemDescExtra)         \
    TEXT(ItemPre)               \
    TEXT(ItemIcon)              \
    TEXT(ItemSmallIcon)         \
    TEXT(ItemIconExtra)         \
    INT(DropModelId)            \
    TEXT(ItemSE)                \
    TEXT(ItemRecycle)           \
    INT(ItemStack)              \
    TEXT(ItemTimeLimit)         \
    TEXT(ItemPageJump)          \
    TEXT(ItemUseEffects)        \
    TEXT(ClientItemUseEffects)  \
    INT(ItemEasyUse)            \
    INT(ItemBatchUse)           \
    TEXT(ItemGainWay)           \
    INT(IsChatTip)
struct items_data_items_data : ConfigBase {
    VORNE_RECORD_BODY(items_data_items_data)
};
#undef VORNE_FIELDS

// dump() in SerializeObject throws when a text is not valid UTF-8, so Desc has to be in that
// encoding before the record is serialised. The same holds for TEXT columns in the other records.
#define VORNE_FIELDS(INT, TEXT) \
    INT(Id)                     \
    TEXT(Desc)
struct language_data_language_data : ConfigBase {
    VORNE_RECORD_BODY(language_data_language_data)
};
#undef VORNE_FIELDS

// From, Title and Content are ints, whereas Content in rumour_data_rumour_data is a text.
// ExistTime and ExistTime2 are separate members, and nothing here ties their values to ExistType.
#define VORNE_FIELDS(INT, TEXT) \
    INT(MailID)                 \
    INT(Type)                   \
    INT(From)                   \
    INT(Title)                  \
    INT(Content)                \
    TEXT(Rewards)               \
    INT(ExistType)              \
    INT(ExistTime)              \
    INT(ExistTime2)
struct mail_data_mail_data : ConfigBase {
    VORNE_RECORD_BODY(mail_data_mail_data)
};
#undef VORNE_FIELDS

// Keys come out letter for letter, IconTye and arg1 included, so a reader of the JSON must use
// these spellings. Function is an int here but a text in the two Trap records.
#define VORNE_FIELDS(INT, TEXT) \
    INT(Id)                     \
    INT(IconTye)                \
    INT(SeatNum)                \
    TEXT(ViewName)              \
    INT(Function)               \
    INT(NameLanId)              \
    TEXT(Icon)                  \
    INT(FuncOpenIdShow)         \
    INT(FuncOpenId)             \
    INT(arg1)                   \
    TEXT(RedPointTag)           \
    INT(isLimit)
struct mainUI_data_mainUI_data : ConfigBase {
    VORNE_RECORD_BODY(mainUI_data_mainUI_data)
};
#undef VORNE_FIELDS

// MapEditorName comes second here but first in npc_data_npc_data and unit_data_unit_data, so find
// it by name, not by position.
#define VORNE_FIELDS(INT, TEXT) \
    INT(CollectionID)           \
    TEXT(MapEditorName)         \
    INT(Name)                   \
    INT(ModelId)
struct map_collection_data_map_collection_data : ConfigBase {
    VORNE_RECORD_BODY(map_collection_data_map_collection_data)
};
#undef VORNE_FIELDS

#define VORNE_FIELDS(INT, TEXT) \
    INT(Id)                     \
    TEXT(BirthName)
// The Birth column of map_data_Map is a plain text and does not hold this type. No record in this
// header contains another one.
struct map_data_Birth : ConfigBase {
    VORNE_RECORD_BODY(map_data_Birth)
};
#undef VORNE_FIELDS

// map_data_map_data below has the same columns in the same order, yet the two are unrelated types
// with separate lists. A column added to one does not appear in the other, and neither converts to
// the other.
#define VORNE_FIELDS(INT, TEXT) \
    TEXT(MapEditorName)         \
    INT(Id)                     \
    INT(NameLanId)              \
    INT(MapResourceId)          \
    TEXT(NpcPara)               \
    TEXT(NpcPara2)              \
    TEXT(MonsterPara)           \
    TEXT(TrapPara)              \
    TEXT(Birth)                 \
    TEXT(CollectionPara)
struct map_data_Map : ConfigBase {
    VORNE_RECORD_BODY(map_data_Map)
};
#undef VORNE_FIELDS

// MapResourceId in map_data_Map is just a number; no code here looks up the matching record. As
// with the map records, this list is repeated in full, for map_data_map_resource_data.
#define VORNE_FIELDS(INT, TEXT) \
    INT(Id)                     \
    TEXT(ResPath)               \
    TEXT(MapIconPath)           \
    TEXT(MapSize)               \
    TEXT(MapCenterPos)          \
    TEXT(MiniMapImagePath)
struct map_data_MapResource : ConfigBase {
    VORNE_RECORD_BODY(map_data_MapResource)
};
#undef VORNE_FIELDS

#define VORNE_FIELDS(INT, TEXT) \
    TEXT(MapEditorName)         \
    INT(Id)                     \
    INT(NameLanId)              \
    INT(MapResourceId)          \
    TEXT(NpcPara)               \
    TEXT(NpcPara2)              \
    TEXT(MonsterPara)           \
    TEXT(TrapPara)              \
    TEXT(Birth)                 \
    TEXT(CollectionPara)
struct map_data_map_data : ConfigBase {
    // Passing map_data_Map here would still find each column, since the names match, but the
    // pointers would belong to that type and ToJson could not apply them to this record.
    VORNE_RECORD_BODY(map_data_map_data)
};
#undef VORNE_FIELDS

#define VORNE_FIELDS(INT, TEXT) \
    INT(Id)                     \
    TEXT(ResPath)               \
    TEXT(MapIconPath)           \
    TEXT(MapSize)               \
    TEXT(MapCenterPos)          \
    TEXT(MiniMapImagePath)
struct map_data_map_resource_data : ConfigBase {
    VORNE_RECORD_BODY(map_data_map_resource_data)
};
#undef VORNE_FIELDS

// Standardval is an int, but Standardval1 to Standardval4 are texts. With Standardval = 5 and
// Standardval1 = "5", the JSON has 5 for the first and "5" in quotes for the second.
#define VORNE_FIELDS(INT, TEXT) \
    INT(ItemID)                 \
    TEXT(GoodsBriefDesc)        \
    INT(SellType)               \
    INT(SortIndex)              \
    INT(LevelAllow)             \
    INT(Class1)                 \
    INT(Class2)                 \
    INT(Currencytype)           \
    INT(Standardval)            \
    INT(Allowbuyout)            \
    INT(Announcetime)           \
    TEXT(SellFee)               \
    INT(Min)                    \
    INT(Max)                    \
    TEXT(Standardval1)          \
    TEXT(Standardval2)          \
    TEXT(Standardval3)          \
    TEXT(Standardval4)          \
    TEXT(AutoAdd)               \
    TEXT(AutoDel)               \
    INT(PriceTrend)
struct market_data_market_data : ConfigBase {
    VORNE_RECORD_BODY(market_data_market_data)
};
#undef VORNE_FIELDS

// FieldName is a column like the others: its text becomes the value under the key "FieldName" and
// never serves as a key itself. Value and Value_2 are texts, so a number stored there is written
// in quotes.
#define VORNE_FIELDS(INT, TEXT) \
    INT(MixId)                  \
    TEXT(FieldName)             \
    TEXT(Value)                 \
    TEXT(Value_2)
struct mix_data_mix_data : ConfigBase {
    VORNE_RECORD_BODY(mix_data_mix_data)
};
#undef VORNE_FIELDS

#define VORNE_FIELDS(INT, TEXT) \
    INT(ModelID)                \
    TEXT(Body)                  \
    TEXT(BodyPath)
struct model_data_model_data : ConfigBase {
    VORNE_RECORD_BODY(model_data_model_data)
};
#undef VORNE_FIELDS

#define VORNE_FIELDS(INT, TEXT) \
    TEXT(MapEditorName)         \
    INT(NpcID)                  \
    INT(NameId)                 \
    INT(ModelId)
struct npc_data_npc_data : ConfigBase {
    VORNE_RECORD_BODY(npc_data_npc_data)
};
#undef VORNE_FIELDS

// Name, Model and Introduction are ints, so their text or path is not in this record. Skill, Bound
// and Attr are single strings, whatever they list.
#define VORNE_FIELDS(INT, TEXT) \
    INT(ID)                     \
    INT(Name)                   \
    INT(Model)                  \
    INT(Quality)                \
    INT(Star)                   \
    INT(Score)                  \
    TEXT(Skill)                 \
    TEXT(Bound)                 \
    TEXT(Attr)                  \
    INT(Type)                   \
    TEXT(Head)                  \
    INT(Introduction)           \
    INT(Size)                   \
    TEXT(ModelShowArgs)         \
    TEXT(Speech)
struct pet_data_pet_data : ConfigBase {
    VORNE_RECORD_BODY(pet_data_pet_data)
};
#undef VORNE_FIELDS

// Name is an int and PropName a text, and both are written, under their own keys. The 0 that
// InitVal starts with is the member initialiser, so it doesn't show that a value was loaded.
#define VORNE_FIELDS(INT, TEXT) \
    INT(PropId)                 \
    TEXT(PropAtom)              \
    TEXT(PropKey)               \
    TEXT(PropName)              \
    INT(Name)                   \
    INT(PropType)               \
    INT(PropSort)               \
    INT(ValueType)              \
    TEXT(Propdesc)              \
    TEXT(Propspecdesc)          \
    TEXT(PropIcon)              \
    INT(Score)                  \
    INT(InitVal)
struct propkey_data_propkey_data : ConfigBase {
    VORNE_RECORD_BODY(propkey_data_propkey_data)
};
#undef VORNE_FIELDS

// Int columns hold -2147483648 to 2147483647. A larger constant in a braced initialiser is refused
// as narrowing, but a plain assignment from a wider type converts silently, so check the range
// before storing.
#define VORNE_FIELDS(INT, TEXT) \
    INT(Level)                  \
    INT(DefPara)                \
    INT(DodgePara)              \
    INT(HitPara)                \
    INT(CritPara)               \
    INT(ResistCritPara)         \
    INT(ElemDefPara)
struct proplevelpara_data_proplevelpara_data : ConfigBase {
    VORNE_RECORD_BODY(proplevelpara_data_proplevelpara_data)
};
#undef VORNE_FIELDS

// Trigger is a text here and an int in skill_data_skill_data. FinishCondition and
// FinishConditionDesc are independent texts: setting one leaves the other null.
#define VORNE_FIELDS(INT, TEXT) \
    INT(Id)                     \
    INT(BigType)                \
    INT(SubType)                \
    TEXT(TypeIconPath)          \
    INT(Chapter)                \
    TEXT(ChapterName)           \
    TEXT(Name)                  \
    TEXT(Desc)                  \
    INT(PreType)                \
    TEXT(PreQuest)              \
    TEXT(Response)              \
    TEXT(Trigger)               \
    TEXT(CommitTrigger)         \
    INT(LvLimit)                \
    INT(JobLimit)               \
    TEXT(AcceptCondition)       \
    TEXT(FinishCondition)       \
    INT(AcceptNpc)              \
    INT(SubmitNpc)              \
    INT(AutoAccept)             \
    INT(AutoSubmit)             \
    INT(AcceptTalk)             \
    INT(SubmitTalk)             \
    INT(AutoPathFinding)        \
    TEXT(Reward)                \
    INT(CheckDistance)          \
    INT(PanelShow)              \
    INT(TeamShare)              \
    TEXT(FinishConditionDesc)   \
    TEXT(FinishShow)            \
    TEXT(Bubble)                \
    INT(CanGiveup)
struct quest_data_quest_data : ConfigBase {
    VORNE_RECORD_BODY(quest_data_quest_data)
};
#undef VORNE_FIELDS

// Capitalised and lower-case names stand side by side, as in PageShowNum and tips, and reach the
// JSON unchanged. firstrank and firstrankname are both ints.
#define VORNE_FIELDS(INT, TEXT) \
    INT(Id)                     \
    TEXT(RankName)              \
    TEXT(ServerType)            \
    INT(Capacity)               \
    INT(ShowNum)                \
    INT(RefreshType)            \
    INT(RefreshInterval)        \
    INT(PageShowNum)            \
    TEXT(DataElement)           \
    TEXT(DataElementid)         \
    TEXT(Mod)                   \
    INT(tips)                   \
    INT(firstrank)              \
    INT(subrank)                \
    INT(firstrankname)          \
    INT(childrank)              \
    INT(ShoeInterface)          \
    INT(IsUnionRank)            \
    TEXT(RankNameImage)
struct rank_data_rank_data : ConfigBase {
    VORNE_RECORD_BODY(rank_data_rank_data)
};
#undef VORNE_FIELDS

#define VORNE_FIELDS(INT, TEXT) \
    INT(roleid)                 \
    INT(sex)                    \
    INT(job)                    \
    TEXT(name)                  \
    TEXT(headicon)              \
    INT(damagetype)             \
    TEXT(skillpassive)          \
    TEXT(skill)                 \
    INT(sidestep)               \
    INT(model)                  \
    INT(spotarea)               \
    TEXT(aiskill)               \
    INT(maxarea)                \
    INT(dungeomaxarea)          \
    INT(mpmax)                  \
    TEXT(mpdown)                \
    TEXT(relaxid)               \
    TEXT(SelectAnim)            \
    TEXT(InitialEquip)          \
    TEXT(VictoryTimeLine)       \
    TEXT(VictoryCameraTrack)    \
    TEXT(LoseTimeLine)          \
    TEXT(LoseCameraTrack)
struct role_data_role_data : ConfigBase {
    VORNE_RECORD_BODY(role_data_role_data)
};
#undef VORNE_FIELDS

// RumourID is a text although the other records' ID columns are ints. It is null until set, and an
// id such as 7 is written as "7", so comparing it with a number needs a conversion.
#define VORNE_FIELDS(INT, TEXT) \
    TEXT(RumourID)              \
    INT(Sign)                   \
    INT(Type)                   \
    TEXT(Content)
struct rumour_data_rumour_data : ConfigBase {
    VORNE_RECORD_BODY(rumour_data_rumour_data)
};
#undef VORNE_FIELDS

// "default" is a C++ keyword, hence default_.
#define VORNE_FIELDS(INT, TEXT) \
    INT(Id)                     \
    INT(Name)                   \
    INT(Type)                   \
    INT(Typeid)                 \
    INT(OptionType)             \
    TEXT(Parameter)             \
    INT(tipsid)                 \
    INT(server)                 \
    TEXT(default_, "default")
// C++ code uses record.default_, while the JSON key is "default". When that text is not set the
// object ends with "server":0,"default":null, and no key named default_ appears.
struct setting_data_setting_data : ConfigBase {
    VORNE_RECORD_BODY(setting_data_setting_data)
};
#undef VORNE_FIELDS

// With 33 rows this is the longest list in the header, so a lost backslash is easy to miss.
// LoadType is an int but LoadTime a text, and Cost is an int but UseCost a text.
#define VORNE_FIELDS(INT, TEXT) \
    INT(SkillID)                \
    INT(Level)                  \
    INT(Type)                   \
    INT(Job)                    \
    TEXT(Name)                  \
    TEXT(Effect)                \
    TEXT(Icon)                  \
    TEXT(Desc)                  \
    TEXT(KeyInfo)               \
    TEXT(KeyInfoDesc)           \
    INT(PreLevel)               \
    INT(LinkSkillLev)           \
    TEXT(UseCost)               \
    TEXT(PreUseSkill)           \
    TEXT(PreSkill)              \
    TEXT(NextSkill)             \
    INT(Move)                   \
    INT(Cost)                   \
    INT(Power)                  \
    INT(Wear)                   \
    INT(Trigger)                \
    INT(TriggerRate)            \
    TEXT(TriggerArg)            \
    INT(Hatred)                 \
    INT(PreColdDown)            \
    INT(CDType)                 \
    INT(ColdDown)               \
    TEXT(Remove)                \
    INT(Remote)                 \
    INT(LoadType)               \
    TEXT(LoadTime)              \
    INT(ChaseArea)              \
    INT(AtkArea)
struct skill_data_skill_data : ConfigBase {
    VORNE_RECORD_BODY(skill_data_skill_data)
};
#undef VORNE_FIELDS

// With Id = 3 and Name = "a" set and the rest left alone, the JSON is
// {"Id":3,"Name":"a","Type":0,"Lv":0,"Resolve":null,"Attr":null,"Power":0}.
#define VORNE_FIELDS(INT, TEXT) \
    INT(Id)                     \
    TEXT(Name)                  \
    INT(Type)                   \
    INT(Lv)                     \
    TEXT(Resolve)               \
    TEXT(Attr)                  \
    INT(Power)
struct stone_data_stone_data : ConfigBase {
    VORNE_RECORD_BODY(stone_data_stone_data)
};
#undef VORNE_FIELDS

// Next is a text, not a link to another record, so following it is up to the caller. Desc and
// DescParams are stored and written separately; no parameters are put into Desc here.
#define VORNE_FIELDS(INT, TEXT) \
    INT(TalkNum)                \
    TEXT(Next)                  \
    INT(Type)                   \
    TEXT(Option)                \
    TEXT(DefaultOption)         \
    TEXT(Model)                 \
    TEXT(HeadPic)               \
    TEXT(Name)                  \
    TEXT(Desc)                  \
    TEXT(DescParams)            \
    INT(Skip)                   \
    TEXT(Event)
struct talk_data_talk_data : ConfigBase {
    VORNE_RECORD_BODY(talk_data_talk_data)
};
#undef VORNE_FIELDS

// TypeName is an int despite the text columns around it, and ResourceType is an int while Resource
// is a text.
#define VORNE_FIELDS(INT, TEXT) \
    INT(TitleNum)               \
    INT(Type)                   \
    INT(TypeName)               \
    INT(Name)                   \
    INT(Content)                \
    INT(Quality)                \
    INT(ResourceType)           \
    TEXT(Resource)              \
    INT(Activation)             \
    INT(Item)                   \
    TEXT(Quest)                 \
    INT(ExistTime)              \
    TEXT(Attribute)             \
    INT(Score)                  \
    TEXT(Condition)
struct title_data_title_data : ConfigBase {
    VORNE_RECORD_BODY(title_data_title_data)
};
#undef VORNE_FIELDS

#define VORNE_FIELDS(INT, TEXT) \
    INT(Id)                     \
    INT(Type)                   \
    TEXT(Condition)             \
    TEXT(TrapList)              \
    TEXT(TaskList)              \
    TEXT(FinishCondition)       \
    INT(MapId)                  \
    INT(TimeLimit)              \
    TEXT(Rewards)               \
    INT(Delay)
// The table prefix keeps this apart from dungeon_data_Dungeon, since all records share one
// namespace. The lists overlap but differ: TrapList and TimeLimit exist only here, so code for one
// record can't be assumed to fit the other.
struct trap_data_Dungeon : ConfigBase {
    VORNE_RECORD_BODY(trap_data_Dungeon)
};
#undef VORNE_FIELDS

// This record has no MapEditorName or Model, unlike dungeon_data_Trap. Id, ResPath and Function
// occur in both, with the same types.
#define VORNE_FIELDS(INT, TEXT) \
    INT(Id)                     \
    TEXT(TrapPara)              \
    TEXT(ResPath)               \
    TEXT(StartCondition)        \
    TEXT(StopCondition)         \
    TEXT(Function)
struct trap_data_Trap : ConfigBase {
    VORNE_RECORD_BODY(trap_data_Trap)
};
#undef VORNE_FIELDS

#define VORNE_FIELDS(INT, TEXT) \
    INT(TreasureId)             \
    INT(Level)                  \
    INT(Weight)                 \
    INT(Buff)                   \
    TEXT(Effect)                \
    TEXT(Tips)                  \
    TEXT(DropId)
struct treasure_data_treasure_data : ConfigBase {
    VORNE_RECORD_BODY(treasure_data_treasure_data)
};
#undef VORNE_FIELDS

// With just UnitId set to 7 the JSON is {"MapEditorName":null,"UnitId":7,"Model":0}: unset columns
// are written out, not left out.
#define VORNE_FIELDS(INT, TEXT) \
    TEXT(MapEditorName)         \
    INT(UnitId)                 \
    INT(Model)
struct unit_data_unit_data : ConfigBase {
    VORNE_RECORD_BODY(unit_data_unit_data)
};
#undef VORNE_FIELDS

// An empty list makes both expansions vanish, leaving a struct without members and a ForEachField
// that calls nothing. Such a record serialises as {}.
#define VORNE_FIELDS(INT, TEXT)
struct cron_data_cron_data : ConfigBase {
    // The body is still needed without fields: ToJson accepts only types that have ForEachField,
    // so SerializeObject would not compile for this record without it.
    VORNE_RECORD_BODY(cron_data_cron_data)
};
#undef VORNE_FIELDS

#define VORNE_FIELDS(INT, TEXT)
// The name differs from dungeon_data_Dungeon in more than case, and columns added there don't show
// up here.
struct dungeon_data_dungeon_data : ConfigBase {
    VORNE_RECORD_BODY(dungeon_data_dungeon_data)
};
#undef VORNE_FIELDS

#define VORNE_FIELDS(INT, TEXT)
struct funcopencond_funcopencond : ConfigBase {
    VORNE_RECORD_BODY(funcopencond_funcopencond)
};
#undef VORNE_FIELDS

#define VORNE_FIELDS(INT, TEXT)
struct func_open_data_func_open_data : ConfigBase {
    VORNE_RECORD_BODY(func_open_data_func_open_data)
};
#undef VORNE_FIELDS

#define VORNE_FIELDS(INT, TEXT)
struct label_data_label_data : ConfigBase {
    VORNE_RECORD_BODY(label_data_label_data)
};
#undef VORNE_FIELDS

#define VORNE_FIELDS(INT, TEXT)
// A list of records without fields keeps its length: SerializeObjectList turns three of these into
// [{},{},{}].
struct map_data_TransPoint : ConfigBase {
    VORNE_RECORD_BODY(map_data_TransPoint)
};
#undef VORNE_FIELDS

#define VORNE_FIELDS(INT, TEXT)
struct order_data_order_data : ConfigBase {
    VORNE_RECORD_BODY(order_data_order_data)
};
#undef VORNE_FIELDS

#define VORNE_FIELDS(INT, TEXT)
struct running_data_running_data : ConfigBase {
    VORNE_RECORD_BODY(running_data_running_data)
};
#undef VORNE_FIELDS

// To give such a record columns, add INT and TEXT rows to this define, with a backslash on the
// define line itself. Members, walk and JSON then follow without touching the struct.
#define VORNE_FIELDS(INT, TEXT)
struct shielding_data_shielding_data : ConfigBase {
    VORNE_RECORD_BODY(shielding_data_shielding_data)
};
#undef VORNE_FIELDS

#define VORNE_FIELDS(INT, TEXT)
struct skill_unit_data_skill_unit_data : ConfigBase {
    VORNE_RECORD_BODY(skill_unit_data_skill_unit_data)
};
#undef VORNE_FIELDS

#define VORNE_FIELDS(INT, TEXT)
struct teamtarget_data_teamtarget_data : ConfigBase {
    VORNE_RECORD_BODY(teamtarget_data_teamtarget_data)
};
#undef VORNE_FIELDS

#define VORNE_FIELDS(INT, TEXT)
struct team_quest_data_team_quest_data : ConfigBase {
    VORNE_RECORD_BODY(team_quest_data_team_quest_data)
};
#undef VORNE_FIELDS

#define VORNE_FIELDS(INT, TEXT)
// Separate from trap_data_Trap, which does have columns; passing this one to SerializeObject gives
// {}.
struct trap_data_trap_data : ConfigBase {
    VORNE_RECORD_BODY(trap_data_trap_data)
};
#undef VORNE_FIELDS

// A new record has to go above the closing undefs, because VORNE_RECORD_BODY and its helpers no
// longer exist after them.
#define VORNE_FIELDS(INT, TEXT)
struct world_data_world_data : ConfigBase {
    VORNE_RECORD_BODY(world_data_world_data)
};
#undef VORNE_FIELDS

}  // namespace vorne

#undef VORNE_RECORD_BODY
#undef VORNE_WALK
#undef VORNE_FIRST
#undef VORNE_DECLARE_TEXT
#undef VORNE_DECLARE_INT

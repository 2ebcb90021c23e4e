#pragma once
// Typed records of the game's configuration tables, one per table and record kind, named
// <table>_<kind>. Public fields only; ints are 32-bit, texts may be null (never set). Nothing in
// the shell fills them; ConfigBase::SerializeObject turns any of them into JSON.
// Fields are in the column order of their tables.
#include <cstdint>
#include <optional>
#include <string>

#include "core/records/config_base.h"

namespace vorne {

struct activity_data_activity_data : ConfigBase {
    std::int32_t Activityid = 0;
    std::int32_t ActivityType = 0;
    std::int32_t NameID = 0;
    std::int32_t Order = 0;
    std::optional<std::string> NameRes;
    std::optional<std::string> Icon;
    std::int32_t Frequency = 0;
    std::int32_t Introduction = 0;
    std::optional<std::string> PlayerNum;
    std::optional<std::string> OpenTime;
    std::int32_t TimeDesc = 0;
    std::int32_t FunShowId = 0;
    std::int32_t FuncOpenId = 0;
    std::int32_t OpenTips = 0;
    std::optional<std::string> Rewards;
    std::optional<std::string> Response;
    std::optional<std::string> Show;
    std::optional<std::string> Proceed;
    std::int32_t Robot = 0;
    std::optional<std::string> RedPointTarget;
    std::optional<std::string> ViewName;
    std::optional<std::string> TipsViewJump;

    template <class F>
    static void ForEachField(F&& f) {
        f("Activityid", &activity_data_activity_data::Activityid);
        f("ActivityType", &activity_data_activity_data::ActivityType);
        f("NameID", &activity_data_activity_data::NameID);
        f("Order", &activity_data_activity_data::Order);
        f("NameRes", &activity_data_activity_data::NameRes);
        f("Icon", &activity_data_activity_data::Icon);
        f("Frequency", &activity_data_activity_data::Frequency);
        f("Introduction", &activity_data_activity_data::Introduction);
        f("PlayerNum", &activity_data_activity_data::PlayerNum);
        f("OpenTime", &activity_data_activity_data::OpenTime);
        f("TimeDesc", &activity_data_activity_data::TimeDesc);
        f("FunShowId", &activity_data_activity_data::FunShowId);
        f("FuncOpenId", &activity_data_activity_data::FuncOpenId);
        f("OpenTips", &activity_data_activity_data::OpenTips);
        f("Rewards", &activity_data_activity_data::Rewards);
        f("Response", &activity_data_activity_data::Response);
        f("Show", &activity_data_activity_data::Show);
        f("Proceed", &activity_data_activity_data::Proceed);
        f("Robot", &activity_data_activity_data::Robot);
        f("RedPointTarget", &activity_data_activity_data::RedPointTarget);
        f("ViewName", &activity_data_activity_data::ViewName);
        f("TipsViewJump", &activity_data_activity_data::TipsViewJump);
    }
};

struct area_data_area_data : ConfigBase {
    std::int32_t areaid = 0;
    std::optional<std::string> names1;
    std::optional<std::string> names2;
    std::optional<std::string> womannames1;
    std::optional<std::string> womannames2;
    std::optional<std::string> load_bg;
    std::optional<std::string> online_logo;
    std::optional<std::string> online_bg;
    std::optional<std::string> change_bg;

    template <class F>
    static void ForEachField(F&& f) {
        f("areaid", &area_data_area_data::areaid);
        f("names1", &area_data_area_data::names1);
        f("names2", &area_data_area_data::names2);
        f("womannames1", &area_data_area_data::womannames1);
        f("womannames2", &area_data_area_data::womannames2);
        f("load_bg", &area_data_area_data::load_bg);
        f("online_logo", &area_data_area_data::online_logo);
        f("online_bg", &area_data_area_data::online_bg);
        f("change_bg", &area_data_area_data::change_bg);
    }
};

struct attr_data_attr_data : ConfigBase {
    std::int32_t Level = 0;
    std::int32_t Power = 0;
    std::int32_t Hp = 0;
    std::int32_t Atk = 0;
    std::int32_t Def = 0;
    std::int32_t AntiMagic = 0;
    std::int32_t Hit = 0;
    std::int32_t Miss = 0;
    std::int32_t Crit = 0;
    std::int32_t AntiCrit = 0;
    std::int32_t CritDam = 0;
    std::int32_t AntiCritDam = 0;
    std::int32_t Ratio = 0;

    template <class F>
    static void ForEachField(F&& f) {
        f("Level", &attr_data_attr_data::Level);
        f("Power", &attr_data_attr_data::Power);
        f("Hp", &attr_data_attr_data::Hp);
        f("Atk", &attr_data_attr_data::Atk);
        f("Def", &attr_data_attr_data::Def);
        f("AntiMagic", &attr_data_attr_data::AntiMagic);
        f("Hit", &attr_data_attr_data::Hit);
        f("Miss", &attr_data_attr_data::Miss);
        f("Crit", &attr_data_attr_data::Crit);
        f("AntiCrit", &attr_data_attr_data::AntiCrit);
        f("CritDam", &attr_data_attr_data::CritDam);
        f("AntiCritDam", &attr_data_attr_data::AntiCritDam);
        f("Ratio", &attr_data_attr_data::Ratio);
    }
};

struct chat_data_chat_data : ConfigBase {
    std::int32_t ID = 0;
    std::optional<std::string> ChannelType;
    std::int32_t ShowRangeType = 0;
    std::int32_t ContentLanguageID = 0;
    std::int32_t LabelType = 0;

    template <class F>
    static void ForEachField(F&& f) {
        f("ID", &chat_data_chat_data::ID);
        f("ChannelType", &chat_data_chat_data::ChannelType);
        f("ShowRangeType", &chat_data_chat_data::ShowRangeType);
        f("ContentLanguageID", &chat_data_chat_data::ContentLanguageID);
        f("LabelType", &chat_data_chat_data::LabelType);
    }
};

struct consign_data_consign_data : ConfigBase {
    std::int32_t ItemID = 0;
    std::int32_t SellCurrencytype = 0;
    std::int32_t CostCurrencytype = 0;
    std::int32_t Min = 0;
    std::int32_t Max = 0;

    template <class F>
    static void ForEachField(F&& f) {
        f("ItemID", &consign_data_consign_data::ItemID);
        f("SellCurrencytype", &consign_data_consign_data::SellCurrencytype);
        f("CostCurrencytype", &consign_data_consign_data::CostCurrencytype);
        f("Min", &consign_data_consign_data::Min);
        f("Max", &consign_data_consign_data::Max);
    }
};

struct draw_data_draw_data : ConfigBase {
    std::int32_t DrawId = 0;
    std::int32_t Name = 0;
    std::int32_t Type = 0;
    std::optional<std::string> Primaryprice;
    std::int32_t Freetimes = 0;
    std::int32_t Freetime = 0;
    std::int32_t Halftimes = 0;
    std::optional<std::string> Tenthprice;
    std::int32_t Clear = 0;
    std::int32_t Wish = 0;
    std::int32_t Condition = 0;
    std::int32_t Supertype = 0;
    std::optional<std::string> Growth;
    std::int32_t Bless = 0;

    template <class F>
    static void ForEachField(F&& f) {
        f("DrawId", &draw_data_draw_data::DrawId);
        f("Name", &draw_data_draw_data::Name);
        f("Type", &draw_data_draw_data::Type);
        f("Primaryprice", &draw_data_draw_data::Primaryprice);
        f("Freetimes", &draw_data_draw_data::Freetimes);
        f("Freetime", &draw_data_draw_data::Freetime);
        f("Halftimes", &draw_data_draw_data::Halftimes);
        f("Tenthprice", &draw_data_draw_data::Tenthprice);
        f("Clear", &draw_data_draw_data::Clear);
        f("Wish", &draw_data_draw_data::Wish);
        f("Condition", &draw_data_draw_data::Condition);
        f("Supertype", &draw_data_draw_data::Supertype);
        f("Growth", &draw_data_draw_data::Growth);
        f("Bless", &draw_data_draw_data::Bless);
    }
};

struct drop_data_drop_data : ConfigBase {
    std::int32_t ID = 0;
    std::int32_t dropID = 0;
    std::int32_t levelmin = 0;
    std::int32_t levelmax = 0;
    std::optional<std::string> joblimit;
    std::int32_t weight = 0;
    std::int32_t awardID = 0;
    std::int32_t awardnum = 0;
    std::int32_t bind = 0;
    std::optional<std::string> broadcast;
    std::optional<std::string> guaranteeID;

    template <class F>
    static void ForEachField(F&& f) {
        f("ID", &drop_data_drop_data::ID);
        f("dropID", &drop_data_drop_data::dropID);
        f("levelmin", &drop_data_drop_data::levelmin);
        f("levelmax", &drop_data_drop_data::levelmax);
        f("joblimit", &drop_data_drop_data::joblimit);
        f("weight", &drop_data_drop_data::weight);
        f("awardID", &drop_data_drop_data::awardID);
        f("awardnum", &drop_data_drop_data::awardnum);
        f("bind", &drop_data_drop_data::bind);
        f("broadcast", &drop_data_drop_data::broadcast);
        f("guaranteeID", &drop_data_drop_data::guaranteeID);
    }
};

struct dungeon_data_Dungeon : ConfigBase {
    std::int32_t Id = 0;
    std::int32_t Type = 0;
    std::int32_t MapId = 0;
    std::optional<std::string> Condition;
    std::optional<std::string> TaskList;
    std::int32_t TaskAuToType = 0;
    std::int32_t Auto = 0;
    std::int32_t RobotAuto = 0;
    std::optional<std::string> VictoryCondition;
    std::int32_t VictoryType = 0;
    std::int32_t VicWindowDelay = 0;
    std::optional<std::string> DefeatCondition;
    std::int32_t DefeatType = 0;
    std::int32_t DefeatWindowDelay = 0;
    std::optional<std::string> Rewards;
    std::optional<std::string> Randomreward;
    std::optional<std::string> Assitreward;
    std::int32_t RewardTips = 0;
    std::int32_t ClearingDelay = 0;
    std::int32_t Compensate = 0;
    std::int32_t Delay = 0;
    std::int32_t IfSlowMotion = 0;

    template <class F>
    static void ForEachField(F&& f) {
        f("Id", &dungeon_data_Dungeon::Id);
        f("Type", &dungeon_data_Dungeon::Type);
        f("MapId", &dungeon_data_Dungeon::MapId);
        f("Condition", &dungeon_data_Dungeon::Condition);
        f("TaskList", &dungeon_data_Dungeon::TaskList);
        f("TaskAuToType", &dungeon_data_Dungeon::TaskAuToType);
        f("Auto", &dungeon_data_Dungeon::Auto);
        f("RobotAuto", &dungeon_data_Dungeon::RobotAuto);
        f("VictoryCondition", &dungeon_data_Dungeon::VictoryCondition);
        f("VictoryType", &dungeon_data_Dungeon::VictoryType);
        f("VicWindowDelay", &dungeon_data_Dungeon::VicWindowDelay);
        f("DefeatCondition", &dungeon_data_Dungeon::DefeatCondition);
        f("DefeatType", &dungeon_data_Dungeon::DefeatType);
        f("DefeatWindowDelay", &dungeon_data_Dungeon::DefeatWindowDelay);
        f("Rewards", &dungeon_data_Dungeon::Rewards);
        f("Randomreward", &dungeon_data_Dungeon::Randomreward);
        f("Assitreward", &dungeon_data_Dungeon::Assitreward);
        f("RewardTips", &dungeon_data_Dungeon::RewardTips);
        f("ClearingDelay", &dungeon_data_Dungeon::ClearingDelay);
        f("Compensate", &dungeon_data_Dungeon::Compensate);
        f("Delay", &dungeon_data_Dungeon::Delay);
        f("IfSlowMotion", &dungeon_data_Dungeon::IfSlowMotion);
    }
};

struct dungeon_data_Trap : ConfigBase {
    std::optional<std::string> MapEditorName;
    std::int32_t Id = 0;
    std::optional<std::string> ResPath;
    std::optional<std::string> Model;
    std::optional<std::string> Function;

    template <class F>
    static void ForEachField(F&& f) {
        f("MapEditorName", &dungeon_data_Trap::MapEditorName);
        f("Id", &dungeon_data_Trap::Id);
        f("ResPath", &dungeon_data_Trap::ResPath);
        f("Model", &dungeon_data_Trap::Model);
        f("Function", &dungeon_data_Trap::Function);
    }
};

struct eqm_data_eqm_data : ConfigBase {
    std::int32_t Id = 0;
    std::int32_t Job = 0;
    std::int32_t Position = 0;
    std::int32_t Lv = 0;
    std::int32_t Quality = 0;
    std::optional<std::string> Name;
    std::int32_t Hp = 0;
    std::int32_t Atk = 0;
    std::int32_t Def = 0;
    std::int32_t AntiMagic = 0;
    std::int32_t Hit = 0;
    std::int32_t Miss = 0;
    std::int32_t Crit = 0;
    std::int32_t AntiCrit = 0;
    std::int32_t Power = 0;
    std::int32_t StoneNum = 0;
    std::optional<std::string> InputStone;
    std::optional<std::string> RandStoneSuit;
    std::optional<std::string> ResolveSuitCost;

    template <class F>
    static void ForEachField(F&& f) {
        f("Id", &eqm_data_eqm_data::Id);
        f("Job", &eqm_data_eqm_data::Job);
        f("Position", &eqm_data_eqm_data::Position);
        f("Lv", &eqm_data_eqm_data::Lv);
        f("Quality", &eqm_data_eqm_data::Quality);
        f("Name", &eqm_data_eqm_data::Name);
        f("Hp", &eqm_data_eqm_data::Hp);
        f("Atk", &eqm_data_eqm_data::Atk);
        f("Def", &eqm_data_eqm_data::Def);
        f("AntiMagic", &eqm_data_eqm_data::AntiMagic);
        f("Hit", &eqm_data_eqm_data::Hit);
        f("Miss", &eqm_data_eqm_data::Miss);
        f("Crit", &eqm_data_eqm_data::Crit);
        f("AntiCrit", &eqm_data_eqm_data::AntiCrit);
        f("Power", &eqm_data_eqm_data::Power);
        f("StoneNum", &eqm_data_eqm_data::StoneNum);
        f("InputStone", &eqm_data_eqm_data::InputStone);
        f("RandStoneSuit", &eqm_data_eqm_data::RandStoneSuit);
        f("ResolveSuitCost", &eqm_data_eqm_data::ResolveSuitCost);
    }
};

struct fashion_data_fashion_data : ConfigBase {
    std::int32_t Id = 0;
    std::int32_t IsHide = 0;
    std::int32_t Job = 0;
    std::int32_t Sex = 0;
    std::int32_t Position = 0;
    std::int32_t Name = 0;
    std::optional<std::string> Icon;
    std::int32_t ExistTime = 0;
    std::int32_t Charm = 0;
    std::optional<std::string> Attribute;
    std::int32_t Score = 0;
    std::optional<std::string> Resource;
    std::int32_t WeaponHangNode1 = 0;
    std::optional<std::string> Resource2;
    std::int32_t WeaponHangNode2 = 0;
    std::optional<std::string> IdleWeapon;
    std::int32_t Item = 0;
    std::optional<std::string> Jump;
    std::optional<std::string> TrialAnim;
    std::optional<std::string> PutOnAnim;

    template <class F>
    static void ForEachField(F&& f) {
        f("Id", &fashion_data_fashion_data::Id);
        f("IsHide", &fashion_data_fashion_data::IsHide);
        f("Job", &fashion_data_fashion_data::Job);
        f("Sex", &fashion_data_fashion_data::Sex);
        f("Position", &fashion_data_fashion_data::Position);
        f("Name", &fashion_data_fashion_data::Name);
        f("Icon", &fashion_data_fashion_data::Icon);
        f("ExistTime", &fashion_data_fashion_data::ExistTime);
        f("Charm", &fashion_data_fashion_data::Charm);
        f("Attribute", &fashion_data_fashion_data::Attribute);
        f("Score", &fashion_data_fashion_data::Score);
        f("Resource", &fashion_data_fashion_data::Resource);
        f("WeaponHangNode1", &fashion_data_fashion_data::WeaponHangNode1);
        f("Resource2", &fashion_data_fashion_data::Resource2);
        f("WeaponHangNode2", &fashion_data_fashion_data::WeaponHangNode2);
        f("IdleWeapon", &fashion_data_fashion_data::IdleWeapon);
        f("Item", &fashion_data_fashion_data::Item);
        f("Jump", &fashion_data_fashion_data::Jump);
        f("TrialAnim", &fashion_data_fashion_data::TrialAnim);
        f("PutOnAnim", &fashion_data_fashion_data::PutOnAnim);
    }
};

struct items_data_items_data : ConfigBase {
    std::int32_t ItemID = 0;
    std::optional<std::string> ItemName;
    std::int32_t ItemQualityType = 0;
    std::optional<std::string> ItemQuality;
    std::int32_t ItemType = 0;
    std::int32_t ItemSubType = 0;
    std::int32_t ItemLevel = 0;
    std::int32_t ItemArray = 0;
    std::optional<std::string> ItemDesc;
    std::optional<std::string> ItemDescExtra;
    std::optional<std::string> ItemPre;
    std::optional<std::string> ItemIcon;
    std::optional<std::string> ItemSmallIcon;
    std::optional<std::string> ItemIconExtra;
    std::int32_t DropModelId = 0;
    std::optional<std::string> ItemSE;
    std::optional<std::string> ItemRecycle;
    std::int32_t ItemStack = 0;
    std::optional<std::string> ItemTimeLimit;
    std::optional<std::string> ItemPageJump;
    std::optional<std::string> ItemUseEffects;
    std::optional<std::string> ClientItemUseEffects;
    std::int32_t ItemEasyUse = 0;
    std::int32_t ItemBatchUse = 0;
    std::optional<std::string> ItemGainWay;
    std::int32_t IsChatTip = 0;

    template <class F>
    static void ForEachField(F&& f) {
        f("ItemID", &items_data_items_data::ItemID);
        f("ItemName", &items_data_items_data::ItemName);
        f("ItemQualityType", &items_data_items_data::ItemQualityType);
        f("ItemQuality", &items_data_items_data::ItemQuality);
        f("ItemType", &items_data_items_data::ItemType);
        f("ItemSubType", &items_data_items_data::ItemSubType);
        f("ItemLevel", &items_data_items_data::ItemLevel);
        f("ItemArray", &items_data_items_data::ItemArray);
        f("ItemDesc", &items_data_items_data::ItemDesc);
        f("ItemDescExtra", &items_data_items_data::ItemDescExtra);
        f("ItemPre", &items_data_items_data::ItemPre);
        f("ItemIcon", &items_data_items_data::ItemIcon);
        f("ItemSmallIcon", &items_data_items_data::ItemSmallIcon);
        f("ItemIconExtra", &items_data_items_data::ItemIconExtra);
        f("DropModelId", &items_data_items_data::DropModelId);
        f("ItemSE", &items_data_items_data::ItemSE);
        f("ItemRecycle", &items_data_items_data::ItemRecycle);
        f("ItemStack", &items_data_items_data::ItemStack);
        f("ItemTimeLimit", &items_data_items_data::ItemTimeLimit);
        f("ItemPageJump", &items_data_items_data::ItemPageJump);
        f("ItemUseEffects", &items_data_items_data::ItemUseEffects);
        f("ClientItemUseEffects", &items_data_items_data::ClientItemUseEffects);
        f("ItemEasyUse", &items_data_items_data::ItemEasyUse);
        f("ItemBatchUse", &items_data_items_data::ItemBatchUse);
        f("ItemGainWay", &items_data_items_data::ItemGainWay);
        f("IsChatTip", &items_data_items_data::IsChatTip);
    }
};

struct language_data_language_data : ConfigBase {
    std::int32_t Id = 0;
    std::optional<std::string> Desc;

    template <class F>
    static void ForEachField(F&& f) {
        f("Id", &language_data_language_data::Id);
        f("Desc", &language_data_language_data::Desc);
    }
};

struct mail_data_mail_data : ConfigBase {
    std::int32_t MailID = 0;
    std::int32_t Type = 0;
    std::int32_t From = 0;
    std::int32_t Title = 0;
    std::int32_t Content = 0;
    std::optional<std::string> Rewards;
    std::int32_t ExistType = 0;
    std::int32_t ExistTime = 0;
    std::int32_t ExistTime2 = 0;

    template <class F>
    static void ForEachField(F&& f) {
        f("MailID", &mail_data_mail_data::MailID);
        f("Type", &mail_data_mail_data::Type);
        f("From", &mail_data_mail_data::From);
        f("Title", &mail_data_mail_data::Title);
        f("Content", &mail_data_mail_data::Content);
        f("Rewards", &mail_data_mail_data::Rewards);
        f("ExistType", &mail_data_mail_data::ExistType);
        f("ExistTime", &mail_data_mail_data::ExistTime);
        f("ExistTime2", &mail_data_mail_data::ExistTime2);
    }
};

struct mainUI_data_mainUI_data : ConfigBase {
    std::int32_t Id = 0;
    std::int32_t IconTye = 0;
    std::int32_t SeatNum = 0;
    std::optional<std::string> ViewName;
    std::int32_t Function = 0;
    std::int32_t NameLanId = 0;
    std::optional<std::string> Icon;
    std::int32_t FuncOpenIdShow = 0;
    std::int32_t FuncOpenId = 0;
    std::int32_t arg1 = 0;
    std::optional<std::string> RedPointTag;
    std::int32_t isLimit = 0;

    template <class F>
    static void ForEachField(F&& f) {
        f("Id", &mainUI_data_mainUI_data::Id);
        f("IconTye", &mainUI_data_mainUI_data::IconTye);
        f("SeatNum", &mainUI_data_mainUI_data::SeatNum);
        f("ViewName", &mainUI_data_mainUI_data::ViewName);
        f("Function", &mainUI_data_mainUI_data::Function);
        f("NameLanId", &mainUI_data_mainUI_data::NameLanId);
        f("Icon", &mainUI_data_mainUI_data::Icon);
        f("FuncOpenIdShow", &mainUI_data_mainUI_data::FuncOpenIdShow);
        f("FuncOpenId", &mainUI_data_mainUI_data::FuncOpenId);
        f("arg1", &mainUI_data_mainUI_data::arg1);
        f("RedPointTag", &mainUI_data_mainUI_data::RedPointTag);
        f("isLimit", &mainUI_data_mainUI_data::isLimit);
    }
};

struct map_collection_data_map_collection_data : ConfigBase {
    std::int32_t CollectionID = 0;
    std::optional<std::string> MapEditorName;
    std::int32_t Name = 0;
    std::int32_t ModelId = 0;

    template <class F>
    static void ForEachField(F&& f) {
        f("CollectionID", &map_collection_data_map_collection_data::CollectionID);
        f("MapEditorName", &map_collection_data_map_collection_data::MapEditorName);
        f("Name", &map_collection_data_map_collection_data::Name);
        f("ModelId", &map_collection_data_map_collection_data::ModelId);
    }
};

struct map_data_Birth : ConfigBase {
    std::int32_t Id = 0;
    std::optional<std::string> BirthName;

    template <class F>
    static void ForEachField(F&& f) {
        f("Id", &map_data_Birth::Id);
        f("BirthName", &map_data_Birth::BirthName);
    }
};

struct map_data_Map : ConfigBase {
    std::optional<std::string> MapEditorName;
    std::int32_t Id = 0;
    std::int32_t NameLanId = 0;
    std::int32_t MapResourceId = 0;
    std::optional<std::string> NpcPara;
    std::optional<std::string> NpcPara2;
    std::optional<std::string> MonsterPara;
    std::optional<std::string> TrapPara;
    std::optional<std::string> Birth;
    std::optional<std::string> CollectionPara;

    template <class F>
    static void ForEachField(F&& f) {
        f("MapEditorName", &map_data_Map::MapEditorName);
        f("Id", &map_data_Map::Id);
        f("NameLanId", &map_data_Map::NameLanId);
        f("MapResourceId", &map_data_Map::MapResourceId);
        f("NpcPara", &map_data_Map::NpcPara);
        f("NpcPara2", &map_data_Map::NpcPara2);
        f("MonsterPara", &map_data_Map::MonsterPara);
        f("TrapPara", &map_data_Map::TrapPara);
        f("Birth", &map_data_Map::Birth);
        f("CollectionPara", &map_data_Map::CollectionPara);
    }
};

struct map_data_MapResource : ConfigBase {
    std::int32_t Id = 0;
    std::optional<std::string> ResPath;
    std::optional<std::string> MapIconPath;
    std::optional<std::string> MapSize;
    std::optional<std::string> MapCenterPos;
    std::optional<std::string> MiniMapImagePath;

    template <class F>
    static void ForEachField(F&& f) {
        f("Id", &map_data_MapResource::Id);
        f("ResPath", &map_data_MapResource::ResPath);
        f("MapIconPath", &map_data_MapResource::MapIconPath);
        f("MapSize", &map_data_MapResource::MapSize);
        f("MapCenterPos", &map_data_MapResource::MapCenterPos);
        f("MiniMapImagePath", &map_data_MapResource::MiniMapImagePath);
    }
};

struct map_data_map_data : ConfigBase {
    std::optional<std::string> MapEditorName;
    std::int32_t Id = 0;
    std::int32_t NameLanId = 0;
    std::int32_t MapResourceId = 0;
    std::optional<std::string> NpcPara;
    std::optional<std::string> NpcPara2;
    std::optional<std::string> MonsterPara;
    std::optional<std::string> TrapPara;
    std::optional<std::string> Birth;
    std::optional<std::string> CollectionPara;

    template <class F>
    static void ForEachField(F&& f) {
        f("MapEditorName", &map_data_map_data::MapEditorName);
        f("Id", &map_data_map_data::Id);
        f("NameLanId", &map_data_map_data::NameLanId);
        f("MapResourceId", &map_data_map_data::MapResourceId);
        f("NpcPara", &map_data_map_data::NpcPara);
        f("NpcPara2", &map_data_map_data::NpcPara2);
        f("MonsterPara", &map_data_map_data::MonsterPara);
        f("TrapPara", &map_data_map_data::TrapPara);
        f("Birth", &map_data_map_data::Birth);
        f("CollectionPara", &map_data_map_data::CollectionPara);
    }
};

struct map_data_map_resource_data : ConfigBase {
    std::int32_t Id = 0;
    std::optional<std::string> ResPath;
    std::optional<std::string> MapIconPath;
    std::optional<std::string> MapSize;
    std::optional<std::string> MapCenterPos;
    std::optional<std::string> MiniMapImagePath;

    template <class F>
    static void ForEachField(F&& f) {
        f("Id", &map_data_map_resource_data::Id);
        f("ResPath", &map_data_map_resource_data::ResPath);
        f("MapIconPath", &map_data_map_resource_data::MapIconPath);
        f("MapSize", &map_data_map_resource_data::MapSize);
        f("MapCenterPos", &map_data_map_resource_data::MapCenterPos);
        f("MiniMapImagePath", &map_data_map_resource_data::MiniMapImagePath);
    }
};

struct market_data_market_data : ConfigBase {
    std::int32_t ItemID = 0;
    std::optional<std::string> GoodsBriefDesc;
    std::int32_t SellType = 0;
    std::int32_t SortIndex = 0;
    std::int32_t LevelAllow = 0;
    std::int32_t Class1 = 0;
    std::int32_t Class2 = 0;
    std::int32_t Currencytype = 0;
    std::int32_t Standardval = 0;
    std::int32_t Allowbuyout = 0;
    std::int32_t Announcetime = 0;
    std::optional<std::string> SellFee;
    std::int32_t Min = 0;
    std::int32_t Max = 0;
    std::optional<std::string> Standardval1;
    std::optional<std::string> Standardval2;
    std::optional<std::string> Standardval3;
    std::optional<std::string> Standardval4;
    std::optional<std::string> AutoAdd;
    std::optional<std::string> AutoDel;
    std::int32_t PriceTrend = 0;

    template <class F>
    static void ForEachField(F&& f) {
        f("ItemID", &market_data_market_data::ItemID);
        f("GoodsBriefDesc", &market_data_market_data::GoodsBriefDesc);
        f("SellType", &market_data_market_data::SellType);
        f("SortIndex", &market_data_market_data::SortIndex);
        f("LevelAllow", &market_data_market_data::LevelAllow);
        f("Class1", &market_data_market_data::Class1);
        f("Class2", &market_data_market_data::Class2);
        f("Currencytype", &market_data_market_data::Currencytype);
        f("Standardval", &market_data_market_data::Standardval);
        f("Allowbuyout", &market_data_market_data::Allowbuyout);
        f("Announcetime", &market_data_market_data::Announcetime);
        f("SellFee", &market_data_market_data::SellFee);
        f("Min", &market_data_market_data::Min);
        f("Max", &market_data_market_data::Max);
        f("Standardval1", &market_data_market_data::Standardval1);
        f("Standardval2", &market_data_market_data::Standardval2);
        f("Standardval3", &market_data_market_data::Standardval3);
        f("Standardval4", &market_data_market_data::Standardval4);
        f("AutoAdd", &market_data_market_data::AutoAdd);
        f("AutoDel", &market_data_market_data::AutoDel);
        f("PriceTrend", &market_data_market_data::PriceTrend);
    }
};

struct mix_data_mix_data : ConfigBase {
    std::int32_t MixId = 0;
    std::optional<std::string> FieldName;
    std::optional<std::string> Value;
    std::optional<std::string> Value_2;

    template <class F>
    static void ForEachField(F&& f) {
        f("MixId", &mix_data_mix_data::MixId);
        f("FieldName", &mix_data_mix_data::FieldName);
        f("Value", &mix_data_mix_data::Value);
        f("Value_2", &mix_data_mix_data::Value_2);
    }
};

struct model_data_model_data : ConfigBase {
    std::int32_t ModelID = 0;
    std::optional<std::string> Body;
    std::optional<std::string> BodyPath;

    template <class F>
    static void ForEachField(F&& f) {
        f("ModelID", &model_data_model_data::ModelID);
        f("Body", &model_data_model_data::Body);
        f("BodyPath", &model_data_model_data::BodyPath);
    }
};

struct npc_data_npc_data : ConfigBase {
    std::optional<std::string> MapEditorName;
    std::int32_t NpcID = 0;
    std::int32_t NameId = 0;
    std::int32_t ModelId = 0;

    template <class F>
    static void ForEachField(F&& f) {
        f("MapEditorName", &npc_data_npc_data::MapEditorName);
        f("NpcID", &npc_data_npc_data::NpcID);
        f("NameId", &npc_data_npc_data::NameId);
        f("ModelId", &npc_data_npc_data::ModelId);
    }
};

struct pet_data_pet_data : ConfigBase {
    std::int32_t ID = 0;
    std::int32_t Name = 0;
    std::int32_t Model = 0;
    std::int32_t Quality = 0;
    std::int32_t Star = 0;
    std::int32_t Score = 0;
    std::optional<std::string> Skill;
    std::optional<std::string> Bound;
    std::optional<std::string> Attr;
    std::int32_t Type = 0;
    std::optional<std::string> Head;
    std::int32_t Introduction = 0;
    std::int32_t Size = 0;
    std::optional<std::string> ModelShowArgs;
    std::optional<std::string> Speech;

    template <class F>
    static void ForEachField(F&& f) {
        f("ID", &pet_data_pet_data::ID);
        f("Name", &pet_data_pet_data::Name);
        f("Model", &pet_data_pet_data::Model);
        f("Quality", &pet_data_pet_data::Quality);
        f("Star", &pet_data_pet_data::Star);
        f("Score", &pet_data_pet_data::Score);
        f("Skill", &pet_data_pet_data::Skill);
        f("Bound", &pet_data_pet_data::Bound);
        f("Attr", &pet_data_pet_data::Attr);
        f("Type", &pet_data_pet_data::Type);
        f("Head", &pet_data_pet_data::Head);
        f("Introduction", &pet_data_pet_data::Introduction);
        f("Size", &pet_data_pet_data::Size);
        f("ModelShowArgs", &pet_data_pet_data::ModelShowArgs);
        f("Speech", &pet_data_pet_data::Speech);
    }
};

struct propkey_data_propkey_data : ConfigBase {
    std::int32_t PropId = 0;
    std::optional<std::string> PropAtom;
    std::optional<std::string> PropKey;
    std::optional<std::string> PropName;
    std::int32_t Name = 0;
    std::int32_t PropType = 0;
    std::int32_t PropSort = 0;
    std::int32_t ValueType = 0;
    std::optional<std::string> Propdesc;
    std::optional<std::string> Propspecdesc;
    std::optional<std::string> PropIcon;
    std::int32_t Score = 0;
    std::int32_t InitVal = 0;

    template <class F>
    static void ForEachField(F&& f) {
        f("PropId", &propkey_data_propkey_data::PropId);
        f("PropAtom", &propkey_data_propkey_data::PropAtom);
        f("PropKey", &propkey_data_propkey_data::PropKey);
        f("PropName", &propkey_data_propkey_data::PropName);
        f("Name", &propkey_data_propkey_data::Name);
        f("PropType", &propkey_data_propkey_data::PropType);
        f("PropSort", &propkey_data_propkey_data::PropSort);
        f("ValueType", &propkey_data_propkey_data::ValueType);
        f("Propdesc", &propkey_data_propkey_data::Propdesc);
        f("Propspecdesc", &propkey_data_propkey_data::Propspecdesc);
        f("PropIcon", &propkey_data_propkey_data::PropIcon);
        f("Score", &propkey_data_propkey_data::Score);
        f("InitVal", &propkey_data_propkey_data::InitVal);
    }
};

struct proplevelpara_data_proplevelpara_data : ConfigBase {
    std::int32_t Level = 0;
    std::int32_t DefPara = 0;
    std::int32_t DodgePara = 0;
    std::int32_t HitPara = 0;
    std::int32_t CritPara = 0;
    std::int32_t ResistCritPara = 0;
    std::int32_t ElemDefPara = 0;

    template <class F>
    static void ForEachField(F&& f) {
        f("Level", &proplevelpara_data_proplevelpara_data::Level);
        f("DefPara", &proplevelpara_data_proplevelpara_data::DefPara);
        f("DodgePara", &proplevelpara_data_proplevelpara_data::DodgePara);
        f("HitPara", &proplevelpara_data_proplevelpara_data::HitPara);
        f("CritPara", &proplevelpara_data_proplevelpara_data::CritPara);
        f("ResistCritPara", &proplevelpara_data_proplevelpara_data::ResistCritPara);
        f("ElemDefPara", &proplevelpara_data_proplevelpara_data::ElemDefPara);
    }
};

struct quest_data_quest_data : ConfigBase {
    std::int32_t Id = 0;
    std::int32_t BigType = 0;
    std::int32_t SubType = 0;
    std::optional<std::string> TypeIconPath;
    std::int32_t Chapter = 0;
    std::optional<std::string> ChapterName;
    std::optional<std::string> Name;
    std::optional<std::string> Desc;
    std::int32_t PreType = 0;
    std::optional<std::string> PreQuest;
    std::optional<std::string> Response;
    std::optional<std::string> Trigger;
    std::optional<std::string> CommitTrigger;
    std::int32_t LvLimit = 0;
    std::int32_t JobLimit = 0;
    std::optional<std::string> AcceptCondition;
    std::optional<std::string> FinishCondition;
    std::int32_t AcceptNpc = 0;
    std::int32_t SubmitNpc = 0;
    std::int32_t AutoAccept = 0;
    std::int32_t AutoSubmit = 0;
    std::int32_t AcceptTalk = 0;
    std::int32_t SubmitTalk = 0;
    std::int32_t AutoPathFinding = 0;
    std::optional<std::string> Reward;
    std::int32_t CheckDistance = 0;
    std::int32_t PanelShow = 0;
    std::int32_t TeamShare = 0;
    std::optional<std::string> FinishConditionDesc;
    std::optional<std::string> FinishShow;
    std::optional<std::string> Bubble;
    std::int32_t CanGiveup = 0;

    template <class F>
    static void ForEachField(F&& f) {
        f("Id", &quest_data_quest_data::Id);
        f("BigType", &quest_data_quest_data::BigType);
        f("SubType", &quest_data_quest_data::SubType);
        f("TypeIconPath", &quest_data_quest_data::TypeIconPath);
        f("Chapter", &quest_data_quest_data::Chapter);
        f("ChapterName", &quest_data_quest_data::ChapterName);
        f("Name", &quest_data_quest_data::Name);
        f("Desc", &quest_data_quest_data::Desc);
        f("PreType", &quest_data_quest_data::PreType);
        f("PreQuest", &quest_data_quest_data::PreQuest);
        f("Response", &quest_data_quest_data::Response);
        f("Trigger", &quest_data_quest_data::Trigger);
        f("CommitTrigger", &quest_data_quest_data::CommitTrigger);
        f("LvLimit", &quest_data_quest_data::LvLimit);
        f("JobLimit", &quest_data_quest_data::JobLimit);
        f("AcceptCondition", &quest_data_quest_data::AcceptCondition);
        f("FinishCondition", &quest_data_quest_data::FinishCondition);
        f("AcceptNpc", &quest_data_quest_data::AcceptNpc);
        f("SubmitNpc", &quest_data_quest_data::SubmitNpc);
        f("AutoAccept", &quest_data_quest_data::AutoAccept);
        f("AutoSubmit", &quest_data_quest_data::AutoSubmit);
        f("AcceptTalk", &quest_data_quest_data::AcceptTalk);
        f("SubmitTalk", &quest_data_quest_data::SubmitTalk);
        f("AutoPathFinding", &quest_data_quest_data::AutoPathFinding);
        f("Reward", &quest_data_quest_data::Reward);
        f("CheckDistance", &quest_data_quest_data::CheckDistance);
        f("PanelShow", &quest_data_quest_data::PanelShow);
        f("TeamShare", &quest_data_quest_data::TeamShare);
        f("FinishConditionDesc", &quest_data_quest_data::FinishConditionDesc);
        f("FinishShow", &quest_data_quest_data::FinishShow);
        f("Bubble", &quest_data_quest_data::Bubble);
        f("CanGiveup", &quest_data_quest_data::CanGiveup);
    }
};

struct rank_data_rank_data : ConfigBase {
    std::int32_t Id = 0;
    std::optional<std::string> RankName;
    std::optional<std::string> ServerType;
    std::int32_t Capacity = 0;
    std::int32_t ShowNum = 0;
    std::int32_t RefreshType = 0;
    std::int32_t RefreshInterval = 0;
    std::int32_t PageShowNum = 0;
    std::optional<std::string> DataElement;
    std::optional<std::string> DataElementid;
    std::optional<std::string> Mod;
    std::int32_t tips = 0;
    std::int32_t firstrank = 0;
    std::int32_t subrank = 0;
    std::int32_t firstrankname = 0;
    std::int32_t childrank = 0;
    std::int32_t ShoeInterface = 0;
    std::int32_t IsUnionRank = 0;
    std::optional<std::string> RankNameImage;

    template <class F>
    static void ForEachField(F&& f) {
        f("Id", &rank_data_rank_data::Id);
        f("RankName", &rank_data_rank_data::RankName);
        f("ServerType", &rank_data_rank_data::ServerType);
        f("Capacity", &rank_data_rank_data::Capacity);
        f("ShowNum", &rank_data_rank_data::ShowNum);
        f("RefreshType", &rank_data_rank_data::RefreshType);
        f("RefreshInterval", &rank_data_rank_data::RefreshInterval);
        f("PageShowNum", &rank_data_rank_data::PageShowNum);
        f("DataElement", &rank_data_rank_data::DataElement);
        f("DataElementid", &rank_data_rank_data::DataElementid);
        f("Mod", &rank_data_rank_data::Mod);
        f("tips", &rank_data_rank_data::tips);
        f("firstrank", &rank_data_rank_data::firstrank);
        f("subrank", &rank_data_rank_data::subrank);
        f("firstrankname", &rank_data_rank_data::firstrankname);
        f("childrank", &rank_data_rank_data::childrank);
        f("ShoeInterface", &rank_data_rank_data::ShoeInterface);
        f("IsUnionRank", &rank_data_rank_data::IsUnionRank);
        f("RankNameImage", &rank_data_rank_data::RankNameImage);
    }
};

struct role_data_role_data : ConfigBase {
    std::int32_t roleid = 0;
    std::int32_t sex = 0;
    std::int32_t job = 0;
    std::optional<std::string> name;
    std::optional<std::string> headicon;
    std::int32_t damagetype = 0;
    std::optional<std::string> skillpassive;
    std::optional<std::string> skill;
    std::int32_t sidestep = 0;
    std::int32_t model = 0;
    std::int32_t spotarea = 0;
    std::optional<std::string> aiskill;
    std::int32_t maxarea = 0;
    std::int32_t dungeomaxarea = 0;
    std::int32_t mpmax = 0;
    std::optional<std::string> mpdown;
    std::optional<std::string> relaxid;
    std::optional<std::string> SelectAnim;
    std::optional<std::string> InitialEquip;
    std::optional<std::string> VictoryTimeLine;
    std::optional<std::string> VictoryCameraTrack;
    std::optional<std::string> LoseTimeLine;
    std::optional<std::string> LoseCameraTrack;

    template <class F>
    static void ForEachField(F&& f) {
        f("roleid", &role_data_role_data::roleid);
        f("sex", &role_data_role_data::sex);
        f("job", &role_data_role_data::job);
        f("name", &role_data_role_data::name);
        f("headicon", &role_data_role_data::headicon);
        f("damagetype", &role_data_role_data::damagetype);
        f("skillpassive", &role_data_role_data::skillpassive);
        f("skill", &role_data_role_data::skill);
        f("sidestep", &role_data_role_data::sidestep);
        f("model", &role_data_role_data::model);
        f("spotarea", &role_data_role_data::spotarea);
        f("aiskill", &role_data_role_data::aiskill);
        f("maxarea", &role_data_role_data::maxarea);
        f("dungeomaxarea", &role_data_role_data::dungeomaxarea);
        f("mpmax", &role_data_role_data::mpmax);
        f("mpdown", &role_data_role_data::mpdown);
        f("relaxid", &role_data_role_data::relaxid);
        f("SelectAnim", &role_data_role_data::SelectAnim);
        f("InitialEquip", &role_data_role_data::InitialEquip);
        f("VictoryTimeLine", &role_data_role_data::VictoryTimeLine);
        f("VictoryCameraTrack", &role_data_role_data::VictoryCameraTrack);
        f("LoseTimeLine", &role_data_role_data::LoseTimeLine);
        f("LoseCameraTrack", &role_data_role_data::LoseCameraTrack);
    }
};

struct rumour_data_rumour_data : ConfigBase {
    std::optional<std::string> RumourID;
    std::int32_t Sign = 0;
    std::int32_t Type = 0;
    std::optional<std::string> Content;

    template <class F>
    static void ForEachField(F&& f) {
        f("RumourID", &rumour_data_rumour_data::RumourID);
        f("Sign", &rumour_data_rumour_data::Sign);
        f("Type", &rumour_data_rumour_data::Type);
        f("Content", &rumour_data_rumour_data::Content);
    }
};

struct setting_data_setting_data : ConfigBase {
    std::int32_t Id = 0;
    std::int32_t Name = 0;
    std::int32_t Type = 0;
    std::int32_t Typeid = 0;
    std::int32_t OptionType = 0;
    std::optional<std::string> Parameter;
    std::int32_t tipsid = 0;
    std::int32_t server = 0;
    std::optional<std::string> default_;  // "default" in the table; a C++ keyword

    template <class F>
    static void ForEachField(F&& f) {
        f("Id", &setting_data_setting_data::Id);
        f("Name", &setting_data_setting_data::Name);
        f("Type", &setting_data_setting_data::Type);
        f("Typeid", &setting_data_setting_data::Typeid);
        f("OptionType", &setting_data_setting_data::OptionType);
        f("Parameter", &setting_data_setting_data::Parameter);
        f("tipsid", &setting_data_setting_data::tipsid);
        f("server", &setting_data_setting_data::server);
        f("default", &setting_data_setting_data::default_);
    }
};

struct skill_data_skill_data : ConfigBase {
    std::int32_t SkillID = 0;
    std::int32_t Level = 0;
    std::int32_t Type = 0;
    std::int32_t Job = 0;
    std::optional<std::string> Name;
    std::optional<std::string> Effect;
    std::optional<std::string> Icon;
    std::optional<std::string> Desc;
    std::optional<std::string> KeyInfo;
    std::optional<std::string> KeyInfoDesc;
    std::int32_t PreLevel = 0;
    std::int32_t LinkSkillLev = 0;
    std::optional<std::string> UseCost;
    std::optional<std::string> PreUseSkill;
    std::optional<std::string> PreSkill;
    std::optional<std::string> NextSkill;
    std::int32_t Move = 0;
    std::int32_t Cost = 0;
    std::int32_t Power = 0;
    std::int32_t Wear = 0;
    std::int32_t Trigger = 0;
    std::int32_t TriggerRate = 0;
    std::optional<std::string> TriggerArg;
    std::int32_t Hatred = 0;
    std::int32_t PreColdDown = 0;
    std::int32_t CDType = 0;
    std::int32_t ColdDown = 0;
    std::optional<std::string> Remove;
    std::int32_t Remote = 0;
    std::int32_t LoadType = 0;
    std::optional<std::string> LoadTime;
    std::int32_t ChaseArea = 0;
    std::int32_t AtkArea = 0;

    template <class F>
    static void ForEachField(F&& f) {
        f("SkillID", &skill_data_skill_data::SkillID);
        f("Level", &skill_data_skill_data::Level);
        f("Type", &skill_data_skill_data::Type);
        f("Job", &skill_data_skill_data::Job);
        f("Name", &skill_data_skill_data::Name);
        f("Effect", &skill_data_skill_data::Effect);
        f("Icon", &skill_data_skill_data::Icon);
        f("Desc", &skill_data_skill_data::Desc);
        f("KeyInfo", &skill_data_skill_data::KeyInfo);
        f("KeyInfoDesc", &skill_data_skill_data::KeyInfoDesc);
        f("PreLevel", &skill_data_skill_data::PreLevel);
        f("LinkSkillLev", &skill_data_skill_data::LinkSkillLev);
        f("UseCost", &skill_data_skill_data::UseCost);
        f("PreUseSkill", &skill_data_skill_data::PreUseSkill);
        f("PreSkill", &skill_data_skill_data::PreSkill);
        f("NextSkill", &skill_data_skill_data::NextSkill);
        f("Move", &skill_data_skill_data::Move);
        f("Cost", &skill_data_skill_data::Cost);
        f("Power", &skill_data_skill_data::Power);
        f("Wear", &skill_data_skill_data::Wear);
        f("Trigger", &skill_data_skill_data::Trigger);
        f("TriggerRate", &skill_data_skill_data::TriggerRate);
        f("TriggerArg", &skill_data_skill_data::TriggerArg);
        f("Hatred", &skill_data_skill_data::Hatred);
        f("PreColdDown", &skill_data_skill_data::PreColdDown);
        f("CDType", &skill_data_skill_data::CDType);
        f("ColdDown", &skill_data_skill_data::ColdDown);
        f("Remove", &skill_data_skill_data::Remove);
        f("Remote", &skill_data_skill_data::Remote);
        f("LoadType", &skill_data_skill_data::LoadType);
        f("LoadTime", &skill_data_skill_data::LoadTime);
        f("ChaseArea", &skill_data_skill_data::ChaseArea);
        f("AtkArea", &skill_data_skill_data::AtkArea);
    }
};

struct stone_data_stone_data : ConfigBase {
    std::int32_t Id = 0;
    std::optional<std::string> Name;
    std::int32_t Type = 0;
    std::int32_t Lv = 0;
    std::optional<std::string> Resolve;
    std::optional<std::string> Attr;
    std::int32_t Power = 0;

    template <class F>
    static void ForEachField(F&& f) {
        f("Id", &stone_data_stone_data::Id);
        f("Name", &stone_data_stone_data::Name);
        f("Type", &stone_data_stone_data::Type);
        f("Lv", &stone_data_stone_data::Lv);
        f("Resolve", &stone_data_stone_data::Resolve);
        f("Attr", &stone_data_stone_data::Attr);
        f("Power", &stone_data_stone_data::Power);
    }
};

struct talk_data_talk_data : ConfigBase {
    std::int32_t TalkNum = 0;
    std::optional<std::string> Next;
    std::int32_t Type = 0;
    std::optional<std::string> Option;
    std::optional<std::string> DefaultOption;
    std::optional<std::string> Model;
    std::optional<std::string> HeadPic;
    std::optional<std::string> Name;
    std::optional<std::string> Desc;
    std::optional<std::string> DescParams;
    std::int32_t Skip = 0;
    std::optional<std::string> Event;

    template <class F>
    static void ForEachField(F&& f) {
        f("TalkNum", &talk_data_talk_data::TalkNum);
        f("Next", &talk_data_talk_data::Next);
        f("Type", &talk_data_talk_data::Type);
        f("Option", &talk_data_talk_data::Option);
        f("DefaultOption", &talk_data_talk_data::DefaultOption);
        f("Model", &talk_data_talk_data::Model);
        f("HeadPic", &talk_data_talk_data::HeadPic);
        f("Name", &talk_data_talk_data::Name);
        f("Desc", &talk_data_talk_data::Desc);
        f("DescParams", &talk_data_talk_data::DescParams);
        f("Skip", &talk_data_talk_data::Skip);
        f("Event", &talk_data_talk_data::Event);
    }
};

struct title_data_title_data : ConfigBase {
    std::int32_t TitleNum = 0;
    std::int32_t Type = 0;
    std::int32_t TypeName = 0;
    std::int32_t Name = 0;
    std::int32_t Content = 0;
    std::int32_t Quality = 0;
    std::int32_t ResourceType = 0;
    std::optional<std::string> Resource;
    std::int32_t Activation = 0;
    std::int32_t Item = 0;
    std::optional<std::string> Quest;
    std::int32_t ExistTime = 0;
    std::optional<std::string> Attribute;
    std::int32_t Score = 0;
    std::optional<std::string> Condition;

    template <class F>
    static void ForEachField(F&& f) {
        f("TitleNum", &title_data_title_data::TitleNum);
        f("Type", &title_data_title_data::Type);
        f("TypeName", &title_data_title_data::TypeName);
        f("Name", &title_data_title_data::Name);
        f("Content", &title_data_title_data::Content);
        f("Quality", &title_data_title_data::Quality);
        f("ResourceType", &title_data_title_data::ResourceType);
        f("Resource", &title_data_title_data::Resource);
        f("Activation", &title_data_title_data::Activation);
        f("Item", &title_data_title_data::Item);
        f("Quest", &title_data_title_data::Quest);
        f("ExistTime", &title_data_title_data::ExistTime);
        f("Attribute", &title_data_title_data::Attribute);
        f("Score", &title_data_title_data::Score);
        f("Condition", &title_data_title_data::Condition);
    }
};

struct trap_data_Dungeon : ConfigBase {
    std::int32_t Id = 0;
    std::int32_t Type = 0;
    std::optional<std::string> Condition;
    std::optional<std::string> TrapList;
    std::optional<std::string> TaskList;
    std::optional<std::string> FinishCondition;
    std::int32_t MapId = 0;
    std::int32_t TimeLimit = 0;
    std::optional<std::string> Rewards;
    std::int32_t Delay = 0;

    template <class F>
    static void ForEachField(F&& f) {
        f("Id", &trap_data_Dungeon::Id);
        f("Type", &trap_data_Dungeon::Type);
        f("Condition", &trap_data_Dungeon::Condition);
        f("TrapList", &trap_data_Dungeon::TrapList);
        f("TaskList", &trap_data_Dungeon::TaskList);
        f("FinishCondition", &trap_data_Dungeon::FinishCondition);
        f("MapId", &trap_data_Dungeon::MapId);
        f("TimeLimit", &trap_data_Dungeon::TimeLimit);
        f("Rewards", &trap_data_Dungeon::Rewards);
        f("Delay", &trap_data_Dungeon::Delay);
    }
};

struct trap_data_Trap : ConfigBase {
    std::int32_t Id = 0;
    std::optional<std::string> TrapPara;
    std::optional<std::string> ResPath;
    std::optional<std::string> StartCondition;
    std::optional<std::string> StopCondition;
    std::optional<std::string> Function;

    template <class F>
    static void ForEachField(F&& f) {
        f("Id", &trap_data_Trap::Id);
        f("TrapPara", &trap_data_Trap::TrapPara);
        f("ResPath", &trap_data_Trap::ResPath);
        f("StartCondition", &trap_data_Trap::StartCondition);
        f("StopCondition", &trap_data_Trap::StopCondition);
        f("Function", &trap_data_Trap::Function);
    }
};

struct treasure_data_treasure_data : ConfigBase {
    std::int32_t TreasureId = 0;
    std::int32_t Level = 0;
    std::int32_t Weight = 0;
    std::int32_t Buff = 0;
    std::optional<std::string> Effect;
    std::optional<std::string> Tips;
    std::optional<std::string> DropId;

    template <class F>
    static void ForEachField(F&& f) {
        f("TreasureId", &treasure_data_treasure_data::TreasureId);
        f("Level", &treasure_data_treasure_data::Level);
        f("Weight", &treasure_data_treasure_data::Weight);
        f("Buff", &treasure_data_treasure_data::Buff);
        f("Effect", &treasure_data_treasure_data::Effect);
        f("Tips", &treasure_data_treasure_data::Tips);
        f("DropId", &treasure_data_treasure_data::DropId);
    }
};

struct unit_data_unit_data : ConfigBase {
    std::optional<std::string> MapEditorName;
    std::int32_t UnitId = 0;
    std::int32_t Model = 0;

    template <class F>
    static void ForEachField(F&& f) {
        f("MapEditorName", &unit_data_unit_data::MapEditorName);
        f("UnitId", &unit_data_unit_data::UnitId);
        f("Model", &unit_data_unit_data::Model);
    }
};

struct cron_data_cron_data : ConfigBase {
    template <class F>
    static void ForEachField(F&&) {}
};

struct dungeon_data_dungeon_data : ConfigBase {
    template <class F>
    static void ForEachField(F&&) {}
};

struct funcopencond_funcopencond : ConfigBase {
    template <class F>
    static void ForEachField(F&&) {}
};

struct func_open_data_func_open_data : ConfigBase {
    template <class F>
    static void ForEachField(F&&) {}
};

struct label_data_label_data : ConfigBase {
    template <class F>
    static void ForEachField(F&&) {}
};

struct map_data_TransPoint : ConfigBase {
    template <class F>
    static void ForEachField(F&&) {}
};

struct order_data_order_data : ConfigBase {
    template <class F>
    static void ForEachField(F&&) {}
};

struct running_data_running_data : ConfigBase {
    template <class F>
    static void ForEachField(F&&) {}
};

struct shielding_data_shielding_data : ConfigBase {
    template <class F>
    static void ForEachField(F&&) {}
};

struct skill_unit_data_skill_unit_data : ConfigBase {
    template <class F>
    static void ForEachField(F&&) {}
};

struct teamtarget_data_teamtarget_data : ConfigBase {
    template <class F>
    static void ForEachField(F&&) {}
};

struct team_quest_data_team_quest_data : ConfigBase {
    template <class F>
    static void ForEachField(F&&) {}
};

struct trap_data_trap_data : ConfigBase {
    template <class F>
    static void ForEachField(F&&) {}
};

struct world_data_world_data : ConfigBase {
    template <class F>
    static void ForEachField(F&&) {}
};

}  // namespace vorne

// DataTableManager: the scene singleton that loads the seven configuration tables at start-up and holds them
// for the run; every subsystem reaches the tables through it.
//
//   co_await DataTableManager::I()->DoInitialize();   once, in the start-up chain, after the asset front's
//                                                     start-up: loads by key, one after the other, in this
//                                                     order: "MapListConfig", "SkinConfig", "RankConfig",
//                                                     "SkillLibraryConfig", "UpgradeCharacterConfig",
//                                                     "MatchNPCConfig", "DailyLoginConfig"; then waits a frame
//   DataTableManager::I()->SkinConfig().GetRecord(3)  a table: the loaded one, or an empty one (no rows, whose
//                                                     lookups answer nothing) before start-up has loaded it and
//                                                     when its asset is missing, unreadable or empty
//   HasTable("SkinConfig")                            whether that table loaded with at least one row
//
// A table that is missing, unreadable or empty logs an error naming its key and the start-up goes on with the
// next one; nothing here ever fails the start-up chain. Tables are never replaced or released once loaded
// (references stay valid for the run). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/SingletonComponent.h"
#include "data/DailyLoginConfig.h"
#include "data/MapListConfig.h"
#include "data/MatchNPCConfig.h"
#include "data/RankConfig.h"
#include "data/SkillLibraryConfig.h"
#include "data/SkinConfig.h"
#include "data/UpgradeCharacterConfig.h"
#include "platform/tasks/Task.h"

namespace quorble {

class DataTableManager : public SingletonComponent<DataTableManager> {
    QB_COMPONENT(DataTableManager)
public:
    // The asset keys of the seven tables, in loading order.
    static constexpr std::string_view TableKeys[] = {
        "MapListConfig",          "SkinConfig",     "RankConfig",      "SkillLibraryConfig",
        "UpgradeCharacterConfig", "MatchNPCConfig", "DailyLoginConfig"};

    // Loads the seven tables (see the top of this file); called once by the start-up chain.
    qb::Task<void> DoInitialize();

    const quorble::MapListConfig& MapList() const;
    const quorble::SkinConfig& SkinConfig() const;
    const quorble::RankConfig& RankConfig() const;
    const quorble::SkillLibraryConfig& SkillLibraryConfig() const;
    const quorble::UpgradeCharacterConfig& UpgradeCharacterConfig() const;
    const quorble::MatchNPCConfig& MatchNPCConfig() const;
    const quorble::DailyLoginConfig& DailyLoginConfig() const;

    bool HasTable(std::string_view key) const;

private:
    // The asset front's cached load of the key as T; null when the key is missing or unreadable.
    template <typename T>
    static qb::Task<std::shared_ptr<T>> LoadDataTable(std::string tableName, bool createInstance);
    // LoadDataTable with the error lines of a missing, unreadable or empty table.
    template <typename T>
    static qb::Task<std::shared_ptr<const T>> LoadChecked(std::string key);

    std::shared_ptr<const quorble::MapListConfig> mapList_;
    std::shared_ptr<const quorble::SkinConfig> skinConfig_;
    std::shared_ptr<const quorble::RankConfig> rankConfig_;
    std::shared_ptr<const quorble::SkillLibraryConfig> skillLibraryConfig_;
    std::shared_ptr<const quorble::UpgradeCharacterConfig> upgradeCharacterConfig_;
    std::shared_ptr<const quorble::MatchNPCConfig> matchNPCConfig_;
    std::shared_ptr<const quorble::DailyLoginConfig> dailyLoginConfig_;
};

}  // namespace quorble

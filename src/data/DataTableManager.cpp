// Loading the seven configuration tables and answering with empty ones where a table is missing.
#include "data/DataTableManager.h"

#include <exception>

#include "core/AddressablesManager.h"
#include "platform/log/Log.h"
#include "platform/tasks/Tasks.h"

namespace quorble {
namespace {

// The table's row count, for the "empty" check.
std::size_t RowCount(const quorble::MapListConfig& t) { return t.records.size(); }
std::size_t RowCount(const quorble::SkinConfig& t) { return t.records.size(); }
std::size_t RowCount(const quorble::RankConfig& t) { return t.records.size(); }
// This table keeps its rows in `library`, not `records`. The overloads hide that difference from
// LoadChecked and HasTable, so a new table type needs its own overload here.
std::size_t RowCount(const quorble::SkillLibraryConfig& t) { return t.library.size(); }
std::size_t RowCount(const quorble::UpgradeCharacterConfig& t) { return t.records.size(); }
std::size_t RowCount(const quorble::MatchNPCConfig& t) { return t.config.size(); }
std::size_t RowCount(const quorble::DailyLoginConfig& t) { return t.records.size(); }

// What a table reads as before it is loaded, or when it is missing.
template <typename T>
const T& Empty() {
    // One instance per table type, built on first use and kept until the program ends, so a
    // reference to it stays valid. A caller that holds such a reference does not see the table
    // that is loaded later; it has to ask the manager again.
    static const T empty;
    return empty;
}

template <typename T>
const T& OrEmpty(const std::shared_ptr<const T>& table) {
    return table ? *table : Empty<T>();
}

}  // namespace

template <typename T>
qb::Task<std::shared_ptr<T>> DataTableManager::LoadDataTable(std::string tableName, bool createInstance) {
    AddressablesManager* assets = AddressablesManager::I();
    // With no asset manager the result is null, which LoadChecked reports in the same way as a
    // missing table.
    if (!assets) co_return nullptr;
    co_return co_await assets->Load<T>(std::move(tableName), createInstance);
}

template <typename T>
qb::Task<std::shared_ptr<const T>> DataTableManager::LoadChecked(std::string key) {
    // Declared outside the try block so that a load that throws leaves it null and falls into the
    // check below. Such a table logs two lines: the reason for the failure, then that it is
    // missing.
    std::shared_ptr<T> loaded;
    try {
        // The key is passed as a copy because the log lines after the wait still need it.
        loaded = co_await LoadDataTable<T>(key, false);
    } catch (const std::exception& e) {
        // One unreadable table must not keep the others, or the start-up, from loading.
        qb::Log::Error("Data table '{0}' failed to load: {1}", key, e.what());
    }
    if (!loaded) {
        qb::Log::Error("Data table '{0}' is missing; its lookups answer nothing", key);
        co_return nullptr;
    }
    // An empty table is logged but still returned, so the manager holds it and its accessor refers
    // to the loaded object.
    if (RowCount(*loaded) == 0) qb::Log::Error("Data table '{0}' is empty; its lookups answer nothing", key);
    co_return loaded;
}

qb::Task<void> DataTableManager::DoInitialize() {
    // Each result is stored as soon as it arrives; the manager is checked after every wait.
    qb::Ref<DataTableManager> self = this;
    // The result goes into a local first. The manager may be gone when the wait ends, so no member
    // is touched until `self` has been checked.
    auto mapList = co_await LoadChecked<quorble::MapListConfig>("MapListConfig");
    if (!self) co_return;
    self->mapList_ = std::move(mapList);
    // The quorble:: prefix matters here: inside the class, SkinConfig alone names the accessor
    // method and not the type.
    auto skins = co_await LoadChecked<quorble::SkinConfig>("SkinConfig");
    if (!self) co_return;
    self->skinConfig_ = std::move(skins);
    auto ranks = co_await LoadChecked<quorble::RankConfig>("RankConfig");
    if (!self) co_return;
    self->rankConfig_ = std::move(ranks);
    auto skills = co_await LoadChecked<quorble::SkillLibraryConfig>("SkillLibraryConfig");
    if (!self) co_return;
    self->skillLibraryConfig_ = std::move(skills);
    auto upgrades = co_await LoadChecked<quorble::UpgradeCharacterConfig>("UpgradeCharacterConfig");
    if (!self) co_return;
    self->upgradeCharacterConfig_ = std::move(upgrades);
    auto lineUps = co_await LoadChecked<quorble::MatchNPCConfig>("MatchNPCConfig");
    if (!self) co_return;
    self->matchNPCConfig_ = std::move(lineUps);
    auto daily = co_await LoadChecked<quorble::DailyLoginConfig>("DailyLoginConfig");
    if (!self) co_return;
    self->dailyLoginConfig_ = std::move(daily);
    // Nothing of the manager is used after this wait, so no further check of `self` follows.
    co_await qb::Tasks::NextFrame();
}

const quorble::MapListConfig& DataTableManager::MapList() const { return OrEmpty(mapList_); }
const quorble::SkinConfig& DataTableManager::SkinConfig() const { return OrEmpty(skinConfig_); }
const quorble::RankConfig& DataTableManager::RankConfig() const { return OrEmpty(rankConfig_); }
const quorble::SkillLibraryConfig& DataTableManager::SkillLibraryConfig() const { return OrEmpty(skillLibraryConfig_); }
const quorble::UpgradeCharacterConfig& DataTableManager::UpgradeCharacterConfig() const {
    return OrEmpty(upgradeCharacterConfig_);
}
const quorble::MatchNPCConfig& DataTableManager::MatchNPCConfig() const { return OrEmpty(matchNPCConfig_); }
const quorble::DailyLoginConfig& DataTableManager::DailyLoginConfig() const { return OrEmpty(dailyLoginConfig_); }

bool DataTableManager::HasTable(std::string_view key) const {
    // A generic lambda, since each table has its own type and picks its own RowCount. It is
    // stricter than a null test: a table that loaded with no rows is held but still answers false.
    auto has = [](const auto& table) { return table && RowCount(*table) > 0; };
    if (key == "MapListConfig") return has(mapList_);
    if (key == "SkinConfig") return has(skinConfig_);
    if (key == "RankConfig") return has(rankConfig_);
    if (key == "SkillLibraryConfig") return has(skillLibraryConfig_);
    if (key == "UpgradeCharacterConfig") return has(upgradeCharacterConfig_);
    if (key == "MatchNPCConfig") return has(matchNPCConfig_);
    if (key == "DailyLoginConfig") return has(dailyLoginConfig_);
    // Keys are compared exactly, case included, so "skinconfig" ends up here. A table added to the
    // manager also needs its own line above, or it is reported as absent.
    return false;
}

}  // namespace quorble

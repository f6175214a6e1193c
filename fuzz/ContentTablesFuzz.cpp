// The content tables: the input is read as the asset store reads a JSON file, then by every table reader
// (the seven start-up tables, the adverts, emotions and character tables), and looked up as the game does.
#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "platform/json/Json.h"

#include "data/AdsConfig.h"
#include "data/CharacterConfig.h"
#include "data/DailyLoginConfig.h"
#include "data/EmotionConfig.h"
#include "data/MapListConfig.h"
#include "data/MatchNPCConfig.h"
#include "data/RankConfig.h"
#include "data/SkillLibraryConfig.h"
#include "data/SkinConfig.h"
#include "data/UpgradeCharacterConfig.h"
#include "support/FuzzWorld.h"

namespace {

// Reads the table; a keyed table that reads answers a lookup of its first record's key.
template <typename T>
void Read(const nlohmann::ordered_json& json) {
    auto read = T::FromJson(json);
    if (!read) return;
    const T& table = read.Value();
    if constexpr (requires { table.GetPrimaryKeyInfo(); }) {
        if (const auto* key = table.GetPrimaryKeyInfo(); key && !table.records.empty())
            (void)table.GetRecord(key->read(table.records.front()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parsed = qb::json::Parse(qb::fuzz::Text(data, size));
    if (!parsed) return 0;
    const qb::Json& json = parsed.Value();

    qb::fuzz::FuzzWorld world;
    Read<quorble::MapListConfig>(json);
    Read<quorble::SkinConfig>(json);
    Read<quorble::RankConfig>(json);
    Read<quorble::SkillLibraryConfig>(json);
    Read<quorble::UpgradeCharacterConfig>(json);
    Read<quorble::MatchNPCConfig>(json);
    Read<quorble::DailyLoginConfig>(json);
    Read<quorble::AdsConfig>(json);
    Read<quorble::EmotionConfig>(json);
    Read<quorble::CharacterConfig>(json);
    if (auto rank = quorble::RankConfig::FromJson(json)) {
        (void)rank.Value().GetRankByPoint(0);
        (void)rank.Value().GetRankByPoint(1'000'000);
    }
    return 0;
}

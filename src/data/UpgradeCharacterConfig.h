// UpgradeCharacterConfig: the character upgrade levels, keyed by `level` (contiguous from 1 in content).
//
// JSON form: {"primaryKeyName": "level", "records": [UpgradeCharacterData...]}.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "data/GgDataTable.h"
#include "data/UpgradeCharacterData.h"
#include "platform/base/Result.h"

namespace quorble {

class UpgradeCharacterConfig : public GgDataTable<UpgradeCharacterData> {
public:
    // The row of that level, or null (also when the table is empty or its key is misnamed).
    const UpgradeCharacterData* GetCharacterData(int level) const;

    static UpgradeCharacterConfig FromJson(const nlohmann::ordered_json& json, std::string_view key);
    nlohmann::ordered_json ToJson() const;
    // The asset front's loader: an error when the value is not an object; lines name the table "UpgradeCharacterConfig".
    static qb::Result<UpgradeCharacterConfig> FromJson(const nlohmann::ordered_json& json);
};

}  // namespace quorble

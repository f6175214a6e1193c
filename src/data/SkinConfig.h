// SkinConfig: the skins, keyed by `id`, and the must-have rules of NPC line-ups.
//
// JSON form: {"primaryKeyName": "id", "records": [SkinData...], "MustHaveSkinID": 1,
//             "MustHaveSkinRange": {"x": 1, "y": 1}, "MustHaveSpawnRate": 0}.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string_view>

#include "data/GgDataTable.h"
#include "data/SkinData.h"
#include "platform/base/Result.h"

namespace quorble {

// Two ints, as the editor's integer vector holds them.
struct IntPair {
    int x = 0;
    int y = 0;

    static std::span<const RecordMember<IntPair>> Fields();
};

class SkinConfig : public GgDataTable<SkinData> {
public:
    int MustHaveSkinID = 0;     // the skin every NPC line-up contains
    IntPair MustHaveSkinRange;  // only y is read: the most copies of that skin in one line-up
    int MustHaveSpawnRate = 0;  // compared with a draw in [0, 1] to add a further copy

    // The members the table adds to the keyed form.
    static std::span<const RecordMember<SkinConfig>> Fields();
    static SkinConfig FromJson(const nlohmann::ordered_json& json, std::string_view key);
    // The asset front's loader: an error when the value is not an object; lines name the table "SkinConfig".
    static qb::Result<SkinConfig> FromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json ToJson() const;
};

}  // namespace quorble

// Small skin tables for the enemy-skin rules, and a count of one skin in a chosen line-up.
//
//   const SkinConfig table = SkinTable({1, 2, 3, 4}, 1, 3, 30);   skins 1-4, skin 1 must appear (range 0-3, 30 %)
//   EXPECT_EQ(SkinCount(chosen, 1), 2);
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "data/SkinConfig.h"
#include "data/SkinData.h"

namespace quorble::test {

// Rows of `ids` (model "Skin_<id>"), with the must-have skin, its range 0..rangeY and its spawn rate.
inline SkinConfig SkinTable(const std::vector<int>& ids, int mustHave, int rangeY, int rate) {
    SkinConfig table;
    table.primaryKeyName = "id";
    for (int id : ids) {
        SkinData row;
        row.id = id;
        row.prefabName = "Skin_" + std::to_string(id);
        table.records.push_back(row);
    }
    table.MustHaveSkinID = mustHave;
    table.MustHaveSkinRange = {0, rangeY};
    table.MustHaveSpawnRate = rate;
    return table;
}

// How many of `skins` are the skin `id`.
inline int SkinCount(const std::vector<const SkinData*>& skins, int id) {
    return static_cast<int>(
        std::count_if(skins.begin(), skins.end(), [id](const SkinData* s) { return s && s->id == id; }));
}

}  // namespace quorble::test

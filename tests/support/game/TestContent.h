// The content the game's test worlds stand on, started the way the game's start-up starts it: the asset front
// over a content folder (the shipped one, or one a test writes with WriteTestContent), its cache in the world's
// data folder, then the tables.
//
//   StartContent(world);                                   the shipped content
//   WriteTestContent(folder.Path(), {.templates = {"TestArena"},
//                                    .mapRecords = R"({"id": 7, "prefabName": "TestArena", "breakTime": 10})"});
//   StartContent(world, folder.Path());                    the shipped tables with a map table of the test's own
//
// Header only: the programs that include it link the game library.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/AddressablesManager.h"
#include "data/DataTableManager.h"
#include "support/TestWorld.h"

namespace quorble::test {

struct TestContentDef {
    std::vector<std::string> templates;      // catalogue keys of templates built in code (no file)
    std::vector<std::string> shippedArenas;  // arenas whose files are copied from the shipped content
    std::string mapRecords;                  // the map table's records: JSON objects joined by commas
};

// The shipped content folder of the source tree.
inline std::filesystem::path ShippedContent() { return std::filesystem::path(QUORBLE_SOURCE_DIR) / "content"; }

inline void WriteContentFile(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Writes into `folder` the shipped tables but the map table, a map table of def.mapRecords, and a catalogue that
// names every table, then each template, then each copied arena (as a template read from its file).
inline void WriteTestContent(const std::filesystem::path& folder, const TestContentDef& def) {
    const std::filesystem::path shipped = ShippedContent();
    auto copy = [&](const std::string& file) {
        std::filesystem::create_directories((folder / file).parent_path());
        std::filesystem::copy_file(shipped / file, folder / file, std::filesystem::copy_options::overwrite_existing);
    };
    std::vector<std::string> entries;
    for (std::string_view key : DataTableManager::TableKeys) {
        const std::string file = "tables/" + std::string(key) + ".json";
        if (key != "MapListConfig") copy(file);
        entries.push_back(R"({"key": ")" + std::string(key) + R"(", "kind": "json", "file": ")" + file + R"("})");
    }
    for (const std::string& key : def.templates) entries.push_back(R"({"key": ")" + key + R"(", "kind": "template"})");
    for (const std::string& arena : def.shippedArenas) {
        const std::string file = "arenas/" + arena + ".json";
        copy(file);
        entries.push_back(R"({"key": ")" + arena + R"(", "kind": "template", "template": ")" + arena +
                          R"(", "file": ")" + file + R"("})");
    }
    std::string joined;
    for (const std::string& entry : entries) joined += (joined.empty() ? "" : ",") + entry;
    WriteContentFile(folder / "catalogue.json", R"({"remote": "", "entries": [)" + joined + "]}");
    WriteContentFile(folder / "tables" / "MapListConfig.json",
                     R"({"primaryKeyName": "id", "records": [)" + def.mapRecords + "]}");
}

// Starts the asset front on `contentFolder` (empty: the shipped content) with its cache in the world's data
// folder, then loads the tables; a step that does not finish fails the test.
inline void StartContent(qb::test::TestWorld& world, const std::filesystem::path& contentFolder = {}) {
    AddressablesManager* assets = AddressablesManager::I();
    if (!contentFolder.empty()) assets->storeDef.contentFolder = contentFolder;
    assets->storeDef.cacheFolder = world.dataFolder.Path() / "content-cache";
    world.RunToEnd(assets->DoInialize());
    world.RunToEnd(DataTableManager::I()->DoInitialize());
}

}  // namespace quorble::test

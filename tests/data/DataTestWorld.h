// The data tests' fixture: the test world with fresh run-wide caches, tasks run to completion on the manual
// clock, tables loaded through the asset front from the shipped content or a folder of the test's own, and a
// services user logged in against the offline backend.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Utilities.h"
#include "data/DataTableManager.h"
#include "platform/storage/Preferences.h"
#include "services/AdvertiseIdManager.h"
#include "services/DataSave.h"
#include "services/KorvexLoginSupport.h"
#include "services/KorvexSupport.h"
#include "support/TestWorld.h"
#include "support/game/TestContent.h"

namespace quorble::test {

inline void WriteFile(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files of a folder whose names contain `fragment`.
inline std::vector<std::filesystem::path> FilesWith(const std::filesystem::path& folder, std::string_view fragment) {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().filename().string().find(fragment) != std::string::npos) found.push_back(entry.path());
    return found;
}

class DataTest : public qb::test::EngineTest {
protected:
    void SetUp() override {
        ResetRunState();
        // A known device identifier: the save files are scrambled with it.
        qb::Preferences::SetString(Utilities::DeviceIdPreferenceKey, "device-under-test");
        Utilities::ResetCachesForTests();
    }
    void TearDown() override { ResetRunState(); }

    static void ResetRunState() {
        Utilities::ResetCachesForTests();
        korvex::KorvexLoginSupport::Reset();
        korvex::DataSave::Reset();
    }

    std::filesystem::path SaveFolder() const { return world.dataFolder.Path(); }

    // The seven tables through the asset front, from `contentFolder` (empty: the shipped content).
    void LoadTables(const std::filesystem::path& contentFolder = {}) { StartContent(world, contentFolder); }

    // A services user, logged in against the offline backend (its money from `diamonds`).
    korvex::KorvexUser* LogIn(int diamonds = 0) {
        if (diamonds != 0) korvex::DataSave::SetInt("__money", diamonds);
        if (!korvex::AdvertiseIdManager::Instance())
            qb::GameObject::Create("Korvex").AddComponent<korvex::AdvertiseIdManager>();
        korvex::KorvexResultRequest result = world.RunToEnd(korvex::KorvexSupport::LoginAsync());
        EXPECT_TRUE(result.isSuccess) << result.ToString();
        korvex::KorvexUser* user = korvex::KorvexSupport::GetUser();
        EXPECT_NE(user, nullptr);
        return user;
    }
};

}  // namespace quorble::test

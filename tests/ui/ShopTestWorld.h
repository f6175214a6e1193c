// The shops' test fixture: the main menu with the dialogs' and shops' templates from content, the application
// manager (the go-to-shop road), a services user on the offline backend holding the diamonds a test gives, and
// helpers to open a shop from its menu button and to answer the purchase confirmation.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "DialogTestWorld.h"
#include "flow/GameManager.h"
#include "services/AdvertiseIdManager.h"
#include "services/DataSave.h"
#include "services/KorvexLoginSupport.h"
#include "services/KorvexSupport.h"
#include "ui/NotifyDialog.h"
#include "ui/ShopScreenTemplates.h"
#include "ui/SpendCurrencyDialog.h"

namespace quorble::test {

class ShopTest : public DialogTest {
protected:
    static constexpr std::string_view Confirmation = "SpendCurrencyDialog";
    static constexpr std::string_view Notice = "NotifyDialog";

    void SetUp() override {
        korvex::KorvexLoginSupport::Reset();
        korvex::DataSave::Reset();
        DialogTest::SetUp();
        ASSERT_TRUE(ShopScreenTemplates::RegisterTemplates());
        GameManager::I();
    }
    void TearDown() override {
        DialogTest::TearDown();
        korvex::KorvexLoginSupport::Reset();
        korvex::DataSave::Reset();
    }

    // A services user on the offline backend with that diamond balance, and a new record of that user (call it
    // before a test sets up the record).
    void LogIn(int diamonds) {
        korvex::DataSave::SetInt("__money", diamonds);
        if (!korvex::AdvertiseIdManager::Instance())
            qb::GameObject::Create("Korvex").AddComponent<korvex::AdvertiseIdManager>();
        qb::Task<korvex::KorvexResultRequest> login = korvex::KorvexSupport::LoginAsync();
        ASSERT_TRUE(StepUntil([&] { return login.IsCompleted(); }));
        ASSERT_TRUE(login.Result().isSuccess) << login.Result().ToString();
        save->SetData("");
        ASSERT_EQ(save->Diamond(), diamonds);
    }

    // Reloads the tables from a copy of the shipped ones with some replaced ({"SkinConfig": json text}).
    void UseTables(const std::map<std::string, std::string>& replaced) {
        const std::filesystem::path shipped = std::filesystem::path(QUORBLE_SOURCE_DIR) / "content";
        std::ifstream in(shipped / "catalogue.json");
        nlohmann::json catalogue = nlohmann::json::parse(in);
        nlohmann::json entries = nlohmann::json::array();
        for (const auto& entry : catalogue["entries"]) {
            const std::string file = entry.value("file", "");
            if (file.rfind("tables/", 0) != 0) continue;
            entries.push_back(entry);
            const std::string key = entry.value("key", "");
            auto own = replaced.find(key);
            std::filesystem::create_directories((tables.Path() / file).parent_path());
            if (own != replaced.end())
                WriteFile(tables.Path() / file, own->second);
            else
                std::filesystem::copy_file(shipped / file, tables.Path() / file,
                                           std::filesystem::copy_options::overwrite_existing);
        }
        WriteFile(tables.Path() / "catalogue.json", nlohmann::json{{"remote", ""}, {"entries", entries}}.dump());
        // The asset front reads its catalogue once per run: a new one for the new folder.
        qb::Destroy(AddressablesManager::I()->gameObject());
        world.Step();
        LoadTables(tables.Path());
    }

    bool IsOpen(std::string_view identifier) const { return CanvasManager::IsSpecificUIShown(identifier) != nullptr; }

    // Runs frames until the confirmation is open; it, or null.
    SpendCurrencyDialog* WaitForConfirmation() {
        StepUntil([&] { return IsOpen(Confirmation); }, 2);
        ui.Step(2);
        return dynamic_cast<SpendCurrencyDialog*>(CanvasManager::IsSpecificUIShown(Confirmation));
    }
    // Taps a price's button of the open confirmation ("ButtonCoin", "ButtonDiamond") and lets the payment run.
    void Pick(std::string_view button) {
        qb::test::Outcome tapped = ui.Click(PopupPath(Confirmation, "Panel/" + std::string(button)));
        EXPECT_TRUE(tapped) << tapped;
        StepUntil([&] { return !IsOpen(Confirmation) && !IsOpen("LoadingDialog"); }, 3);
        ui.Step(3);
    }
    qb::test::TempFolder tables;
    std::string NoticeText() const { return ui.TextOf(PopupPath(Notice, "Panel/NotifyText")); }
};

}  // namespace quorble::test

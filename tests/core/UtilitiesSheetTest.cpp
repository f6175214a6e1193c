// Tests of GetGoogleSheetCSVData against a local HTTP server: the address built from the setting and the ids,
// the CSV accept header, and "" for every answer but a 200.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/Utilities.h"
#include "platform/assets/ContentFolder.h"
#include "platform/log/Log.h"
#include "support/TestWorld.h"
#include "support/backend/TestBackend.h"
#include "support/net/LocalHttpServer.h"

namespace quorble {
namespace {

constexpr const char* ExportPath = "/spreadsheets/d/1AbC-x_9/export";

class UtilitiesSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        qb::Log::AddSink(&log);
        qb::ContentFolder::SetPath(content.Path());
        UseBase(server.BaseUrl() + "/");
    }
    void TearDown() override {
        qb::ContentFolder::Reset();
        qb::Log::RemoveSink(&log);
    }
    void UseSettings(const std::string& text) {
        std::ofstream(content.Path() / std::string(Utilities::SpreadsheetSettingsName)) << text;
    }
    void UseBase(const std::string& base) { UseSettings(R"({"exportBaseUrl": ")" + base + R"("})"); }

    qb::test::TempFolder content;
    qb::CaptureLogSink log;
    qb::test::LocalHttpServer server;
};

TEST_F(UtilitiesSheetTest, ASheetIsOneGetOfItsExportAddressAskingForCsv) {
    server.Serve(ExportPath, {.body = "level,speed\n1,5\n"});
    EXPECT_EQ(Utilities::GetGoogleSheetCSVData("1AbC-x_9", "123"), "level,speed\n1,5\n");
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, std::string(ExportPath) + "?format=csv&gid=123");
    EXPECT_EQ(requests[0].Header("Accept"), "text/csv");
}

TEST_F(UtilitiesSheetTest, TheExportServicesRedirectIsFollowed) {
    server.Serve(ExportPath, {.status = 307, .location = server.BaseUrl() + "/file-host/sheet.csv"});
    server.Serve("/file-host/sheet.csv", {.body = "id\n1\n"});
    EXPECT_EQ(Utilities::GetGoogleSheetCSVData("1AbC-x_9", "0"), "id\n1\n");
}

TEST_F(UtilitiesSheetTest, EveryAnswerButA200AndEveryFailureGivesNothing) {
    struct Case {
        const char* what;
        int status;  // 0: no answer for the path
        std::string base;
    };
    const std::string closed = "http://127.0.0.1:" + std::to_string(qb::test::TestBackend::ClosedPort());
    const Case cases[] = {
        {"not found", 0, server.BaseUrl()},
        {"server error", 500, server.BaseUrl()},
        {"forbidden", 403, server.BaseUrl()},
        {"no content", 204, server.BaseUrl()},
        {"redirect left unanswered", 302, server.BaseUrl()},
        {"refused connection", 200, closed},
    };
    for (const Case& c : cases) {
        if (c.status != 0)
            server.Serve(ExportPath, {.status = c.status,
                                      .body = c.status == 204 ? "" : "level\n1\n",
                                      .location = c.status == 302 ? server.BaseUrl() + "/nowhere" : ""});
        UseBase(c.base);
        log.Clear();
        EXPECT_EQ(Utilities::GetGoogleSheetCSVData("1AbC-x_9", "7"), "") << c.what;
        EXPECT_TRUE(log.Contains(qb::LogLevel::Error, "GetGoogleSheetCSVData")) << c.what;
        EXPECT_FALSE(log.Contains(qb::LogLevel::Error, "1AbC-x_9")) << "the file id stays out of the log";
    }
}

TEST_F(UtilitiesSheetTest, IdsCannotLeaveTheirPlaceInTheAddress) {
    server.Serve(ExportPath, {.body = "x"});
    Utilities::GetGoogleSheetCSVData("a/../b?x=1#", "0&format=html");
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/spreadsheets/d/a%2F..%2Fb%3Fx%3D1%23/export?format=csv&gid=0%26format%3Dhtml");
}

TEST_F(UtilitiesSheetTest, AMissingOrUnusableBaseAddressSendsNothing) {
    const std::string settings[] = {"", "{}", R"({"exportBaseUrl": 5})", R"({"exportBaseUrl": "file:///etc"})",
                                    R"({"exportBaseUrl": ""})"};
    for (const std::string& text : settings) {
        UseSettings(text);
        log.Clear();
        EXPECT_EQ(Utilities::GetGoogleSheetCSVData("1AbC-x_9", "0"), "") << text;
        EXPECT_TRUE(log.Contains(qb::LogLevel::Error, "GetGoogleSheetCSVData")) << text;
    }
    EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
}  // namespace quorble

// Start-up downloads from an HTTP remote content location over loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetStore.h"
#include "platform/assets/HttpRemoteSource.h"
#include "platform/storage/Files.h"
#include "support/TestWorld.h"
#include "support/assets/ContentServer.h"

namespace qb {
namespace {

// Runs downloads against a small server on this machine, once through HttpRemoteSource directly
// and once through an AssetStore whose catalogue names the server. Answers arrive from another
// thread, so each task goes through Await, which steps the world until the task completes or ten
// seconds have passed. Each test makes its server first, because the base address is known only
// from the running server.
class HttpRemoteSourceTest : public test::EngineTest {
protected:
    template <typename T>
    T Await(Task<T> task) {
        // Frames that do not advance the clock, bounded by wall time, while the server thread answers.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!task.IsCompleted() && std::chrono::steady_clock::now() < deadline) {
            world.Step(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(task.IsCompleted());
        return task.Result();
    }
};

TEST_F(HttpRemoteSourceTest, FetchesFilesAndReportsMissingOnes) {
    test::ContentServer server(std::map<std::string, std::string>{{"tables/skins.json", R"({"skins": []})"}});
    // The extra slash checks the joining of address and path: the file must be found whether or
    // not the base ends in one.
    HttpRemoteSource source(server.BaseUrl() + "/");
    auto got = Await(source.Fetch("tables/skins.json"));
    ASSERT_TRUE(got.Ok()) << got.ErrorMessage();
    EXPECT_EQ(got.Value(), R"({"skins": []})");
    auto missing = Await(source.Fetch("tables/none.json"));
    ASSERT_FALSE(missing.Ok());
    EXPECT_NE(missing.ErrorMessage().find("tables/none.json"), std::string::npos);
    EXPECT_NE(missing.ErrorMessage().find("404"), std::string::npos);
}

TEST_F(HttpRemoteSourceTest, CatalogueRemoteSettingDownloadsOverHttp) {
    // The catalogue entry takes its size from this string, here 8 bytes, so the size check on the
    // download passes even if the text is changed.
    const std::string body = R"({"b": 2})";
    test::ContentServer server(std::map<std::string, std::string>{{"tables/b.json", body}});
    test::TempFolder content, cache;
    ASSERT_TRUE(
        files::WriteAllAtomic(content.Path() / "catalogue.json",
                              R"({"remote": ")" + server.BaseUrl() +
                                  R"(", "entries": [{"key": "B", "kind": "json", "file": "tables/b.json", "size": )" +
                                  std::to_string(body.size()) + "}]}")
            .Ok());
    AssetStoreDef def;
    def.contentFolder = content.Path();
    def.cacheFolder = cache.Path();
    // The definition sets no remote, so the store must build its HTTP source from the catalogue's
    // setting.
    AssetStore store(def);
    ASSERT_TRUE(store.Initialize().Ok());
    auto size = store.GetDownloadSize("B");
    ASSERT_TRUE(size.Ok());
    EXPECT_TRUE(size.Value().needed);
    auto done = Await(store.Download("B"));
    ASSERT_TRUE(done.Ok()) << done.ErrorMessage();
    // Exactly one request: GetDownloadSize answered from the catalogue without asking the server.
    EXPECT_EQ(server.RequestCount("tables/b.json"), 1);
    // The content folder holds nothing but the catalogue, so this load reads the copy the download
    // left in the cache.
    auto table = store.LoadJson("B");
    ASSERT_TRUE(table.Ok()) << table.ErrorMessage();
    EXPECT_EQ(table.Value()["b"], 2);
}

}  // namespace
}  // namespace qb

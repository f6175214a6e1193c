// The content front: start-up progress counts in every case, cached loads per type and key, instances of
// templates, and "Failed load" for keys and files that are not there.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/AddressablesManager.h"
#include "platform/assets/FolderRemoteSource.h"
#include "platform/scene/Templates.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"
#include "platform/tasks/Tasks.h"
#include "support/TestWorld.h"

namespace quorble {
namespace {

// A remote that takes one frame per file, as a network would take some.
class SlowRemote final : public qb::RemoteSource {
public:
    explicit SlowRemote(std::filesystem::path folder) : folder_(std::move(folder)) {}
    // The path is taken by value so that the coroutine keeps its own copy across the suspension.
    // The frame is spent before the folder is read, so a file that is not there costs a frame as
    // well.
    qb::Task<qb::Result<std::string>> Fetch(std::string relativePath) override {
        co_await qb::Tasks::NextFrame();
        co_return co_await folder_.Fetch(relativePath);
    }
    std::string Describe() const override { return "slow"; }

private:
    qb::FolderRemoteSource folder_;
};

// A small typed value, for checking that one JSON file can be loaded both as raw JSON and as a
// type of its own.
struct Row {
    int id = 0;
};
// nlohmann finds this by argument-dependent lookup, so it has to stay in the namespace of Row.
// `at` throws when "id" is absent, where `[]` would not report it.
void from_json(const nlohmann::ordered_json& j, Row& row) { j.at("id").get_to(row.id); }

// Two folders stand for the two places a file can come from: `content` is what ships and `remote`
// is what can be downloaded. A test fills them, points the manager at them, runs the start-up
// pass, and then reads the static counters and the log.
class AddressablesManagerTest : public qb::test::EngineTest {
protected:
    qb::test::TempFolder content, remote;

    void SetUp() override {
        // The template's name and the object's name differ on purpose of the checks:
        // "ArenaBuilder" is what a catalogue entry refers to, "Arena" is what a built instance is
        // called.
        qb::Templates::Register("ArenaBuilder", [](qb::Scene& scene) -> qb::GameObject& {
            ++built;
            return scene.CreateObject("Arena");
        });
    }
    // Templates are registered through static calls, so the builder would still be there for later
    // tests.
    void TearDown() override { qb::Templates::Unregister("ArenaBuilder"); }

    // A failed ASSERT returns from this helper only. The calling test is marked as failed but
    // carries on.
    void Write(const std::filesystem::path& path, const std::string& bytes) {
        ASSERT_TRUE(qb::files::WriteAllAtomic(path, bytes).Ok()) << path;
    }
    // The entries are pasted between the brackets as they are, so the caller puts commas between
    // them and none after the last.
    void WriteCatalogue(const std::string& entries) {
        Write(content.Path() / "catalogue.json", R"({"entries": [)" + entries + "]}");
    }
    // The manager pointed at this test's folders; the cache is the data folder's.
    AddressablesManager& Manager(std::shared_ptr<qb::RemoteSource> source = nullptr) {
        // The folders have to be set before DoInialize() runs, which is why tests get the manager
        // from here and not from I(). With no source given, the remote is a plain folder that
        // needs no extra frames.
        AddressablesManager* m = AddressablesManager::I();
        m->storeDef.contentFolder = content.Path();
        m->storeDef.remote = source ? source : std::make_shared<qb::FolderRemoteSource>(remote.Path());
        return *m;
    }
    void Start(AddressablesManager& m) {
        // Runs the whole start-up pass, stepping the world until the task ends. The second check
        // tells a pass that finished from one that ended in an error or hit the limit; an
        // unreadable catalogue still counts as finished.
        qb::Task<void> init = m.DoInialize();
        world.StepUntil([&] { return init.IsCompleted(); }, 100);
        ASSERT_TRUE(init.IsCompletedSuccessfully());
    }
    // Turns a load into a plain value by stepping the world until the task is over, so loads that
    // end at once and loads that need frames read alike in a test.
    template <typename T>
    T Await(qb::Task<T> task) {
        world.StepUntil([&] { return task.IsCompleted(); }, 10);
        return task.Result();
    }
    // Counts Info lines by a part of their text, so the colour tags can be left out. The "Failed
    // load" lines are warnings and are not counted here.
    int Lines(const char* fragment) { return world.log.Count(qb::LogLevel::Info, fragment); }

    // Static, so the builder can count without capturing the fixture. It also keeps its value from
    // one test to the next, so tests that check it set it to 0 first.
    static inline int built = 0;
};

// There is no comma after the last entry, so a test can append more with a leading one. Only "Far"
// states a size; a shipped file of another length still passes, as the two bytes written in the
// next test show.
constexpr const char* kThreeKeys = R"(
    {"key": "Skins", "kind": "json", "file": "skins.json"},
    {"key": "Far", "kind": "text", "file": "far.txt", "size": 3},
    {"key": "Away", "kind": "text", "file": "away.txt"})";

TEST_F(AddressablesManagerTest, EverythingShippedDownloadsNothingAndStillEndsThePass) {
    WriteCatalogue(kThreeKeys);
    for (const char* file : {"skins.json", "far.txt", "away.txt"}) Write(content.Path() / file, "{}");
    // The remote's catalogue is the shipped one: no update either.
    std::filesystem::copy_file(content.Path() / "catalogue.json", remote.Path() / "catalogue.json");
    AddressablesManager& m = Manager();
    Start(m);
    EXPECT_TRUE(m.HasInit());
    // The total is the number of keys. The loaded count rises only for files downloaded in this
    // pass, the processed count for each key whatever became of it: 3, 0 and 3 here.
    EXPECT_EQ(AddressablesManager::TotalAssets(), 3);
    EXPECT_EQ(AddressablesManager::CurrentLoadedAssets(), 0);
    EXPECT_EQ(AddressablesManager::ProcessedAssets(), 3) << "what the splash bar follows reaches the total";
    // This covers warnings too. Without the copied catalogue the update check would fail and leave
    // one.
    EXPECT_EQ(world.log.Lines().size(), 0u) << "nothing to download logs nothing";
}

TEST_F(AddressablesManagerTest, ARemoteHoldingSomeKeysCountsEachDownload) {
    WriteCatalogue(kThreeKeys + std::string(R"(, {"key": "Lost", "kind": "text", "file": "lost.txt"})"));
    Write(content.Path() / "skins.json", "{}");
    Write(remote.Path() / "far.txt", "far");
    Write(remote.Path() / "away.txt", "away");
    AddressablesManager& m = Manager();
    Start(m);
    // Four keys: one shipped, two downloaded, one found nowhere. The failed key is still
    // processed, so the count reaches 4 while only 2 were loaded.
    EXPECT_EQ(AddressablesManager::TotalAssets(), 4);
    EXPECT_EQ(AddressablesManager::CurrentLoadedAssets(), 2);
    EXPECT_EQ(AddressablesManager::ProcessedAssets(), 4);
    EXPECT_EQ(Lines("<color=blue>Completed download Far</color>"), 1);
    EXPECT_EQ(Lines("<color=blue>Completed download Away</color>"), 1);
    EXPECT_EQ(Lines("<color=red>Failed to download Lost in addressable</color>"), 1);
    // The reason comes as a separate warning that names the file, while the red line above is
    // logged as Info.
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "lost.txt"));
    EXPECT_TRUE(qb::files::Exists(qb::DataFolder::Path() / "content-cache/files/far.txt"));
    // The content folder has no far.txt, so the text can only come from the download.
    EXPECT_EQ(*Await(m.Load<std::string>("Far")), "far");

    // The next run finds the downloads in the cache.
    qb::Destroy(m.gameObject());
    // The step lets the destruction take effect, so that Manager() below gets a new manager. `m`
    // must not be used after this.
    world.Step();
    world.log.Clear();
    AddressablesManager& next = Manager();
    Start(next);
    // The counters are static, yet the new pass counts from 0 and not from the 2 of the first run.
    EXPECT_EQ(AddressablesManager::CurrentLoadedAssets(), 0);
    EXPECT_EQ(AddressablesManager::ProcessedAssets(), 4);
    EXPECT_EQ(Lines("Completed download"), 0);
    // A failed download is not remembered as such: the key is tried again, and logged again, on
    // the next start.
    EXPECT_EQ(Lines("Failed to download Lost"), 1);
}

TEST_F(AddressablesManagerTest, DownloadsGoOneKeyAfterAnotherAndProgressCountsAlong) {
    WriteCatalogue(kThreeKeys);
    Write(remote.Path() / "skins.json", "{}");
    Write(remote.Path() / "far.txt", "far");
    Write(remote.Path() / "away.txt", "away");
    AddressablesManager& m = Manager(std::make_shared<SlowRemote>(remote.Path()));
    // Started by hand and not through Start(), because the counters have to be read between
    // frames.
    qb::Task<void> init = m.DoInialize();
    std::vector<int> processed, loaded;
    // The limit of 20 samples ends the test if the pass never completes.
    while (!init.IsCompleted() && processed.size() < 20) {
        // Samples are taken before each step: 0 while the catalogue is awaited, 0 during the first
        // key, then 1 and 2. The fourth step finishes the last key and the task, so the 3 is never
        // sampled and is checked after the loop.
        processed.push_back(AddressablesManager::ProcessedAssets());
        loaded.push_back(AddressablesManager::CurrentLoadedAssets());
        world.Step();
    }
    // One frame for the catalogue check (the slow remote has none), then one frame per key.
    EXPECT_EQ(processed, (std::vector<int>{0, 0, 1, 2}));
    EXPECT_EQ(loaded, (std::vector<int>{0, 0, 1, 2}));
    EXPECT_EQ(AddressablesManager::CurrentLoadedAssets(), 3);
    EXPECT_EQ(AddressablesManager::ProcessedAssets(), 3);
    // A failed update check is only a warning; the pass goes on with the shipped catalogue.
    EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, "update check failed"));
}

TEST_F(AddressablesManagerTest, AFailedOrEmptyCatalogueEndsThePassAtOne) {
    world.ExpectError("AddressablesManager: the catalogue could not be read: catalogue");
    struct Case {
        const char* name;
        std::string catalogue;
        bool hasInit;
    };
    // A text cut off in the middle of an entry, no file at all, and a sound catalogue that lists
    // nothing. Only the last counts as initialised.
    const Case cases[] = {
        {"corrupt", "{\"entries\": [{\"key\"", false},
        {"missing", "", false},
        {"no keys", R"({"entries": []})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty text means that the file should not exist. It has to be removed, because the
        // case before left one behind.
        if (c.catalogue.empty())
            std::filesystem::remove(content.Path() / "catalogue.json");
        else
            Write(content.Path() / "catalogue.json", c.catalogue);
        AddressablesManager& m = Manager();
        Start(m);
        EXPECT_EQ(m.HasInit(), c.hasInit);
        // With no keys the total is still 1, and so is the processed count, so progress worked out
        // as one over the other gives 1/1 and not 0/0.
        EXPECT_EQ(AddressablesManager::TotalAssets(), 1);
        EXPECT_EQ(AddressablesManager::CurrentLoadedAssets(), 0);
        EXPECT_EQ(AddressablesManager::ProcessedAssets(), 1);
        EXPECT_EQ(world.log.Count(qb::LogLevel::Error, "the catalogue could not be read"), c.hasInit ? 0 : 1);
        EXPECT_EQ(Await(m.Load<nlohmann::ordered_json>("Skins")), nullptr);
        EXPECT_TRUE(
            world.log.Contains(qb::LogLevel::Warning, "<color=red>Failed load Skins addressable in device</color>"));
        // Each case needs a new manager and an empty log, or the counts of one would run into the
        // next.
        qb::Destroy(m.gameObject());
        world.Step();
        world.log.Clear();
    }
}

TEST_F(AddressablesManagerTest, ACatalogueUpdateAddsItsKeysToThePass) {
    WriteCatalogue(R"({"key": "Skins", "kind": "json", "file": "skins.json"})");
    Write(content.Path() / "skins.json", "{}");
    // The remote's catalogue names only the new key. "Skins" must still be there afterwards, so an
    // update is merged into the shipped catalogue and does not replace it.
    Write(remote.Path() / "catalogue.json", R"({"entries": [{"key": "Extra", "kind": "text", "file": "extra.txt"}]})");
    Write(remote.Path() / "extra.txt", "new");
    AddressablesManager& m = Manager();
    Start(m);
    EXPECT_EQ(Lines("<color=green>Addressables need to be updated</color>"), 1);
    EXPECT_EQ(Lines("<color=green>Addressables has been updated</color>"), 1);
    EXPECT_TRUE(m.Contains("Extra"));
    EXPECT_EQ(m.Keys(), (std::vector<std::string>{"Skins", "Extra"}));
    // The total already includes the added key: "Skins" is shipped and "Extra" is the one
    // download.
    EXPECT_EQ(AddressablesManager::TotalAssets(), 2);
    EXPECT_EQ(AddressablesManager::CurrentLoadedAssets(), 1);
    EXPECT_EQ(AddressablesManager::ProcessedAssets(), 2);
    EXPECT_EQ(*Await(m.Load<std::string>("Extra")), "new");
}

TEST_F(AddressablesManagerTest, LoadsAreCachedPerTypeAndKey) {
    WriteCatalogue(R"({"key": "Row", "kind": "json", "file": "row.json"})");
    Write(content.Path() / "row.json", R"({"id": 7})");
    AddressablesManager& m = Manager();
    Start(m);

    auto json = Await(m.Load<nlohmann::ordered_json>("Row"));
    ASSERT_NE(json, nullptr);
    EXPECT_EQ((*json)["id"], 7);
    // This compares pointers, so it holds only if the second call returns the same object and not
    // an equal one.
    EXPECT_EQ(Await(m.Load<nlohmann::ordered_json>("Row")), json) << "the cached value itself";
    auto row = Await(m.Load<Row>("Row"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->id, 7);
    EXPECT_EQ(Lines("<color=yellow>Completed load Row addressable in device</color>"), 2)
        << "two types, two loads, then the cache";

    // With the file gone, whatever the next load returns must come from memory.
    std::filesystem::remove(content.Path() / "row.json");
    // The `true` asks for an instance of the caller's own. For a JSON value that is a copy, so
    // changing its id to 8 leaves the cached 7 alone.
    auto copy = Await(m.Load<Row>("Row", true));
    ASSERT_NE(copy, nullptr) << "a copy of the cached value needs no file";
    EXPECT_NE(copy, row);
    EXPECT_EQ(copy->id, 7);
    copy->id = 8;
    EXPECT_EQ(Await(m.Load<Row>("Row"))->id, 7);
    EXPECT_EQ(Lines("Completed load"), 2);
}

TEST_F(AddressablesManagerTest, TemplatesLoadAsInstancesOrAsThemselves) {
    WriteCatalogue(R"({"key": "Arena_01", "kind": "template", "template": "ArenaBuilder"})");
    AddressablesManager& m = Manager();
    Start(m);
    built = 0;
    qb::Ref<qb::GameObject> a = Await(m.Load<qb::GameObject>("Arena_01", true));
    qb::Ref<qb::GameObject> b = Await(m.Load<qb::GameObject>("Arena_01", true));
    ASSERT_TRUE(a.IsValid() && b.IsValid());
    EXPECT_NE(a, b);
    EXPECT_EQ(a->Name(), "Arena");
    EXPECT_EQ(built, 2) << "a new instance per call";
    // The requested type decides what a template key gives: a GameObject is built, a TemplateAsset
    // only describes the template.
    auto tmpl = Await(m.Load<qb::TemplateAsset>("Arena_01"));
    ASSERT_NE(tmpl, nullptr);
    EXPECT_EQ(tmpl->templateName, "ArenaBuilder");
    EXPECT_EQ(built, 2) << "the template itself builds nothing";
}

TEST_F(AddressablesManagerTest, AMissingKeyOrFileLogsFailedLoadAndYieldsNothing) {
    WriteCatalogue(R"({"key": "Later", "kind": "json", "file": "later.json"},
                      {"key": "Ghost", "kind": "template", "template": "NoBuilder"})");
    AddressablesManager& m = Manager();
    EXPECT_EQ(Await(m.Load<nlohmann::ordered_json>("Later")), nullptr) << "before start-up";
    EXPECT_EQ(world.log.Count(qb::LogLevel::Warning, "<color=red>Failed load Later addressable in device</color>"), 1);
    world.log.Clear();
    Start(m);
    // Start() leaves lines of its own, since later.json is in neither folder and the remote has no
    // catalogue. They are dropped so that the counts below see only the loads.
    world.log.Clear();

    struct Case {
        const char* name;
        // Held as a function so that each case can pick its own type and form of load, and so that
        // the load runs inside the loop, after the log has been cleared.
        std::function<bool()> yieldsNothing;
        const char* key;
        const char* reason;
    };
    const Case cases[] = {
        {"unknown key", [&] { return Await(m.Load<Row>("Nope")) == nullptr; }, "Nope", "not in the catalogue"},
        {"unknown key, instance", [&] { return Await(m.Load<Row>("Nope", true)) == nullptr; }, "Nope",
         "not in the catalogue"},
        {"unknown template", [&] { return !Await(m.Load<qb::GameObject>("Nope", true)).IsValid(); }, "Nope",
         "not in the catalogue"},
        {"missing file", [&] { return Await(m.Load<Row>("Later")) == nullptr; }, "Later", "later.json is missing"},
        {"missing file, instance", [&] { return Await(m.Load<Row>("Later", true)) == nullptr; }, "Later", "is missing"},
        {"no builder", [&] { return !Await(m.Load<qb::GameObject>("Ghost", true)).IsValid(); }, "Ghost",
         "no template named 'NoBuilder'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.yieldsNothing());
        // Exactly one such warning per failed load. The reason is looked for separately, as it
        // differs from case to case.
        EXPECT_EQ(world.log.Count(qb::LogLevel::Warning,
                                  std::string("<color=red>Failed load ") + c.key + " addressable in device</color>"),
                  1);
        EXPECT_TRUE(world.log.Contains(qb::LogLevel::Warning, c.reason));
        world.log.Clear();
    }

    // The file appears long after the start-up pass and still loads, so files are looked up when a
    // load asks for them.
    Write(content.Path() / "later.json", R"({"id": 1})");
    auto later = Await(m.Load<Row>("Later"));
    ASSERT_NE(later, nullptr) << "a failed load is not cached";
    EXPECT_EQ(later->id, 1);
}

TEST_F(AddressablesManagerTest, LoadsByReferenceReadTheFileEachTime) {
    WriteCatalogue(R"({"key": "Row", "kind": "json", "file": "row.json"},
                      {"key": "Arena_01", "kind": "template", "template": "ArenaBuilder"})");
    Write(content.Path() / "row.json", R"({"id": 7})");
    AddressablesManager& m = Manager();
    const qb::AssetReference row{"Row"};
    EXPECT_EQ(Await(m.Load<Row>(row)), nullptr) << "before start-up";
    EXPECT_EQ(world.log.Count(qb::LogLevel::Warning, "<color=red>Failed load Row addressable in device</color>"), 1);
    Start(m);
    world.log.Clear();

    auto first = Await(m.Load<Row>(row));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id, 7);
    Write(content.Path() / "row.json", R"({"id": 8})");
    auto second = Await(m.Load<Row>(row));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->id, 8) << "nothing is cached";
    // The first load by key, so it reads the file and caches the 8. The file then changes to 9,
    // which only the load by reference sees.
    EXPECT_EQ(Await(m.Load<Row>("Row"))->id, 8);
    Write(content.Path() / "row.json", R"({"id": 9})");
    EXPECT_EQ(Await(m.Load<Row>("Row"))->id, 8) << "the keyed cache is its own";
    EXPECT_EQ(Await(m.Load<Row>(row))->id, 9);
    // Three loads by reference and one by key read the file. The second load by key came from the
    // cache and logged nothing.
    EXPECT_EQ(Lines("<color=yellow>Completed load Row addressable in device</color>"), 4);

    built = 0;
    auto arena = Await(m.Load<qb::TemplateAsset>(qb::AssetReference{"Arena_01"}));
    ASSERT_NE(arena, nullptr);
    EXPECT_EQ(arena->templateName, "ArenaBuilder");
    EXPECT_EQ(built, 0) << "the template itself, no instance";

    world.log.Clear();
    EXPECT_EQ(Await(m.Load<Row>(qb::AssetReference{"Nope"})), nullptr);
    EXPECT_EQ(Await(m.Load<Row>(qb::AssetReference{})), nullptr);
    EXPECT_EQ(world.log.Count(qb::LogLevel::Warning, "<color=red>Failed load Nope addressable in device</color>"), 1);
    // An empty reference fails like an unknown key. Its key is blank, which is why two spaces
    // stand together in the expected line.
    EXPECT_EQ(world.log.Count(qb::LogLevel::Warning, "<color=red>Failed load  addressable in device</color>"), 1);
}

TEST_F(AddressablesManagerTest, LoadSceneBuildsTheTemplateAsTheScenesContent) {
    WriteCatalogue(R"({"key": "Home", "kind": "template", "template": "ArenaBuilder"},
                      {"key": "Ghost", "kind": "template", "template": "NoBuilder"},
                      {"key": "Row", "kind": "json", "file": "row.json"})");
    Write(content.Path() / "row.json", R"({"id": 7})");
    AddressablesManager& m = Manager();
    EXPECT_FALSE(Await(m.LoadScene("Home")).IsValid()) << "before start-up";
    Start(m);
    world.log.Clear();
    qb::Ref<qb::GameObject> old = qb::GameObject::Create("OldScenery");
    qb::Ref<qb::GameObject> kept = qb::GameObject::Create("KeptAcrossLoads");
    qb::Scene::Current().MarkPersistent(*kept);

    // Keys that cannot be built leave the scene as it was.
    for (const char* key : {"Nope", "Ghost", "Row"}) {
        SCOPED_TRACE(key);
        // One key is unknown, one names a template without a builder, and one is JSON and no
        // template at all.
        SceneInstance failed = Await(m.LoadScene(key));
        EXPECT_FALSE(failed.IsValid());
        EXPECT_EQ(failed.key, key);
        EXPECT_EQ(world.log.Count(qb::LogLevel::Warning,
                                  std::string("<color=red>Failed load ") + key + " addressable in device</color>"),
                  1);
        // Removal shows only after a step, so without one the old root would look alive even if
        // the failed load had dropped it.
        world.Step();
        EXPECT_TRUE(old.IsValid());
    }

    // The last argument holds back activation: the root is built but stays inactive until
    // Activate() is called.
    SceneInstance additive = Await(m.LoadScene("Home", LoadSceneMode::Additive, false));
    ASSERT_TRUE(additive.IsValid());
    EXPECT_EQ(additive.root->Name(), "Arena");
    EXPECT_FALSE(additive.root->ActiveSelf()) << "held until activated";
    additive.Activate();
    EXPECT_TRUE(additive.root->ActiveSelf());
    world.Step();
    EXPECT_TRUE(old.IsValid()) << "an additive load keeps the scene";

    // By default a load replaces the scene and activates the new root at once.
    SceneInstance single = Await(m.LoadScene("Home"));
    ASSERT_TRUE(single.IsValid());
    EXPECT_TRUE(single.root->ActiveSelf());
    // The replaced roots go during this step. The one marked persistent stays, and so does the
    // manager, which the test never marked itself.
    world.Step();
    EXPECT_FALSE(old.IsValid());
    EXPECT_FALSE(additive.root.IsValid()) << "a single load replaces every root that is not persistent";
    EXPECT_TRUE(kept.IsValid());
    EXPECT_TRUE(single.root.IsValid());
    EXPECT_TRUE(AddressablesManager::I() == &m) << "the manager keeps across scene loads";
    // One line for the additive load and one for the single load; the three failed keys add none.
    EXPECT_EQ(Lines("<color=yellow>Completed load scene Home addressable in device</color>"), 2);
}

}  // namespace
}  // namespace quorble

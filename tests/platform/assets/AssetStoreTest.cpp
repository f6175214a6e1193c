// The asset store: typed loads from the shipped content and the cache, downloads from a remote folder,
// catalogue updates, and refusal of corrupt, missing and unknown content.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/assets/AssetLoader.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/FolderRemoteSource.h"
#include "platform/assets/HttpRemoteSource.h"
#include "platform/scene/Templates.h"
#include "platform/storage/Files.h"
#include "support/TestWorld.h"

namespace qb {
namespace {

// A content folder, a remote folder and a cache folder of the test's own.
class AssetStoreTest : public test::EngineTest {
protected:
    // These are fixture members, so they outlive the stores a test body holds as locals. A second
    // store opened in the same test sees the same three folders, which is how a restart is played
    // out.
    test::TempFolder content, remote, cache;

    // The assertion needs a void function and ends this helper alone, so after a failed write the
    // calling test still runs on. Tests pass nested paths such as tables/skins.json without making
    // the folder first and so rely on WriteAllAtomic to create it.
    void Write(const std::filesystem::path& path, const std::string& bytes) {
        ASSERT_TRUE(files::WriteAllAtomic(path, bytes).Ok()) << path;
    }
    // Both arguments are pasted in as they stand, without escaping: entries must be valid array
    // content and remoteSetting must hold nothing JSON would need escaped. Two empty arguments
    // give {"remote": "", "entries": []}. The store reads the file in Initialize, so a change
    // counts for stores opened afterwards.
    void WriteCatalogue(const std::string& entries, const std::string& remoteSetting = "") {
        Write(content.Path() / "catalogue.json",
              R"({"remote": ")" + remoteSetting + R"(", "entries": [)" + entries + "]}");
    }
    // Without a remote the definition leaves that member unset, and the catalogue's own "remote"
    // setting then decides whether the store has a source.
    AssetStoreDef Def(bool withRemote = true) {
        AssetStoreDef def;
        def.contentFolder = content.Path();
        def.cacheFolder = cache.Path();
        if (withRemote) def.remote = std::make_shared<FolderRemoteSource>(remote.Path());
        return def;
    }
    // The store, initialised; the test fails when the catalogue is refused.
    AssetStore Open(bool withRemote = true) {
        AssetStore store(Def(withRemote));
        auto init = store.Initialize();
        // EXPECT is used because gtest's ASSERT cannot appear in a function that returns a value.
        // A store whose catalogue was refused is therefore still handed back, with the failure on
        // record.
        EXPECT_TRUE(init.Ok()) << init.ErrorMessage();
        return store;
    }
    // Reads the result without stepping a frame, so it suits tasks that are finished by the time
    // they are returned, as with FolderRemoteSource or a refused key. A source that answers later
    // needs a loop that steps the world while it waits.
    template <typename T>
    static T Run(Task<T> task) {
        EXPECT_TRUE(task.IsCompleted()) << "folder sources complete at once";
        return task.Result();
    }
};

// The two template entries cover opposite halves: Ball names its builder and has no file, Arena
// has a file and leaves the builder to be derived from its key.
constexpr const char* kShippedEntries = R"(
    {"key": "Skins", "kind": "json", "file": "tables/skins.json", "size": 23},
    {"key": "Names", "kind": "text", "file": "names.txt"},
    {"key": "Ball", "kind": "template", "template": "BallBuilder"},
    {"key": "Arena", "kind": "template", "file": "arenas/a.json"},
    {"key": "RankIcons", "kind": "sprite_atlas", "file": "atlas/rank.json"},
    {"key": "kill", "kind": "sound", "file": "sounds/kill.wav"})";

// Files and builders are put in place first, then one store loads every entry. The loads share
// that store, so the empty log checked near the end speaks for all of them together.
TEST_F(AssetStoreTest, EachKindLoadsFromTheShippedContent) {
    WriteCatalogue(kShippedEntries);
    Write(content.Path() / "tables/skins.json", R"({"b": 1, "a": [1, 2]})");
    Write(content.Path() / "names.txt", "Ann\nBo\n");
    Write(content.Path() / "arenas/a.json", "{}");
    Write(content.Path() / "atlas/rank.json",
          R"({"texture": "rank.png", "sprites": [{"name": "Bronze", "x": 0, "y": 0, "width": 64, "height": 64},
                                                 {"name": "Silver", "x": 64, "y": 0, "width": 64, "height": 32}]})");
    // The explicit length is needed because the bytes contain a NUL: built from the literal alone,
    // the string would stop after the four letters of RIFF. Four letters plus three bytes make 7.
    Write(content.Path() / "sounds/kill.wav", std::string("RIFF\0\x01\xff", 7));
    // The registered name differs from the object's name on purpose: BallBuilder must match the
    // entry's "template" value, while the Ball checked on the made object comes from this lambda.
    Templates::Register("BallBuilder", [](Scene& s) -> GameObject& { return s.CreateObject("Ball"); });
    Templates::Register("Arena", [](Scene& s) -> GameObject& { return s.CreateObject("Arena"); });
    AssetStore store = Open();

    // Keys come back in catalogue order, not sorted.
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"Skins", "Names", "Ball", "Arena", "RankIcons", "kill"}));

    // The file lists "b" before "a". A plain nlohmann::json object sorts its members and would
    // begin with "a", so the type asked for here matters to the check below.
    auto json = AssetLoader<nlohmann::ordered_json>::Load(store, "Skins");
    ASSERT_TRUE(json.Ok()) << json.ErrorMessage();
    EXPECT_EQ(json.Value().begin().key(), "b") << "member order is kept";
    EXPECT_EQ(json.Value()["a"][1], 2);

    auto text = AssetLoader<std::string>::Load(store, "Names");
    ASSERT_TRUE(text.Ok());
    EXPECT_EQ(text.Value(), "Ann\nBo\n");

    auto ball = store.LoadTemplate("Ball");
    ASSERT_TRUE(ball.Ok()) << ball.ErrorMessage();
    EXPECT_EQ(ball.Value().templateName, "BallBuilder");
    // An entry without "file" yields an empty path, which is how a template made by code alone is
    // told from one with data.
    EXPECT_TRUE(ball.Value().file.empty());
    // Instantiate runs the registered builder, so the builder has to be registered still when this
    // is called, not just when the template was loaded.
    GameObject* made = ball.Value().Instantiate();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Name(), "Ball");
    auto arena = store.LoadTemplate("Arena");
    ASSERT_TRUE(arena.Ok());
    EXPECT_EQ(arena.Value().templateName, "Arena") << "the builder defaults to the key";
    EXPECT_EQ(arena.Value().file, content.Path() / "arenas/a.json");

    auto atlas = store.LoadSpriteAtlas("RankIcons");
    ASSERT_TRUE(atlas.Ok()) << atlas.ErrorMessage();
    // The texture name is taken relative to the atlas file's own folder, not the content root:
    // "rank.png" inside atlas/rank.json becomes atlas/rank.png. No such image is written here, so
    // loading an atlas does not need the texture to exist.
    EXPECT_EQ(atlas.Value().texture, content.Path() / "atlas/rank.png");
    ASSERT_NE(atlas.Value().Find("Silver"), nullptr);
    EXPECT_EQ(atlas.Value().Find("Silver")->x, 64);
    EXPECT_EQ(atlas.Value().Find("Silver")->height, 32);
    // An unknown sprite name gives a null pointer, so callers must test the result of Find before
    // using it.
    EXPECT_EQ(atlas.Value().Find("Gold"), nullptr);

    auto clip = store.LoadSoundClip("kill");
    ASSERT_TRUE(clip.Ok());
    // These seven bytes are no playable WAV, yet the load succeeds: the store hands sound bytes on
    // without parsing them, and a bad sound shows up only when a clip is made from them.
    EXPECT_EQ(clip.Value().bytes, std::string("RIFF\0\x01\xff", 7)) << "bytes as they are";
    EXPECT_EQ(world.log.Lines().size(), 0u);
    // Registration goes through static functions and is not tied to this fixture, so the names are
    // taken out again by hand.
    Templates::Unregister("BallBuilder");
    Templates::Unregister("Arena");
}

// A table read into a type of the game's own, the way the data tables are loaded.
struct Row {
    int id = 0;
    std::string name;
};
// nlohmann finds this function by argument-dependent lookup, so it must stay in Row's namespace.
// Both at and get_to throw, on a missing member and on a wrong type; the loader turns that into an
// error result, as the Bad entry shows.
void from_json(const nlohmann::ordered_json& j, Row& row) {
    j.at("id").get_to(row.id);
    j.at("name").get_to(row.name);
}
// The second way for a type to read itself: a static FromJson that returns a Result and can refuse
// with its own message instead of throwing. It has no from_json, so the loader must pick this
// route.
struct Checked {
    int value = 0;
    static Result<Checked> FromJson(const nlohmann::ordered_json& j) {
        // Tests the JSON type, not the value: 7 passes, while 7.0, "7" and an object are refused
        // before get is reached.
        if (!j.is_number_integer()) return Error{"not a number"};
        return Checked{j.get<int>()};
    }
};

TEST_F(AssetStoreTest, JsonTablesReadIntoGameTypesOrSayWhyNot) {
    WriteCatalogue(R"({"key": "Row", "kind": "json", "file": "row.json"},
                      {"key": "Bad", "kind": "json", "file": "bad.json"},
                      {"key": "Seven", "kind": "json", "file": "seven.json"})");
    Write(content.Path() / "row.json", R"({"id": 3, "name": "Ada"})");
    Write(content.Path() / "bad.json", R"({"id": "three"})");
    Write(content.Path() / "seven.json", "7");
    AssetStore store = Open();

    auto row = AssetLoader<Row>::Load(store, "Row");
    ASSERT_TRUE(row.Ok()) << row.ErrorMessage();
    EXPECT_EQ(row.Value().name, "Ada");
    // Fails at "id", where the text "three" cannot become an int. The missing "name" is never
    // reached.
    auto bad = AssetLoader<Row>::Load(store, "Bad");
    ASSERT_FALSE(bad.Ok());
    EXPECT_NE(bad.ErrorMessage().find("'Bad'"), std::string::npos) << bad.ErrorMessage();
    EXPECT_EQ(AssetLoader<Checked>::Load(store, "Seven").Value().value, 7);
    // The same file that reads well as a Row is refused here, because its top level is an object.
    // The refusal returned by FromJson must come through the loader as a failed result.
    EXPECT_FALSE(AssetLoader<Checked>::Load(store, "Row").Ok());
}

// Each entry stands for one state of a file: shipped, remote with and without a declared size,
// absent from the remote, shorter than declared, and no file at all.
TEST_F(AssetStoreTest, DownloadsWhatNeitherCacheNorContentHoldsAndCountsIt) {
    WriteCatalogue(R"({"key": "Shipped", "kind": "json", "file": "shipped.json"},
                      {"key": "Far1", "kind": "json", "file": "far/one.json", "size": 8},
                      {"key": "Far2", "kind": "text", "file": "far/two.txt"},
                      {"key": "Gone", "kind": "text", "file": "far/gone.txt", "size": 5},
                      {"key": "Short", "kind": "text", "file": "far/short.txt", "size": 100},
                      {"key": "Ball", "kind": "template"})");
    Write(content.Path() / "shipped.json", "[1]");
    // Seven characters of JSON and the newline make the 8 bytes the catalogue declares, so this
    // download passes the size check.
    Write(remote.Path() / "far/one.json", R"({"a":1})"
                                          "\n");
    Write(remote.Path() / "far/two.txt", "two");
    Write(remote.Path() / "far/short.txt", "cut off");
    AssetStore store = Open();

    // The fields needed and bytes are what GetDownloadSize must say beforehand; downloads is
    // whether Download must end well. The two are independent: Shipped needs nothing and still
    // succeeds, Gone is needed and fails.
    struct Case {
        const char* key;
        bool needed;
        std::int64_t bytes;
        bool downloads;
    };
    // A size of 0 with needed true, as for Far2, means the catalogue gives no size, not that the
    // file is empty. Gone reports 5 although the remote lacks it, since the figure comes from the
    // catalogue entry.
    const Case cases[] = {
        {"Shipped", false, 0, true}, {"Far1", true, 8, true},     {"Far2", true, 0, true},
        {"Gone", true, 5, false},    {"Short", true, 100, false}, {"Ball", false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The size has to be asked before the download: once Far1 is in the cache, needed turns
        // false.
        auto size = store.GetDownloadSize(c.key);
        ASSERT_TRUE(size.Ok());
        EXPECT_EQ(size.Value().needed, c.needed);
        EXPECT_EQ(size.Value().bytes, c.bytes);
        auto done = Run(store.Download(c.key));
        EXPECT_EQ(done.Ok(), c.downloads) << done.ErrorMessage();
    }
    // Far1 and Far2 count as downloaded, Gone and Short as failed. Shipped and Ball succeed
    // without a transfer and are in neither number.
    EXPECT_EQ(store.Counts().downloaded, 2);
    EXPECT_EQ(store.Counts().failed, 2);
    // The bytes are those really received and kept: 8 for Far1 and 3 for "two", whose entry
    // declares no size. The 7 bytes of the refused Short are left out.
    EXPECT_EQ(store.Counts().bytes, 8 + 3);
    // Stands after the counter checks because it is one more failing download of the same key.
    EXPECT_NE(Run(store.Download("Short")).ErrorMessage().find("downloaded 7 bytes, the catalogue says 100"),
              std::string::npos);
    EXPECT_FALSE(files::Exists(cache.Path() / "files/far/short.txt")) << "a truncated copy is never kept";

    // Downloaded content is local now: nothing more to fetch, loads read the cache, also after a restart.
    AssetStore again = Open(false);
    EXPECT_FALSE(again.GetDownloadSize("Far1").Value().needed);
    // A cached copy lives under "files/" at the same relative path as its entry, which keeps it
    // apart from the catalogue update stored at the top of the cache folder.
    EXPECT_EQ(again.Locate("Far2").Value(), cache.Path() / "files/far/two.txt");
    EXPECT_EQ(again.LoadText("Far2").Value(), "two");
    EXPECT_EQ(again.LoadJson("Far1").Value()["a"], 1);
    EXPECT_FALSE(Run(again.Download("Gone")).Ok()) << "no remote: a missing key cannot come";
}

// The cached copy holds 2 bytes where the catalogue says 4. It must count as absent: the key is
// due for download again, and a load gives an error instead of the partial text. No shipped copy
// exists that could stand in for it.
TEST_F(AssetStoreTest, ACachedCopyOfTheWrongSizeIsFetchedAgain) {
    WriteCatalogue(R"({"key": "Far", "kind": "text", "file": "far.txt", "size": 4})");
    Write(remote.Path() / "far.txt", "full");
    Write(cache.Path() / "files/far.txt", "fu");
    AssetStore store = Open();
    EXPECT_TRUE(store.GetDownloadSize("Far").Value().needed);
    EXPECT_FALSE(store.LoadText("Far").Ok());
    EXPECT_TRUE(Run(store.Download("Far")).Ok());
    EXPECT_EQ(store.LoadText("Far").Value(), "full");
}

// The entry declares no size, so the two copies, though of different length, are both acceptable
// and the order of lookup alone decides.
TEST_F(AssetStoreTest, TheCacheWinsOverTheShippedCopy) {
    WriteCatalogue(R"({"key": "T", "kind": "text", "file": "t.txt"})");
    Write(content.Path() / "t.txt", "shipped");
    Write(cache.Path() / "files/t.txt", "downloaded");
    EXPECT_EQ(Open().LoadText("T").Value(), "downloaded");
}

TEST_F(AssetStoreTest, ACorruptCatalogueIsRefusedAndLeavesNoKeys) {
    // The texts are std::string so that they can hold a NUL. The binary case starts with one and
    // is built with length 3; as a plain C string it would be empty and merely repeat the case
    // above it.
    const std::pair<const char*, std::string> cases[] = {
        {"not JSON", "{\"entries\": [ {\"key\": "},
        {"empty file", ""},
        {"top level array", "[]"},
        {"no entries", R"({"remote": ""})"},
        {"entries not an array", R"({"entries": {"a": 1}})"},
        {"binary", std::string("\x00\xff\xfe", 3)},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        Write(content.Path() / "catalogue.json", text);
        // Built directly, since Open would record the expected refusal as a test failure.
        AssetStore store(Def());
        auto init = store.Initialize();
        EXPECT_FALSE(init.Ok());
        EXPECT_NE(init.ErrorMessage().find("catalogue"), std::string::npos) << init.ErrorMessage();
        EXPECT_FALSE(store.IsInitialized());
        EXPECT_TRUE(store.Keys().empty());
        // A store whose Initialize failed can still be called: it holds no keys, and a load
        // answers with an error result.
        EXPECT_FALSE(store.LoadText("a").Ok());
    }
    // The last corrupt file has to go first, or the refusal below would come from its contents and
    // prove nothing about a missing file.
    std::filesystem::remove(content.Path() / "catalogue.json");
    AssetStore missing(Def());
    EXPECT_FALSE(missing.Initialize().Ok()) << "a missing catalogue too";
}

// A bad entry costs itself and not the catalogue, so Open must succeed here. Of the ten entries
// the first is kept and nine are dropped, down to the bare number 7, which is not even an object.
TEST_F(AssetStoreTest, BadEntriesAreSkippedAndTheRestKept) {
    WriteCatalogue(R"({"key": "Good", "kind": "text", "file": "good.txt"},
                      {"kind": "text", "file": "x.txt"},
                      {"key": "Kindless", "file": "x.txt"},
                      {"key": "Odd", "kind": "model", "file": "x.txt"},
                      {"key": "Up", "kind": "text", "file": "../../etc/passwd"},
                      {"key": "Abs", "kind": "text", "file": "/etc/passwd"},
                      {"key": "NoFile", "kind": "text"},
                      {"key": "Neg", "kind": "text", "file": "x.txt", "size": -4},
                      {"key": "Good", "kind": "json", "file": "other.json"},
                      7)");
    Write(content.Path() / "good.txt", "ok");
    AssetStore store = Open();
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"Good"}));
    EXPECT_EQ(store.LoadText("Good").Value(), "ok") << "the first of a key listed twice is kept";
    // One warning for each dropped entry: no key, no kind, unknown kind, a path leading out, an
    // absolute path, no file, a negative size, a repeated key, and the bare number.
    EXPECT_EQ(world.log.Count(LogLevel::Warning, "skipped"), 9);
    // Two of the nine have no key to search for, the keyless entry and the number, so seven texts
    // remain. The repeated key is found by its reason, as its name also belongs to the entry that
    // was kept.
    for (const char* key : {"Kindless", "Odd", "Up", "Abs", "NoFile", "Neg", "listed twice"})
        EXPECT_TRUE(world.log.Contains(LogLevel::Warning, key)) << key;
}

TEST_F(AssetStoreTest, MissingFilesUnknownKeysAndWrongKindsAreErrorsNamingTheKey) {
    WriteCatalogue(R"({"key": "Lost", "kind": "json", "file": "lost.json"},
                      {"key": "Broken", "kind": "json", "file": "broken.json"},
                      {"key": "Words", "kind": "text", "file": "words.txt"},
                      {"key": "Ghost", "kind": "template", "template": "NoSuchBuilder"},
                      {"key": "Atlas", "kind": "sprite_atlas", "file": "atlas.json"})");
    Write(content.Path() / "broken.json", R"({"a": [1, 2)");
    Write(content.Path() / "words.txt", "w");
    // Valid JSON whose texture points outside the content folder. The loader treats such a name
    // like an absent one, hence the expected "names no texture".
    Write(content.Path() / "atlas.json", R"({"texture": "../../x.png", "sprites": []})");
    AssetStore store = Open();

    // The error is a function so that each load runs inside the loop, under its own trace. On a
    // mismatch the load runs a second time to print the message.
    struct Case {
        const char* name;
        std::function<std::string()> error;
        const char* expected;
    };
    // Generic because the loads return different Result types. A load that wrongly succeeds yields
    // "<ok>", which matches none of the expected texts and so fails with a readable message.
    auto err = [](const auto& r) { return r.Ok() ? std::string("<ok>") : r.ErrorMessage(); };
    const Case cases[] = {
        {"missing file", [&] { return err(store.LoadJson("Lost")); }, "asset 'Lost': file lost.json is missing"},
        {"not JSON", [&] { return err(store.LoadJson("Broken")); }, "asset 'Broken': not valid JSON"},
        {"unknown key", [&] { return err(store.LoadJson("Nope")); }, "asset 'Nope': not in the catalogue"},
        {"unknown key, sound", [&] { return err(store.LoadSoundClip("Nope")); }, "not in the catalogue"},
        {"wrong kind", [&] { return err(store.LoadJson("Words")); }, "asset 'Words': it is a text entry"},
        {"wrong kind, template", [&] { return err(store.LoadTemplate("Words")); }, "it is a text entry"},
        {"no builder", [&] { return err(store.LoadTemplate("Ghost")); }, "no template named 'NoSuchBuilder'"},
        {"atlas texture outside", [&] { return err(store.LoadSpriteAtlas("Atlas")); }, "names no texture"},
        {"size of unknown key", [&] { return err(store.GetDownloadSize("Nope")); }, "not in the catalogue"},
        {"download of unknown key", [&] { return err(Run(store.Download("Nope"))); }, "not in the catalogue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(c.error().find(c.expected), std::string::npos) << c.error();
    }
    EXPECT_EQ(world.log.Lines().size(), 0u) << "the store reports through results only";
}

// Four of the five sprites are dropped: B for its negative x, one without a name, C without a
// height, and the second A as a repeat. The atlas itself still loads.
TEST_F(AssetStoreTest, BadSpritesAreSkippedWithAWarning) {
    WriteCatalogue(R"({"key": "Atlas", "kind": "sprite_atlas", "file": "atlas.json"})");
    Write(content.Path() / "atlas.json", R"({"texture": "a.png", "sprites": [
        {"name": "A", "x": 0, "y": 0, "width": 8, "height": 8},
        {"name": "B", "x": -1, "y": 0, "width": 8, "height": 8},
        {"x": 0, "y": 0, "width": 8, "height": 8},
        {"name": "C", "x": 0, "y": 0, "width": 8},
        {"name": "A", "x": 9, "y": 9, "width": 1, "height": 1}]})");
    auto atlas = Open().LoadSpriteAtlas("Atlas");
    ASSERT_TRUE(atlas.Ok());
    ASSERT_EQ(atlas.Value().sprites.size(), 1u);
    // Tells the two sprites named A apart: the first has x 0, the second x 9, so 0 shows that the
    // first is kept.
    EXPECT_EQ(atlas.Value().Find("A")->x, 0);
    EXPECT_EQ(world.log.Count(LogLevel::Warning, "atlas 'Atlas'"), 4);
}

// Walks an update through check, apply, check again and restart, and then through a corrupt
// update. The steps build on each other, because applying the update writes to the cache the
// second store starts from.
TEST_F(AssetStoreTest, ARemoteCatalogueAddsKeysAndIsKeptForTheNextRun) {
    WriteCatalogue(R"({"key": "A", "kind": "text", "file": "a.txt"})");
    Write(content.Path() / "a.txt", "a");
    Write(remote.Path() / "catalogue.json", R"({"entries": [{"key": "A", "kind": "text", "file": "a2.txt"},
                                                             {"key": "B", "kind": "text", "file": "b.txt"}]})");
    Write(remote.Path() / "a2.txt", "a, second edition");
    Write(remote.Path() / "b.txt", "b");
    AssetStore store = Open();
    EXPECT_TRUE(Run(store.CheckForCatalogueUpdates()).Value());
    auto added = Run(store.UpdateCatalogues());
    ASSERT_TRUE(added.Ok()) << added.ErrorMessage();
    // The list returned holds just the keys that are new. A changed too, from a.txt to a2.txt, but
    // is not reported.
    EXPECT_EQ(added.Value(), (std::vector<std::string>{"B"}));
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"A", "B"}));
    // The shipped a.txt no longer serves this key: its entry now names a2.txt, which is not on
    // disk yet.
    EXPECT_TRUE(store.GetDownloadSize("A").Value().needed) << "the updated entry names a new file";
    EXPECT_FALSE(Run(store.CheckForCatalogueUpdates()).Value()) << "applied already";

    AssetStore next = Open();
    EXPECT_EQ(next.Keys(), (std::vector<std::string>{"A", "B"})) << "the kept update is merged at start";
    // The kept update also counts as already applied after a restart; otherwise each run would
    // report the same catalogue as new.
    EXPECT_FALSE(Run(next.CheckForCatalogueUpdates()).Value());
    EXPECT_TRUE(Run(next.UpdateCatalogues()).Value().empty()) << "nothing pending";

    // A remote catalogue that is corrupt: the check sees a change, the update refuses it, the keys stay.
    Write(remote.Path() / "catalogue.json", "{\"entries\": [");
    // The check compares without judging the content, so true means different, not usable. A
    // caller learns about a corrupt catalogue from UpdateCatalogues.
    EXPECT_TRUE(Run(next.CheckForCatalogueUpdates()).Value());
    EXPECT_FALSE(Run(next.UpdateCatalogues()).Ok());
    EXPECT_EQ(next.Keys(), (std::vector<std::string>{"A", "B"}));
}

// The shipped catalogue must carry the start when the kept update cannot be read: Initialize
// succeeds with its keys, and the log gets a warning.
TEST_F(AssetStoreTest, ACorruptKeptUpdateIsDroppedAtStart) {
    WriteCatalogue(R"({"key": "A", "kind": "text", "file": "a.txt"})");
    Write(cache.Path() / "catalogue.json", "{\"entr");
    AssetStore store = Open(false);
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"A"}));
    EXPECT_TRUE(world.log.Contains(LogLevel::Warning, "dropping the kept catalogue update"));
    // The file is deleted and not just ignored, so the next start does not meet it again.
    EXPECT_FALSE(files::Exists(cache.Path() / "catalogue.json"));
}

// The two situations must stay distinguishable: with no remote the check succeeds and says false,
// while a remote without a catalogue makes the check itself fail.
TEST_F(AssetStoreTest, WithoutARemoteTheUpdateCheckSeesNothingAndAMissingRemoteCatalogueIsAnError) {
    WriteCatalogue("");
    AssetStore none = Open(false);
    EXPECT_EQ(none.Remote(), nullptr);
    EXPECT_FALSE(Run(none.CheckForCatalogueUpdates()).Value());
    AssetStore withRemote = Open();
    EXPECT_FALSE(Run(withRemote.CheckForCatalogueUpdates()).Ok()) << "the remote folder holds no catalogue";
}

// Each store is opened without a source in its definition, so the source must come from the
// catalogue: an absolute folder, a relative folder, then a web address. The catalogue is rewritten
// between them, and each Open reads it afresh.
TEST_F(AssetStoreTest, TheCataloguesRemoteSettingPicksTheSource) {
    Write(remote.Path() / "x.txt", "x");
    WriteCatalogue(R"({"key": "X", "kind": "text", "file": "x.txt"})", remote.Path().string());
    AssetStore store = Open(false);
    ASSERT_NE(store.Remote(), nullptr);
    EXPECT_TRUE(Run(store.Download("X")).Ok());

    std::filesystem::create_directories(content.Path() / "mirror");
    WriteCatalogue("", "mirror");
    // The cast shows which kind of source was chosen. The shared pointer keeps that source alive
    // after the temporary store is gone.
    auto relative = std::dynamic_pointer_cast<FolderRemoteSource>(Open(false).Remote());
    ASSERT_NE(relative, nullptr);
    EXPECT_EQ(relative->Folder(), content.Path() / "mirror") << "relative to the content folder";

    WriteCatalogue("", "https://cdn.example/content");
    auto http = std::dynamic_pointer_cast<HttpRemoteSource>(Open(false).Remote());
    ASSERT_NE(http, nullptr);
    EXPECT_EQ(http->Describe(), "https://cdn.example/content");
    // Looks through the log of the whole test, so the lines of all three stores are covered.
    for (const auto& line : world.log.Lines())
        EXPECT_EQ(line.text.find("cdn.example"), std::string::npos) << "deployment settings stay out of the log";
}

}  // namespace
}  // namespace qb

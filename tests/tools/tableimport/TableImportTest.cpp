// Tests of the table import: the shipped keyed tables through a sheet and back, cells that do not parse
// (nothing written, each named by row and column), downloads that give nothing, and the column mapping.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "SheetRows.h"
#include "TableImport.h"
#include "Tool.h"
#include "data/DailyLoginConfig.h"
#include "data/UpgradeCharacterConfig.h"
#include "platform/assets/Catalogue.h"
#include "platform/assets/ContentFolder.h"
#include "platform/log/Log.h"
#include "platform/storage/Files.h"
#include "support/TestWorld.h"
#include "support/net/LocalHttpServer.h"

namespace quorble::tableimport {
namespace {

// Runs the table importer inside the test process, mostly through Run, and checks its exit code,
// its two text streams and the table file it leaves behind. The fixture works on a temporary copy
// of the shipped tables, so an import can overwrite a file without touching the source tree.
// Sheets come from a CSV file in a scratch folder or from the local HTTP server. Refusal tests
// read the table's text before and after, and expect exit code 1 for a bad sheet or table and 2
// for a bad command line.
const std::filesystem::path kShippedContent = std::filesystem::path(QUORBLE_SOURCE_DIR) / "content";

// A failed read is reported here and gives an empty string, so the calling test goes on to its own
// checks.
std::string ReadText(const std::filesystem::path& file) {
    auto text = qb::files::ReadAll(file);
    EXPECT_TRUE(text.Ok()) << text.ErrorMessage();
    return text.Ok() ? text.Value() : std::string();
}

Json ParseJson(const std::string& text) {
    auto json = JsonFields::Parse(text);
    EXPECT_TRUE(json.Ok()) << json.ErrorMessage();
    return json.Ok() ? json.Value() : Json();
}

// The shipped file of a table, by its catalogue entry.
std::filesystem::path ShippedFile(const std::filesystem::path& content, const std::string& key) {
    auto catalogue = qb::Catalogue::Load(content / "catalogue.json");
    EXPECT_TRUE(catalogue.Ok()) << catalogue.ErrorMessage();
    const qb::CatalogueEntry* entry = catalogue.Ok() ? catalogue.Value().Find(key) : nullptr;
    EXPECT_NE(entry, nullptr) << key;
    // Without an entry the folder itself is returned, which avoids a null dereference after the
    // failure above has been reported.
    return entry ? content / entry->file : content;
}

class TableImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        qb::Log::AddSink(&log);
        std::filesystem::copy_file(kShippedContent / "catalogue.json", content.Path() / "catalogue.json");
        std::filesystem::copy(kShippedContent / "tables", content.Path() / "tables",
                              std::filesystem::copy_options::recursive);
        // The importer's base address is pointed at the local server, so the --sheet runs download
        // from this process. The stream is a temporary, closed at the end of the statement and so
        // complete before a run reads it.
        std::ofstream(content.Path() / "SpreadsheetImport.json")
            << R"({"exportBaseUrl": ")" << server.BaseUrl() << R"("})";
    }
    void TearDown() override {
        qb::ContentFolder::Reset();
        // The log holds a pointer to a member of this fixture, so it has to go before the fixture
        // is destroyed.
        qb::Log::RemoveSink(&log);
    }

    // Runs the program on the test's content folder.
    int Run(std::vector<std::string> arguments) {
        // The folder is added to every command line, also to those that are meant to be refused.
        arguments.push_back("--content");
        arguments.push_back(content.Path().string());
        // Both streams are emptied so that a test with several runs sees only the text of the
        // latest one.
        out.str("");
        err.str("");
        return RunTableImport(arguments, out, err);
    }
    std::filesystem::path WriteCsv(const std::string& text) {
        std::filesystem::path file = scratch.Path() / "sheet.csv";
        // Binary mode keeps the line breaks exactly as the test wrote them. Each call overwrites
        // the same file, so a sheet has to be imported before the next one is written.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    std::filesystem::path Table(const std::string& key) { return ShippedFile(content.Path(), key); }

    qb::CaptureLogSink log;
    qb::test::TempFolder content;
    qb::test::TempFolder scratch;
    qb::test::LocalHttpServer server;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(TableImportTest, EveryShippedKeyedTableOfCellTypesComesBackTheSameThroughASheet) {
    std::set<std::string> roundTripped;
    for (const ImportableTable& table : KeyedTables()) {
        // Tables that cannot be carried by cells are passed over here; the set of names compared
        // at the end shows if one drops out unnoticed.
        if (!table.Importable()) continue;
        SCOPED_TRACE(table.key);
        Json shipped = ParseJson(ReadText(ShippedFile(kShippedContent, table.key)));
        auto sheet = WriteSheet(table, shipped);
        ASSERT_TRUE(sheet.Ok()) << sheet.ErrorMessage();
        ImportResult result = ImportSheet(table, sheet.Value());
        // This has to be an ASSERT, as the table is dereferenced next.
        ASSERT_TRUE(result.table) << (result.problems.empty() ? "" : result.problems.front());
        EXPECT_EQ(*result.table, shipped);
        // The message is evaluated only on failure, when there is at least one note, so front() is
        // never called on an empty list.
        EXPECT_TRUE(result.notes.empty()) << result.notes.front();
        // The file text the program writes reads back as the same table.
        EXPECT_EQ(ParseJson(TableFileText(*result.table)), shipped);
        roundTripped.insert(table.key);
    }
    EXPECT_EQ(roundTripped,
              (std::set<std::string>{"DailyLoginConfig", "MapListConfig", "RankConfig", "UpgradeCharacterConfig"}));
    EXPECT_EQ(log.Count(qb::LogLevel::Warning) + log.Count(qb::LogLevel::Error), 0) << log.Lines().front().text;
}

TEST_F(TableImportTest, CellsThatDoNotParseAreEachNamedByRowAndColumnAndNothingIsWritten) {
    const std::string before = ReadText(Table("RankConfig"));
    // Rows are numbered as in the sheet: the header is row 1 and the blank line still counts as
    // row 3, so the 'lots' line is row 4. Quoted commas do not start a new column, which keeps
    // point in column D.
    const std::string sheet =
        "rank,rankName,iconName,point,scoreRewards,coinRewards\n"
        "Bronze,Bronze I,rank_bronze_1,0,\"40,32\",150\n"
        "\n"
        "Bronze1,Bronze II,rank_bronze_2,lots,\"40,32\",\"165,130\"\n"
        "Bronze2,Bronze III,rank_bronze_3,250,\"40,x,26\",180\n"
        "Platinum,\"Plat, the one\",rank_p,300,1,\n";
    EXPECT_EQ(Run({"RankConfig", "--csv", WriteCsv(sheet).string()}), 1);
    const std::string problems = err.str();
    EXPECT_NE(problems.find("row 4, column D (point): 'lots' is not an integer"), std::string::npos) << problems;
    // The middle element, which the last element's flag alone would let through.
    EXPECT_NE(problems.find("row 5, column E (scoreRewards): element 2 ('x') of '40,x,26' is not an integer"),
              std::string::npos)
        << problems;
    EXPECT_NE(problems.find("row 6, column A (rank): 'Platinum' is not one of Bronze, Bronze1"), std::string::npos)
        << problems;
    // The total also shows that the empty coinRewards cell in row 6 and the list "165,130" add no
    // problem of their own.
    EXPECT_NE(problems.find("3 problems; RankConfig left as it was"), std::string::npos) << problems;
    EXPECT_EQ(ReadText(Table("RankConfig")), before);
}

TEST_F(TableImportTest, ASheetWithoutAFieldsColumnOrWithoutRowsWritesNothing) {
    const std::string before = ReadText(Table("MapListConfig"));
    struct Case {
        std::string sheet;
        const char* problem;
    };
    // Each sheet has one fault. An empty breakTime cell is a problem, unlike the empty list cell
    // in the RankConfig test, and a sheet of blank lines counts as empty rather than as one
    // lacking rows below its header.
    const Case cases[] = {
        {"id,breakTime\n1,8\n", "the sheet has no column headed 'prefabName'"},
        {"id,prefabName,breakTime,id\n1,Arena_Ring,6,1\n", "columns A and D are both headed 'id'"},
        {"id,prefabName,breakTime\n", "the sheet has no rows below its header"},
        {"id,prefabName,breakTime\n1,Arena_Ring,\n", "row 2, column C (breakTime): the cell is empty"},
        {"\n\n", "the sheet is empty"},
    };
    // The text to compare with was read once before the loop, so a write by any case would also
    // show in those after it.
    for (const Case& c : cases) {
        EXPECT_EQ(Run({"MapListConfig", "--csv", WriteCsv(c.sheet).string()}), 1) << c.sheet;
        EXPECT_NE(err.str().find(c.problem), std::string::npos) << err.str();
        EXPECT_EQ(ReadText(Table("MapListConfig")), before);
    }
}

TEST_F(TableImportTest, AnEmptyOrFailedDownloadWritesNothing) {
    const std::string before = ReadText(Table("DailyLoginConfig"));
    const std::string path = "/spreadsheets/d/sheet-file/export";
    struct Case {
        const char* what;
        qb::test::LocalAnswer answer;
        const char* message;
    };
    // The error answer carries a body, so its case shows that the status alone is enough to reject
    // a download. The header-only answer does arrive, and is rejected later, when its rows are
    // read.
    const Case cases[] = {
        {"empty answer", {.body = ""}, "the download gave nothing"},
        {"error status", {.status = 500, .body = "day\n1\n"}, "the download gave nothing"},
        {"header only", {.body = "day,rewardType,value\r\n"}, "the sheet has no rows below its header"},
    };
    for (const Case& c : cases) {
        // Serving the same path again replaces the previous case's answer.
        server.Serve(path, c.answer);
        EXPECT_EQ(Run({"DailyLoginConfig", "--sheet", "sheet-file", "4"}), 1) << c.what;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.what << ": " << err.str();
        EXPECT_NE(err.str().find("DailyLoginConfig left as it was"), std::string::npos) << c.what;
        EXPECT_EQ(ReadText(Table("DailyLoginConfig")), before) << c.what;
    }
    // One request for each case: every run reached the server, and none tried again after a
    // failure.
    EXPECT_EQ(server.Requests().size(), std::size(cases));
}

TEST_F(TableImportTest, ADownloadedSheetBecomesTheTableSortedByItsKey) {
    // The days are out of order, the reward types differ in case and the lines end in CRLF. The
    // quoted comma in the notes column must not shift the 12 out of the value column.
    server.Serve("/spreadsheets/d/sheet-file/export", {.body = "day,rewardType,notes,value\r\n"
                                                               "2,coin,second day,150\r\n"
                                                               "1,Coin,,100\r\n"
                                                               "3,SKIN,\"a skin, at last\",12\r\n"});
    ASSERT_EQ(Run({"DailyLoginConfig", "--sheet", "sheet-file", "0"}), 0) << err.str();
    EXPECT_NE(out.str().find("column C 'notes' fills no field of DailyLoginConfig; left out"), std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("wrote 3 records of DailyLoginConfig"), std::string::npos) << out.str();
    DailyLoginConfig daily = DailyLoginConfig::FromJson(ParseJson(ReadText(Table("DailyLoginConfig"))), "test");
    ASSERT_EQ(daily.records.size(), 3u);
    EXPECT_EQ(daily.primaryKeyName, "day");
    // The sheet's order 2, 1, 3 has to come out as 1, 2, 3.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(daily.records[static_cast<std::size_t>(i)].day, i + 1);
    EXPECT_EQ(daily.records[2].rewardType, eRewardType::Skin);
    EXPECT_EQ(daily.records[2].value, "12");
}

TEST_F(TableImportTest, MarkedFieldsAreReadFromTheirColumnsWhateverTheHeaderSays) {
    // The upgrade sheet keeps its levels in columns J to N beside other columns.
    const std::string sheet =
        "Plan,,,,,,,,,Lv,Speed (m/s),Mass,Coins,Diamonds\n"
        "first,,,,,,,,,1,5,200,0,0\n"
        "second,,,,,,,,,2,\"5,25\",220,300,5\n"
        "a note only\n";
    ASSERT_EQ(Run({"UpgradeCharacterConfig", "--csv", WriteCsv(sheet).string()}), 0) << err.str();
    UpgradeCharacterConfig upgrades =
        UpgradeCharacterConfig::FromJson(ParseJson(ReadText(Table("UpgradeCharacterConfig"))), "test");
    // The note's line has no cells in columns J to N and makes no record.
    ASSERT_EQ(upgrades.records.size(), 2u);
    EXPECT_EQ(upgrades.records[1].level, 2);
    EXPECT_EQ(upgrades.records[1].speed, 5.25f) << "a comma reads as a decimal point";
    EXPECT_EQ(upgrades.records[1].diamondCost, 5);
    // Columns count from 0, so J to N are 9 to 13.
    EXPECT_EQ(SheetLayout(*FindTable("UpgradeCharacterConfig")), (std::vector<int>{9, 10, 11, 12, 13}));
    EXPECT_NE(out.str().find("column A 'Plan' fills no field"), std::string::npos) << out.str();

    // The headers here are the field names themselves, but the sheet ends at column E. A marked
    // field does not fall back to a column with its name, so the import is refused.
    EXPECT_EQ(
        Run({"UpgradeCharacterConfig", "--csv", WriteCsv("level,speed,mass,cost,diamondCost\n1,5,200,0,0\n").string()}),
        1);
    EXPECT_NE(err.str().find("the sheet has no column J, which 'level' is read from"), std::string::npos) << err.str();
}

TEST_F(TableImportTest, TablesWhoseFieldsNoCellCanCarryAndBadCommandLinesAreRefused) {
    const std::string before = ReadText(Table("SkinConfig"));
    EXPECT_EQ(Run({"SkinConfig", "--csv", WriteCsv("id\n1\n").string()}), 1);
    EXPECT_NE(err.str().find("SkinConfig cannot be imported: its fields bonusStats, colorList hold records"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(ReadText(Table("SkinConfig")), before);

    // In order: an unknown table, no source, two sources, a --sheet with one value too few, an
    // unknown option and two tables. The CSV names need no file behind them, because the expected
    // code 2 stands for the command line and not for a sheet.
    const std::vector<std::string> refused[] = {
        {"NoSuchTable", "--csv", "x.csv"}, {"RankConfig"},          {"RankConfig", "--csv", "a", "--sheet", "f", "0"},
        {"RankConfig", "--sheet", "f"},    {"RankConfig", "--wat"}, {"RankConfig", "MapListConfig", "--csv", "a"},
    };
    // The number of arguments is printed too, since several cases begin with the same table.
    for (const auto& arguments : refused) EXPECT_EQ(Run(arguments), 2) << arguments.front() << " " << arguments.size();
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(out.str().find("usage: tableimport TABLE"), std::string::npos);
}

TEST(SheetRowsTest, RowsEndAtLineBreaksOutsideQuotesAndKeepTheSpreadsheetsNumbers) {
    // The text starts with a UTF-8 byte order mark, which must not end up in the first header, or
    // 'id' would not match.
    auto rows = ReadSheetRows("\xEF\xBB\xBFid,text\r\n1,\"two\nlines\"\r\n\r\n3,x\n");
    // The line break at the very end starts no fifth row.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].cells, (std::vector<std::string>{"id", "text"}));
    EXPECT_EQ(rows[1].cells, (std::vector<std::string>{"1", "two\nlines"}));
    EXPECT_TRUE(rows[2].cells.empty());
    // The last row stands on the fifth line of text but is row 4, because the quoted line break
    // belongs to row 2 and the blank line counts as row 3.
    EXPECT_EQ(rows[3].number, 4);
    EXPECT_EQ(ColumnName(0), "A");
    EXPECT_EQ(ColumnName(25), "Z");
    // After Z the names grow by a letter: 26 is AA, not BA, as there is no letter for zero.
    EXPECT_EQ(ColumnName(26), "AA");
    EXPECT_EQ(ColumnName(27), "AB");
}

TEST(TableImportSettingsTest, TheShippedBaseAddressIsTheSpreadsheetServicesOverHttps) {
    // Read from the shipped folder, because the fixture's copy names the local server. A missing
    // key gives "" and fails the comparison.
    Json settings = ParseJson(ReadText(kShippedContent / "SpreadsheetImport.json"));
    EXPECT_EQ(settings.value("exportBaseUrl", ""), "https://docs.google.com");
}

}  // namespace
}  // namespace quorble::tableimport

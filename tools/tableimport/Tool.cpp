// The tableimport program's command line and its one pass: read or download, import, write.
#include "Tool.h"

#include <filesystem>
#include <optional>

#include "TableImport.h"
#include "core/Utilities.h"
#include "platform/assets/Catalogue.h"
#include "platform/assets/ContentFolder.h"
#include "platform/log/Log.h"
#include "platform/storage/Files.h"

namespace quorble::tableimport {
namespace {

// Runs one table import from the command line, from the arguments to the written file.
// ParseArguments fills Options or an error text, then RunTableImport finds the table, locates its
// file through the catalogue, gets the CSV from disk or by download, and passes it to ImportSheet.
// The file is written last, only if the import gave a table, so an earlier failure leaves it
// alone. The exit code is 0 for success or help, 1 when the work fails and 2 when the command line
// is wrong.
struct Options {
    std::string table;
    std::optional<std::filesystem::path> csvFile;
    std::optional<std::pair<std::string, std::string>> sheet;  // file id, sheet id
    std::optional<std::filesystem::path> content;
    bool help = false;
};

// The error text must come in empty, because the check at the end takes any text in it as a
// failure. An option given twice keeps its last value.
std::optional<Options> ParseArguments(const std::vector<std::string>& arguments, std::string& error) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto values = [&](std::size_t count) {
            // The last value sits at i + count, which must be below the size. For --sheet A alone,
            // i is 0, count is 2 and size is 2, so it is refused.
            if (i + count >= arguments.size()) {
                error = argument + " needs " + (count == 1 ? "a value" : std::to_string(count) + " values");
                return false;
            }
            return true;
        };
        if (argument == "--help") {
            // Does not return yet, so an unknown option after --help is still an error.
            options.help = true;
        } else if (argument == "--csv") {
            if (!values(1)) return std::nullopt;
            // The increment also steps over the value, which would otherwise be read as the
            // table's name on the next turn.
            options.csvFile = arguments[++i];
        } else if (argument == "--sheet") {
            if (!values(2)) return std::nullopt;
            options.sheet = std::pair(arguments[i + 1], arguments[i + 2]);
            i += 2;
        } else if (argument == "--content") {
            if (!values(1)) return std::nullopt;
            options.content = arguments[++i];
        } else if (argument.starts_with("--")) {
            error = "unknown option " + argument;
            return std::nullopt;
        } else if (options.table.empty()) {
            options.table = argument;
        } else {
            error = "one table at a time (" + options.table + " and " + argument + ")";
            return std::nullopt;
        }
    }
    // Comes before the checks below, so that --help works without a table or a source.
    if (options.help) return options;
    if (options.table.empty())
        error = "no table named";
    else if (options.csvFile.has_value() == options.sheet.has_value())
        error = "give either --csv or --sheet";
    if (!error.empty()) return std::nullopt;
    return options;
}

// The engine log's error lines (a failed download says why there) go to the program's error stream; the
// parse warnings are left out, since every cell that fails is reported with its row and column.
class ErrorLinesSink final : public qb::LogSink {
public:
    // Listens for as long as the object lives, so it must stay in scope while errors are wanted,
    // and the stream must outlive it.
    explicit ErrorLinesSink(std::ostream& err) : err_(err) { qb::Log::AddSink(this); }
    ~ErrorLinesSink() override { qb::Log::RemoveSink(this); }
    void Write(qb::LogLevel level, std::string_view line) override {
        if (level == qb::LogLevel::Error) err_ << "error: " << line << "\n";
    }

private:
    std::ostream& err_;
};

std::string TableNames() {
    std::string names;
    // Leaves out tables that ImportSheet would refuse. FindTable still finds those, so naming one
    // gets an error listing its unsupported fields and not an unknown table.
    for (const ImportableTable& table : KeyedTables())
        if (table.Importable()) {
            if (!names.empty()) names += ", ";
            names += table.key;
        }
    return names;
}

}  // namespace

std::string HelpText() {
    return "usage: tableimport TABLE (--csv FILE | --sheet FILE_ID SHEET_ID) [--content DIR]\n"
           "Writes one keyed table of the content folder from a spreadsheet sheet exported as CSV.\n"
           "  TABLE          the table's catalogue key: " +
           TableNames() +
           "\n"
           "  --csv FILE     read the sheet from a CSV file\n"
           "  --sheet FILE_ID SHEET_ID\n"
           "                 download it: the parts of the sheet's address .../d/FILE_ID/edit#gid=SHEET_ID\n"
           "  --content DIR  the content folder (default: the source tree's content/)\n"
           "  --help         this text\n"
           "Nothing is written when any cell does not parse (each is reported with its row and column), or when\n"
           "the download is empty or fails. docs/table-import.md tells how columns are matched to fields.\n";
}

int RunTableImport(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    std::string usageError;
    std::optional<Options> options = ParseArguments(arguments, usageError);
    if (!options) {
        err << "tableimport: " << usageError << "\n" << HelpText();
        return 2;
    }
    if (options->help) {
        out << HelpText();
        return 0;
    }
    const ImportableTable* table = FindTable(options->table);
    if (!table) {
        err << "tableimport: no keyed table '" << options->table << "'; the tables are " << TableNames() << "\n";
        return 2;
    }
    // Needed by name even though it is not used again: its lifetime is what sends download and
    // loader errors to err until the function returns.
    ErrorLinesSink errorLines(err);
    // Must come before Path is read on the next line, or the option would have no effect there.
    if (options->content) qb::ContentFolder::SetPath(std::filesystem::absolute(*options->content));
    const std::filesystem::path content = qb::ContentFolder::Path();
    const std::string untouched = table->key + " left as it was";

    auto catalogue = qb::Catalogue::Load(content / "catalogue.json");
    if (!catalogue) {
        err << "tableimport: " << catalogue.ErrorMessage() << "; " << untouched << "\n";
        return 1;
    }
    // The target is settled before the sheet is fetched, so a wrong content folder is reported
    // without waiting for a download. It stays empty when the entry is missing or is not of the
    // JSON kind.
    const qb::CatalogueEntry* entry = catalogue.Value().Find(table->key);
    std::optional<std::filesystem::path> target;
    if (entry && entry->kind == qb::AssetKind::Json) target = qb::ContentFolder::Resolve(content, entry->file);
    if (!target) {
        err << "tableimport: the catalogue of " << content.string() << " has no JSON file for " << table->key << "; "
            << untouched << "\n";
        return 1;
    }

    std::string csv;
    if (options->csvFile) {
        auto text = qb::files::ReadAll(*options->csvFile);
        if (!text) {
            err << "tableimport: " << text.ErrorMessage() << "; " << untouched << "\n";
            return 1;
        }
        csv = std::move(text.Value());
    } else {
        // ParseArguments lets exactly one source through, so sheet has a value here whenever
        // csvFile has none.
        csv = Utilities::GetGoogleSheetCSVData(options->sheet->first, options->sheet->second);
        // An empty text is the only sign of failure checked here, so a failed download and an
        // empty sheet give the same message.
        if (csv.empty()) {
            err << "tableimport: the download gave nothing; " << untouched << "\n";
            return 1;
        }
    }

    ImportResult result = ImportSheet(*table, csv);
    // Printed before the outcome is known, so notes on unused columns also appear beside problems
    // and may help explain them.
    for (const std::string& note : result.notes) out << "note: " << note << "\n";
    if (!result.table) {
        for (const std::string& problem : result.problems) err << problem << "\n";
        err << "tableimport: " << result.problems.size() << (result.problems.size() == 1 ? " problem; " : " problems; ")
            << untouched << "\n";
        return 1;
    }
    auto written = qb::files::WriteAllAtomic(*target, TableFileText(*result.table));
    if (!written) {
        err << "tableimport: " << written.ErrorMessage() << "; " << untouched << "\n";
        return 1;
    }
    out << "tableimport: wrote " << (*result.table)["records"].size() << " records of " << table->key << " to "
        << target->string() << "\n";
    return 0;
}

}  // namespace quorble::tableimport

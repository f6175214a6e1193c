// Cutting CSV text into numbered rows of cells.
#include "SheetRows.h"

#include "core/Utilities.h"

namespace quorble::tableimport {

std::vector<SheetRow> ReadSheetRows(std::string_view csv) {
    if (csv.starts_with("\xEF\xBB\xBF")) csv.remove_prefix(3);
    std::vector<SheetRow> rows;
    std::size_t start = 0;
    bool inQuotes = false;
    auto endRow = [&](std::size_t end) {
        std::string_view line = csv.substr(start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        rows.push_back(SheetRow{static_cast<int>(rows.size()) + 1, Utilities::Split(line)});
    };
    for (std::size_t i = 0; i < csv.size(); ++i) {
        if (csv[i] == '"') {
            inQuotes = !inQuotes;
        } else if (csv[i] == '\n' && !inQuotes) {
            endRow(i);
            start = i + 1;
        }
    }
    if (start < csv.size()) endRow(csv.size());
    return rows;
}

std::string ColumnName(int column) {
    std::string name;
    for (int n = column + 1; n > 0; n = (n - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    return name;
}

}  // namespace quorble::tableimport

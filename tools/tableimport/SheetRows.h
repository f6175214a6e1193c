// SheetRows: a sheet exported as CSV, cut into rows of cells.
//
//   ReadSheetRows("level,speed\n1,5.5\n")   rows 1 {"level", "speed"} and 2 {"1", "5.5"}
//
// A row ends at a line break outside double quotes ("\n" or "\r\n"), so a cell that holds a line break stays
// in its row; each row is split into cells by Utilities::Split. Rows are numbered as the spreadsheet shows
// them (the header is row 1); blank rows are kept, with no cells, so the numbers stay right. A leading UTF-8
// byte-order mark is dropped, and a text ending in a line break has no empty row after it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorble::tableimport {

struct SheetRow {
    int number = 0;
    std::vector<std::string> cells;
};

std::vector<SheetRow> ReadSheetRows(std::string_view csv);

// The spreadsheet's name of a zero-based column: 0 "A", 25 "Z", 26 "AA".
std::string ColumnName(int column);

}  // namespace quorble::tableimport

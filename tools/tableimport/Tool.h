// The tableimport program: one keyed table of content/ made from a spreadsheet sheet exported as CSV.
//
//   tableimport TABLE --csv FILE [--content DIR]
//   tableimport TABLE --sheet FILE_ID SHEET_ID [--content DIR]
//
//   TABLE          the table's catalogue key: MapListConfig, RankConfig, UpgradeCharacterConfig or
//                  DailyLoginConfig (SkinConfig holds records no cell can carry and is refused)
//   --csv FILE     read the sheet from a CSV file
//   --sheet FILE_ID SHEET_ID
//                  download it from the spreadsheet service (Utilities::GetGoogleSheetCSVData): FILE_ID and
//                  SHEET_ID are the parts of the sheet's address ".../d/FILE_ID/edit#gid=SHEET_ID"
//   --content DIR  the content folder (default: the source tree's content/); the table is written to the file
//                  its catalogue entry names, and the download's base address is read from its
//                  SpreadsheetImport.json
//   --help         this text
//
// Every cell that does not parse is reported with its row and column, and then nothing is written; an empty
// or failed download, or a sheet with no rows, writes nothing either. The file is replaced atomically.
// Exit codes: 0 written, 1 nothing written (problems reported), 2 bad command line.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quorble::tableimport {

// Runs the program on its arguments (without the program name); lines go to `out` and `err`.
int RunTableImport(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// The text --help prints.
std::string HelpText();

}  // namespace quorble::tableimport

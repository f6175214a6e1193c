// TableFieldAttributes: the table import's marker on a record field, naming the sheet column the field is
// filled from when that column is not found by the field's own name.
//
//   QUORBLE_RECORD_FIELD_MARKED(UpgradeCharacterData, level, TableFieldAttributes("", 9))
//
// `name`: the header of the field's column, when not empty; `exceptionColumn`: the zero-based index of the
// field's column (9 is column J), whatever its header, when not negative; it wins over `name`. What the tool
// does with them is written in docs/table-import.md. Both are read-only.
#pragma once

#include <string_view>

namespace quorble {

class TableFieldAttributes {
public:
    constexpr TableFieldAttributes(std::string_view name, int exceptionColumn)
        : name_(name), exceptionColumn_(exceptionColumn) {}

    constexpr std::string_view name() const { return name_; }
    constexpr int exceptionColumn() const { return exceptionColumn_; }

private:
    std::string_view name_;
    int exceptionColumn_;
};

}  // namespace quorble

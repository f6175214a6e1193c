// tableimport: a keyed content table from a spreadsheet sheet exported as CSV (Tool.h has the usage).
#include <iostream>
#include <string>
#include <vector>

#include "Tool.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return quorble::tableimport::RunTableImport(arguments, std::cout, std::cerr);
}

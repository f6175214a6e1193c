// ProgramFolder: the folder of the running program's file, where the content it ships with is looked for.
//
//   ProgramFolder::Path()                    e.g. /opt/quorble for /opt/quorble/quorble (symbolic links
//                                            resolved); empty when the system cannot say
//   ProgramFolder::FindBeside("content")     <program folder>/content when it is a folder, else the same name
//                                            beside the program's folder (a build tree keeps the program in
//                                            build/<preset>/app/ and its content in build/<preset>/); none when
//                                            neither is there
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace qb {

class ProgramFolder {
public:
    static const std::filesystem::path& Path();
    static std::optional<std::filesystem::path> FindBeside(std::string_view name);
};

}  // namespace qb

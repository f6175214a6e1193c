// Fetching content files from a folder.
#include "platform/assets/FolderRemoteSource.h"

#include "platform/assets/ContentFolder.h"
#include "platform/base/Format.h"
#include "platform/storage/Files.h"

namespace qb {

// Resolves the requested path below the folder and reads the file without suspending; a refused
// path or a failed read comes back as an error result.
Task<Result<std::string>> FolderRemoteSource::Fetch(std::string relativePath) {
    auto path = ContentFolder::Resolve(folder_, relativePath);
    if (!path)
        co_return Result<std::string>(Error{Format("'{0}' is not a path inside the remote folder", relativePath)});
    co_return files::ReadAll(*path);
}

}  // namespace qb

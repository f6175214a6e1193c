// Choosing a remote source for the catalogue's "remote" setting.
#include "platform/assets/RemoteSource.h"

#include "platform/assets/FolderRemoteSource.h"
#include "platform/assets/HttpRemoteSource.h"
#include "platform/log/Log.h"

namespace qb {

// Maps the setting to a transport by its prefix: empty gives null, the two lower-case HTTP
// prefixes give an HttpRemoteSource, and everything else is taken as a folder path, with relative
// ones placed under contentFolder.
std::shared_ptr<RemoteSource> MakeRemoteSource(std::string_view location, const std::filesystem::path& contentFolder) {
    if (location.empty()) return nullptr;
    if (location.starts_with("http://") || location.starts_with("https://"))
        return std::make_shared<HttpRemoteSource>(std::string(location));
    std::filesystem::path folder(location);
    if (folder.is_relative()) folder = contentFolder / folder;
    return std::make_shared<FolderRemoteSource>(std::move(folder));
}

}  // namespace qb

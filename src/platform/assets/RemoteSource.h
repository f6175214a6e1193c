// Where start-up downloads content from: the seam between the asset store and a transport.
//
// A remote source fetches one content file by its catalogue path ("tables/SkinConfig.json", or
// "catalogue.json" for the remote's catalogue). Fetching is awaited on the frame loop, so a network source can
// suspend; the folder source completes at once. Failures are Result errors (a missing file, an unreadable one,
// a transport error), never thrown.
//
//   MakeRemoteSource("remote-content", contentFolder)   a folder source (relative to the content folder)
//   MakeRemoteSource("", ...)                            none: nothing can be downloaded
//   MakeRemoteSource("http://...", ...)                  an HTTP source (https too), through the net module
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/Result.h"
#include "platform/tasks/Task.h"

namespace qb {

class RemoteSource {
public:
    virtual ~RemoteSource() = default;
    // The whole file at `relativePath`; the path was checked as a safe relative path by the caller.
    virtual Task<Result<std::string>> Fetch(std::string relativePath) = 0;
    // Where it fetches from (for tests and tools; deployment settings stay out of the log).
    virtual std::string Describe() const = 0;
};

// A source for a "remote" setting as the catalogue writes it; null for none (logged when not understood).
std::shared_ptr<RemoteSource> MakeRemoteSource(std::string_view location, const std::filesystem::path& contentFolder);

}  // namespace qb

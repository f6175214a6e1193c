// A remote content location that is a folder on disk (a mounted share, a test's temporary folder).
#pragma once

#include <filesystem>

#include "platform/assets/RemoteSource.h"

namespace qb {

class FolderRemoteSource final : public RemoteSource {
public:
    explicit FolderRemoteSource(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // Reads the file below the folder; completes at once.
    Task<Result<std::string>> Fetch(std::string relativePath) override;
    std::string Describe() const override { return folder_.string(); }
    const std::filesystem::path& Folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

}  // namespace qb

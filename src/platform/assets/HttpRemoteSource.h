// A remote content location reached over HTTP: "<base address>/<catalogue path>", fetched with the net module.
#pragma once

#include <string>

#include "platform/assets/RemoteSource.h"

namespace qb {

class HttpRemoteSource final : public RemoteSource {
public:
    // `baseUrl` is "http://..." or "https://..."; a trailing "/" is optional.
    explicit HttpRemoteSource(std::string baseUrl);

    // GETs the file; a failed request (no answer, status 400 or above) is an error naming the path.
    Task<Result<std::string>> Fetch(std::string relativePath) override;
    std::string Describe() const override { return baseUrl_; }

private:
    std::string baseUrl_;
};

}  // namespace qb

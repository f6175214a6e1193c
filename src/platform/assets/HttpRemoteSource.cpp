// Content downloads over HTTP.
#include "platform/assets/HttpRemoteSource.h"

#include "platform/base/Format.h"
#include "platform/net/Http.h"

namespace qb {

// Downloads content with a GET request for a relative path below a base address. Trailing slashes
// are stripped here so that Fetch can add exactly one: "base//" and "a.json" give "base/a.json".
HttpRemoteSource::HttpRemoteSource(std::string baseUrl) : baseUrl_(std::move(baseUrl)) {
    while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
}

Task<Result<std::string>> HttpRemoteSource::Fetch(std::string relativePath) {
    HttpRequest request;
    request.method = HttpMethod::Get;
    request.url = baseUrl_ + "/" + relativePath;
    HttpResponse response = co_await Http::Send(std::move(request));
    if (!response.Ok()) co_return Error{Format("download of '{0}' failed: {1}", relativePath, response.error)};
    co_return std::move(response.body);
}

}  // namespace qb

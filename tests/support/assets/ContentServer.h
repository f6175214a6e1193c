// A file server for download tests: serves the files it was given on 127.0.0.1 (ephemeral port, own thread),
// 404 for anything else, and counts the requests per path.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace qb::test {

class ContentServer {
public:
    explicit ContentServer(std::map<std::string, std::string> files);  // path without the leading "/" → body
    ~ContentServer();
    std::string BaseUrl() const;
    int RequestCount(const std::string& path) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace qb::test

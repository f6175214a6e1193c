// A local HTTP server for tests that fetch plain files: an HTTP server on 127.0.0.1 (ephemeral port, its own
// thread) that answers each path with the status, body and headers it was given.
//
//   LocalHttpServer server;                                   listening once constructed
//   server.Serve("/spreadsheets/d/abc/export", {.body = "level,speed\n1,5\n"});
//   server.Serve("/moved", {.status = 307, .location = server.BaseUrl() + "/final"});
//   ... GET server.BaseUrl() + "/spreadsheets/d/abc/export?format=csv&gid=0" ...
//   server.Requests().front().target                        "/spreadsheets/d/abc/export?format=csv&gid=0"
//
// A path without an answer gets 404. Every request is recorded before it is answered. One request per
// connection. Thread-safe; the destructor stops the server.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qb::test {

struct LocalAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "text/csv";
    std::string location;  // sent as "Location" when not empty (for 3xx answers)
};

struct LocalRequest {
    std::string method;
    std::string path;    // without the query
    std::string target;  // the path and the query as sent
    std::vector<std::pair<std::string, std::string>> headers;

    std::string Header(std::string_view name) const;  // the first value (names compare case-insensitively), ""
};

class LocalHttpServer {
public:
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    std::string BaseUrl() const;  // "http://127.0.0.1:<port>", no trailing slash
    // Answers requests for exactly this path (any query) with `answer` from now on.
    void Serve(const std::string& path, LocalAnswer answer);
    std::vector<LocalRequest> Requests() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace qb::test

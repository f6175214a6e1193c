// The local file server for tests: cpp-httplib on its own thread, one fixed answer per path.
#include "support/net/LocalHttpServer.h"

#include <httplib.h>

#include <cctype>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "platform/base/Assert.h"
#include "platform/base/Format.h"

namespace qb::test {

namespace {
// An httplib server on its own thread looks up the path of each GET in a map that Serve fills from
// the test's thread, and copies the request into the list that Requests hands out. State's mutex
// guards both containers, since the two threads share them. The constructor returns only once the
// server is running, and the destructor stops the server before it joins the thread.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

std::string LocalRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (SameName(key, name)) return value;
    return "";
}

struct LocalHttpServer::State {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    std::map<std::string, LocalAnswer> answers;
    std::vector<LocalRequest> requests;
};

LocalHttpServer::LocalHttpServer() : state_(std::make_unique<State>()) {
    State& s = *state_;
    // The handler keeps a reference to the State, which sits on the heap and outlives the server
    // thread because the destructor joins it first.
    s.server.Get(".*", [&s](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(s.mutex);
        LocalRequest record{req.method, req.path, req.target, {}};
        for (const auto& h : req.headers) record.headers.emplace_back(h.first, h.second);
        s.requests.push_back(std::move(record));
        // The path has no query, so "/a?x=1" finds the answer served for "/a".
        auto found = s.answers.find(req.path);
        if (found == s.answers.end()) {
            res.status = 404;
            res.set_content("Not Found", "text/plain");
            return;
        }
        const LocalAnswer& answer = found->second;
        res.status = answer.status;
        if (!answer.location.empty()) res.set_header("Location", answer.location);
        res.set_content(answer.body, answer.contentType);
    });
    s.server.set_keep_alive_max_count(1);
    // The port is bound before the thread starts, so BaseUrl can give it as soon as the
    // constructor is done.
    s.port = s.server.bind_to_any_port("127.0.0.1");
    QB_ASSERT(s.port > 0, "the local HTTP server cannot bind a port on 127.0.0.1");
    s.thread = std::thread([&s] { s.server.listen_after_bind(); });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!s.server.is_running() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QB_ASSERT(s.server.is_running(), "the local HTTP server did not start listening");
}

LocalHttpServer::~LocalHttpServer() {
    // Stopping makes listen_after_bind return; a join before it would wait forever.
    state_->server.stop();
    if (state_->thread.joinable()) state_->thread.join();
}

std::string LocalHttpServer::BaseUrl() const { return Format("http://127.0.0.1:{0}", state_->port); }

void LocalHttpServer::Serve(const std::string& path, LocalAnswer answer) {
    std::lock_guard lock(state_->mutex);
    state_->answers[path] = std::move(answer);
}

std::vector<LocalRequest> LocalHttpServer::Requests() const {
    std::lock_guard lock(state_->mutex);
    // The copy is made while the lock is held, so the caller can read it while more requests
    // arrive.
    return state_->requests;
}

}  // namespace qb::test

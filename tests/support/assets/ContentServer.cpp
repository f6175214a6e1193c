// The download tests' file server.
#include "support/assets/ContentServer.h"

#include <httplib.h>

#include <mutex>
#include <thread>

namespace qb::test {

// Serves a fixed set of files over loopback HTTP from a background thread and counts the requests.
// The state sits behind a pointer, so the handler can keep its address while the server runs. The
// files are filled in before the server starts and not changed afterwards, so they are read
// without the lock; the counts change while serving and are guarded by it. The destructor stops
// the server and joins its thread before the state is freed.
struct ContentServer::State {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::map<std::string, std::string> files;
    mutable std::mutex mutex;
    std::map<std::string, int> counts;
};

ContentServer::ContentServer(std::map<std::string, std::string> files) : state_(std::make_unique<State>()) {
    state_->files = std::move(files);
    State* s = state_.get();
    s->server.Get(R"(/(.*))", [s](const httplib::Request& req, httplib::Response& res) {
        std::string path = req.matches[1];
        {
            std::lock_guard<std::mutex> lock(s->mutex);
            // Counted before the lookup, so requests that end in 404 count too.
            ++s->counts[path];
        }
        auto it = s->files.find(path);
        if (it == s->files.end()) {
            res.status = 404;
            res.set_content("not here", "text/plain");
            return;
        }
        res.set_content(it->second, "application/octet-stream");
    });
    s->port = s->server.bind_to_any_port("127.0.0.1");
    s->thread = std::thread([s] { s->server.listen_after_bind(); });
    // bind_to_any_port already listens, so requests queue until the loop runs; wait for it anyway.
    while (!s->server.is_running()) std::this_thread::yield();
}

ContentServer::~ContentServer() {
    state_->server.stop();
    if (state_->thread.joinable()) state_->thread.join();
}

std::string ContentServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(state_->port); }

int ContentServer::RequestCount(const std::string& path) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    auto it = state_->counts.find(path);
    return it == state_->counts.end() ? 0 : it->second;
}

}  // namespace qb::test

// HTTP client overhead per request on loopback: a request awaited through the frame loop against a blocking
// libcurl request on a reused handle (the baseline), both to the same minimal keep-alive server.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/Http.h"
#include "platform/scene/Engine.h"

namespace {

// Answers every request on every connection with one small JSON envelope, until destroyed.
class LoopbackServer {
public:
    // The kernel picks the port, so nothing is hard-coded and runs cannot clash over a number. The
    // socket is already listening before the accept thread starts, so a client may connect as soon
    // as the constructor returns; the backlog of 64 holds it until it is accepted.
    LoopbackServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        // Zero initialisation leaves `sin_port` at 0, which asks `bind` for any free port.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(listener_, 64);
        // `getsockname` overwrites `address` with the bound one; this is the only way to learn the
        // chosen port, in network byte order.
        socklen_t length = sizeof(address);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { Accept(); });
    }
    // The order matters. Shutting the listener down gets the acceptor out of `accept`, and once it
    // is joined nobody else changes the two vectors, so they can be read without a lock. Shutting
    // the connections down makes each blocked `recv` return, so the workers end. The descriptors
    // are closed only after those joins; closed earlier, a number could be reused while a worker
    // still reads from it.
    ~LoopbackServer() {
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        acceptor_.join();
        for (int fd : connections_) ::shutdown(fd, SHUT_RDWR);
        for (auto& t : workers_) t.join();
        for (int fd : connections_) ::close(fd);
        ::close(listener_);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api/v1/user/money"; }

private:
    // Runs on the acceptor thread, the sole writer of `connections_` and `workers_` until the
    // destructor has joined it. A negative result from `accept` ends the loop.
    void Accept() {
        while (!stopping_) {
            int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) return;
            connections_.push_back(fd);
            workers_.emplace_back([fd] { Serve(fd); });
        }
    }
    static void Serve(int fd) {
        static const std::string body =
            "{\n  \"data\": 120,\n  \"isSuccess\": true,\n  \"statusCode\": 200,\n  \"success\": {\n    \"code\": "
            "\"GET_SUCCESS\",\n    \"message\": \"Get data success.\"\n  }\n}";
        // The length is taken from `body`, so editing the JSON cannot make the header disagree
        // with it; a wrong length would leave the client waiting or misread the next answer.
        static const std::string answer =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\n\r\n" + body;
        // TCP keeps no message borders: one read may hold half a request or several. Bytes not yet
        // answered stay here between reads.
        std::string pending;
        char buffer[8192];
        while (true) {
            ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
            if (n <= 0) return;
            pending.append(buffer, static_cast<std::size_t>(n));
            // Every complete request (head plus its Content-Length body) gets one answer.
            while (true) {
                auto headEnd = pending.find("\r\n\r\n");
                if (headEnd == std::string::npos) break;
                std::size_t bodyLength = 0;
                // The position check accepts the header only inside this request's head, not in a
                // body or a following request. `stoul` starts after the 16 characters of the name,
                // colon and space, and stops at the first non-digit. Without the header the body
                // counts as empty.
                auto lengthAt = pending.find("Content-Length: ");
                if (lengthAt != std::string::npos && lengthAt < headEnd)
                    bodyLength = std::stoul(pending.substr(lengthAt + 16));
                // With the head ending at 200 and a body of 50, 254 bytes are needed: 200, the 4
                // of the blank line, and 50.
                if (pending.size() < headEnd + 4 + bodyLength) break;
                pending.erase(0, headEnd + 4 + bodyLength);
                ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
            }
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::vector<int> connections_;
    std::vector<std::thread> workers_;
};

// Built on the first call and shared by all benchmarks here, so its start-up falls outside their
// timed loops; it is destroyed at program exit.
LoopbackServer& Server() {
    static LoopbackServer server;
    return server;
}

// Returning the full byte count tells libcurl the chunk was consumed; any other count would abort
// the transfer.
std::size_t Discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

// Baseline: a blocking libcurl GET on one reused handle, no frame loop.
void BM_CurlBlockingGet(benchmark::State& state) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL* easy = curl_easy_init();
    std::string url = Server().Url();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Discard);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // The handle keeps its connection open between calls, so connecting is paid for once and not
    // in each iteration.
    for (auto _ : state) {
        if (curl_easy_perform(easy) != CURLE_OK) state.SkipWithError("request failed");
    }
    curl_easy_cleanup(easy);
}
BENCHMARK(BM_CurlBlockingGet)->Unit(benchmark::kMicrosecond);

// Runs frames back to back (no frame pacing) until every task has ended; returns the frames it took.
int RunUntilDone(qb::Engine& engine, std::vector<qb::Task<qb::HttpResponse>>& tasks) {
    // Completion is tested before each frame, so tasks that are already done cost no frame and
    // give 0.
    int frames = 0;
    auto allDone = [&] {
        for (auto& t : tasks)
            if (!t.IsCompleted()) return false;
        return true;
    };
    while (!allDone()) {
        engine.Frame();
        ++frames;
    }
    return frames;
}

// Http::Send awaited through the frame loop; the argument is the number of requests in flight at once.
void BM_HttpSendThroughFrameLoop(benchmark::State& state) {
    qb::Engine engine;
    const int parallel = static_cast<int>(state.range(0));
    const std::string url = Server().Url();
    const std::string token(265, 'x');
    std::int64_t frames = 0;
    for (auto _ : state) {
        // All requests of a round are sent before its first frame, so they are in flight together.
        // Building them is part of the measured time.
        std::vector<qb::Task<qb::HttpResponse>> tasks;
        for (int i = 0; i < parallel; ++i)
            tasks.push_back(qb::Http::Send(
                qb::HttpRequest{qb::HttpMethod::Get,
                                url,
                                {{"Authorization", "Bearer " + token}, {"Content-Type", "application/json"}}}));
        frames += RunUntilDone(engine, tasks);
        for (auto& t : tasks)
            if (!t.Result().Ok()) state.SkipWithError("request failed");
    }
    // The reported time is for a whole round; the item rate counts single requests, so with 8 in
    // parallel each iteration adds 8.
    state.SetItemsProcessed(state.iterations() * parallel);
    state.counters["frames_per_round"] = benchmark::Counter(static_cast<double>(frames) / state.iterations());
}
BENCHMARK(BM_HttpSendThroughFrameLoop)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

// A typical body: the whole-record update with a few kilobytes of Base64 game data.
void BM_HttpPutRecordThroughFrameLoop(benchmark::State& state) {
    qb::Engine engine;
    const std::string url = Server().Url();
    // The server has to read this body through its length header before answering, and it may
    // arrive over several reads.
    const std::string body =
        "{\n  \"coin\": 120,\n  \"exp\": 45,\n  \"levelMapCurrent\": 3,\n  \"highRecord\": 9,\n  "
        "\"gameData\": \"" +
        std::string(4096, 'Q') + "\"\n}";
    for (auto _ : state) {
        std::vector<qb::Task<qb::HttpResponse>> tasks;
        tasks.push_back(
            qb::Http::Send(qb::HttpRequest{qb::HttpMethod::Put, url, {{"Content-Type", "application/json"}}, body}));
        RunUntilDone(engine, tasks);
        if (!tasks[0].Result().Ok()) state.SkipWithError("request failed");
    }
}
BENCHMARK(BM_HttpPutRecordThroughFrameLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// FakeServer: the offline backend, answering every backend call when KorvexConfig::isFakeServer is on.
//
// It keeps its simulated server state in the encrypted store under keys beginning with two underscores
// ("__coin", "__money", "__exp", "__levelMapCurrent", "__win", "__lose", "__gameData"), so it survives
// restarts, and answers in the backend's envelope. The login hands out KorvexConfig::fakeServerToken.
// A body that is not a JSON object reads as an empty one (every member 0, false or absent).
// Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/json/Json.h"

namespace korvex {

class FakeServer {
public:
    static FakeServer& Instance();

    // The answer text for the exact path `url` and the request body `json`, or nothing for a path it does not
    // serve (for example "/api/v1/user/type-ads" or "/api/v1/user/high-record").
    std::optional<std::string> GetFakeUrl(std::string_view url, std::string_view json);

private:
    std::string Login(std::string_view json);
    std::string UserInfo(std::string_view json);
    std::string AddCoin(std::string_view json);
    std::string AddExp(std::string_view json);
    std::string AddMoney(std::string_view json);
    std::string SetLevelCurMap(std::string_view json);
    std::string SetWinLose(std::string_view json);
    std::string SetData(std::string_view json);
    std::string SetAll(std::string_view json);
    std::string GetRewar(std::string_view json);
    std::string Received(std::string_view json);

    // Adds `amount` to the stored integer `key` and returns the stored sum.
    static int AddStored(const char* key, int amount);
    static std::string Answer(qb::Json data, const char* code, const char* message);
};

}  // namespace korvex

// Naming, keeping and pruning the kept-aside copies.
#include "platform/storage/KeptAside.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "platform/base/Format.h"
#include "platform/storage/Files.h"

namespace qb {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMarker = ".unreadable-";

std::int64_t NowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool Taken(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

std::optional<std::int64_t> Number(std::string_view text) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// The (ms, n) of a copy's name "<name>.unreadable-<ms>[-<n>]", or none for any other name.
std::optional<std::pair<std::int64_t, std::int64_t>> CopyOrder(std::string_view fileName, std::string_view name) {
    if (fileName.size() <= name.size() + kMarker.size() || fileName.substr(0, name.size()) != name ||
        fileName.substr(name.size(), kMarker.size()) != kMarker)
        return std::nullopt;
    std::string_view rest = fileName.substr(name.size() + kMarker.size());
    std::string_view ms = rest;
    std::string_view n;
    if (auto dash = rest.find('-'); dash != std::string_view::npos) {
        ms = rest.substr(0, dash);
        n = rest.substr(dash + 1);
    }
    std::optional<std::int64_t> msValue = Number(ms);
    std::optional<std::int64_t> nValue = n.empty() ? std::optional<std::int64_t>(0) : Number(n);
    if (!msValue || !nValue) return std::nullopt;
    return std::make_pair(*msValue, *nValue);
}

// A free name for a new copy that sorts after every copy already there: within one millisecond the suffix
// climbs past the highest one present, so a pruned slot is never reused for a newer copy.
fs::path NewCopyName(const fs::path& path) {
    const std::int64_t now = NowMilliseconds();
    const std::string name = path.filename().string();
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    std::int64_t next = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (auto order = CopyOrder(it->path().filename().string(), name); order && order->first == now)
            next = std::max(next, order->second + 1);
    }
    const std::string base = path.string() + std::string(kMarker) + std::to_string(now);
    fs::path candidate = next == 0 ? fs::path(base) : fs::path(base + "-" + std::to_string(next));
    // Bounded, so this cannot hang.
    for (int n = 1; Taken(candidate) && n < 1000; ++n) candidate = base + "-" + std::to_string(next + n);
    return candidate;
}

// Removes all but the newest KeepNewest copies of `path`.
void Prune(const fs::path& path) {
    const std::string name = path.filename().string();
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    std::vector<std::tuple<std::int64_t, std::int64_t, fs::path>> copies;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (auto order = CopyOrder(it->path().filename().string(), name))
            copies.emplace_back(order->first, order->second, it->path());
    }
    if (copies.size() <= static_cast<std::size_t>(KeptAside::KeepNewest)) return;
    std::sort(copies.begin(), copies.end());
    const std::size_t drop = copies.size() - KeptAside::KeepNewest;
    for (std::size_t i = 0; i < drop; ++i) {
        // A folder kept aside goes only when empty: what it holds is not ours to judge.
        std::error_code removeError;
        fs::remove(std::get<2>(copies[i]), removeError);
    }
}

}  // namespace

Result<fs::path> KeptAside::Move(const fs::path& path) {
    const fs::path copy = NewCopyName(path);
    if (Result<void> moved = files::Rename(path, copy); !moved) return Error{moved.ErrorMessage()};
    Prune(path);
    return copy;
}

Result<fs::path> KeptAside::Write(const fs::path& path, std::string_view bytes) {
    const fs::path copy = NewCopyName(path);
    if (Result<void> written = files::WriteAllAtomic(copy, bytes); !written) return Error{written.ErrorMessage()};
    Prune(path);
    return copy;
}

}  // namespace qb

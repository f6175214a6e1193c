// The match arena: collecting its lists, reading break patterns and the break routine.
#include "gameplay/BattlePlatform.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <optional>
#include <utility>

#include "core/ListExtensions.h"
#include "core/TransformExtensions.h"
#include "gameplay/MapManager.h"
#include "platform/log/Log.h"

namespace quorble {
namespace {

// The result is a view into the caller's text, so nothing is copied and it lives only as long as
// that text. The cast matters because isspace is undefined for negative char values.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// A decimal 32-bit integer with blanks around it and an optional leading plus sign, or nothing.
std::optional<int> ParseIndex(std::string_view piece) {
    piece = Trim(piece);
    // Just one plus is dropped, so "++3" fails at the second. A minus sign is never accepted,
    // hence no result is negative.
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    if (piece.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : piece) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Testing after each digit keeps the 64-bit value far from overflow: it is at most INT_MAX
        // before the next multiplication. "2147483648" gives nothing.
        if (value > INT_MAX) return std::nullopt;
    }
    return static_cast<int>(value);
}

}  // namespace

std::vector<int> BattlePlatform::ParsePattern(std::string_view pattern, int partCount,
                                              std::vector<std::string>* problems) {
    std::vector<int> indices;
    std::size_t start = 0;
    while (true) {
        std::size_t dash = pattern.find('-', start);
        std::string_view piece =
            pattern.substr(start, dash == std::string_view::npos ? std::string_view::npos : dash - start);
        if (std::optional<int> index = ParseIndex(piece)) {
            // Only the upper bound needs a test, since ParseIndex yields no negatives. With 9
            // parts, "4-9-4" gives {4}: 9 is out of range and the second 4 is a repeat.
            if (*index >= partCount) {
                if (problems)
                    problems->push_back(qb::Format("names part {0}, outside its {1} parts", *index, partCount));
            } else if (std::find(indices.begin(), indices.end(), *index) != indices.end()) {
                if (problems) problems->push_back(qb::Format("names part {0} more than once", *index));
            } else {
                indices.push_back(*index);
            }
        }
        // Leaving only after the piece is handled lets the text behind the last dash count, and a
        // text without any dash is one piece.
        if (dash == std::string_view::npos) break;
        start = dash + 1;
    }
    return indices;
}

qb::Task<void> BattlePlatform::DoInitialize() {
    if (!awaken) {
        awaken = true;
        spawnPoints.clear();
        if (qb::GameObject* container = spawnPointContainer.Get())
            for (qb::Transform* child : container->transform().Children())
                spawnPoints.emplace_back(child->gameObject());
        breakableParts.clear();
        if (qb::GameObject* container = breakablePartContainer.Get())
            for (BattlePlatformPart* part :
                 TransformExtensions::GetAllChilds<BattlePlatformPart>(container->transform()))
                breakableParts.emplace_back(part);
        // Numbering follows list order, so an index from ParsePattern can subscript breakableParts
        // directly.
        for (std::size_t i = 0; i < breakableParts.size(); ++i) breakableParts[i]->DoInitialize(static_cast<int>(i));

        // Content that names parts the arena lacks is reported here, where the part list is known.
        const int partCount = static_cast<int>(breakableParts.size());
        for (const std::string& pattern : breakPatterns) {
            std::vector<std::string> problems;
            // The indices are dropped here; only the problems matter. BeginBreak parses again
            // without a problem list, so bad content isn't logged at each draw.
            ParsePattern(pattern, partCount, &problems);
            for (const std::string& problem : problems)
                qb::Log::Error("Arena '{0}': break pattern '{1}' {2}; that index is left out", gameObject().Name(),
                               pattern, problem);
        }
    }
    co_await qb::Tasks::NextFrame();
}

void BattlePlatform::BeginBreak(float delay, float interval) {
    // The drawn pattern is dereferenced below, so an empty list must leave first. A breaking
    // already under way then goes on.
    if (breakPatterns.empty()) return;
    std::string pattern = *ListExtensions::Random(breakPatterns, false);
    std::vector<qb::Ref<BattlePlatformPart>> parts;
    // Before DoInitialize the part count is 0, so every index is rejected and the subscript is
    // never reached.
    for (int index : ParsePattern(pattern, static_cast<int>(breakableParts.size())))
        parts.push_back(breakableParts[static_cast<std::size_t>(index)]);

    // Stopping comes before the active check, so a call on an inactive arena still ends the
    // earlier breaking.
    qb::Tasks::StopRoutine(breakRoutine);
    breakRoutine = {};
    if (!IsActiveAndEnabled()) {
        qb::Log::Warning("Arena '{0}' is not active; it cannot begin to break", gameObject().Name());
        return;
    }
    breakRoutine = qb::Tasks::StartRoutine(*this, BreakRoutine(std::move(parts), delay, interval));
}

// The list is taken by value because the coroutine outlives BeginBreak's local one.
qb::Task<void> BattlePlatform::BreakRoutine(std::vector<qb::Ref<BattlePlatformPart>> parts, float delay,
                                            float interval) {
    co_await qb::Tasks::Delay(delay);
    // For {4, 9, 2} with delay 10 and interval 3, part 4 breaks at 10 s and part 9 at 13 s; at 16
    // s only part 2 is left and the loop ends.
    while (parts.size() >= 2) {
        // A part whose reference is null is skipped but still uses up its interval.
        if (BattlePlatformPart* part = parts.front().Get()) {
            if (MapManager* maps = MapManager::I()) maps->ModifyVertex(*part);
            part->Break();
        }
        parts.erase(parts.begin());
        co_await qb::Tasks::Delay(interval);
    }
}

}  // namespace quorble

// NPC names.
#include "gameplay/RandomNameGenerator.h"

#include <nlohmann/json.hpp>

#include "platform/base/OutsideInput.h"
#include "platform/log/Log.h"

namespace quorble {
namespace {

// Parses the name list once into three vectors and then builds names by random picks from them.
// The constructor fills each empty vector with a placeholder, and Pick relies on this because it
// does not check for an empty list. Entries that are not strings or are empty are dropped here:
// ["Ann", 3, ""] yields just "Ann".
std::vector<std::string> ReadList(const nlohmann::json& doc, const char* key) {
    std::vector<std::string> out;
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_array()) return out;
    for (const auto& v : *it)
        if (v.is_string() && !v.get<std::string>().empty()) out.push_back(v.get<std::string>());
    return out;
}

}  // namespace

RandomNameGenerator::RandomNameGenerator(qb::RandomGenerator& r, std::string_view file) : rand(r) {
    // Nesting depth is checked before parsing, so overly deep text never reaches the parser. It
    // becomes a null document, which fails the object test below just as a syntax error does; the
    // false argument makes the parser report errors without throwing.
    nlohmann::json doc = qb::JsonNestsDeeperThan(file, qb::MaxJsonDepth) ? nlohmann::json()
                                                                         : nlohmann::json::parse(file, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        qb::Log::Error("RandomNameGenerator: the name list cannot be read; using placeholder names");
        doc = nlohmann::json::object();
    }
    Male_ = ReadList(doc, "boys");
    Female_ = ReadList(doc, "girls");
    Last_ = ReadList(doc, "last");
    // Every list must hold a name; a content error never leaves an NPC without one.
    auto fill = [](std::vector<std::string>& list, const char* key, const char* placeholder) {
        if (!list.empty()) return;
        qb::Log::Error("RandomNameGenerator: the name list has no \"{0}\"; using \"{1}\"", key, placeholder);
        list.push_back(placeholder);
    };
    fill(Male_, "boys", "Bot");
    fill(Female_, "girls", "Bot");
    fill(Last_, "last", "Quorbler");
}

const std::string& RandomNameGenerator::Pick(const std::vector<std::string>& list) {
    // The upper bound is exclusive, so a list of 3 gives indices 0 to 2.
    return list[static_cast<std::size_t>(rand.Range(0, static_cast<int>(list.size())))];
}

std::string RandomNameGenerator::Generate(Sex sex, int middle, bool isInital) {
    const auto& first = sex == Sex::Female ? Female_ : Male_;
    std::string name = Pick(first);
    // Drawn before the middle parts though it is appended last; moving this draw would change the
    // names a given seed produces.
    std::string last = Pick(Last_);
    static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    name += ' ';
    // Two initials give, for example, "Ann K. B. Lee"; a middle of 0 or less adds nothing.
    for (int i = 0; i < middle; ++i) {
        if (isInital) {
            name += kLetters[static_cast<std::size_t>(rand.Range(0, static_cast<int>(kLetters.size())))];
            name += '.';
        } else {
            name += Pick(first);
        }
        name += ' ';
    }
    return name + last;
}

std::vector<std::string> RandomNameGenerator::RandomNames(int number, int maxMiddleNames, std::optional<Sex> sex,
                                                          std::optional<bool> initials) {
    std::vector<std::string> names;
    for (int i = 0; i < number; ++i) {
        Sex s = sex ? *sex : static_cast<Sex>(rand.Range(0, 2));
        bool useInitials = initials ? *initials : rand.Range(0, 2) == 1;
        // The + 1 makes the maximum itself reachable: 2 gives 0, 1 or 2 parts, while 0 or a
        // negative maximum gives none.
        int middle = rand.Range(0, std::max(0, maxMiddleNames) + 1);
        names.push_back(Generate(s, middle, useInitials));
    }
    return names;
}

}  // namespace quorble

// RandomNameGenerator: person-like NPC names from a JSON name list ("boys", "girls", "last").
//
//   RandomNameGenerator names(rng, text);
//   names.RandomNames(1, 0)[0];          // e.g. "Ann Lee": a first name of a random sex, a blank, a last name
//
// A list that cannot be read, or whose arrays are missing or empty, is logged once and placeholder names
// stand in for the missing lists, so a name is always drawn. Draws come only from the generator it is given.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/random/Random.h"

namespace quorble {

class RandomNameGenerator {
public:
    enum class Sex { Male = 0, Female = 1 };

    // `rand` must outlive the generator.
    RandomNameGenerator(qb::RandomGenerator& rand, std::string_view file);

    // One name with `middle` middle parts: initials ("K.") or further first names of the same sex.
    std::string Generate(Sex sex, int middle, bool isInital);
    // `number` names; the sex and the initials choice are drawn per name when not given.
    std::vector<std::string> RandomNames(int number, int maxMiddleNames, std::optional<Sex> sex = std::nullopt,
                                         std::optional<bool> initials = std::nullopt);

    const std::vector<std::string>& Male() const { return Male_; }
    const std::vector<std::string>& Female() const { return Female_; }
    const std::vector<std::string>& Last() const { return Last_; }

private:
    const std::string& Pick(const std::vector<std::string>& list);

    qb::RandomGenerator& rand;
    std::vector<std::string> Male_, Female_, Last_;
};

}  // namespace quorble

// NpcNameSource: the NPCs' names, as the match manager draws them: over a built-in name list, by a generator of
// their own seeded once, when the source opens, from the shared generator (it carries the clock's seed in the
// game and the run's in tests and headless runs: the same seed gives the same names).
//
//   NpcNameSource names;
//   names.Open("NpcNames.json", "LevelManager");   draws the seed; an unreadable list is logged as the owner's
//   names.Next();                                  e.g. "Ann Lee": a first name, a blank, a last name
//
// An unreadable list gives placeholder names (RandomNameGenerator). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "gameplay/RandomNameGenerator.h"
#include "platform/random/Random.h"

namespace quorble {

class NpcNameSource {
public:
    NpcNameSource();
    ~NpcNameSource();
    NpcNameSource(const NpcNameSource&) = delete;
    NpcNameSource& operator=(const NpcNameSource&) = delete;

    // Seeds the names' generator from qb::Random::Shared() and reads the built-in `asset`; when it cannot be
    // read, "<owner>: cannot read the name list <asset>: <reason>" is logged at error level.
    void Open(const std::string& asset, std::string_view owner);
    bool IsOpen() const { return generator_ != nullptr; }
    // One name without middle parts; empty before Open.
    std::string Next();

private:
    qb::RandomGenerator random_;
    std::unique_ptr<RandomNameGenerator> generator_;
};

}  // namespace quorble

// The NPCs' names: the seed, the list and the draws.
#include "gameplay/NpcNameSource.h"

#include <utility>
#include <vector>

#include "platform/assets/BuiltInResources.h"
#include "platform/log/Log.h"

namespace quorble {

// Opens a name list and hands out one name per call, with generator_ drawing through a reference
// to random_. Open must come before Next, which otherwise returns an empty string.
NpcNameSource::NpcNameSource() = default;

NpcNameSource::~NpcNameSource() = default;

void NpcNameSource::Open(const std::string& asset, std::string_view owner) {
    random_.Seed(qb::Random::Shared().NextUInt());
    std::string names;
    if (qb::Result<std::string> text = qb::BuiltInResources::LoadText(asset))
        names = std::move(text).Value();
    else
        qb::Log::Error("{0}: cannot read the name list {1}: {2}", owner, asset, text.ErrorMessage());
    // Built even after a failed read: the empty text makes the generator fall back to its
    // placeholder names.
    generator_ = std::make_unique<RandomNameGenerator>(random_, names);
}

std::string NpcNameSource::Next() {
    if (!generator_) return {};
    std::vector<std::string> drawn = generator_->RandomNames(1, 0);
    return drawn.empty() ? std::string() : drawn.front();
}

}  // namespace quorble

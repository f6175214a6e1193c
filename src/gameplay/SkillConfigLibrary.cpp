// SkillConfigLibrary: reading and checking the skill configurations, and finding them by name.
#include "gameplay/SkillConfigLibrary.h"

#include "data/JsonFields.h"
#include "data/SkillInfo.h"
#include "gameplay/AccelerationSkill.h"
#include "gameplay/FrozenHeartSkill.h"
#include "gameplay/GiantizeSkill.h"
#include "gameplay/HiddenSkill.h"
#include "gameplay/MagicChariotSkill.h"
#include "gameplay/MineSkill.h"
#include "gameplay/UnshakableSkill.h"
#include "platform/assets/BuiltInResources.h"
#include "platform/log/Log.h"

namespace quorble {

// Names match exactly, including case, and a new kind needs its own line here or its entries are
// refused as unknown. Each call makes a separate object, so two configurations of one kind share
// neither numbers nor effect pool.
std::shared_ptr<SkillConfig> SkillConfigLibrary::Create(std::string_view typeName) {
    if (typeName == "AccelerationSkill") return std::make_shared<AccelerationSkill>();
    if (typeName == "FrozenHeartSkill") return std::make_shared<FrozenHeartSkill>();
    if (typeName == "GiantizeSkill") return std::make_shared<GiantizeSkill>();
    if (typeName == "HiddenSkill") return std::make_shared<HiddenSkill>();
    if (typeName == "MagicChariotSkill") return std::make_shared<MagicChariotSkill>();
    if (typeName == "MineSkill") return std::make_shared<MineSkill>();
    if (typeName == "UnshakableSkill") return std::make_shared<UnshakableSkill>();
    return nullptr;
}

// Problems are logged rather than returned. A missing or malformed 'configs' member gives an empty
// library, while a bad entry costs only itself and the loop goes on to the next.
SkillConfigLibrary SkillConfigLibrary::FromJson(const Json& json, std::string_view context) {
    SkillConfigLibrary library;
    JsonFields root(json, std::string(context));
    const Json* configs = root.Member("configs");
    if (!configs) {
        qb::Log::Error("{0}: no member 'configs'; no skill is offered", context);
        return library;
    }
    if (!configs->is_object()) {
        root.Refuse("configs", "is not an object of named configurations; no skill is offered");
        return library;
    }
    for (const auto& item : configs->items()) {
        // Named references rather than a structured binding: clang 14 cannot capture a binding in a lambda.
        const std::string& name = item.key();
        const Json& value = item.value();
        std::string where = qb::Format("{0}.configs.{1}", context, name);
        // Logs every problem but records the name once: an entry with two problems gives two error
        // lines and one refused name. Callers must continue afterwards, since the lambda cannot
        // leave the loop.
        auto refuse = [&](const std::vector<std::string>& problems) {
            for (const std::string& why : problems)
                qb::Log::Error("Skill configuration '{0}' ({1}): {2}; it is not offered", name, context, why);
            library.refused.push_back(name);
        };
        if (!value.is_object()) {
            refuse({"is not an object"});
            continue;
        }
        JsonFields fields(value, where);
        std::string type;
        fields.Read("type", type);
        // The kind has to be known first, because ReadFields() and Validate() are its own
        // overrides. If the type is still empty here, Create() returns null and the entry is
        // refused as unknown.
        std::shared_ptr<SkillConfig> config = Create(type);
        if (!config) {
            refuse({qb::Format("unknown type '{0}'", type)});
            continue;
        }
        config->name = name;
        fields.Read("skillName", config->skillName);
        fields.Read("description", config->description);
        fields.Read("iconName", config->iconName);
        fields.Read("effect", config->effect);
        config->ReadFields(fields);
        std::vector<std::string> problems;
        // Unreadable members become one summary line holding their count. Validate() still runs
        // after it, so range errors are reported in the same pass; either sort is enough to refuse
        // the entry.
        if (fields.Problems() > 0) problems.push_back(qb::Format("{0} member(s) could not be read", fields.Problems()));
        config->Validate(problems);
        if (!problems.empty()) {
            refuse(problems);
            continue;
        }
        // Reached only with an empty problem list, so whatever Find() returns has passed its
        // kind's checks. The stored key equals config->name.
        library.configs.emplace_back(name, std::move(config));
    }
    return library;
}

SkillConfigLibrary SkillConfigLibrary::Load(std::string_view resource) {
    auto json = qb::BuiltInResources::LoadJson(resource);
    if (!json) {
        qb::Log::Error("Skill configurations '{0}' could not be read: {1}; no skill is offered", resource,
                       json.ErrorMessage());
        return {};
    }
    // The resource name becomes the context, so each logged problem names its source.
    return FromJson(json.Value(), resource);
}

const SkillConfigLibrary& SkillConfigLibrary::Shipped() {
    // Loaded on the first call and kept until the program ends, so every caller shares the same
    // configurations. A failed load is kept as well: the library stays empty and is not read
    // again.
    static const SkillConfigLibrary library = Load(kResource);
    return library;
}

// Returns a shared pointer to the stored configuration, not a copy of it, so characters with the
// same skill use one object and its one effect pool. An unknown name gives null without logging.
std::shared_ptr<SkillConfig> SkillConfigLibrary::Find(std::string_view name) const {
    for (const auto& [key, config] : configs)
        if (key == name) return config;
    return nullptr;
}

std::shared_ptr<SkillConfig> SkillConfigLibrary::Resolve(const SkillInfo* info) const {
    // No info means no skill was asked for, so this is silent; a name that is not found is logged
    // as a warning. Both give null.
    if (!info) return nullptr;
    std::shared_ptr<SkillConfig> config = Find(info->skill);
    if (!config)
        qb::Log::Warning("Skill configuration '{0}' is not offered; the character carries no skill", info->skill);
    return config;
}

// Lists offered configurations only, in the order they were read; refused names are left out.
std::vector<std::string> SkillConfigLibrary::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : configs) names.push_back(entry.first);
    return names;
}

}  // namespace quorble

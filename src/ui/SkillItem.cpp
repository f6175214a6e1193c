// SkillItem: a skill page from its library entry and the entry's configuration.
#include "ui/SkillItem.h"

#include <memory>
#include <utility>

#include "core/SpriteManager.h"
#include "gameplay/SkillConfig.h"
#include "gameplay/SkillConfigLibrary.h"
#include "platform/base/Format.h"
#include "platform/log/Log.h"

namespace quorble {

// Fills a skill page from a library entry, and can be called again on the same page to show
// another level or skill. The text and icon come from the configuration the entry resolves to.
// Without one, a warning is logged, the name falls back to the id, and the description and icon
// name are empty.
void SkillItem::DoInitialize(std::string id, SkillInfo skillInfo, bool unlocked) {
    skillId_ = std::move(id);
    currentSkillInfo_ = std::move(skillInfo);
    // Resolves from the stored member, because the parameter has already been moved from.
    std::shared_ptr<SkillConfig> config = SkillConfigLibrary::Shipped().Resolve(&currentSkillInfo_);
    if (!config)
        qb::Log::Warning("Skill shop: '{0}' names no skill configuration '{1}'", skillId_, currentSkillInfo_.skill);
    if (qb::Text* t = nameText.Get()) t->SetText(config ? config->skillName : skillId_);
    if (qb::Text* t = levelText.Get()) t->SetText(qb::Format("Level {0}", currentSkillInfo_.level));
    if (qb::Text* t = descriptionText.Get()) t->SetText(config ? config->GetDescription() : std::string());
    if (qb::Image* icon = skillIcon.Get()) {
        SpriteManager* sprites = SpriteManager::I();
        // Uses the loaded atlas's own name when there is one, otherwise the constant.
        const std::string atlas = sprites && sprites->skillIconAtlas ? sprites->skillIconAtlas->Name()
                                                                     : std::string(SpriteManager::kSkillIconAtlasName);
        icon->SetSprite({atlas, config ? config->iconName : std::string()});
        icon->SetGrayscale(!unlocked);
    }
}

}  // namespace quorble

// SkillItem: one page of the skill shop: the skill's name, the level shown, its description and its icon, the
// icon grey (a desaturated sprite) while the skill is locked.
//
//   item.DoInitialize("Mine", *library.GetSkill("Mine", 1), false);
//
// DoInitialize stores the id and the entry; the name and description come from the entry's skill configuration
// (SkillConfigLibrary; a missing one leaves both empty, logged), the level text reads "Level {0}", the icon is the
// configuration's iconName from the skill-icon atlas. Main thread only.
#pragma once

#include <string>

#include "data/SkillInfo.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace quorble {

class SkillItem final : public qb::Component {
    QB_COMPONENT(SkillItem)
public:
    // Template data.
    qb::Ref<qb::Text> nameText;
    qb::Ref<qb::Text> levelText;
    qb::Ref<qb::Text> descriptionText;
    qb::Ref<qb::Image> skillIcon;

    void DoInitialize(std::string id, SkillInfo skillInfo, bool unlocked);

    const std::string& SkillId() const { return skillId_; }
    const SkillInfo& CurrentSkillInfo() const { return currentSkillInfo_; }

private:
    std::string skillId_;
    SkillInfo currentSkillInfo_;
};

}  // namespace quorble

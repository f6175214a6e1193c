// SkillDialog: the skill shop (eUIID SkillDialog), opened from the main menu without parameters: one page per
// skill of the skill library in a pager with page dots; the buttons act on the centred page.
//
//   CanvasManager::Push(GameManager::I()->GetUIString(eUIID::SkillDialog));
//
// A skill's owned level L is GameSave::SkillLevel(id) (0: not owned); its page shows the library entry of level
// L, or level 1 while not owned, greyed.
// Init: decided cleared, the effect hidden, CreateSkills, ReloadButton, a frame. Show: a frame. Hide: pops.
// CreateSkills: with as many skills as pages, the pages are refreshed in place (a dot added only where one is
// missing); else every page and dot is deleted and one of each made per skill, in library order.
// OnPanelCentered (the pager's event, while enabled): the centred page becomes current; next enabled below the
// last page, previous above the first; ReloadButton.
// ReloadButton, for the current page: upgrade "Unlock" (L 0), "Upgrade" (an entry for L + 1) or "MAX" and
// disabled; select enabled when owned and not the selected skill, reading "Selected" for the selected one.
// OnClickButtonSelect: GameSave::ChangeSkill, ReloadButton. OnClickButtonUpgrade: nothing without an entry for
// L + 1 or while a diamond spend is in flight; else the purchase confirmation with the shown entry's cost and
// diamondCost, an action for each price above 0. The action pays through ShopPayment; once paid the skill is
// unlocked (and selected) or raised one level, "upgrade" plays, the effect plays, the page and buttons reload.
// OnClickButtonClose: decided and Hide. Every button is ignored once decided. The instance is reused; the
// current page survives a reopening. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gameplay/ParticleEffect.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollSnap.h"
#include "platform/ui/Text.h"
#include "platform/ui/ToggleGroup.h"
#include "ui/BaseUIComp.h"
#include "ui/ShopPayment.h"
#include "ui/SkillItem.h"

namespace quorble {

class SkillDialog final : public BaseUIComp {
    QB_COMPONENT(SkillDialog)
public:
    static constexpr const char* UnlockLabel = "Unlock";
    static constexpr const char* UpgradeLabel = "Upgrade";
    static constexpr const char* MaxLabel = "MAX";
    static constexpr const char* SelectLabel = "Select";
    static constexpr const char* SelectedLabel = "Selected";

    SkillDialog();

    // Template data.
    qb::Ref<qb::Button> buttonNext;
    qb::Ref<qb::Button> buttonPrevious;
    qb::Ref<qb::Button> buttonUpgrade;
    qb::Ref<qb::Text> upgradeText;
    qb::Ref<qb::Button> buttonSelect;
    qb::Ref<qb::Text> selectText;
    qb::Ref<ParticleEffect> upgradeEffect;
    std::string skillItemPrefab;
    qb::Ref<qb::ScrollSnap> skillScrollSnap;
    qb::Ref<qb::ToggleGroup> paginationToggleGroup;
    std::string paginationPrefab;
    qb::Ref<qb::RectTransform> pagination;  // holds the dots

    qb::Task<void> Init(const UIParameters* parameters) override;
    qb::Task<void> Show() override;
    qb::Task<void> Hide() override;

    void OnClickButtonClose();
    void OnClickButtonUpgrade();
    void OnClickButtonSelect();

    const std::vector<qb::Ref<SkillItem>>& SkillList() const { return skillList; }
    int CurrentSelctedIdx() const { return currentSelctedIdx; }
    bool Decided() const { return decided; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPanelCentered(int centerIdx, int selectedIdx);
    void CreateSkills();
    void ReloadButton();
    SkillItem* CurrentItem() const;
    void AddDot();
    // What a payment for the page's skill grants (the skill taken now; the page and dialog may go first).
    static std::function<void()> Grant(qb::Ref<SkillDialog> self, SkillItem& page);
    static qb::Task<void> Close(qb::Ref<SkillDialog> self);

    std::vector<qb::Ref<SkillItem>> skillList;
    int currentSelctedIdx = 0;
    bool decided = false;
    qb::ListenerId centredListener_ = 0;
};

}  // namespace quorble

// NewSkinDialog: presents a skin won from the daily login (eUIID NewSkinDialog) and closes itself.
//
//   CanvasManager::Push(GameManager::I()->GetUIString(eUIID::NewSkinDialog), UIParameters{skinData}).Forget();
//
// Init([SkinData]): the skin's model template (its prefabName, through AddressablesManager as a
// qb::TemplateAsset, not instantiated) becomes what object3D shows; a template that loads as nothing leaves
// the previous model; then a frame. A parameter that is not a SkinData (or none) is an invalid cast
// (std::bad_any_cast), which the screen manager reports to the opener.
// Show: plays "new_skin_unlock", waits ShowSeconds of game time, then Hide; so a Push of this dialog completes
// only once it has closed again. Hide pops it, then waits a frame. Main thread only.
#pragma once

#include "platform/ui/UIObject3D.h"
#include "ui/BaseUIComp.h"

namespace quorble {

class NewSkinDialog final : public BaseUIComp {
    QB_COMPONENT(NewSkinDialog)
public:
    static constexpr float ShowSeconds = 5.0f;
    static constexpr const char* UnlockSound = "new_skin_unlock";

    NewSkinDialog();

    // Template data: the 3D preview.
    qb::Ref<qb::UIObject3D> object3D;

    qb::Task<void> Init(const UIParameters* parameters) override;
    qb::Task<void> Show() override;
    qb::Task<void> Hide() override;
};

}  // namespace quorble

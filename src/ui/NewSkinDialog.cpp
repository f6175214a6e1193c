// NewSkinDialog: the won skin's 3D preview, its sound and its self-close after five seconds.
#include "ui/NewSkinDialog.h"

#include <any>

#include "core/AddressablesManager.h"
#include "core/SoundManager.h"
#include "data/SkinData.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/tasks/Tasks.h"

namespace quorble {

NewSkinDialog::NewSkinDialog() { isUnique = true; }

qb::Task<void> NewSkinDialog::Init(const UIParameters* parameters) {
    if (!parameters || parameters->empty()) throw std::bad_any_cast();
    const SkinData skin = std::any_cast<SkinData>((*parameters)[0]);
    qb::Ref<NewSkinDialog> self = this;
    std::shared_ptr<qb::TemplateAsset> model;
    if (AddressablesManager* assets = AddressablesManager::I())
        model = co_await assets->Load<qb::TemplateAsset>(skin.prefabName);
    // A model that loads as nothing leaves the preview's previous object.
    if (NewSkinDialog* dialog = self.Get(); dialog && model) {
        if (qb::UIObject3D* preview = dialog->object3D.Get()) preview->ShowTemplate(model->templateName);
    }
    co_await qb::Tasks::NextFrame();
}

qb::Task<void> NewSkinDialog::Show() {
    qb::Ref<NewSkinDialog> self = this;
    if (SoundManager* sound = SoundManager::I()) sound->PlaySound(UnlockSound);
    co_await qb::Tasks::Delay(ShowSeconds);
    if (NewSkinDialog* dialog = self.Get()) co_await dialog->Hide();
}

qb::Task<void> NewSkinDialog::Hide() {
    Pop();
    co_await qb::Tasks::NextFrame();
}

}  // namespace quorble

// SkinItem: a skin page from its record; the model fills in when its load ends.
#include "ui/SkinItem.h"

#include <memory>
#include <string>
#include <utility>

#include "core/AddressablesManager.h"
#include "gameplay/CharacterStatsOps.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/log/Log.h"

namespace quorble {

void SkinItem::DoInitialize(const SkinData& skinData, bool isSelected) {
    currentSkin_ = skinData;
    if (qb::Text* t = nameText.Get()) t->SetText(skinData.name);
    std::string bonus = CharacterStatsOps::GetBonusDesc(skinData.bonusStats);
    if (!bonus.empty()) bonus += "\n";
    if (qb::Text* t = requireText.Get()) t->SetText(bonus + skinData.unlockDesc);
    const int token = ++loadToken_;
    LoadModel(this, skinData.prefabName, token).Forget();
    SetSelected(isSelected);
}

void SkinItem::SetSelected(bool isSelected) {
    if (qb::GameObject* tick = checkIcon.Get()) tick->SetActive(isSelected);
}

qb::Task<void> SkinItem::LoadModel(qb::Ref<SkinItem> self, std::string prefabName, int token) {
    if (SkinItem* item = self.Get()) ++item->loading_;
    std::shared_ptr<qb::TemplateAsset> model;
    try {
        model = co_await AddressablesManager::I()->Load<qb::TemplateAsset>(prefabName);
    } catch (const std::exception& e) {
        qb::Log::Warning("Skin shop: the model '{0}' cannot be loaded: {1}", prefabName, e.what());
    }
    SkinItem* item = self.Get();
    if (!item) co_return;
    --item->loading_;
    if (token != item->loadToken_ || !model) co_return;  // the page moved on, or nothing to show
    if (qb::UIObject3D* view = item->object3D.Get()) view->ShowTemplate(model->templateName);
}

}  // namespace quorble

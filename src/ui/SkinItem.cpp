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
namespace {

SkinItem::ModelSource& Source() {
    static SkinItem::ModelSource source;
    return source;
}

qb::Task<std::shared_ptr<qb::TemplateAsset>> LoadFromAssets(std::string prefabName) {
    co_return co_await AddressablesManager::I()->Load<qb::TemplateAsset>(std::move(prefabName));
}

}  // namespace

void SkinItem::SetModelSource(ModelSource source) { Source() = std::move(source); }

void SkinItem::DoInitialize(const SkinData& skinData, bool isSelected) {
    currentSkin_ = skinData;
    if (qb::Text* t = nameText.Get()) t->SetText(skinData.name);
    std::string bonus = CharacterStatsOps::GetBonusDesc(skinData.bonusStats);
    if (!bonus.empty()) bonus += "\n";
    if (qb::Text* t = requireText.Get()) t->SetText(bonus + skinData.unlockDesc);
    // Another skin on this page: the old model goes at once, so the page never shows it meanwhile.
    if (skinData.prefabName != shownPrefab_) {
        if (qb::UIObject3D* view = object3D.Get()) view->Clear();
        shownPrefab_.clear();
    }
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
        qb::Task<std::shared_ptr<qb::TemplateAsset>> load =
            Source() ? Source()(prefabName) : LoadFromAssets(prefabName);
        model = co_await load;
    } catch (const std::exception& e) {
        qb::Log::Warning("Skin shop: the model '{0}' cannot be loaded: {1}", prefabName, e.what());
    }
    SkinItem* item = self.Get();
    if (!item) co_return;
    --item->loading_;
    if (token != item->loadToken_ || !model) co_return;  // the page moved on, or nothing to show
    if (qb::UIObject3D* view = item->object3D.Get(); view && view->ShowTemplate(model->templateName))
        item->shownPrefab_ = prefabName;
}

}  // namespace quorble

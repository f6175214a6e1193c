// SkinItem: one page of the skin shop: the skin's name, its bonus and unlock line, its own model in a 3D view,
// and a tick on the equipped skin.
//
//   item.DoInitialize(skin, skin.id == GameSave::I()->SkinId());
//
// DoInitialize stores the record, writes the name and requireText (the bonus line, "\n" when there is one, the
// unlock text), sets the tick, and starts loading the model (prefabName) without waiting; the model shows when it
// arrives, unless the page was initialised again meanwhile (a late load never shows a stale skin). A page given
// another skin drops the old model at once; a model that cannot be loaded leaves the view as it was (empty for
// a new skin). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/SkinData.h"
#include "platform/assets/LoadedAssets.h"
#include "platform/scene/GameObject.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIObject3D.h"

namespace quorble {

class SkinItem final : public qb::Component {
    QB_COMPONENT(SkinItem)
public:
    // Template data.
    qb::Ref<qb::Text> nameText;
    qb::Ref<qb::Text> requireText;
    qb::Ref<qb::UIObject3D> object3D;
    qb::Ref<qb::GameObject> checkIcon;

    // Where the pages' models come from; it yields null for a model it cannot give.
    using ModelSource = std::function<qb::Task<std::shared_ptr<qb::TemplateAsset>>(std::string prefabName)>;

    void DoInitialize(const SkinData& skinData, bool isSelected);
    void SetSelected(bool isSelected);

    // The default asks AddressablesManager for the template; null restores it.
    static void SetModelSource(ModelSource source);

    const SkinData& CurrentSkin() const { return currentSkin_; }
    // Whether a model load is on its way.
    bool Loading() const { return loading_ > 0; }

private:
    static qb::Task<void> LoadModel(qb::Ref<SkinItem> self, std::string prefabName, int token);

    SkinData currentSkin_;
    std::string shownPrefab_;  // the model the view shows, "" for none
    int loadToken_ = 0;
    int loading_ = 0;
};

}  // namespace quorble

// SkinItem: one page of the skin shop: the skin's name, its bonus and unlock line, its own model in a 3D view,
// and a tick on the equipped skin.
//
//   item.DoInitialize(skin, skin.id == GameSave::I()->SkinId());
//
// DoInitialize stores the record, writes the name and requireText (the bonus line, "\n" when there is one, the
// unlock text), sets the tick, and starts loading the model (prefabName) without waiting; the model shows when it
// arrives, unless the page was initialised again meanwhile (a late load never shows a stale skin). A model that
// cannot be loaded leaves the view as it was. Main thread only.
#pragma once

#include <optional>

#include "data/SkinData.h"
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

    void DoInitialize(const SkinData& skinData, bool isSelected);
    void SetSelected(bool isSelected);

    const SkinData& CurrentSkin() const { return currentSkin_; }
    // Whether a model load is on its way.
    bool Loading() const { return loading_ > 0; }

private:
    static qb::Task<void> LoadModel(qb::Ref<SkinItem> self, std::string prefabName, int token);

    SkinData currentSkin_;
    int loadToken_ = 0;
    int loading_ = 0;
};

}  // namespace quorble

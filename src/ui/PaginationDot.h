// PaginationDot: one page dot of a shop's pager (the skill and the skin shop). Its toggle joins the shop's
// toggle group (SetToggleGroup); the pager switches the dots as pages centre, and each switch gives the dot the
// active or the normal size and colour.
// Template data: image, _toggle, _normalSize, _activeSize, _normalColor, _activeColor; rectTransform is the
// dot's own rectangle, taken at creation. Main thread only.
#pragma once

#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UIEvent.h"

namespace quorble {

class PaginationDot final : public qb::Component {
    QB_COMPONENT(PaginationDot)
public:
    // Template data.
    qb::Ref<qb::Image> image;
    qb::Ref<qb::Toggle> _toggle;
    qb::Vector2 _normalSize{24, 24};
    qb::Vector2 _activeSize{44, 44};
    qb::Color _normalColor{0.45f, 0.50f, 0.64f, 1};
    qb::Color _activeColor{1.0f, 0.82f, 0.25f, 1};
    qb::Ref<qb::RectTransform> rectTransform;

    // Makes one dot from the template `prefab` under `holder` (under `fallback` without one) and joins it to
    // `group`; nothing when the template makes no dot.
    static void Add(const std::string& prefab, qb::RectTransform* holder, qb::Transform& fallback,
                    qb::ToggleGroup* group);

    void SetToggleGroup(qb::ToggleGroup* group);
    void OnValueChanged(bool isActive);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    qb::ListenerId listener_ = 0;
};

}  // namespace quorble

// FlyMoneyUI: the flying-money effect: eleven icons pop out around a start point, fly one after another to a
// target counter, make the counter's bar pulse, and report each arrival with its share of the amount.
//
//   FlyMoneyUI& fly = FlyMoneyUI::Create(container, FlyMoneyUI::Coin);    from "ui/FlyMoney.json"
//   fly._target = &coinIcon.transform(); fly._moneyBar = &coinBar.transform();   where they fly, what pulses
//   fly.gameObject().SetActive(true);
//   fly.Show(amount, localPointInContainer, nullptr, [&](int share, bool isLast) {
//       shown += share; if (isLast) fly.gameObject().SetActive(false); }).Forget();
//
// Show starts the effect; callers do not await it (its task ends once the last icon has set off, before the
// arrivals). The share per icon is 1 for amounts up to 11, else amount / 11 rounded up; icons take it while the amount lasts, the rest carry 0, so the shares add up to the
// amount (negative amounts count as 0). onFirstArrived (may be empty) runs at the first icon's arrival;
// onAnyArrived(share, isLast) (may be empty) at every arrival, isLast on the eleventh. A second Show while icons
// fly makes those icons arrive at once (their arrival actions run) before they start again.
// Timings (seconds of game time), scales and eases are template data (the layout's "flyMoney" section). The
// first child of the component is the icon; Awake makes the ten copies beside it. A component without an icon
// child logs a warning and reports every share at once. The caller activates the object before Show and
// deactivates it on the last arrival. Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string_view>

#include "core/SoundManager.h"
#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tasks/Task.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Sequence.h"
#include "platform/ui/RectTransform.h"

namespace quorble {

// A transform held through its game object's handle: reads empty once the object is gone.
//   fly._target = &coinIcon->transform();
class TransformRef {
public:
    TransformRef() = default;
    TransformRef(std::nullptr_t) {}
    TransformRef(qb::Transform* transform) : object_(transform ? &transform->gameObject() : nullptr) {}
    TransformRef(qb::Transform& transform) : object_(&transform.gameObject()) {}

    qb::Transform* Get() const {
        qb::GameObject* object = object_.Get();
        return object ? &object->transform() : nullptr;
    }
    qb::Transform* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    qb::Ref<qb::GameObject> object_;
};

class FlyMoneyUI final : public qb::Component {
    QB_COMPONENT(FlyMoneyUI)
public:
    static constexpr int IconCount = 11;
    // The widget's layout in the built-in resources; its "icons" section names the icon looks below.
    static constexpr std::string_view Layout = "ui/FlyMoney.json";
    static constexpr std::string_view Coin = "Coin";
    static constexpr std::string_view Diamond = "Diamond";
    static constexpr std::string_view Exp = "Exp";

    // Template data.
    float _spawnRadius = 140;  // canvas units around the start point
    float _scaleValue = 1.2f;
    float _startDuration = 0.35f;
    qb::Ease _startScaleEase = qb::Ease::OutBack;
    qb::Ease _startMoveEase = qb::Ease::OutQuad;
    float _delayShow = 0.05f;
    TransformRef _target;    // where the icons fly
    TransformRef _moneyBar;  // what pulses on each arrival
    float _moveDuration = 0.55f;
    qb::Ease _moveEase = qb::Ease::InQuad;
    qb::Ease _endscaleEase = qb::Ease::InQuad;
    float _endScaleValue = 0.7f;
    float _targetScaleValue = 0.2f;
    SoundSO collectAudio;  // an empty key plays nothing

    // State: the icons exist; the icons; the component's own rectangle.
    bool initialized = false;
    std::array<TransformRef, IconCount> coinArr;
    qb::Ref<qb::RectTransform> cacheRect;

    // Builds the widget under `parent` from Layout with the icon look `icon` (Coin, Diamond or Exp), inactive;
    // an unknown look is logged and the coin is used.
    static FlyMoneyUI& Create(qb::Transform& parent, std::string_view icon = Coin);

    qb::Task<void> Show(int amount, qb::Vector2 anchorPoint, std::function<void()> onFirstArrived,
                        std::function<void(int share, bool isLast)> onAnyArrived);
    // Takes _target and _moneyBar from another instance.
    void CopyTarget(const FlyMoneyUI& other);

    // The share of each icon for an amount, in flight order (what Show hands out).
    static std::array<int, IconCount> Shares(int amount);

protected:
    void Awake() override;

private:
    static qb::Task<void> Run(qb::Ref<FlyMoneyUI> self, int amount, qb::Vector2 anchorPoint,
                              std::function<void()> onFirstArrived, std::function<void(int, bool)> onAnyArrived);
    void Fly(int index, int share, qb::Vector3 startOffset, const std::function<void()>& onFirstArrived,
             const std::function<void(int, bool)>& onAnyArrived);
    void Arrive(int index, int share, const std::function<void()>& onFirstArrived,
                const std::function<void(int, bool)>& onAnyArrived);

    std::array<qb::Sequence, IconCount> flights;
};

}  // namespace quorble

// FlyMoneyUI: the icons' copies, the shares, and each icon's pop-out, flight and arrival.
#include "ui/FlyMoneyUI.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/base/Format.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/tasks/Tasks.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "ui/PopupLayouts.h"

namespace quorble {
namespace {

using Json = PopupLayouts::Json;

// A copy of the icon: the same rectangle and look, under the same parent.
qb::GameObject& CopyIcon(const qb::GameObject& icon, qb::RectTransform& parent, int index) {
    // The copy gets no position or scale from its source: Awake scales it to zero, and Fly sets
    // both before the icon is seen. Child objects of the icon are not copied either.
    qb::GameObject& copy = qb::GameObject::Create(qb::Format("{0} ({1})", icon.Name(), index));
    qb::RectTransform& rect = copy.AddComponent<qb::RectTransform>();
    rect.SetParent(&parent);
    if (const qb::RectTransform* source = qb::RectTransform::Of(icon)) {
        rect.SetAnchors(source->AnchorMin(), source->AnchorMax());
        rect.SetPivot(source->Pivot());
        rect.SetSizeDelta(source->SizeDelta());
    }
    if (const qb::Image* source = icon.GetComponent<qb::Image>()) {
        qb::Image& image = copy.AddComponent<qb::Image>();
        image.SetSprite(source->Sprite());
        image.SetColor(source->GetColor());
        image.SetType(source->Type());
        image.SetPreserveAspect(source->PreserveAspect());
        // Unlike the other image settings, this one is not taken from the source: a copy must not
        // catch touches meant for the UI beneath its path.
        image.SetRaycastTarget(false);
    }
    return copy;
}

// An absent key gives the fallback silently; one with a value of another type gives it with a
// warning. contains() is also false on JSON that is not an object, so an empty section simply
// yields the fallbacks.
float Number(const Json& o, const char* key, float fallback) {
    if (!o.contains(key)) return fallback;
    if (!o[key].is_number()) {
        qb::Log::Warning("Screen layout '{0}': \"{1}\" is not a number; {2} is used", FlyMoneyUI::Layout, key,
                         fallback);
        return fallback;
    }
    return o[key].get<float>();
}

qb::Ease EaseOf(const Json& o, const char* key, qb::Ease fallback) {
    if (!o.contains(key)) return fallback;
    // A value that is not a string becomes nullopt here, so it shares the warning below with an
    // unknown ease name instead of throwing in get.
    std::optional<qb::Ease> ease = o[key].is_string() ? qb::ParseEase(o[key].get<std::string>()) : std::nullopt;
    if (!ease) {
        qb::Log::Warning("Screen layout '{0}': \"{1}\" is not an ease name; {2} is used", FlyMoneyUI::Layout, key,
                         qb::ToString(fallback));
        return fallback;
    }
    return *ease;
}

// The icon look ("color", "sprite" {"atlas", "name"}) of the layout's "icons" section onto the icon's image.
void ApplyLook(qb::GameObject& root, std::string_view look) {
    // `chosen` points into this local value, so it must stay alive until the last read below.
    Json looks = PopupLayouts::Section(FlyMoneyUI::Layout, "icons");
    const std::string name(look);
    // The check comes before the lookup because operator[] on a non-const JSON object would insert
    // a null entry for a missing key.
    const Json* chosen = looks.contains(name) ? &looks[name] : nullptr;
    if (!chosen) {
        qb::Log::Warning("FlyMoneyUI: no icon look '{0}' in '{1}'; the coin is used", look, FlyMoneyUI::Layout);
        if (looks.contains(std::string(FlyMoneyUI::Coin))) chosen = &looks[std::string(FlyMoneyUI::Coin)];
    }
    // With neither look present, or no icon child, the icon keeps the image settings the layout
    // gave it.
    if (!chosen || !chosen->is_object() || root.transform().ChildCount() == 0) return;
    qb::Image* image = root.transform().GetChild(0).gameObject().GetComponent<qb::Image>();
    if (!image) return;
    if (chosen->contains("color")) {
        const Json& c = (*chosen)["color"];
        // The tests run in order, and the element check comes before the conversions because
        // get<float> throws on a value that is not a number.
        if (c.is_array() && c.size() == 4 &&
            std::all_of(c.begin(), c.end(), [](const Json& v) { return v.is_number(); }))
            image->SetColor({c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>()});
        else
            qb::Log::Warning("FlyMoneyUI: icon look '{0}' has a colour that is not four numbers", look);
    }
    if (chosen->contains("sprite") && (*chosen)["sprite"].is_object()) {
        const Json& s = (*chosen)["sprite"];
        image->SetSprite({s.value("atlas", std::string()), s.value("name", std::string())});
    }
}

}  // namespace

FlyMoneyUI& FlyMoneyUI::Create(qb::Transform& parent, std::string_view icon) {
    qb::GameObject& root = PopupLayouts::Build(Layout, &parent, "FlyMoney");
    // The look goes on before the component exists, so the copies made in Awake take the chosen
    // sprite and colour from the first icon.
    ApplyLook(root, icon);
    FlyMoneyUI& fly = root.AddComponent<FlyMoneyUI>();
    Json settings = PopupLayouts::Section(Layout, "flyMoney");
    // Each fallback is the field's present value, so a key left out of the section keeps the
    // default from the class.
    fly._spawnRadius = Number(settings, "spawnRadius", fly._spawnRadius);
    fly._scaleValue = Number(settings, "scaleValue", fly._scaleValue);
    fly._startDuration = Number(settings, "startDuration", fly._startDuration);
    fly._startScaleEase = EaseOf(settings, "startScaleEase", fly._startScaleEase);
    fly._startMoveEase = EaseOf(settings, "startMoveEase", fly._startMoveEase);
    fly._delayShow = Number(settings, "delayShow", fly._delayShow);
    fly._moveDuration = Number(settings, "moveDuration", fly._moveDuration);
    fly._moveEase = EaseOf(settings, "moveEase", fly._moveEase);
    fly._endscaleEase = EaseOf(settings, "endScaleEase", fly._endscaleEase);
    fly._endScaleValue = Number(settings, "endScaleValue", fly._endScaleValue);
    fly._targetScaleValue = Number(settings, "targetScaleValue", fly._targetScaleValue);
    if (settings.contains("collectSound") && settings["collectSound"].is_string())
        fly.collectAudio.soundKey = settings["collectSound"].get<std::string>();
    root.SetActive(false);
    return fly;
}

// Fills coinArr with the layout's icon in slot 0 and its copies in slots 1 to 10, all hidden at
// zero scale. `initialized` is set only at the end; after the early return it stays false, and Run
// then reports the shares without any flight.
void FlyMoneyUI::Awake() {
    cacheRect = qb::RectTransform::Of(gameObject());
    if (transform().ChildCount() == 0 || !cacheRect) {
        qb::Log::Warning("FlyMoneyUI '{0}': no icon to fly; amounts are reported at once", gameObject().Name());
        return;
    }
    qb::Transform& first = transform().GetChild(0);
    first.SetLocalScale(qb::Vector3(0));
    first.gameObject().SetActive(false);
    coinArr[0] = first;
    for (int i = 1; i < IconCount; ++i) {
        qb::GameObject& copy = CopyIcon(first.gameObject(), *cacheRect, i);
        copy.transform().SetLocalScale(qb::Vector3(0));
        copy.SetActive(false);
        coinArr[static_cast<std::size_t>(i)] = copy.transform();
    }
    initialized = true;
}

void FlyMoneyUI::CopyTarget(const FlyMoneyUI& other) {
    _target = other._target;
    _moneyBar = other._moneyBar;
}

std::array<int, FlyMoneyUI::IconCount> FlyMoneyUI::Shares(int amount) {
    amount = std::max(amount, 0);
    // Rounding up keeps eleven shares large enough for the whole amount. For 25, (25 + 10) / 11
    // gives 3, so the shares are eight 3s, one 1 and two 0s; rounding down to 2 would hand out
    // only 22. For 5, five icons carry 1 and six carry 0.
    const int each = amount <= IconCount ? 1 : (amount + IconCount - 1) / IconCount;
    std::array<int, IconCount> shares{};
    int remaining = amount;
    for (int& share : shares) {
        share = remaining > 0 ? std::min(each, remaining) : 0;
        remaining -= share;
    }
    return shares;
}

qb::Task<void> FlyMoneyUI::Show(int amount, qb::Vector2 anchorPoint, std::function<void()> onFirstArrived,
                                std::function<void(int, bool)> onAnyArrived) {
    // Run is static and takes a Ref, so the coroutine can notice that the component has gone
    // during a wait; the callbacks move into it because it outlives this call.
    return Run(this, amount, anchorPoint, std::move(onFirstArrived), std::move(onAnyArrived));
}

qb::Task<void> FlyMoneyUI::Run(qb::Ref<FlyMoneyUI> self, int amount, qb::Vector2 anchorPoint,
                               std::function<void()> onFirstArrived, std::function<void(int, bool)> onAnyArrived) {
    if (!self) co_return;
    const std::array<int, IconCount> shares = Shares(amount);
    if (!self->initialized) {
        // Nothing to fly: the counter still gets the whole amount, in the same steps.
        for (int i = 0; i < IconCount; ++i)
            self->Arrive(i, shares[static_cast<std::size_t>(i)], onFirstArrived, onAnyArrived);
        co_return;
    }
    // The icons are children of this rectangle, so moving it sets the start point for all of them.
    if (qb::RectTransform* rect = self->cacheRect.Get()) rect->SetAnchoredPosition(anchorPoint);
    if (!self->_target)
        qb::Log::Warning("FlyMoneyUI '{0}': no target; the icons fly back to their start", self->gameObject().Name());
    for (int i = 0; i < IconCount; ++i) {
        const float delay = self->_delayShow;
        // The wait comes before the first icon too. With the defaults, icon 0 sets off after about
        // 0.05 s and icon 10 after about 0.55 s; each flight takes 0.35 + 0.55 = 0.9 s, so
        // arrivals run from about 0.95 s to 1.45 s.
        co_await qb::Tasks::Delay(delay);
        // The component may have been destroyed during the wait, so it is fetched again; if it is
        // gone, the remaining shares are not reported.
        FlyMoneyUI* fly = self.Get();
        if (!fly) co_return;
        const qb::Vector2 spot = qb::Random::InsideUnitCircle() * fly->_spawnRadius;
        fly->Fly(i, shares[static_cast<std::size_t>(i)], qb::Vector3(spot.x, spot.y, 0), onFirstArrived, onAnyArrived);
    }
}

void FlyMoneyUI::Fly(int index, int share, qb::Vector3 startOffset, const std::function<void()>& onFirstArrived,
                     const std::function<void(int, bool)>& onAnyArrived) {
    const auto slot = static_cast<std::size_t>(index);
    // An earlier flight of this icon ends at once, its arrival included.
    flights[slot].Kill(true);
    qb::Transform* icon = coinArr[slot].Get();
    if (!icon) {
        // An icon that no longer exists still reports its share, so the total and the isLast call
        // are kept.
        Arrive(index, share, onFirstArrived, onAnyArrived);
        return;
    }
    // This must follow the Kill above: completing the old flight runs Arrive, which hides the icon
    // again.
    icon->gameObject().SetActive(true);
    icon->SetLocalPosition(qb::Vector3(0));
    icon->SetLocalScale(qb::Vector3(0));

    const qb::Vector3 startScale(_scaleValue, _scaleValue, 1);
    const qb::Vector3 endScale(_endScaleValue, _endScaleValue, 1);
    // The world position is read once, at take-off, so a target that moves later is not followed.
    const qb::Vector3 destination = _target ? _target->Position() : transform().Position();
    qb::Sequence flight = qb::Tweens::MakeSequence();
    // Append starts a stage and Join runs beside it: pop-out with growth from 0 to 1.2, then
    // flight with shrinking to 0.7 by default. The pop-out is in local space around the start
    // point; the flight is in world space, as the target may sit under another parent.
    flight.Append(qb::Tweens::LocalMove(*icon, startOffset, _startDuration).SetEase(_startMoveEase))
        .Join(qb::Tweens::Scale(*icon, startScale, _startDuration).SetEase(_startScaleEase))
        .Append(qb::Tweens::Move(*icon, destination, _moveDuration).SetEase(_moveEase))
        .Join(qb::Tweens::Scale(*icon, endScale, _moveDuration).SetEase(_endscaleEase));
    qb::Ref<FlyMoneyUI> self = this;
    // The callbacks are captured by value, since the references belong to Run, which may have
    // finished long before the arrival.
    flight.SetTarget(*icon).OnComplete([self, index, share, onFirstArrived, onAnyArrived] {
        if (FlyMoneyUI* fly = self.Get()) fly->Arrive(index, share, onFirstArrived, onAnyArrived);
    });
    flights[slot] = flight;
}

void FlyMoneyUI::Arrive(int index, int share, const std::function<void()>& onFirstArrived,
                        const std::function<void(int, bool)>& onAnyArrived) {
    if (qb::Transform* icon = coinArr[static_cast<std::size_t>(index)].Get()) {
        icon->gameObject().SetActive(false);
        icon->SetLocalScale(qb::Vector3(0));
    }
    if (qb::Transform* bar = _moneyBar.Get()) {
        // By default arrivals come 0.05 s apart while a pulse lasts 0.1 s, so pulses overlap.
        // Ending the old one and resetting the scale to 1 stops them from adding up and leaving
        // the bar at a wrong size.
        qb::Tweens::Kill(*bar, true);
        bar->SetLocalScale(qb::Vector3(1));
        qb::Tweens::PunchScale(*bar, qb::Vector3(_targetScaleValue), 0.1f, 1, 1);
    }
    if (index == 0 && onFirstArrived) onFirstArrived();
    // isLast depends on the index, not on the share: for an amount of 1, icon 0 reports 1 and icon
    // 10 still reports 0 with isLast true, so cleanup tied to it runs.
    if (onAnyArrived) onAnyArrived(share, index + 1 == IconCount);
    if (!collectAudio.soundKey.empty()) collectAudio.PlaySound();
}

}  // namespace quorble

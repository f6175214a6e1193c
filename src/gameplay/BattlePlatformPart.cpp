// A breakable arena part: initialisation, the flash-and-sink of breaking, and the safe-neighbour choice.
#include "gameplay/BattlePlatformPart.h"

#include <memory>

#include "core/ListExtensions.h"
#include "platform/tween/Tweens.h"

namespace quorble {

// Runs one arena part through its break and tells those fleeing it where to go. Break marks the
// part and starts two kinds of tween, an endless flash for each material and one delayed sinking
// whose callbacks end the flash and restore the colour. StopTweens cancels both when the part is
// disabled. GetSafePart reads the breaking flags of this part and its neighbours, which Break sets
// and DoInitialize clears.
void BattlePlatformPart::DoInitialize(int index) {
    this->index = index;
    isBreaking = false;
    renderer = gameObject().GetComponentInChildren<qb::MeshRenderer>(true);
}

void BattlePlatformPart::Break() {
    isBreaking = true;

    // The part's own material copies, so that one part's flash never shows on another.
    std::vector<std::shared_ptr<qb::Material>> materials;
    if (qb::MeshRenderer* r = renderer.Get()) materials = r->materials();

    for (const auto& material : materials) {
        if (!material) continue;
        // The lambdas hold the shared pointer, so the material lives as long as its tween. The
        // flash loops without end, so the key is what lets the sinking's completion stop it.
        qb::Tweens::To([material] { return qb::Vector4(material->MainColor()); },
                       [material](qb::Vector4 c) { material->SetMainColor(c); }, qb::Vector4(warningColor),
                       FlashSeconds)
            .SetLoops(-1, qb::LoopType::Yoyo)
            .SetKey(material.get())
            .SetTarget(gameObject());
    }

    qb::Tweens::Move(transform(), {0, -SinkDepth, 0}, SinkSeconds)
        .SetRelative()
        .SetDelay(SinkDelay)
        .OnComplete([materials] {
            for (const auto& material : materials)
                if (material) qb::Tweens::KillKey(material.get());
        })
        .OnKill([materials] {
            for (const auto& material : materials)
                if (material) material->SetMainColor({1, 1, 1, 1});
        });
}

BattlePlatformPart* BattlePlatformPart::GetSafePart(BattlePlatformPart* previousSafePart) {
    if (!isBreaking) return this;

    if (previousSafePart && !previousSafePart->IsBreaking()) {
        for (const auto& neighbour : connectList)
            if (neighbour.Get() == previousSafePart) return previousSafePart;
    }

    // Draws remove entries from this copy, which ends the loop and leaves connectList whole.
    std::vector<qb::Ref<BattlePlatformPart>> candidates = connectList;
    while (auto drawn = ListExtensions::Random(candidates, true)) {
        BattlePlatformPart* part = drawn->Get();
        if (part && !part->IsBreaking()) return part;
    }

    // With no whole neighbour left, breaking ones count too, judged by present height: from a part
    // at y -3, a neighbour at -5 is refused and one at -1 is taken.
    const float height = transform().Position().y;
    candidates = connectList;
    while (auto drawn = ListExtensions::Random(candidates, true)) {
        BattlePlatformPart* part = drawn->Get();
        if (part && part->transform().Position().y >= height) return part;
    }
    return nullptr;
}

qb::Vector3 BattlePlatformPart::GetCenter() const {
    if (qb::GameObject* pivot = centerPivot.Get()) return pivot->transform().Position();
    return transform().Position();
}

void BattlePlatformPart::StopTweens() {
    if (qb::MeshRenderer* r = renderer.Get())
        for (const auto& material : r->sharedMaterials())
            if (material) qb::Tweens::KillKey(material.get());
    // The sinking (and any flash left) dies with it; the sinking's kill callback leaves the materials white.
    qb::Tweens::Kill(gameObject());
}

void BattlePlatformPart::OnDisable() { StopTweens(); }

}  // namespace quorble

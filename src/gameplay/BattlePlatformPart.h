// BattlePlatformPart: one breakable part of the match arena: its neighbours, its centre, and its breaking.
//
// Set in the template (the arena builder, ArenaBuilder.h, sets them from the arena's content file):
//   centerPivot     the object whose position NPCs walk to on this part (on the walking surface)
//   connectList     the neighbour parts; symmetric lists joining every part are expected (the path graph takes
//                   one directed edge from this part to each neighbour listed)
//   warningColor    what the part flashes while it breaks
// The part's collider sits on its own object (layer "Battlefield", with a kinematic body, so that sinking
// carries what rests on it); its renderer is the first MeshRenderer on it or below it.
//
//   part.DoInitialize(i)          Index = i, breaking cleared, renderer taken (the arena calls it)
//   part.Break()                  flashes the warning colour at once (0.2 s each way, for ever), sinks 8 units
//                                 from 5 s to 23 s after the call, then stops flashing; every material ends
//                                 opaque white when the sinking ends in any way
//   part.GetSafePart(previous)    where to flee from this part: itself when whole, else `previous` when it is a
//                                 whole neighbour, else a random whole neighbour, else a random neighbour not
//                                 below this part, else null (the pointer is valid for this call)
//   part.GetCenter()              world position of centerPivot (the part's own position without one)
//
// A part that has begun to break stays breaking until the next DoInitialize. Disabling the part stops its
// tweens (and so leaves its materials white). Main thread only.
#pragma once

#include <vector>

#include "platform/base/Math.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace quorble {

class BattlePlatformPart final : public qb::Component {
    QB_COMPONENT(BattlePlatformPart)
public:
    static constexpr float FlashSeconds = 0.2f;  // one way of the warning flash
    static constexpr float SinkDelay = 5.0f;     // seconds from Break to the start of the sinking
    static constexpr float SinkSeconds = 18.0f;
    static constexpr float SinkDepth = 8.0f;  // units down on the world y axis

    qb::Ref<qb::GameObject> centerPivot;
    std::vector<qb::Ref<BattlePlatformPart>> connectList;
    qb::Color warningColor{1, 0.25f, 0.2f, 1};

    void DoInitialize(int index);
    void Break();
    BattlePlatformPart* GetSafePart(BattlePlatformPart* previousSafePart);
    qb::Vector3 GetCenter() const;

    bool IsBreaking() const { return isBreaking; }
    const std::vector<qb::Ref<BattlePlatformPart>>& ConnectPart() const { return connectList; }
    // The part's position in its arena's part list; set only by DoInitialize.
    int Index() const { return index; }
    // The renderer taken by DoInitialize, or null.
    qb::MeshRenderer* PartRenderer() const { return renderer.Get(); }

protected:
    void OnDisable() override;

private:
    void StopTweens();

    qb::Ref<qb::MeshRenderer> renderer;
    bool isBreaking = false;
    int index = 0;
};

}  // namespace quorble

// The simulated offer walls' shared state for one engine: the settings, the event queue handed out in the Input
// stage, the offers' generator, the open wall with its panel, and the payout. For Tapjoy.cpp and Fyber.cpp only;
// everyone else goes through OfferWallSimulation.h.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/offerwall/OfferWallSimulation.h"
#include "platform/random/Random.h"
#include "platform/scene/Object.h"

namespace qb {

class Engine;
class GameObject;

namespace offerwall {

class OfferWallState {
public:
    explicit OfferWallState(Engine& engine);
    ~OfferWallState();
    OfferWallState(const OfferWallState&) = delete;
    OfferWallState& operator=(const OfferWallState&) = delete;

    // Hands `event` out in the Input stage `frames` frames from now (at least 1).
    void Queue(int frames, std::function<void()> event);

    // Shows a wall as the script (or, in panel mode, the person) decides; see OfferWallSimulation.h.
    struct Outcomes {
        std::function<void()> shown;
        std::function<void()> closed;
        std::function<void()> failed;  // null: the wall has no failure event and closes unshown instead
    };
    void Show(OfferWallKind kind, Outcomes outcomes);
    bool Complete(int index);
    bool Close();
    bool IsOpen(OfferWallKind kind) const { return open_ && open_->kind == kind; }
    std::vector<WallOffer> OpenOffers() const { return open_ ? open_->offers : std::vector<WallOffer>{}; }

    OfferWallSettings settings;
    bool panelMode = false;
    OfferWallSimulation::Payout payout;
    int completed = 0;

private:
    struct Pending {
        std::int64_t dueFrame;
        std::uint64_t order;
        std::function<void()> event;
    };
    struct OpenWall {
        OfferWallKind kind;
        std::uint64_t serial;
        std::vector<WallOffer> offers;
        std::function<void()> closed;
        Ref<GameObject> panel;
    };
    void Deliver();
    std::vector<WallOffer> DrawOffers();
    void Pay(OpenWall& wall, int index);

    Engine& engine_;
    int stageId_ = 0;
    RandomGenerator random_;
    std::vector<Pending> queue_;
    std::uint64_t order_ = 0;
    std::optional<OpenWall> open_;
    std::uint64_t openSerial_ = 0;
};

// The current engine's state (asserts an engine).
OfferWallState& State();

}  // namespace offerwall
}  // namespace qb

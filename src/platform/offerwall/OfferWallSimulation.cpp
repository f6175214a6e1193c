// The simulated offer walls' shared part: settings, the event queue, the offers, the open wall and the payout.
#include "platform/offerwall/OfferWallSimulation.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/assets/BuiltInResources.h"
#include "platform/log/Log.h"
#include "platform/offerwall/OfferWallPanel.h"
#include "platform/offerwall/OfferWallState.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace qb {
namespace {

using Json = nlohmann::ordered_json;

// Keeps the simulation's draws apart from every other generator seeded from the run's seed.
constexpr std::uint64_t kSeedSalt = 0x0FFE72A11ull;

// Looks the member up in a table of accepted spellings, compared exactly and with case. An absent
// or null member keeps the default silently; a wrong type or an unknown word keeps it with an
// error line.
template <typename E, std::size_t N>
void ReadChoice(const Json& object, const char* wall, const char* name, const std::pair<const char*, E> (&names)[N],
                E& field) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return;
    if (it->is_string())
        for (const auto& [text, value] : names)
            if (it->get<std::string>() == text) {
                field = value;
                return;
            }
    Log::Error("Offer walls settings: \"{0}\".\"{1}\" is not one of the known values; its default is kept", wall, name);
}

// The range is inclusive at both ends, and a value outside it is refused, not clamped: eventFrames
// 0 keeps its default and does not become 1. A number written as 2.0 is refused too, as JSON
// parsing makes it a floating-point value.
void ReadCount(const Json& object, const char* where, const char* name, int min, int max, int& field) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return;
    if (!it->is_number_integer() || it->get<std::int64_t>() < min || it->get<std::int64_t>() > max) {
        Log::Error("Offer walls settings: \"{0}\" of {1} must be a whole number from {2} to {3}; its default is kept",
                   name, where, min, max);
        return;
    }
    // The comparisons were made in 64 bits, so this narrowing cannot lose anything: the value
    // already lies between two ints.
    field = static_cast<int>(it->get<std::int64_t>());
}

// Reads one wall's object into a script that already holds the defaults, so each member that is
// missing or bad falls back on its own without touching the others.
void ReadScript(const Json& root, const char* wall, OfferWallScript& script) {
    auto it = root.find(wall);
    if (it == root.end() || it->is_null()) return;
    if (!it->is_object()) {
        Log::Error("Offer walls settings: \"{0}\" is not an object; its defaults are kept", wall);
        return;
    }
    using S = OfferWallScript;
    static constexpr std::pair<const char*, S::Connect> connects[] = {{"success", S::Connect::Success},
                                                                      {"warning", S::Connect::Warning},
                                                                      {"failure", S::Connect::Failure},
                                                                      {"never", S::Connect::Never}};
    static constexpr std::pair<const char*, S::Request> requests[] = {{"fill", S::Request::Fill},
                                                                      {"noFill", S::Request::NoFill},
                                                                      {"failure", S::Request::Failure},
                                                                      {"never", S::Request::Never}};
    static constexpr std::pair<const char*, S::Show> shows[] = {{"shownThenClosed", S::Show::ShownThenClosed},
                                                                {"closedWithoutShown", S::Show::ClosedWithoutShown},
                                                                {"failedToShow", S::Show::FailedToShow},
                                                                {"never", S::Show::Never}};
    ReadChoice(*it, wall, "connect", connects, script.connect);
    ReadChoice(*it, wall, "request", requests, script.request);
    ReadChoice(*it, wall, "show", shows, script.show);
    ReadCount(*it, wall, "completeOffers", 0, 100, script.completeOffers);
    ReadCount(*it, wall, "eventFrames", 1, 600, script.eventFrames);
    ReadCount(*it, wall, "closeFrames", 0, 600, script.closeFrames);
}

// Never fails: whatever goes wrong with the file is logged and the default settings are returned,
// so the state's constructor always has something to start from.
OfferWallSettings LoadSettings() {
    auto text = BuiltInResources::LoadText(OfferWallSettings::kResourceName);
    if (!text) {
        Log::Error("Offer walls settings: {0}; using the defaults", text.ErrorMessage());
        return {};
    }
    auto parsed = OfferWallSettings::Parse(text.Value());
    if (!parsed) {
        Log::Error("Offer walls settings: {0}: {1}; using the defaults", OfferWallSettings::kResourceName,
                   parsed.ErrorMessage());
        return {};
    }
    return std::move(parsed).Value();
}

}  // namespace

const char* ToString(OfferWallKind kind) { return kind == OfferWallKind::Fyber ? "Fyber" : "Tapjoy"; }

Result<OfferWallSettings> OfferWallSettings::Parse(std::string_view text) {
    // The last argument turns exceptions off; malformed text then gives a discarded value, which
    // the next line tests for.
    Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) return Error{"the settings are not a JSON object"};
    OfferWallSettings settings;
    ReadScript(root, "tapjoy", settings.tapjoy);
    ReadScript(root, "fyber", settings.fyber);
    if (auto it = root.find("offers"); it != root.end() && !it->is_null()) {
        std::vector<std::string> offers;
        // The list is taken whole or not at all. One empty or non-string entry, or an empty list,
        // rejects it and keeps the default names; the local vector keeps a half-read list out of
        // the settings.
        bool ok = it->is_array() && !it->empty();
        if (ok)
            for (const Json& offer : *it) {
                if (!offer.is_string() || offer.get<std::string>().empty())
                    ok = false;
                else
                    offers.push_back(offer.get<std::string>());
            }
        if (ok)
            settings.offers = std::move(offers);
        else
            Log::Error("Offer walls settings: \"offers\" must be a list of offer names; the default list is kept");
    }
    ReadCount(root, "the settings", "offersShown", 1, 10, settings.offersShown);
    ReadCount(root, "the settings", "rewardMin", 0, 1'000'000, settings.rewardMin);
    ReadCount(root, "the settings", "rewardMax", 0, 1'000'000, settings.rewardMax);
    // Runs after both bounds are read, since a file may set only one. With rewardMin 80 and no
    // rewardMax, the default 50 is below it, so both become 80 and DrawOffers gets a valid range.
    if (settings.rewardMax < settings.rewardMin) {
        Log::Error("Offer walls settings: \"rewardMax\" is below \"rewardMin\"; both take {0}", settings.rewardMin);
        settings.rewardMax = settings.rewardMin;
    }
    return settings;
}

// ---- the engine's state

namespace offerwall {

// The salt is mixed into the engine's seed, so the same seed gives the same offers. The stage
// callback holds `this`, which is why the destructor has to remove the stage.
OfferWallState::OfferWallState(Engine& engine)
    : settings(LoadSettings()), engine_(engine), random_(engine.RandomSeed() ^ kSeedSalt) {
    stageId_ = engine_.AddStage(Engine::Stage::Input, "OfferWalls", [this] { Deliver(); });
}

OfferWallState::~OfferWallState() { engine_.RemoveStage(stageId_); }

OfferWallState& State() { return Engine::Current().Service<OfferWallState>(); }

// Anything below 1 counts as 1, so an event never runs inside the call that queued it: queued in
// frame 10 with 0 frames, it is due in frame 11. The growing order number settles ties between
// events due in the same frame.
void OfferWallState::Queue(int frames, std::function<void()> event) {
    queue_.push_back({TimeState::Current().FrameIndex() + std::max(frames, 1), ++order_, std::move(event)});
}

void OfferWallState::Deliver() {
    if (queue_.empty()) return;
    const std::int64_t now = TimeState::Current().FrameIndex();
    // Events queued by a handler wait at least for the next frame, so taking the due ones first is enough.
    std::vector<Pending> due;
    // Due events are moved out before any of them runs. Handlers may call Queue, and growing
    // queue_ while iterating over it would invalidate the iterators.
    for (auto it = queue_.begin(); it != queue_.end();) {
        if (it->dueFrame <= now) {
            due.push_back(std::move(*it));
            it = queue_.erase(it);
        } else {
            ++it;
        }
    }
    // Events that became due in different frames run oldest frame first, then in the order they
    // were queued. Tapjoy's warning before success relies on this.
    std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.dueFrame != b.dueFrame ? a.dueFrame < b.dueFrame : a.order < b.order;
    });
    for (Pending& p : due) {
        // The catch is per event, so one failing handler does not hold back the others. The failed
        // event has already left the queue and is not tried again.
        try {
            p.event();
        } catch (const std::exception& e) {
            Log::Error("Offer walls: an event handler failed: {0}", e.what());
        }
    }
}

// Draws without replacement: with four names and three shown, the picks come from 4, 3 and then 2
// remaining names. Each offer uses two draws, name then reward, so changing their number or order
// changes what a seeded run lists.
std::vector<WallOffer> OfferWallState::DrawOffers() {
    std::vector<std::string> pool = settings.offers;
    std::vector<WallOffer> offers;
    const int count = std::min<int>(settings.offersShown, static_cast<int>(pool.size()));
    for (int i = 0; i < count; ++i) {
        const int pick = random_.Range(0, static_cast<int>(pool.size()));
        WallOffer offer;
        offer.name = pool[static_cast<std::size_t>(pick)];
        pool.erase(pool.begin() + pick);
        // Range leaves out its upper bound, as the index pick above also relies on; the + 1 makes
        // rewardMax itself possible.
        offer.reward = random_.Range(settings.rewardMin, settings.rewardMax + 1);
        offers.push_back(std::move(offer));
    }
    return offers;
}

// Only one wall is open at a time. Panel mode ignores the script's show outcome and waits for the
// buttons; otherwise the script decides. The serial given to each opening lets late callbacks tell
// whether their wall is still the open one.
void OfferWallState::Show(OfferWallKind kind, Outcomes outcomes) {
    if (open_) {
        Log::Warning("Offer walls: the {0} wall replaces the {1} wall still open", ToString(kind),
                     ToString(open_->kind));
        if (GameObject* panel = open_->panel.Get()) Destroy(*panel);
        // Dropping the old wall also drops its closed callback, so a replaced wall sends no closed
        // event. Its callbacks still queued find another serial and do nothing.
        open_.reset();
    }
    const OfferWallScript& script = kind == OfferWallKind::Fyber ? settings.fyber : settings.tapjoy;
    const int frames = script.eventFrames;

    if (panelMode) {
        OpenWall wall{kind, ++openSerial_, DrawOffers(), outcomes.closed, {}};
        const std::uint64_t serial = wall.serial;
        // The buttons keep only the serial and look the state up when pressed, so a button of a
        // wall already closed or replaced has no effect.
        wall.panel = &OfferWallPanel::Build(
            kind, wall.offers,
            [serial](int index) {
                OfferWallState& state = State();
                if (state.open_ && state.open_->serial == serial) state.Complete(index);
            },
            [serial] {
                OfferWallState& state = State();
                if (state.open_ && state.open_->serial == serial) state.Close();
            });
        open_ = std::move(wall);
        Queue(frames, std::move(outcomes.shown));
        return;
    }

    switch (script.show) {
        // With eventFrames 1 and closeFrames 2, a Show in frame 10 gives the shown event and the
        // completions in frame 11, Close runs in frame 13, and Close queues the closed event for
        // frame 14.
        case OfferWallScript::Show::ShownThenClosed: {
            const int complete = script.completeOffers;
            const int closeFrames = script.closeFrames;
            // The wall counts as open from here on, before its shown event, so IsOpen is true as
            // soon as Show returns.
            open_ = OpenWall{kind, ++openSerial_, DrawOffers(), outcomes.closed, {}};
            const std::uint64_t serial = open_->serial;
            Queue(frames, [this, serial, complete, closeFrames, shown = std::move(outcomes.shown)] {
                if (!open_ || open_->serial != serial) return;
                if (shown) shown();
                // Tested anew on each turn, because the shown handler or a payout may close this
                // wall or open another. A count above the number of offers is harmless: Complete
                // returns false for those indexes.
                for (int i = 0; i < complete && open_ && open_->serial == serial; ++i) Complete(i);
                Queue(closeFrames, [this, serial] {
                    if (open_ && open_->serial == serial) Close();
                });
            });
            break;
        }
        // A wall with no failure callback falls through and reports a plain close. Neither of
        // these two outcomes sets open_ or draws offers, so the generator does not advance.
        case OfferWallScript::Show::FailedToShow:
            if (outcomes.failed) {
                Queue(frames, std::move(outcomes.failed));
                break;
            }
            [[fallthrough]];
        case OfferWallScript::Show::ClosedWithoutShown: Queue(frames, std::move(outcomes.closed)); break;
        case OfferWallScript::Show::Never: break;
    }
}

// The caller has checked the index and the completed flag. The flag is set before the payout runs,
// so a payout that completes the same offer again gets false and cannot pay twice. The count rises
// even with no payout set or when it throws.
void OfferWallState::Pay(OpenWall& wall, int index) {
    WallOffer& offer = wall.offers[static_cast<std::size_t>(index)];
    offer.completed = true;
    ++completed;
    Log::Info("Offer walls: {0} offer \"{1}\" completed, {2} diamonds", ToString(wall.kind), offer.name, offer.reward);
    // The payout gets a copy because it may close the wall, which would destroy the offer the
    // reference points to; the error line below also needs the name afterwards.
    const WallOffer paid = offer;
    if (payout) {
        try {
            payout(wall.kind, paid);
        } catch (const std::exception& e) {
            Log::Error("Offer walls: paying for \"{0}\" failed: {1}", paid.name, e.what());
        }
    }
}

// The one way to complete an offer, for the panel's button, the headless script and CompleteOffer
// alike, so the once-only check holds for all three.
bool OfferWallState::Complete(int index) {
    if (!open_ || index < 0 || index >= static_cast<int>(open_->offers.size())) return false;
    if (open_->offers[static_cast<std::size_t>(index)].completed) return false;
    Pay(*open_, index);
    // open_ is read again because the payout may have closed the wall. A headless wall has no
    // panel to mark.
    if (open_)
        if (GameObject* panel = open_->panel.Get()) OfferWallPanel::MarkCompleted(*panel, index);
    return true;
}

bool OfferWallState::Close() {
    if (!open_) return false;
    // The wall is moved out and open_ cleared first, so IsOpen is false at once, while the closed
    // event follows eventFrames later. A second Close finds nothing open and returns false, so the
    // event is sent once.
    OpenWall wall = std::move(*open_);
    open_.reset();
    if (GameObject* panel = wall.panel.Get()) Destroy(*panel);
    const OfferWallScript& script = wall.kind == OfferWallKind::Fyber ? settings.fyber : settings.tapjoy;
    if (wall.closed) Queue(script.eventFrames, std::move(wall.closed));
    return true;
}

}  // namespace offerwall

// ---- the public face

const OfferWallSettings& OfferWallSimulation::Settings() { return offerwall::State().settings; }

// Affects what is read from now on. Events already queued keep their due frames, and the open wall
// keeps the offers it drew.
void OfferWallSimulation::SetSettings(const OfferWallSettings& settings) { offerwall::State().settings = settings; }

// A reference into the live settings: a change counts from the next call that reads it, with no
// separate step to apply it, and without Parse's range checks.
OfferWallScript& OfferWallSimulation::Script(OfferWallKind kind) {
    OfferWallSettings& settings = offerwall::State().settings;
    return kind == OfferWallKind::Fyber ? settings.fyber : settings.tapjoy;
}

// Read at the next Show; a wall already open stays as it was opened.
void OfferWallSimulation::SetPanelMode(bool on) { offerwall::State().panelMode = on; }

bool OfferWallSimulation::PanelMode() { return offerwall::State().panelMode; }

void OfferWallSimulation::SetPayout(Payout payout) { offerwall::State().payout = std::move(payout); }

bool OfferWallSimulation::IsOpen(OfferWallKind kind) { return offerwall::State().IsOpen(kind); }

// A copy taken at the time of the call, empty when no wall is open; offers completed later do not
// show in it.
std::vector<WallOffer> OfferWallSimulation::OpenOffers() { return offerwall::State().OpenOffers(); }

bool OfferWallSimulation::CompleteOffer(int index) { return offerwall::State().Complete(index); }

bool OfferWallSimulation::CloseWall() { return offerwall::State().Close(); }

int OfferWallSimulation::CompletedCount() { return offerwall::State().completed; }

}  // namespace qb

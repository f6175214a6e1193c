// BlowStateUI: the match HUD's knock-away panel. It follows each character the player's ball knocks up:
// "Blowing!", the character's name and the horizontal distance it has flown since the hit, "Defeated!" when it
// dies in the flight. Every finished knock-away adds its distance to the lifetime statistics (GameSave's
// TotalBlowDistance, MaxBlowDistance).
//
//   blowState.Show(loser);     queues a knock-away (not a second one of the character on display) and slides in
//   blowState.Hide();          slides out (the per-frame work does it when the queue is empty)
//   blowState.CompleteAll();   the match is over: every waiting knock-away is credited and the queue emptied
//
// The killer of a new knock-away is the match manager's player character (MatchServices::Manager().Player()).
// Per frame while shown: after a completion the panel waits 1 s; then it takes the next entry (one whose
// character is already dead completes at once, without the pause) and refreshes it: the distance, and its end
// when the character dies, lands, is hit by another character or stops gaining distance (180 equal reads).
// The first distance is written "{0:0.00}m", later ones in general number format. The panel slides at 400
// units a second. Disabling the panel (the HUD deactivated or closed) credits the knock-away on display,
// clears the texts and puts the panel back at once; entries still waiting stay queued.
// Main thread only.
#pragma once

#include <deque>
#include <memory>
#include <string_view>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace quorble {

class BaseCharacter;

class BlowStateUI final : public qb::Component {
    QB_COMPONENT(BlowStateUI)
public:
    static constexpr std::string_view BlowingText = "Blowing!";
    static constexpr std::string_view DefeatedText = "Defeated!";
    static constexpr float SlideSpeed = 400;  // units per second
    static constexpr float PauseSeconds = 1;  // after each completion
    static constexpr int StuckReads = 180;    // equal distance reads that end a flight

    // One knock-away.
    class BlowItem {
    public:
        qb::Vector3 startPos{0};  // the loser's world position at the hit
        qb::Ref<BaseCharacter> loser;
        qb::Ref<BaseCharacter> killer;  // the player's character at the hit
        bool isComplete = false;
        int solveIssue = 0;     // reads equal to the best distance so far
        float maxDistance = 0;  // metres

        // The best horizontal distance so far (rounded to centimetres, ties to even); the 180th read equal to
        // the best ends the entry.
        float GetCurrentDistance();
        // Ends the entry and credits its distance, once.
        void Complete();
    };

    // The template's references (the panel's anchored position at creation is its hidden position).
    struct Def {
        qb::Ref<qb::RectTransform> panel;
        qb::Ref<qb::Text> stateText;
        qb::Ref<qb::Text> nameText;
        qb::Ref<qb::Text> distanceText;
    };

    BlowStateUI() = default;
    explicit BlowStateUI(const Def& def)
        : panel(def.panel), stateText(def.stateText), nameText(def.nameText), distanceText(def.distanceText) {}

    qb::Ref<qb::RectTransform> panel;
    qb::Ref<qb::Text> stateText;
    qb::Ref<qb::Text> nameText;
    qb::Ref<qb::Text> distanceText;

    void Show(BaseCharacter& loser);
    void Hide();
    // Credits the entry on display and every waiting entry, and empties the queue.
    void CompleteAll();

    // --- State
    bool Showing() const { return showing; }
    // The entry on display, or null.
    const BlowItem* CurrentBlowItem() const { return currentBlowItem.get(); }
    std::size_t QueueCount() const { return blowQueue.size(); }
    float TimeSpacing() const { return timeSpacing; }
    qb::Vector3 OriginPos() const { return originPos; }

protected:
    void Awake() override;
    void OnDisable() override;
    void Update() override;

private:
    void UpdateState();
    void ClearText();
    void StopAllTweens();
    static BaseCharacter* CurrentPlayer();

    bool showing = false;
    qb::Vector3 originPos{0};
    qb::Tween showTween;
    qb::Tween hideTween;
    std::deque<std::shared_ptr<BlowItem>> blowQueue;
    std::shared_ptr<BlowItem> currentBlowItem;
    float timeSpacing = 0;
};

}  // namespace quorble

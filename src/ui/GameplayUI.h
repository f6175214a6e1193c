// GameplayUI: the match HUD (eUIID GameplayUI): the kill counter, the get-ready countdown with its swipe hint, a
// background that catches touches until the countdown ends, and the knock-away panel (BlowStateUI).
//
//   GameplayUI::I->PlayTutorial()          awaitable countdown: the "GetReady" state of countdownAnimator (its
//                                          clip length is the countdown's), then the background goes
//   GameplayUI::I->ShowBlowState(loser)    the player's ball knocked `loser` up
//   GameplayUI::I->Active(false)           the object off, the screen still open (revive offer, match end)
//   GameplayUI::I->CompleteBlowStates()    the match ended: waiting knock-aways credited and dropped
//
// While enabled it listens to PlayerKill on the event bus ([0] the player's kill count, an int) and writes
// "{0} Kill"; a first parameter of another type is an invalid cast (the bus logs it and drops the listener).
// Init writes "0 Kill" (parameters are not read) and credits and drops knock-aways left from an earlier match;
// Show turns the background on; Hide pops the screen, then waits a frame. I is the instance, set when it is created
// (empty before that and once it is gone: check it).
// Main thread only.
#pragma once

#include <string_view>

#include "core/EventCallback.h"
#include "platform/anim/Animator.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"
#include "ui/BaseUIComp.h"
#include "ui/BlowStateUI.h"

namespace quorble {

class BaseCharacter;

class GameplayUI final : public BaseUIComp {
    QB_COMPONENT(GameplayUI)
public:
    static constexpr std::string_view GetReadyState = "GetReady";

    static inline qb::Ref<GameplayUI> I;

    GameplayUI();

    // Template-set references.
    qb::Ref<qb::Animator> animator;  // not driven by code
    qb::Ref<qb::GameObject> blockBackground;
    qb::Ref<qb::Text> killText;
    qb::Ref<BlowStateUI> blowStateUI;
    qb::Ref<qb::Animator> countdownAnimator;
    qb::Ref<qb::Animator> swipeAnimator;

    qb::Task<void> Init(const UIParameters* parameters) override;
    qb::Task<void> Show() override;
    qb::Task<void> Hide() override;

    void Active(bool isActive);
    qb::Task<void> PlayTutorial();
    void ShowBlowState(BaseCharacter& loser);
    void OnPlayerKill(qb::Component* sender, const EventArgs* paramaters);
    void UpdatePlayerKill(int kill);
    void CompleteBlowStates();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace quorble

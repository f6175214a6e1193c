// GameplayUI: the match HUD's screen contract, kill counter, countdown and knock-away forwarding.
#include "ui/GameplayUI.h"

#include <any>

#include "core/AnimatorExtensions.h"
#include "core/EventDispatcher.h"
#include "gameplay/BaseCharacter.h"
#include "platform/base/Format.h"
#include "platform/tasks/Tasks.h"

namespace quorble {
namespace {

// Switches the animator's whole object, and does nothing when the template left the reference
// empty.
void SetObjectActive(const qb::Ref<qb::Animator>& animator, bool active) {
    if (qb::Animator* a = animator.Get()) a->gameObject().SetActive(active);
}

}  // namespace

GameplayUI::GameplayUI() { isUnique = true; }

void GameplayUI::Awake() { I = this; }

void GameplayUI::OnEnable() {
    // Tied to being enabled, so Active(false) also stops the counter listening.
    EventDispatcher::I()->RegisterListener(EventID::PlayerKill, EventCallback::Of(this, &GameplayUI::OnPlayerKill));
}

void GameplayUI::OnDisable() {
    // The bus may already be gone when the HUD is torn down, so its existence is checked before
    // I() is called.
    if (EventDispatcher::instantiated())
        EventDispatcher::I()->RemoveListener(EventID::PlayerKill, EventCallback::Of(this, &GameplayUI::OnPlayerKill));
}

qb::Task<void> GameplayUI::Init(const UIParameters* /*parameters*/) {
    UpdatePlayerKill(0);
    // A new match never inherits knock-aways of the last one.
    CompleteBlowStates();
    co_return;
}

qb::Task<void> GameplayUI::Show() {
    // Catches touches from here on; PlayTutorial is what takes it away again.
    if (qb::GameObject* background = blockBackground.Get()) background->SetActive(true);
    co_return;
}

qb::Task<void> GameplayUI::Hide() {
    Pop();
    // Nothing of the object is used after this wait, so it may be destroyed meanwhile.
    co_await qb::Tasks::NextFrame();
}

void GameplayUI::Active(bool isActive) { gameObject().SetActive(isActive); }

qb::Task<void> GameplayUI::PlayTutorial() {
    // The HUD can be destroyed during the countdown, so everything after the await goes through
    // this handle.
    qb::Ref<GameplayUI> self = this;
    // Both objects go on before the state is played, as an animator on an inactive object does not
    // run.
    SetObjectActive(countdownAnimator, true);
    SetObjectActive(swipeAnimator, true);
    qb::Task<void> countdown = AnimatorExtensions::PlayAsync(countdownAnimator, GetReadyState, 0, 0.0f);
    co_await countdown;
    GameplayUI* hud = self.Get();
    if (!hud) co_return;
    if (qb::GameObject* background = hud->blockBackground.Get()) background->SetActive(false);
    SetObjectActive(hud->countdownAnimator, false);
    SetObjectActive(hud->swipeAnimator, false);
}

void GameplayUI::ShowBlowState(BaseCharacter& loser) {
    if (BlowStateUI* blow = blowStateUI.Get()) blow->Show(loser);
}

void GameplayUI::OnPlayerKill(qb::Component* /*sender*/, const EventArgs* paramaters) {
    // Anything but an int count is an invalid cast: the bus logs it and drops this listener.
    if (!paramaters || paramaters->empty()) throw std::bad_any_cast();
    // The cast needs exactly an int; a long or a float throws as well.
    UpdatePlayerKill(std::any_cast<int>((*paramaters)[0]));
}

// Writes the total rather than adding to it, so a missed event is made good by the next one.
void GameplayUI::UpdatePlayerKill(int kill) {
    if (qb::Text* text = killText.Get()) text->SetText(qb::Format("{0} Kill", kill));
}

void GameplayUI::CompleteBlowStates() {
    if (BlowStateUI* blow = blowStateUI.Get()) blow->CompleteAll();
}

}  // namespace quorble

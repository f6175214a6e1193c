// BlowStateUI: the knock-away queue, its per-frame refresh and the panel's slides.
#include "ui/BlowStateUI.h"

#include <cmath>

#include "data/GameSave.h"
#include "gameplay/BaseCharacter.h"
#include "gameplay/MatchServices.h"
#include "gameplay/PlayerControl.h"
#include "platform/base/Format.h"
#include "platform/time/Time.h"
#include "platform/tween/Tweens.h"
#include "ui/DistanceText.h"

namespace quorble {
namespace {

const qb::Color White{1, 1, 1, 1};
const qb::Color Red{1, 0, 0, 1};

// A label that is unset or already destroyed is skipped, so a template may leave some out.
void SetText(const qb::Ref<qb::Text>& label, std::string_view text) {
    if (qb::Text* t = label.Get()) t->SetText(text);
}

}  // namespace

float BlowStateUI::BlowItem::GetCurrentDistance() {
    BaseCharacter* character = loser.Get();
    // Once the character is gone, the best distance stands and the stuck count no longer advances.
    if (!character) return maxDistance;
    qb::Vector3 now = character->transform().Position();
    // Height is left out: a move from (0, 0, 0) to (3, 5, 4) counts as 5 m.
    float d = glm::length(qb::Vector2(now.x - startPos.x, now.z - startPos.z));
    // Centimetres, ties to even (the default rounding mode).
    d = static_cast<float>(std::nearbyint(static_cast<double>(d) * 100.0) / 100.0);
    // Exact comparison is sound because both sides went through the same rounding. The first read
    // at the starting point gives 0, equals the initial maximum and already counts as one. A read
    // below the best, as when the character drifts back, changes neither the count nor the best.
    if (d == maxDistance) {
        ++solveIssue;
        // A flight that stops making progress ends here (the count is never reset).
        if (solveIssue >= StuckReads) Complete();
    }
    maxDistance = std::max(maxDistance, d);
    return maxDistance;
}

void BlowStateUI::BlowItem::Complete() {
    if (isComplete) return;
    // Set before crediting, so the several places that may end an entry cannot add its distance
    // twice.
    isComplete = true;
    GameSave* save = GameSave::I();
    if (!save) return;
    // With a total of 120, a record of 30 and a flight of 42.5, the total becomes 162.5 and the
    // record 42.5.
    save->SetTotalBlowDistance(save->TotalBlowDistance() + maxDistance);
    if (maxDistance > save->MaxBlowDistance()) save->SetMaxBlowDistance(maxDistance);
}

BaseCharacter* BlowStateUI::CurrentPlayer() { return MatchServices::Manager().Player(); }

void BlowStateUI::Awake() {
    if (qb::RectTransform* rect = panel.Get()) {
        qb::Vector2 anchored = rect->AnchoredPosition();
        originPos = {anchored.x, anchored.y, 0};
    }
}

void BlowStateUI::Show(BaseCharacter& loser) {
    // Compares with the entry on display only; entries still waiting in the queue are not
    // searched.
    if (currentBlowItem && !currentBlowItem->isComplete && currentBlowItem->loser.Get() == &loser) return;
    auto item = std::make_shared<BlowItem>();
    item->startPos = loser.transform().Position();
    item->loser = loser;
    // Kept from the moment of the hit, because UpdateState later compares it with the character's
    // current killer.
    item->killer = CurrentPlayer();
    // The entry becomes current only in Update, which does nothing until the slide ends, so the
    // texts are filled now to be readable while the panel comes in.
    if (!currentBlowItem) {
        if (qb::Text* t = stateText.Get()) t->SetColor(White);
        SetText(stateText, BlowingText);
        SetText(nameText, loser.Name());
        SetText(distanceText, DistanceText(item->GetCurrentDistance()));
    }
    blowQueue.push_back(item);

    // Both slides drive the same x, so a running one has to stop before another starts.
    StopAllTweens();
    qb::RectTransform* rect = panel.Get();
    if (!rect) {
        // Without a panel there is no slide to finish and set this flag, so it is set at once.
        showing = true;
        return;
    }
    qb::Ref<qb::RectTransform> target = rect;
    qb::Ref<BlowStateUI> self = this;
    // Slides from wherever the panel is now to x = 0. Being speed based, it takes 1.5 s from -600
    // and less if a hide was interrupted halfway.
    showTween = qb::Tweens::To([target] { return target ? target->AnchoredPosition().x : 0.0f; },
                               [target](float x) {
                                   if (target) target->SetAnchoredPositionX(x);
                               },
                               0.0f, SlideSpeed)
                    .SetSpeedBased()
                    .SetEase(qb::Ease::OutBack)
                    .SetTarget(rect->gameObject())
                    .OnComplete([self] {
                        if (BlowStateUI* ui = self.Get()) ui->showing = true;
                    });
}

// Drops the current entry without crediting it, so a caller that wants the distance counted must
// complete it first. Waiting entries stay in the queue.
void BlowStateUI::Hide() {
    currentBlowItem.reset();
    showing = false;
    StopAllTweens();
    qb::RectTransform* rect = panel.Get();
    if (!rect) {
        ClearText();
        return;
    }
    qb::Ref<qb::RectTransform> target = rect;
    qb::Ref<BlowStateUI> self = this;
    hideTween = qb::Tweens::To([target] { return target ? target->AnchoredPosition().x : 0.0f; },
                               [target](float x) {
                                   if (target) target->SetAnchoredPositionX(x);
                               },
                               originPos.x, SlideSpeed)
                    .SetSpeedBased()
                    .SetEase(qb::Ease::Linear)
                    .SetTarget(rect->gameObject())
                    .OnComplete([self] {
                        // The texts are cleared only when the slide has ended, so they stay
                        // visible while the panel leaves.
                        if (BlowStateUI* ui = self.Get()) ui->ClearText();
                    });
}

void BlowStateUI::CompleteAll() {
    // The finished entry stays current; the next working Update finds it complete and the queue
    // empty, and hides the panel.
    if (currentBlowItem) currentBlowItem->Complete();
    for (auto& item : blowQueue) item->Complete();
    blowQueue.clear();
}

void BlowStateUI::OnDisable() {
    ClearText();
    // Stopped before the position is reset below, or a running slide would move the panel away
    // again.
    StopAllTweens();
    // The knock-away on display is credited before it is dropped (the final blow of a won match counts).
    if (currentBlowItem) currentBlowItem->Complete();
    currentBlowItem.reset();
    showing = false;
    if (qb::RectTransform* rect = panel.Get()) rect->SetAnchoredPosition({originPos.x, originPos.y});
}

void BlowStateUI::Update() {
    if (!showing) return;
    // During the pause nothing is refreshed, so the final distance and state text remain on
    // screen.
    if (timeSpacing > 0) {
        timeSpacing -= qb::Time::DeltaTime();
        return;
    }
    if (!currentBlowItem || currentBlowItem->isComplete) {
        if (!blowQueue.empty()) {
            currentBlowItem = blowQueue.front();
            blowQueue.pop_front();
            BaseCharacter* loser = currentBlowItem->loser.Get();
            if (!loser || loser->IsStatus(CharacterStatus::Dead)) {
                // UpdateState returns at once for a completed entry, so the next one in the queue
                // is taken on the following frame.
                currentBlowItem->Complete();
            } else {
                if (qb::Text* t = stateText.Get()) t->SetColor(White);
                SetText(stateText, BlowingText);
                SetText(nameText, loser->Name());
            }
        } else {
            Hide();
        }
    }
    UpdateState();
}

void BlowStateUI::UpdateState() {
    if (!currentBlowItem || currentBlowItem->isComplete) return;
    BlowItem& item = *currentBlowItem;
    // Read before the end conditions are tested, so the distance gained up to this frame is part
    // of what Complete credits.
    SetText(distanceText, qb::Format("{0}m", item.GetCurrentDistance()));
    BaseCharacter* loser = item.loser.Get();
    if (!loser || loser->IsStatus(CharacterStatus::Dead)) {
        SetText(stateText, DefeatedText);
        item.Complete();
        if (qb::Text* text = stateText.Get()) {
            qb::Ref<qb::Text> label = text;
            qb::Tweens::ShakeScale(text->transform(), 0.6f, 1.0f, 15, 90, true).OnStart([label] {
                if (qb::Text* t = label.Get()) t->SetColor(Red);
            });
            qb::Tweens::ShakePosition(text->transform(), 0.6f, 15.0f, 20, 90, true);
        }
        timeSpacing = PauseSeconds;
    } else if (loser->IsStatus(CharacterStatus::Grounding) || loser->Killer() != item.killer.Get()) {
        // Landing or a hit by someone else ends the entry without the defeat text; the state label
        // keeps its current wording through the pause.
        item.Complete();
        timeSpacing = PauseSeconds;
    }
}

// Returns the state label to its white starting text, which also undoes the red of a defeat; the
// name and distance become empty.
void BlowStateUI::ClearText() {
    if (qb::Text* t = stateText.Get()) t->SetColor(White);
    SetText(stateText, BlowingText);
    SetText(nameText, "");
    SetText(distanceText, "");
}

void BlowStateUI::StopAllTweens() {
    showTween.Kill();
    hideTween.Kill();
}

}  // namespace quorble

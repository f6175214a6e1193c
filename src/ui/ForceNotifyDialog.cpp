// ForceNotifyDialog: the forced notice's building, its real-time show and hide, and its guarded close button.
#include "ui/ForceNotifyDialog.h"

#include "platform/tasks/Tasks.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "ui/PopupLayouts.h"

namespace quorble {
namespace {

constexpr std::string_view ForceNotifyClip = "ui/ForceNotifyDialog.anim.json";
// Above the screens' canvas when the notice has a canvas of its own.
constexpr int OwnCanvasOrder = 100;

}  // namespace

ForceNotifyDialog& ForceNotifyDialog::Create(qb::Transform* canvas) {
    qb::Transform* parent = canvas;
    if (!parent) {
        qb::GameObject& holder = qb::GameObject::Create("ForceNotifyCanvas");
        holder.AddComponent<qb::Canvas>().SetSortingOrder(OwnCanvasOrder);
        holder.AddComponent<qb::CanvasScaler>();
        parent = &holder.transform();
    }
    qb::GameObject& root = PopupLayouts::Build(Layout, parent, "ForceNotifyDialog");
    root.transform().SetAsLastSibling();
    ForceNotifyDialog& notice = root.AddComponent<ForceNotifyDialog>();
    notice.notifyText = PopupLayouts::Find<qb::Text>(root, "Panel/NotifyText", Layout);
    notice.animator = PopupLayouts::AddAnimator(&root, PopupLayouts::LoadController(ForceNotifyClip));
    if (qb::Ref<qb::Button> close = PopupLayouts::Find<qb::Button>(root, "Panel/ButtonClose", Layout)) {
        qb::Ref<ForceNotifyDialog> self = notice;
        close->onClick.AddListener([self] {
            if (ForceNotifyDialog* n = self.Get()) n->OnClickButtonCLose();
        });
    }
    root.SetActive(false);
    return notice;
}

qb::Task<void> ForceNotifyDialog::Wait(float seconds) { co_await qb::Tasks::Delay(seconds, qb::TimeKind::Real); }

qb::Task<void> ForceNotifyDialog::Show(std::string text) {
    decided = false;
    if (qb::Text* label = notifyText.Get()) label->SetText(text);
    gameObject().SetActive(true);
    if (qb::Animator* a = animator.Get()) a->Play(ShowState, 0, 0.0f);
    co_await Wait(AnimationSeconds);
}

qb::Task<void> ForceNotifyDialog::Hide() {
    qb::Ref<ForceNotifyDialog> self = this;
    if (qb::Animator* a = animator.Get()) a->Play(HideState, 0, 0.0f);
    co_await Wait(AnimationSeconds);
    if (ForceNotifyDialog* notice = self.Get()) notice->gameObject().SetActive(false);
}

void ForceNotifyDialog::Update() {
    // The Animators stage advances by game time; the rest up to real time comes here, so the clips play at a
    // time scale of 0 as the waits do.
    qb::Animator* a = animator.Get();
    const float extra = qb::Time::UnscaledDeltaTime() - qb::Time::DeltaTime();
    if (a && extra > 0.0f) a->Advance(extra);
}

void ForceNotifyDialog::OnClickButtonCLose() {
    if (decided) return;
    decided = true;
    Hide().Forget();
}

}  // namespace quorble

// NotifyDialog: the message box's parameters, its entry and exit animations and the single-press guard.
#include "ui/NotifyDialog.h"

#include <any>
#include <string>

#include "core/AnimatorExtensions.h"
#include "platform/log/Log.h"
#include "platform/tasks/Tasks.h"

namespace quorble {
namespace {

// Runs a message box from its parameters to its close. Init unpacks the untyped parameters and
// resets the press guard, Show and Hide each wait for an animator state, and both buttons end in
// Close, which runs Hide without making the caller wait. The steps after a wait go through a
// handle, because the dialog can be destroyed meanwhile.
std::string TextOf(const std::any& value) {
    if (const auto* text = std::any_cast<std::string>(&value)) return *text;
    // A string literal stored in std::any is a const char*, not a std::string; a null pointer
    // gives an empty text.
    if (const auto* text = std::any_cast<const char*>(&value)) return *text ? *text : "";
    throw std::bad_any_cast();
}

}  // namespace

NotifyDialog::NotifyDialog() { isUnique = true; }

qb::Task<void> NotifyDialog::Init(const UIParameters* parameters) {
    decided = false;
    if (!parameters || parameters->empty()) throw std::bad_any_cast();
    const std::string text = TextOf((*parameters)[0]);
    // The cast is exact: an int 1 throws instead of counting as true.
    const bool showConfirm = parameters->size() >= 2 && std::any_cast<bool>((*parameters)[1]);
    // Cleared first, so a dialog initialised again without an action cannot run the previous one.
    confirmCallback = nullptr;
    if (parameters->size() >= 3)
        if (const auto* action = std::any_cast<std::function<void()>>(&(*parameters)[2])) confirmCallback = *action;
    if (qb::Text* label = notifyText.Get()) label->SetText(text);
    if (qb::GameObject* confirm = buttonConfirm.Get()) confirm->SetActive(showConfirm);
    co_await qb::Tasks::NextFrame();
}

qb::Task<void> NotifyDialog::Show() {
    qb::Task<void> show = AnimatorExtensions::PlayAsync(animator, ShowState, 0, 0.0f);
    co_await show;
    co_await qb::Tasks::NextFrame();
}

qb::Task<void> NotifyDialog::Hide() {
    qb::Ref<NotifyDialog> self = this;
    qb::Task<void> hide = AnimatorExtensions::PlayAsync(animator, HideState, 0, 0.0f);
    co_await hide;
    if (NotifyDialog* dialog = self.Get()) dialog->Pop();
    co_await qb::Tasks::NextFrame();
}

qb::Task<void> NotifyDialog::Close(qb::Ref<NotifyDialog> self) {
    if (NotifyDialog* dialog = self.Get()) co_await dialog->Hide();
}

void NotifyDialog::OnClickButtonClose() {
    if (decided) return;
    decided = true;
    Close(this).Forget();
}

void NotifyDialog::OnClickButtonConfirm() {
    if (decided) return;
    decided = true;
    // A hidden confirm button offers no action, also to a call from code.
    qb::GameObject* confirm = buttonConfirm.Get();
    // Without a button object the action still runs; only an inactive button blocks it.
    if (confirmCallback && (!confirm || confirm->ActiveSelf())) {
        // The copy keeps the function alive if the action replaces confirmCallback while it runs.
        std::function<void()> action = confirmCallback;
        try {
            action();
        } catch (const std::exception& e) {
            qb::Log::Error("NotifyDialog: the confirm action failed: {0}", e.what());
        }
    }
    // The dialog closes whatever the action did.
    Close(this).Forget();
}

}  // namespace quorble

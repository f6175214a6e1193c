// SettingDialog: the switches from the progress record, and each switch applied at once.
#include "ui/SettingDialog.h"

#include "core/SoundManager.h"
#include "core/VibrationManager.h"
#include "data/GameSave.h"
#include "platform/tasks/Tasks.h"

namespace quorble {
namespace {

using Handler = void (SettingDialog::*)(bool);

// Registers a handler and returns its id, or 0 when the toggle is missing, the same value the id
// fields hold while nothing is registered. The listener keeps a Ref and not the bare reference, so
// a change that arrives after the dialog is gone calls nothing.
qb::ListenerId Listen(const qb::Ref<qb::Toggle>& toggle, SettingDialog& dialog, Handler handler) {
    qb::Toggle* t = toggle.Get();
    if (!t) return 0;
    qb::Ref<SettingDialog> self = dialog;
    return t->onValueChanged.AddListener([self, handler](bool on) {
        if (SettingDialog* d = self.Get()) (d->*handler)(on);
    });
}

// The id is zeroed even when the toggle no longer exists, so a stale id is not used on a later
// call.
void StopListening(const qb::Ref<qb::Toggle>& toggle, qb::ListenerId& id) {
    if (qb::Toggle* t = toggle.Get()) t->onValueChanged.RemoveListener(id);
    id = 0;
}

void Load(const qb::Ref<qb::Toggle>& toggle, bool on) {
    if (qb::Toggle* t = toggle.Get()) t->SetIsOn(on);
}

}  // namespace

SettingDialog::SettingDialog() { isUnique = true; }

// Registers afresh at every enable, which is why OnDisable must remove all three: a listener left
// behind would make a reused dialog run its handler twice for one change.
void SettingDialog::OnEnable() {
    soundListener_ = Listen(soundToggle, *this, &SettingDialog::OnClickButtonSound);
    musicListener_ = Listen(musicToggle, *this, &SettingDialog::OnClickButtonMusic);
    vibrationListener_ = Listen(vibrationToggle, *this, &SettingDialog::OnClickButtonVibration);
}

void SettingDialog::OnDisable() {
    StopListening(soundToggle, soundListener_);
    StopListening(musicToggle, musicListener_);
    StopListening(vibrationToggle, vibrationListener_);
}

// The switches are set from the saved values on each call, before the first suspension.
qb::Task<void> SettingDialog::Init(const UIParameters* /*parameters*/) {
    decided = false;
    GameSave* save = GameSave::I();
    Load(soundToggle, save->SoundOn());
    Load(musicToggle, save->MusicOn());
    Load(vibrationToggle, save->VibrationOn());
    co_await qb::Tasks::NextFrame();
}

qb::Task<void> SettingDialog::Show() { co_await qb::Tasks::NextFrame(); }

qb::Task<void> SettingDialog::Hide() {
    Pop();
    co_await qb::Tasks::NextFrame();
}

void SettingDialog::OnClickButtonSound(bool isOn) {
    GameSave::I()->SetSoundOn(isOn);
    SoundManager::I()->SoundOn(isOn);
}

void SettingDialog::OnClickButtonMusic(bool isOn) {
    GameSave::I()->SetMusicOn(isOn);
    SoundManager::I()->MusicOn(isOn);
}

void SettingDialog::OnClickButtonVibration(bool isOn) {
    GameSave::I()->SetVibrationOn(isOn);
    VibrationManager::I()->VibrationOn(isOn);
}

void SettingDialog::OnClickButtonClose() {
    if (decided) return;
    decided = true;
    Close(this).Forget();
}

// Takes the Ref by value so that the coroutine owns it for as long as it runs; a dialog already
// gone is simply not hidden.
qb::Task<void> SettingDialog::Close(qb::Ref<SettingDialog> self) {
    if (SettingDialog* dialog = self.Get()) co_await dialog->Hide();
}

}  // namespace quorble

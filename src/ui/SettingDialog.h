// SettingDialog: the sound, music and vibration switches (eUIID SettingDialog), opened from the main menu
// without parameters.
//
//   CanvasManager::Push(GameManager::I()->GetUIString(eUIID::SettingDialog));
//
// Init: decided cleared; the three toggles are set from GameSave's SoundOn, MusicOn and VibrationOn; then a
// frame. Init runs while the dialog is inactive, before the toggles' listeners are registered, so opening it
// changes no setting and gives no haptic pulse. While enabled, each toggle's value change reaches its handler:
//   OnClickButtonSound(on)       GameSave::SoundOn = on, then SoundManager::SoundOn(on) (effects already
//                                playing go on)
//   OnClickButtonMusic(on)       GameSave::MusicOn = on, then SoundManager::MusicOn(on) (resumes or pauses the
//                                music at once)
//   OnClickButtonVibration(on)   GameSave::VibrationOn = on, then VibrationManager::VibrationOn(on) (one haptic
//                                pulse when on)
// Each change marks the progress record changed; the next save keeps it, and the start-up applies it again.
// Show: a frame. Hide: pops, then a frame. OnClickButtonClose (the close button) is ignored while decided is
// set, else sets it and hides. The toggles are reloaded at every opening; the instance is reused.
// Main thread only.
#pragma once

#include "platform/ui/Toggle.h"
#include "platform/ui/UIEvent.h"
#include "ui/BaseUIComp.h"

namespace quorble {

class SettingDialog final : public BaseUIComp {
    QB_COMPONENT(SettingDialog)
public:
    SettingDialog();

    // Template data.
    qb::Ref<qb::Toggle> soundToggle;
    qb::Ref<qb::Toggle> musicToggle;
    qb::Ref<qb::Toggle> vibrationToggle;

    qb::Task<void> Init(const UIParameters* parameters) override;
    qb::Task<void> Show() override;
    qb::Task<void> Hide() override;

    void OnClickButtonClose();
    void OnClickButtonSound(bool isOn);
    void OnClickButtonMusic(bool isOn);
    void OnClickButtonVibration(bool isOn);

    bool Decided() const { return decided; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static qb::Task<void> Close(qb::Ref<SettingDialog> self);

    bool decided = false;
    qb::ListenerId soundListener_ = 0;
    qb::ListenerId musicListener_ = 0;
    qb::ListenerId vibrationListener_ = 0;
};

}  // namespace quorble

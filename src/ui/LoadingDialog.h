// LoadingDialog: the loading overlay (eUIID LoadingDialog) shown while a match is built or an advert or offer
// wall runs; it stays until its opener calls Hide().
//
//   co_await CanvasManager::Push(GameManager::I()->GetUIString(eUIID::LoadingDialog));   no parameters
//   ...
//   if (auto* loading = CanvasManager::IsSpecificUIShown(id)) co_await loading->Hide();
//
// Init and Show complete at once. While open, every frame it moves itself to the top of its layer and writes
// waitText = loadingText + "." + ("." or " ") + ("." or " "): one, two, three dots through every 3 seconds of
// real time (unscaled time modulo 3: below 1 s one, below 2 s two, else three), padded with blanks to a
// constant length. Hide pops it, then waits a frame. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/Text.h"
#include "ui/BaseUIComp.h"

namespace quorble {

class LoadingDialog final : public BaseUIComp {
    QB_COMPONENT(LoadingDialog)
public:
    LoadingDialog();

    // Template data.
    qb::Ref<qb::Text> waitText;
    std::string loadingText = "Loading";

    qb::Task<void> Init(const UIParameters* parameters) override;
    qb::Task<void> Show() override;
    qb::Task<void> Hide() override;

    // The text for `unscaledSeconds` of real time ("Loading.  ", "Loading.. ", "Loading...").
    static std::string WaitText(std::string_view loadingText, float unscaledSeconds);

protected:
    void Update() override;
};

}  // namespace quorble

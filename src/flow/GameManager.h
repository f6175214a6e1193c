// GameManager: the application manager, a scene singleton for the whole run. For now it holds the UI theme
// and gives every screen opener the identifier of a screen; start-up, saving and the advert front join it.
//
//   CanvasManager::Push(GameManager::I()->GetUIString(eUIID::SettingDialog));
#pragma once

#include <memory>
#include <string>

#include "core/SingletonComponent.h"
#include "ui/UITheme.h"

namespace quorble {

class GameManager : public SingletonComponent<GameManager> {
    QB_COMPONENT(GameManager)
public:
    // Coins paid by the skin shop's free-coin advert.
    static constexpr int CoinAdsReward = 2000;

    // The theme that maps a screen to its identifier; read from content ("UITheme.json") when the manager is
    // created without one.
    std::shared_ptr<const UITheme> uiTheme;

    // UITheme::GetUIPrefab of the theme (a manager without a theme logs it and gives the screen's own name).
    std::string GetUIString(eUIID id) const;

protected:
    void Awake() override;
};

}  // namespace quorble

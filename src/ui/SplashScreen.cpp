// SplashScreen: the loading bar's easing, the dots text and the canvas match of the splash canvas.
#include "ui/SplashScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/AddressablesManager.h"
#include "flow/GameManager.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/UISystem.h"

namespace quorble {

void SplashScreen::Awake() {
    Register(this);
    // Narrower than 9:16: fit the height, else the width.
    if (qb::CanvasScaler* scaler = gameObject().GetComponent<qb::CanvasScaler>()) {
        qb::Vector2 screen = qb::UISystem::ScreenSize();
        float aspect = screen.y > 0 ? screen.x / screen.y : DEFAULT_CANVAS_RAITO;
        scaler->SetMatchWidthOrHeight(aspect < DEFAULT_CANVAS_RAITO ? 1.0f : 0.0f);
    }
}

void SplashScreen::OnDestroy() {
    if (instantiated() && I() == this) Unregister(this);
}

float SplashScreen::Target() {
    // Keys dealt with, not only keys downloaded: content already cached counts, so the bar always fills.
    return TargetOf(GameManager::CurrentLoadingProgress(), GameManager::LoadingAddressPercent(),
                    AddressablesManager::ProcessedAssets(), AddressablesManager::TotalAssets());
}

float SplashScreen::TargetOf(float startupProgress, float downloadWeight, int processedAssets, int totalAssets) {
    int total = std::max(1, totalAssets);
    int processed = std::clamp(processedAssets, 0, total);
    return startupProgress + static_cast<float>(processed) / static_cast<float>(total) * downloadWeight;
}

float SplashScreen::EaseToward(float value, float target, float frameSeconds) {
    return value + (target - value) * std::clamp(frameSeconds, 0.0f, 1.0f);
}

float SplashScreen::Progress() const {
    qb::Slider* slider = _loadingProgress.Get();
    return slider ? slider->Value() : 1.0f;
}

std::string SplashScreen::LoadingText(double unscaledSeconds) {
    double t = std::fmod(unscaledSeconds, 3.0);
    if (t < 0) t += 3.0;
    std::string text = "Loading.";
    text += t >= 1 ? "." : " ";
    text += t >= 2 ? "." : " ";
    return text;
}

void SplashScreen::Update() {
    if (qb::Slider* slider = _loadingProgress.Get()) {
        // The slider keeps the value within 0..1, so a target above 1 shows as a full bar.
        slider->SetValue(EaseToward(slider->Value(), Target(), qb::Time::DeltaTime()));
    }
    if (qb::Text* text = loadingText.Get()) text->SetText(LoadingText(qb::Time::UnscaledTime()));
}

bool SplashScreen::IsLoadingFinished() {
    // No splash screen means nothing to wait for.
    if (!instantiated()) return true;
    SplashScreen* splash = I();
    if (!splash->_loadingProgress.IsValid()) return true;
    return splash->Progress() >= 1.0f;
}

void SplashScreen::DeactiveSplashScreen() {
    if (!instantiated()) return;
    qb::Destroy(I()->gameObject());
}

}  // namespace quorble

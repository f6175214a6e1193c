// SplashScreen: the loading screen shown from the first frame until the main menu is open: a bar that eases
// toward the start-up's progress and a "Loading." text with dots that cycle every 3 seconds of real time.
//
//   MenuScreenTemplates::CreateSplashScreen();          builds the splash canvas (template "SplashScreen")
//   while (!SplashScreen::IsLoadingFinished()) co_await qb::Tasks::NextFrame();
//   SplashScreen::DeactiveSplashScreen();               destroys it once the main menu has opened
//
// Every frame the bar closes the frame time's fraction (clamped to 0..1) of the gap to its target:
//   target = GameManager::CurrentLoadingProgress + ProcessedAssets / TotalAssets × GameManager::LoadingAddressPercent
// The asset share counts the keys the download pass has dealt with (downloaded or found in the cache), so with
// the start-up at 0.4 and the pass ended the target is 1.1 and the bar (a slider, clamped to 1) fills within a
// few seconds, whether or not anything needed downloading.
// A scene singleton (SingletonComponent): I() adopts the one in the scene; without one the static queries read
// "finished" (nothing to wait for) and DeactiveSplashScreen does nothing. Main thread only.
#pragma once

#include "core/SingletonComponent.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace quorble {

class SplashScreen final : public SingletonComponent<SplashScreen> {
    QB_COMPONENT(SplashScreen)
public:
    // Width over height of the reference canvas (9:16); narrower screens match the canvas by height.
    static constexpr float DEFAULT_CANVAS_RAITO = 0.5625f;

    // Template-set references.
    qb::Ref<qb::Slider> _loadingProgress;  // range 0..1
    qb::Ref<qb::Text> loadingText;

    // The bar's value has reached 1; true when no splash screen exists. Polled once per frame by the start-up.
    static bool IsLoadingFinished();
    // Destroys the splash screen's object (at the end of the frame); nothing without a splash screen.
    static void DeactiveSplashScreen();

    // What the bar eases toward this frame (see the top of this file), and the same from given values (a total
    // below 1 counts as 1, the processed keys are clamped to 0..total).
    static float Target();
    static float TargetOf(float startupProgress, float downloadWeight, int processedAssets, int totalAssets);
    // One frame of easing: the value closes clamp(frameSeconds, 0, 1) of the gap to the target.
    static float EaseToward(float value, float target, float frameSeconds);
    // The bar's value, 0..1.
    float Progress() const;
    // The dots text for an unscaled time in seconds: "Loading." + "." or " " (t mod 3 >= 1) + "." or " " (>= 2).
    static std::string LoadingText(double unscaledSeconds);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace quorble

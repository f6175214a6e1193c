// GameBootstrap: settings, templates, the UI canvas, the forced notice, the splash screen and the manager.
#include "flow/GameBootstrap.h"

#include <exception>

#include "core/AddressablesManager.h"
#include "flow/GameManager.h"
#include "gameplay/ArenaBuilder.h"
#include "gameplay/CameraControl.h"
#include "gameplay/CameraRig.h"
#include "gameplay/CharacterTemplates.h"
#include "gameplay/EffectTemplates.h"
#include "gameplay/Enemy.h"
#include "gameplay/GameLayers.h"
#include "gameplay/InputReader.h"
#include "gameplay/MapManager.h"
#include "gameplay/SkinModels.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/KorvexCore.h"
#include "ui/CanvasManager.h"
#include "ui/DialogScreenTemplates.h"
#include "ui/EndScreenTemplates.h"
#include "ui/ForceNotifyDialog.h"
#include "ui/MatchScreenTemplates.h"
#include "ui/MenuScreenTemplates.h"
#include "ui/PopupScreenTemplates.h"
#include "ui/ShopScreenTemplates.h"
#include "ui/UIFlyText.h"

namespace quorble {
namespace {

// A child of `parent` with a rect transform at an anchored position from the centre.
qb::RectTransform& AddRect(qb::Transform& parent, const char* name, qb::Vector2 position) {
    qb::GameObject& go = qb::GameObject::Create(name);
    go.transform().SetParent(&parent, false);
    auto& rect = go.AddComponent<qb::RectTransform>();
    rect.SetAnchoredPosition(position);
    return rect;
}

// The floating message of the canvas: it rises from the middle of the screen and fades.
UIFlyText& BuildFlyText(qb::Transform& canvas) {
    qb::RectTransform& root = AddRect(canvas, "FlyText", {0, 0});
    // The root stretches over the whole canvas, so the positions of its children are measured from
    // the middle of the screen.
    root.SetAnchors({0, 0}, {1, 1});
    root.SetSizeDelta({0, 0});
    qb::RectTransform& start = AddRect(root.transform(), "Start", {0, 0});
    qb::RectTransform& end = AddRect(root.transform(), "End", {0, 300});
    qb::RectTransform& message = AddRect(root.transform(), "Message", {0, 0});
    message.SetSizeDelta({900, 120});
    auto& group = message.gameObject().AddComponent<qb::CanvasGroup>();
    auto& label = message.gameObject().AddComponent<qb::Text>();
    label.SetFontSize(48);
    label.SetAlignment(qb::UIAlignment::MiddleCenter);
    auto& fly = root.gameObject().AddComponent<UIFlyText>();
    // UIFlyText works on these references, so each one must be set here, where the objects are
    // made.
    fly._canvasGroup = group;
    fly._rectTransform = message;
    fly._text = label;
    fly._initialPosition = start;
    fly._targetPosition = end;
    // Only the message is switched off. The root that carries UIFlyText stays active.
    message.gameObject().SetActive(false);
    return fly;
}

// The screens' canvas with its manager and floating message; the one already in the scene when there is one.
qb::Canvas& BuildCanvas() {
    // A canvas that is already there is returned as it is, without a second manager or floating
    // message.
    if (qb::Canvas* existing = CanvasManager::UICanvas()) return *existing;
    qb::GameObject& go = qb::GameObject::Create("Canvas");
    auto& canvas = go.AddComponent<qb::Canvas>();
    go.AddComponent<qb::CanvasScaler>();  // 1080 x 1920 reference units, the screens' layout size
    auto& manager = go.AddComponent<CanvasManager>();
    manager._flyText = &BuildFlyText(go.transform());
    return canvas;
}

}  // namespace

bool GameBootstrap::RegisterTemplates() {
    GameLayers::EnsureNamed();
    CharacterTemplates::RegisterTemplates();
    SkinModels::RegisterTemplates();
    Enemy::RegisterTemplate();
    EffectTemplates::RegisterTemplates();
    bool ok = true;
    // The call stands before "&& ok" so that it runs even after an earlier failure. If the match
    // screens fail, the popups are still registered and ok stays false.
    ok = MatchScreenTemplates::RegisterTemplates() && ok;
    ok = PopupScreenTemplates::RegisterTemplates() && ok;
    ok = EndScreenTemplates::RegisterTemplates() && ok;
    ok = MenuScreenTemplates::RegisterTemplates() && ok;
    ok = DialogScreenTemplates::RegisterTemplates() && ok;
    ok = ShopScreenTemplates::RegisterTemplates() && ok;
    if (!ok) qb::Log::Error("GameBootstrap: some screen templates could not be registered");
    return ok;
}

// Run by the start-up chain after the content download step. The templates are registered first
// because the instances below are made from them.
void GameBootstrap::OnAssetsReady() {
    AddressablesManager* assets = AddressablesManager::I();
    const std::shared_ptr<qb::AssetStore>& store = assets->Store();
    // A missing store is only logged; both registrations still run and receive the null store.
    if (!store)
        qb::Log::Error("GameBootstrap: no content store; the arenas are missing and the camera takes its defaults");
    ArenaBuilder::RegisterTemplates(store);
    CameraRig::RegisterTemplate(store);

    qb::Scene& scene = qb::Scene::Current();
    // Looking in the scene first keeps a repeated call from adding a second map manager; the
    // camera below is handled the same way.
    if (!scene.FindObjectOfType<MapManager>()) {
        // Without a registered template the map manager is built directly, so the scene still gets
        // one.
        if (qb::Templates::Has(ArenaBuilder::MapManagerTemplate))
            qb::Templates::Instantiate(ArenaBuilder::MapManagerTemplate);
        else
            ArenaBuilder::BuildMapManager(scene, nullptr);
    }
    if (!scene.FindObjectOfType<CameraControl>()) qb::Templates::Instantiate(CameraRig::TemplateName);
}

// Picks the settings in order of precedence: explicit services, then a backend address, then the
// offline switch.
korvex::KorvexConfig GameBootstrap::ServicesConfig(const GameBootstrapDef& def) {
    if (def.services) return *def.services;
    // Works on a copy; the shared settings change only when Build installs the result.
    korvex::KorvexConfig config = korvex::KorvexConfig::Instance();
    if (!def.backend.empty()) {
        config.isFakeServer = false;
        // Trailing slashes are cut off, so "host//" becomes "host". The loop tests for an empty
        // string first because back() needs at least one character.
        config.domain = def.backend;
        while (!config.domain.empty() && config.domain.back() == '/') config.domain.pop_back();
        return config;
    }
    config.isFakeServer = def.offlineBackend;
    return config;
}

// The order matters: the data folder comes before anything that reads it, the services settings
// before the start-up hooks, and the canvas before the notice that is placed on it.
GameManager* GameBootstrap::Build(const GameBootstrapDef& def) {
    if (!def.dataFolder.empty()) {
        qb::DataFolder::SetPath(def.dataFolder);
        qb::Preferences::Reset();  // reopened in the new folder on next use
    }
    korvex::KorvexConfig::SetInstance(ServicesConfig(def));
    // The result is not used: a screen layout that fails is logged and the build goes on.
    RegisterTemplates();
    InputReader::Asset();
    if (def.servicesStartup) korvex::KorvexCore::RunStartupHooks();

    qb::Canvas& canvas = BuildCanvas();
    // Must be set before the start-up chain runs the content download, which is when the store
    // comes into being.
    if (!def.contentFolder.empty()) AddressablesManager::I()->storeDef.contentFolder = def.contentFolder;
    if (def.splashScreen) MenuScreenTemplates::CreateSplashScreen();
    // The settings, templates, canvas and any splash screen are already in place here; only the
    // manager and its chain are left to the caller.
    if (!def.startGame) return nullptr;

    GameManager* manager = GameManager::I();
    // Made here so that it sits on this canvas from the start; GameManager::Notice creates one
    // later only if none is set.
    if (!manager->forceNotifyDialog) manager->forceNotifyDialog = &ForceNotifyDialog::Create(&canvas.transform());
    // GameManager::Start returns at once unless this is set, so it must happen before the first
    // frame. The manager's saves on lost focus, quit and destruction depend on the same flag.
    manager->startupOnFirstFrame = true;
    return manager;
}

}  // namespace quorble

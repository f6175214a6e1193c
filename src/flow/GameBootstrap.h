// GameBootstrap: the one place where the whole game is assembled at start, used by the game, the headless
// runner and tests: settings, templates, the scene singletons, the UI canvas, the forced notice, the splash
// screen and the application manager whose first frame starts the start-up chain.
//
//   qb::Engine engine;
//   GameBootstrap::Build({.dataFolder = dir});      the game: offline backend, splash, GameManager
//   while (GameManager::I()->Stage() != GameManager::StartupStage::Running) engine.Frame();
//
// Two steps need the content store, which exists only once AddressablesManager::DoInialize has run; the
// start-up chain calls OnAssetsReady right after that step (tests that run the asset front by hand call it
// themselves):
//   ArenaBuilder::RegisterTemplates(store), CameraRig::RegisterTemplate(store), then one "MapManager" and one
//   "CameraRig" instance (each made only when the scene has none).
// The player's graph is applied where the player is built (LevelManager).
// Main thread only; Build runs in the current engine before its first frame.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "services/KorvexConfig.h"

namespace quorble {

class GameManager;

struct GameBootstrapDef {
    // Saves, preferences and the content cache live here; empty keeps the platform's data folder. Set before
    // anything reads the folder (Build does it first).
    std::filesystem::path dataFolder;
    // Every backend call answered by the services' offline backend (the shipped settings with isFakeServer
    // forced to this value).
    bool offlineBackend = true;
    // A backend's base address ("http://127.0.0.1:8080"): the shipped settings with the offline backend off
    // and this address as their domain (offlineBackend is then not applied). Empty: none.
    std::string backend;
    // Services settings used exactly as given instead (offlineBackend and backend are then not applied).
    std::optional<korvex::KorvexConfig> services;
    // Where the content catalogue and its files are read; empty: the shipped content.
    std::filesystem::path contentFolder;
    // Runs the services SDK's start-up hooks (its core object, HTTP client, advertising-id reader, analytics).
    bool servicesStartup = true;
    // Builds the splash canvas.
    bool splashScreen = true;
    // Creates GameManager, whose first frame starts the start-up chain; false leaves the chain to the caller.
    bool startGame = true;
};

class GameBootstrap {
public:
    // Registers every template that needs no content store: layers, characters, ball, NPC, skins, effects, the
    // match screens, popups, end screens and main-road screens. Idempotent; false (logged) when a screen
    // layout cannot be read (the rest is still registered).
    static bool RegisterTemplates();
    // The content-store step of the start-up (see the top of this file). Logged and skipped without a store.
    static void OnAssetsReady();
    // Assembles the game in the current engine (see GameBootstrapDef); the manager when startGame, else null.
    static GameManager* Build(const GameBootstrapDef& def = {});
    // The services settings Build installs for a definition.
    static korvex::KorvexConfig ServicesConfig(const GameBootstrapDef& def);
};

}  // namespace quorble

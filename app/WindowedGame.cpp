// The windowed game and the screenshot run: the window, UI drawing, sound and log wiring around GameBootstrap.
#include "WindowedGame.h"

#include <algorithm>
#include <iostream>
#include <limits>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "RunFolder.h"
#include "core/SpriteManager.h"
#include "flow/GameBootstrap.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "flow/PlaySession.h"
#include "gameplay/Autopilot.h"
#include "gameplay/BaseCharacter.h"
#include "gameplay/MapManager.h"
#include "gameplay/PlayerControl.h"
#include "platform/adnetwork/AdNetwork.h"
#include "platform/assets/BuiltInResources.h"
#include "platform/assets/GeneratedContent.h"
#include "platform/audio/Audio.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceMemory.h"
#include "platform/log/Log.h"
#include "platform/offerwall/OfferWallSimulation.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Templates.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"
#include "platform/time/Time.h"
#include "platform/uidraw/ImGuiUIBackend.h"
#include "platform/uidraw/ImGuiWindowBinding.h"
#include "platform/uidraw/LogConsole.h"
#include "platform/window/Window.h"
#include "services/KorvexConfig.h"
#include "services/KorvexCore.h"

namespace quorble::app {
namespace {

using Json = nlohmann::ordered_json;

// The in-game log console and the UI that draws it. It becomes a log sink, and is drawn, only once the services
// SDK builds its console template (debug mode); both stop before the UI goes.
struct ConsoleSlot {
    qb::LogConsole console;
    qb::ImGuiUIBackend* ui = nullptr;
    bool installed = false;

    void Install() {
        if (installed || !ui) return;
        qb::Log::AddSink(&console);
        ui->SetConsole(&console);
        installed = true;
    }
    void Uninstall() {
        if (!installed) return;
        qb::Log::RemoveSink(&console);
        if (ui) ui->SetConsole(nullptr);
        installed = false;
    }
};

// The object the services SDK's console template makes: the console lives as long as it does.
class LogConsoleHost final : public qb::Component {
    QB_COMPONENT(LogConsoleHost)
public:
    std::shared_ptr<ConsoleSlot> slot;

protected:
    void OnDestroy() override {
        if (slot) slot->Uninstall();
    }
};

// The image file of an atlas's texture key: shipped content first, then what the build generated.
std::optional<std::filesystem::path> AtlasTextureFile(const std::string& textureKey) {
    if (textureKey.empty()) return std::nullopt;
    if (qb::BuiltInResources::Exists(textureKey))
        if (auto path = qb::BuiltInResources::PathOf(textureKey)) return path.Value();
    std::filesystem::path generated = qb::GeneratedContent::Path() / textureKey;
    std::error_code ec;
    if (std::filesystem::is_regular_file(generated, ec)) return generated;
    return std::nullopt;
}

// The game's icon atlases for the UI's sprites, by the atlas names the screens use: the sprite manager's own
// atlas when it has loaded it, else the same description read the way the manager reads it.
std::optional<qb::UIAtlasFile> GameAtlas(std::string_view name) {
    struct Known {
        std::string_view name;
        const char* file;
        bool rank;
    };
    static constexpr Known known[] = {{"RankIcons", SpriteManager::kRankIconAtlasFile, true},
                                      {"SkillIcons", SpriteManager::kSkillIconAtlasFile, false},
                                      {SpriteManager::kUIIconAtlasName, SpriteManager::kUIIconAtlasFile, false}};
    std::shared_ptr<const qb::SpriteAtlas> atlas;
    if (SpriteManager::instantiated())
        if (SpriteManager* sprites = SpriteManager::I())
            for (const auto& held : {sprites->rankIconAtlas, sprites->skillIconAtlas})
                if (held && held->Name() == name) atlas = held;
    if (!atlas)
        for (const Known& k : known)
            if (k.name == name) atlas = SpriteManager::LoadBuiltInAtlas(std::string(k.name), k.file);
    if (!atlas) return std::nullopt;
    std::optional<std::filesystem::path> file = AtlasTextureFile(atlas->TextureKey());
    if (!file) {
        qb::Log::Warning("Icon atlas {0}: no image file for its texture '{1}'; its icons are not drawn", name,
                         atlas->TextureKey());
        return std::nullopt;
    }
    return qb::UIAtlasFile{atlas, *file};
}

// Lines below `level` are dropped while this lives.
class LogLevelScope {
public:
    explicit LogLevelScope(qb::LogLevel level) { qb::Log::SetMinimumLevel(level); }
    ~LogLevelScope() { qb::Log::SetMinimumLevel(qb::LogLevel::Info); }
};

// Everything a windowed run holds, taken down in the one safe order: the quit hook first (it saves while the
// game still stands), then the UI drawing, the window's hold on the engine, the engine, the window.
struct Session {
    std::unique_ptr<qb::Window> window;
    qb::ManualClock manualClock;
    std::unique_ptr<qb::Engine> engine;
    std::unique_ptr<qb::ImGuiUIBackend> ui;
    std::unique_ptr<qb::ImGuiWindowBinding> binding;
    std::shared_ptr<ConsoleSlot> console = std::make_shared<ConsoleSlot>();
    qb::StderrLogSink stderrSink;
    bool sinkInstalled = false;
    bool consoleTemplate = false;

    Session() {
        // With a sink of its own installed the log stops writing to standard error: this one keeps it there.
        qb::Log::AddSink(&stderrSink);
        sinkInstalled = true;
    }

    ~Session() {
        if (engine) engine->Quit();
        console->Uninstall();
        console->ui = nullptr;
        if (consoleTemplate) qb::Templates::Unregister(korvex::KorvexCore::kLogConsoleTemplateName);
        binding.reset();
        if (window) window->Detach();
        ui.reset();
        engine.reset();
        window.reset();
        if (sinkInstalled) qb::Log::RemoveSink(&stderrSink);
    }

    // Opens the window; the reason when it cannot be opened (nothing else is made then).
    std::string Open(const qb::WindowDef& def) {
        qb::Result<std::unique_ptr<qb::Window>> made = qb::Window::Create(def);
        if (!made) return made.ErrorMessage();
        window = std::move(made).Value();
        return {};
    }

    // The engine on `clock` (null: the real clock) in the window, with the UI drawn and the console ready for
    // the services' debug mode; the reason when the UI drawing cannot start.
    std::string Start(const qb::Clock* clock, std::uint64_t seed) {
        engine = std::make_unique<qb::Engine>(qb::EngineDef{clock, seed});
        qb::Time::SetFixedDeltaTime(WindowedGame::FixedStepSeconds);
        qb::Time::SetTargetFrameRate(60);
        window->Attach(*engine);
        qb::AdNetwork::UsePanel();                    // adverts on screen, drawn with the game's UI
        qb::OfferWallSimulation::SetPanelMode(true);  // an opened offer wall is a panel to click, not a script
        ui = std::make_unique<qb::ImGuiUIBackend>();
        ui->Sprites().SetAtlasSource(GameAtlas);
        qb::Result<std::unique_ptr<qb::ImGuiWindowBinding>> bound = qb::ImGuiWindowBinding::Create(*window, *ui);
        if (!bound) return bound.ErrorMessage();
        binding = std::move(bound).Value();
        console->ui = ui.get();
        std::shared_ptr<ConsoleSlot> slot = console;
        qb::Templates::Register(korvex::KorvexCore::kLogConsoleTemplateName, [slot](qb::Scene&) -> qb::GameObject& {
            qb::GameObject& object = qb::GameObject::Create(korvex::KorvexCore::kLogConsoleTemplateName);
            object.AddComponent<LogConsoleHost>().slot = slot;
            slot->Install();
            qb::Log::Info("Log console: the back-quote key ` shows and hides it");
            return object;
        });
        consoleTemplate = true;
        return {};
    }

    // One frame on the manual clock, drawn and shown; false once the window was closed or the game quit.
    bool ManualFrame() {
        manualClock.Advance(WindowedGame::FrameSeconds);
        if (!window->PumpEvents() || engine->QuitRequested()) return false;
        engine->Frame();
        window->Present();
        return !engine->QuitRequested();
    }
};

Json Vec(const qb::Vector3& v) { return Json::array({v.x, v.y, v.z}); }

Json Matrix(const qb::Matrix4& m) {
    Json values = Json::array();
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) values.push_back(m[column][row]);
    return values;
}

// The side file of a screenshot: the frame's camera, where each character still in the match shows, and the
// bytes held in the game's own resources (qb::ResourceMemory).
Json DescribeFrame(const qb::Window& window, int frames) {
    const int width = window.Width();
    const int height = window.Height();
    Json root = Json::object();
    root["width"] = width;
    root["height"] = height;
    root["framesAfterCountdown"] = frames;
    const MapManager* maps = MapManager::instantiated() ? MapManager::I() : nullptr;
    root["arena"] = maps ? maps->CurrentMapData().prefabName : std::string();
    const qb::Camera* camera = qb::Camera::Main();
    if (!camera) {
        root["camera"] = nullptr;
        root["characters"] = Json::array();
        return root;
    }
    const qb::Transform& eye = camera->transform();
    const qb::Quaternion rotation = eye.Rotation();
    root["camera"] = {{"position", Vec(eye.Position())},
                      {"rotation", Json::array({rotation.x, rotation.y, rotation.z, rotation.w})},
                      {"eulerAngles", Vec(eye.EulerAngles())},
                      {"fieldOfView", camera->FieldOfView()},
                      {"orthographic", camera->Orthographic()},
                      {"near", camera->NearClipPlane()},
                      {"far", camera->FarClipPlane()},
                      {"view", Matrix(camera->ViewMatrix())},
                      {"projection", Matrix(camera->ProjectionMatrix())}};
    // Screen points come bottom-left, y up; the picture's rows run top first.
    auto toPicture = [&](const qb::Vector3& world) {
        qb::Vector3 s = camera->WorldToScreenPoint(world);
        return qb::Vector3(s.x, static_cast<float>(height) - s.y, s.z);
    };
    Json characters = Json::array();
    LevelManager* level = LevelManager::instantiated() ? LevelManager::I() : nullptr;
    const BaseCharacter* player = level ? level->Player() : nullptr;
    if (level)
        for (const qb::Ref<BaseCharacter>& ref : level->EnemyList()) {
            const BaseCharacter* character = ref.Get();
            if (!character || !character->gameObject().ActiveInHierarchy()) continue;
            const qb::Vector3 feet = character->transform().Position();
            qb::Vector3 low = feet + qb::Vector3(-0.5f, 0, -0.5f);
            qb::Vector3 high = feet + qb::Vector3(0.5f, 2, 0.5f);  // the character's capsule when it has no model
            bool first = true;
            if (qb::GameObject* model = character->modelHolder.Get())
                for (qb::MeshRenderer* renderer : model->GetComponentsInChildren<qb::MeshRenderer>()) {
                    if (!renderer->Enabled()) continue;
                    const qb::BoundingBox bounds = renderer->WorldBounds();
                    low = first ? bounds.Min() : glm::min(low, bounds.Min());
                    high = first ? bounds.Max() : glm::max(high, bounds.Max());
                    first = false;
                }
            const qb::Vector3 centre = toPicture((low + high) * 0.5f);
            float left = std::numeric_limits<float>::max(), top = left;
            float right = std::numeric_limits<float>::lowest(), bottom = right;
            for (int corner = 0; corner < 8; ++corner) {
                qb::Vector3 p =
                    toPicture({corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y, corner & 4 ? high.z : low.z});
                left = std::min(left, p.x);
                right = std::max(right, p.x);
                top = std::min(top, p.y);
                bottom = std::max(bottom, p.y);
            }
            characters.push_back({{"name", character->Name()},
                                  {"player", character == player},
                                  {"world", Vec(feet)},
                                  {"screen", Json::array({centre.x, centre.y})},
                                  {"box", Json::array({left, top, right, bottom})},
                                  {"inFront", centre.z > camera->NearClipPlane()}});
        }
    root["characters"] = std::move(characters);
    // What the game holds in its own resources at this frame, in bytes (the driver's and libraries' not counted).
    Json resources = Json::object();
    for (int kind = 0; kind < qb::kResourceKinds; ++kind)
        resources[std::string(qb::ResourceMemory::Name(static_cast<qb::ResourceKind>(kind)))] =
            qb::ResourceMemory::Held(static_cast<qb::ResourceKind>(kind));
    root["resourceBytes"] = std::move(resources);
    return root;
}

}  // namespace

WindowedRun WindowedGame::Run(const WindowedGameDef& def) {
    std::ostream& notes = def.notes ? *def.notes : std::cerr;
    WindowedRun run;
    Session session;
    if (std::string why = session.Open(qb::WindowDef{}); !why.empty()) {
        run.reason = why;
        return run;
    }
    run.opened = true;
    if (!def.dataFolder.empty()) {
        std::filesystem::create_directories(def.dataFolder);
        qb::DataFolder::SetPath(def.dataFolder);
    }
    notes << "data folder: " << qb::DataFolder::Path().string() << "\n";
    if (std::string why = session.Start(nullptr, 0); !why.empty()) {
        notes << "quorble: the UI cannot be drawn: " << why << "\n";
        run.exitCode = 1;
        return run;
    }
    qb::Audio::UseDevice("");
    qb::Log::Info("Sound: {0}", qb::Audio::BackendName());

    GameBootstrapDef bootstrap;
    bootstrap.dataFolder = def.dataFolder;
    bootstrap.backend = def.backend;
    if (def.backend.empty()) bootstrap.services = korvex::KorvexConfig::Instance();  // the services as shipped
    if (!GameBootstrap::Build(bootstrap)) {
        notes << "quorble: the game could not be assembled\n";
        run.exitCode = 1;
        return run;
    }
    // Closing the window calls Engine::Quit (the quit hook saves); the session takes everything down after it.
    while (!session.engine->QuitRequested()) session.window->RunFrame();
    return run;
}

int WindowedGame::Screenshot(const ScreenshotDef& def) {
    std::ostream& out = def.out ? *def.out : std::cout;
    std::ostream& notes = def.notes ? *def.notes : std::cerr;
    auto fail = [&](const std::string& why) {
        notes << "quorble: screenshot not taken: " << why << "\n";
        return 1;
    };
    if (def.png.empty()) return fail("no file named");
    if (def.frames < 1) return fail(qb::Format("{0} frames asked, at least 1 needed", def.frames));
    // Found out before a whole start-up and match are played for nothing.
    const std::filesystem::path target = std::filesystem::absolute(def.png).parent_path();
    if (std::error_code ec; !std::filesystem::is_directory(target, ec))
        return fail(qb::Format("the folder {0} does not exist", target.string()));
    if (!qb::Window::DisplayAvailable()) {
        notes << "quorble: no display found; a screenshot needs a window (set DISPLAY, or run under xvfb-run)\n";
        return NoDisplayExitCode;
    }
    RunFolder folder("quorble-shot", def.dataFolder);
    notes << folder.Note() << "\n";
    LogLevelScope quiet(qb::LogLevel::Warning);
    Session session;
    if (std::string why = session.Open(qb::WindowDef{.vsync = false, .hidden = true}); !why.empty()) {
        notes << "quorble: no window for the screenshot: " << why << "\n";
        return NoDisplayExitCode;
    }
    qb::DataFolder::SetPath(folder.Path());
    if (std::string why = session.Start(&session.manualClock, def.seed); !why.empty())
        return fail("the UI cannot be drawn: " + why);
    // The engine takes 0 for "from the clock"; the run's seed is used as it is.
    session.engine->ReseedRandom(def.seed);
    qb::Audio::UseNull();

    // The start-up and the way into the match are the headless player's: frames until the menu takes taps,
    // then its play button, then frames until the match runs.
    // A closed window or a quit game ends the waits at once.
    bool gone = false;
    PlaySession play({.driver = {.frame = [&] { gone = gone || !session.ManualFrame(); },
                                 .now = [&] { return session.manualClock.Now(); },
                                 .gone = [&] { return gone; }},
                      .bootstrap = {.dataFolder = folder.Path(), .offlineBackend = true, .backend = def.backend}});
    if (StartupReport started = play.StartUp(); !started.ok) return fail(started.failure);
    if (MatchReport match; !play.EnterMatch(match)) return fail(match.failure);
    LevelManager* level = LevelManager::I();

    qb::GameObject& pilotObject = qb::GameObject::Create("Autopilot");
    qb::DontDestroyOnLoad(pilotObject);
    pilotObject.AddComponent<Autopilot>().player = level->Player();

    if (def.frameTimes) session.window->SetPreciseTiming(true);
    session.window->ResetFrameTimes();
    const std::string png = def.png.string();
    if (qb::Result<void> shot = session.window->CaptureAfterFrames(def.frames, png, &session.manualClock, FrameSeconds);
        !shot)
        return fail(shot.ErrorMessage());
    const std::string side = png + ".json";
    if (qb::Result<void> written =
            qb::files::WriteAllAtomic(side, DescribeFrame(*session.window, def.frames).dump(2) + "\n");
        !written)
        return fail(qb::Format("the side file {0} could not be written: {1}", side, written.ErrorMessage()));

    out << qb::Format("screenshot: {0} ({1} x {2}, {3} frames after the countdown; side file {4})\n", png,
                      session.window->Width(), session.window->Height(), def.frames, side);
    if (def.frameTimes) {
        const qb::FrameTimes t = session.window->AverageFrameTimes();
        out << qb::Format(
            "frame_times: frames={0} simulation_ms={1:0.00} ui_ms={2:0.00} rendering_ms={3:0.00} total_ms={4:0.00}\n",
            t.frames, t.simulationMs, t.uiMs, t.renderingMs, t.totalMs);
    }
    out.flush();
    return 0;
}

}  // namespace quorble::app

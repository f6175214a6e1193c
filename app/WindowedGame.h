// WindowedGame: the game in a desktop window for a person to play, and the screenshot run that checks it.
//
//   WindowedRun run = WindowedGame::Run({});            start-up, splash, main menu, matches, until the window
//   if (!run.opened) { ...say run.reason, run headless... }   closes; nothing has started when no window opens
//   int code = WindowedGame::Screenshot({.png = "shot.png", .frames = 120});
//
// Both assemble the game as it ships (GameBootstrap) on one engine, with 540 x 960 portrait, resizable window,
// the GL renderer, the UI drawn by Dear ImGui (the icon atlases the build generates registered with its
// sprites), SDL input, fixed steps of 0.02 s and a target of 60 frames a second; the advert network shows its
// adverts as panels and its banner as a strip (qb::AdNetwork::UsePanel). The log goes to standard
// error; in the services SDK's debug mode (KorvexConfig "isDebugMode") the in-game log console is made as
// well, shown and hidden with the back-quote key "`".
//
// Run: the real clock, OpenAL sound (silent, with one log line, when no sound device opens), the services as
// content/KorvexConfig.json sets them (with def.backend: online, at that address), and the data in def.dataFolder or else the user's data directory
// (qb::DataFolder). Closing the window (or Ctrl+C, which SDL turns into a close) calls Engine::Quit, whose quit
// hook saves; the engine and the window go only after that.
//
// Screenshot: a hidden window, no sound, the offline backend (def.backend: the shipped services settings
// online at that address), a fresh temporary data folder (removed at the
// end) unless def.dataFolder names one, a manual clock moved 1/60 s before each frame (physics at 50 steps a
// second). Start-up and the way into a match are the headless player's (PlaySession: the interactive main
// menu, its play button tapped), the player's character goes on the autopilot once the get-ready countdown
// has ended (the player's character is ready), and from then def.frames frames are drawn;
// the last one, UI included, is written as a PNG. Beside it, "<png>.json" (a debug aid for tests and people,
// not a stable format) holds the frame's size, the arena's content key, the camera (position, rotation,
// field of view, clip planes, GL view and projection matrices, column-major) and per character still in the
// match its name, whether it is the player, its world position and where its body projects in the picture:
// "screen" the centre of its model's bounds and "box" [left, top, right, bottom] of the bounds' corners, in
// pixels from the picture's top-left corner, y down; "inFront" tells whether the centre is before the camera.
// Exit codes: 0 written; 1 the game or the picture failed (the reason on `notes`); NoDisplayExitCode when no
// window can be opened. With def.frameTimes, precise timing is on (each part waits for its GL work) and the
// average split of the counted frames is printed on `out` as
//   frame_times: frames=N simulation_ms=S ui_ms=U rendering_ms=R total_ms=T
// Main thread only; one windowed game or screenshot at a time, never beside a HeadlessRunner.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>

namespace quorble::app {

struct WindowedGameDef {
    std::filesystem::path dataFolder;  // empty: the user's data directory
    std::string backend;               // a backend's base address; empty: the services as shipped
    std::ostream* notes = nullptr;     // the data folder, failures; null: standard error
};

// How a windowed run ended.
struct WindowedRun {
    bool opened = false;  // false: no window could be opened and nothing ran (see reason)
    std::string reason;
    int exitCode = 0;  // once opened: 0, or 1 when the game could not be assembled
};

struct ScreenshotDef {
    std::filesystem::path png;         // where the picture goes; the side file is this path + ".json"
    int frames = 1;                    // frames drawn from the end of the countdown, the last one written
    std::filesystem::path dataFolder;  // empty: a fresh temporary folder, removed at the end
    std::uint64_t seed = 1;
    bool frameTimes = false;        // print the frame-time split of the counted frames
    std::string backend;            // a backend's base address; empty: the offline backend
    std::ostream* out = nullptr;    // the result lines; null: standard output
    std::ostream* notes = nullptr;  // the data folder, failures; null: standard error
};

class WindowedGame {
public:
    static constexpr int NoDisplayExitCode = 3;
    static constexpr float FrameSeconds = 1.0f / 60.0f;
    static constexpr float FixedStepSeconds = 0.02f;

    static WindowedRun Run(const WindowedGameDef& def);
    static int Screenshot(const ScreenshotDef& def);
};

}  // namespace quorble::app

// FrameTimes: where a windowed frame's time went, split into simulation, UI and rendering.
//
// Rendering is the GL backend's Render call plus Present's copy and swap; UI is the UI backend's Render call
// plus the overlay; simulation is the rest of engine.Frame() (input, hooks, physics, tasks, tweens, layout).
// Milliseconds of real time. With vsync on, the swap's wait for the screen counts as rendering.
#pragma once

namespace qb {

struct FrameTimes {
    double simulationMs = 0;
    double uiMs = 0;
    double renderingMs = 0;
    double totalMs = 0;  // the whole RunFrame (events, frame, present)
    int frames = 0;      // how many frames these times cover (1 for one frame, n for an average)
};

}  // namespace qb

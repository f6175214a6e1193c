// The drawing seam of the ui module: a backend receives the frame's draw list in the Render stage.
//
// Headless runs use no backend (nothing is built) or the NullUIBackend, which only counts. The windowed
// build installs its Dear ImGui backend with UISystem::SetBackend.
#pragma once

#include "platform/ui/UIDrawData.h"

namespace qb {

class UIBackend {
public:
    virtual ~UIBackend() = default;
    // Draws one frame's list; the list is valid only during the call.
    virtual void Render(const UIDrawList& list) = 0;
};

class NullUIBackend final : public UIBackend {
public:
    void Render(const UIDrawList& list) override {
        ++frames;
        lastCommandCount = list.commands.size();
    }
    int frames = 0;
    std::size_t lastCommandCount = 0;
};

}  // namespace qb

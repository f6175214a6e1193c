// The self-check mode in a window.
#include "SelfCheckWindow.h"

#include <iostream>
#include <memory>

#include "SelfCheckPanel.h"
#include "SelfCheckSandbox.h"
#include "platform/adnetwork/AdNetwork.h"
#include "platform/audio/Audio.h"
#include "platform/log/Log.h"
#include "platform/offerwall/OfferWallSimulation.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "platform/uidraw/ImGuiUIBackend.h"
#include "platform/uidraw/ImGuiWindowBinding.h"
#include "platform/window/Window.h"
#include "services/UnitTestIronsource.h"

namespace quorble::app {

// Opens a window, draws the self-check panel in it and runs frames until the engine is asked to
// quit. The sandbox outlives the window, the engine and the UI, which are built in that order
// inside the block. Services start only after the UI binding succeeds, and the panel is made after
// them. A failure on the way is written to the notes stream and gives a nonzero exit code.
int SelfCheckWindow::Run(const SelfCheckDef& def) {
    std::ostream& notes = def.notes ? *def.notes : std::cerr;
    // Tested before the sandbox exists, so a run without a display leaves the data folder setting
    // and the preferences alone.
    if (!qb::Window::DisplayAvailable()) {
        notes << "quorble: no display found; the self-check window needs one (set DISPLAY, or run under xvfb-run, "
                 "or leave out --window)\n";
        return NoDisplayExitCode;
    }
    SelfCheckSandbox sandbox(def.backend, notes);

    int exitCode = 0;
    {
        qb::Result<std::unique_ptr<qb::Window>> opened = qb::Window::Create(qb::WindowDef{.title = WindowTitle});
        if (!opened) {
            notes << "quorble: no window for the self-check: " << opened.ErrorMessage() << "\n";
            return NoDisplayExitCode;
        }
        std::unique_ptr<qb::Window> window = std::move(opened).Value();
        // Taken down in reverse: the panel, the UI drawing, the window's hold on the engine, the engine, the window.
        auto engine = std::make_unique<qb::Engine>(qb::EngineDef{});
        qb::Time::SetTargetFrameRate(60);
        window->Attach(*engine);
        qb::Audio::UseNull();
        qb::AdNetwork::UsePanel();                    // adverts on screen, to watch and close
        qb::OfferWallSimulation::SetPanelMode(true);  // an opened offer wall is a panel to click
        auto ui = std::make_unique<qb::ImGuiUIBackend>();
        qb::Result<std::unique_ptr<qb::ImGuiWindowBinding>> bound = qb::ImGuiWindowBinding::Create(*window, *ui);
        // This failure doesn't return at once: it sets the code to 1 and falls through to the same
        // Detach and resets as a normal end.
        if (!bound) {
            notes << "quorble: the self-check panel cannot be drawn: " << bound.ErrorMessage() << "\n";
            exitCode = 1;
        } else {
            std::unique_ptr<qb::ImGuiWindowBinding> binding = std::move(bound).Value();
            sandbox.StartServices();
            {
                SelfCheckPanel screen(korvex::SelfCheckWaits{}.Scaled(def.waitScale));
                ui->AddPanel(&screen.Panel());
                notes << "self-check: the \"" << SelfCheckPanel::Title << "\" panel is open; close the window to end\n";
                notes.flush();
                while (!engine->QuitRequested()) {
                    window->RunFrame();
                    screen.Frame();
                }
                // The UI was given a pointer to a panel that lives inside screen, so it must let
                // go of it before the block destroys screen.
                ui->RemovePanel(&screen.Panel());
            }
            // The binding was made from both the window and the UI, so it goes while both still
            // stand.
            binding.reset();
        }
        window->Detach();
        ui.reset();
        engine.reset();
    }
    return exitCode;
}

}  // namespace quorble::app

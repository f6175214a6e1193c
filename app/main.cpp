// The desktop program: until the match exists, a short headless demo of the frame loop.
#include <cstdio>
#include <thread>

#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/tasks/Tasks.h"

namespace {

// Spins an object and reports its heading once a second, to show hooks and tasks running on the frame loop.
class DemoSpinner final : public qb::Component {
    QB_COMPONENT(DemoSpinner)
protected:
    void Start() override { qb::Tasks::StartRoutine(*this, Report()); }
    void Update() override { transform().Rotate({0, 90.0f * qb::Time::DeltaTime(), 0}); }

private:
    qb::Task<void> Report() {
        qb::Ref<DemoSpinner> self = this;
        for (int second = 1; second <= 3; ++second) {
            co_await qb::Tasks::Delay(1.0f);
            if (!self) co_return;
            qb::Log::Info("t={0:0.00}s frame {1}: heading {2:0} degrees", qb::Time::TimeSinceStart(),
                          qb::Time::FrameCount(), self->transform().EulerAngles().y);
        }
        qb::Engine::Current().RequestQuit();
    }
};

}  // namespace

int main() {
    std::puts("Quorble: the match is not built yet; running a short headless demo of the frame loop.");
    std::fflush(stdout);
    qb::Engine engine;
    qb::Time::SetTargetFrameRate(60);
    qb::GameObject::Create("Spinner").AddComponent<DemoSpinner>();
    while (!engine.QuitRequested()) {
        engine.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1000 / qb::Time::TargetFrameRate()));
    }
    engine.Quit();
    std::puts("Demo finished.");
    return 0;
}

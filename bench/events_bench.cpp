// The event bus and the singleton accessor.
#include <benchmark/benchmark.h>

#include "core/EventDispatcherExtension.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace {

// Serves both as receiver and as sender in the benchmark; the sender is never registered.
class Listener : public qb::Component {
    QB_COMPONENT(Listener)
public:
    int received = 0;
    // Adds 1 when arguments arrive and 2 when the pointer is null, so the two cases leave
    // different totals.
    void OnEvent(qb::Component*, const quorble::EventArgs* args) { received += args ? 1 : 2; }
};

void BM_PostEventToTenListeners(benchmark::State& state) {
    qb::ManualClock clock;
    qb::Engine engine({&clock, 1});
    auto* bus = quorble::EventDispatcher::I();
    std::vector<Listener*> listeners;
    for (int i = 0; i < 10; ++i) {
        auto& l = qb::GameObject::Create("L").AddComponent<Listener>();
        // The callback is bound to this one component, so a single post has ten separate targets.
        bus->RegisterListener(quorble::EventID::PlayerKill, quorble::EventCallback::Of(&l, &Listener::OnEvent));
        listeners.push_back(&l);
    }
    auto& sender = qb::GameObject::Create("Sender").AddComponent<Listener>();
    const quorble::EventArgs args{3};
    for (auto _ : state) quorble::EventDispatcherExtension::PostEvent(sender, quorble::EventID::PlayerKill, args);
    // Index 9 is the last of the ten listeners. Reading its count keeps the delivered calls
    // observable to the compiler.
    benchmark::DoNotOptimize(listeners[9]->received);
}
BENCHMARK(BM_PostEventToTenListeners);

void BM_SingletonAccessor(benchmark::State& state) {
    qb::ManualClock clock;
    qb::Engine engine({&clock, 1});
    // The first access happens outside the loop, so making the instance is not timed.
    quorble::EventDispatcher::I();
    for (auto _ : state) benchmark::DoNotOptimize(quorble::EventDispatcher::I());
}
BENCHMARK(BM_SingletonAccessor);

}  // namespace

BENCHMARK_MAIN();

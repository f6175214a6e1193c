// Object pools: lending and returning a pooled copy, against building and destroying one each time.
#include <benchmark/benchmark.h>

#include "core/ObjectPool.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Templates.h"

namespace {

class Pellet : public quorble::PooledObject {
    QB_COMPONENT(Pellet)
public:
    int uses = 0;

protected:
    void OnEnable() override { ++uses; }
};

// A small ball-like tree: a root with the pooled component and two children.
void RegisterPellet() {
    qb::Templates::Register("Pellet", [](qb::Scene& scene) -> qb::GameObject& {
        qb::GameObject& root = scene.CreateObject("Pellet");
        root.AddComponent<Pellet>();
        scene.CreateObject("Mesh").transform().SetParent(&root.transform());
        scene.CreateObject("Trail").transform().SetParent(&root.transform());
        return root;
    });
}

void BM_PoolLendAndReturn(benchmark::State& state) {
    qb::ManualClock clock;
    qb::Engine engine({&clock, 1});
    RegisterPellet();
    quorble::ObjectPool* pool = quorble::ObjectPool::CachePool("Pellet", 10);
    qb::GameObject& arena = qb::GameObject::Create("Arena");
    for (auto _ : state) {
        Pellet* p = pool->GetObject<Pellet>();
        p->transform().SetParent(&arena.transform());  // as a user would take it out
        p->ReturnToPool();
    }
    benchmark::DoNotOptimize(pool->IdleCount());
}
BENCHMARK(BM_PoolLendAndReturn);

// The baseline: what pooling saves, building the template and destroying it (swept as at the end of a frame).
void BM_InstantiateAndDestroy(benchmark::State& state) {
    qb::ManualClock clock;
    qb::Engine engine({&clock, 1});
    RegisterPellet();
    for (auto _ : state) {
        qb::GameObject* go = qb::Templates::Instantiate("Pellet");
        qb::Destroy(go);
        engine.scene().SweepDestroyed();
    }
}
BENCHMARK(BM_InstantiateAndDestroy);

}  // namespace

BENCHMARK_MAIN();

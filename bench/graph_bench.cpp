// Behaviour graphs: 9 characters' graphs of 6 states ticked per frame (blackboard reads of values and objects,
// random draws, any-state checks, state changes), against the same frame without them.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/graph/Graph.h"
#include "platform/random/Random.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace {

// Both benchmarks create this many game objects; only one of them puts graphs on them.
constexpr int kCharacters = 9;

// Draws a number like the NPCs' decisions do: true with `chance` percent.
class Chance final : public qb::ConditionTask {
public:
    // The name given here is the key under "parameters" in kGraph; the two must match for the
    // graph's value to reach the field. The other tasks bind their fields the same way.
    Chance() { Parameter("chance", chance); }
    qb::TaskParameter<int> chance{10};

protected:
    // With a chance of 5, the draws 0 to 4 pass: five of the hundred values.
    bool OnCheck() override { return qb::Random::Range(0, 100) < chance.Value(); }
};

// Reads a bool flag of the character from the blackboard.
class Flag final : public qb::ConditionTask {
public:
    Flag() { Parameter("value", value); }
    qb::TaskParameter<bool> value;

protected:
    bool OnCheck() override { return value.Value(); }
};

// The character's body, read through an object parameter as the game's tasks read their character.
class Body final : public qb::Component {
    QB_COMPONENT(Body)
public:
    // Nothing here sets it, so the Sunk check in kGraph pays for its object read each time but
    // never sends a character to Dead.
    bool sunk = false;
};

// Whether the body read from the blackboard has sunk.
class Sunk final : public qb::ConditionTask {
public:
    Sunk() { Parameter("body", body); }
    qb::TaskParameter<Body> body;

protected:
    bool OnCheck() override {
        // Null when the blackboard holds no body; the check then counts as not sunk.
        Body* b = body.Value();
        return b && b->sunk;
    }
};

// Moves the character a little each frame along a blackboard direction; ends after `frames` frames if set.
class Move final : public qb::ActionTask {
public:
    Move() {
        Parameter("direction", direction);
        Parameter("frames", frames);
    }
    qb::TaskParameter<qb::Vector3> direction;
    qb::TaskParameter<int> frames{-1};

protected:
    // Reloads the countdown whenever the action starts, so a state entered again gets its full
    // number of frames.
    void OnExecute() override { left_ = frames.Value(); }
    // The move comes before the countdown, so the last frame still moves. With frames at 30 the
    // action ends in the 30th update, after 30 x 1/60 = 0.5 units along a direction of length 1.
    // With -1 or 0 the countdown never runs and only a transition leaves the state.
    void OnUpdate() override {
        Agent().transform().Translate(direction.Value() * qb::Time::DeltaTime(), true);
        if (left_ > 0 && --left_ == 0) EndAction(true);
    }

private:
    int left_ = -1;
};

// Ends at once, as a throw does.
class Once final : public qb::ActionTask {
protected:
    void OnExecute() override { EndAction(true); }
};

// The task names must be those registered in Bench, and the variable names those it sets. Dodge
// needs two draws to pass, 50 and 4 percent, so 2 percent together. The "not" around a chance of
// 97 passes 3 times in 100. Dead is left only when its ten frames are over and the dead flag is
// clear again.
constexpr const char* kGraph = R"({
  "blackboard": [{"name": "dead", "type": "bool"}, {"name": "dir", "type": "vector3", "value": [1, 0, 0]},
                 {"name": "body", "type": "object"}],
  "initialState": "Idle",
  "anyState": [{"to": "Dead", "condition": {"task": "Flag", "parameters": {"value": {"variable": "dead"}}}},
               {"to": "Dead", "condition": {"task": "Sunk", "parameters": {"body": {"variable": "body"}}}}],
  "states": [
    {"name": "Idle", "actions": [{"task": "Move", "parameters": {"direction": [0, 0, 0]}}],
     "transitions": [{"to": "Chase", "condition": {"task": "Chance", "parameters": {"chance": 5}}},
                     {"to": "Wander", "condition": {"task": "Chance", "parameters": {"chance": 10}}}]},
    {"name": "Wander", "actions": [{"task": "Move", "parameters": {"direction": {"variable": "dir"}, "frames": 30}}],
     "transitions": [{"to": "Dodge", "condition": {"all": [{"task": "Chance", "parameters": {"chance": 50}},
                                                           {"task": "Chance", "parameters": {"chance": 4}}]}},
                     {"to": "Idle", "onFinish": "success"}]},
    {"name": "Chase", "actions": [{"task": "Move", "parameters": {"direction": {"variable": "dir"}}}],
     "transitions": [{"to": "Shoot", "condition": {"task": "Chance", "parameters": {"chance": 3}}},
                     {"to": "Idle", "condition": {"not": {"task": "Chance", "parameters": {"chance": 97}}}}]},
    {"name": "Dodge", "actions": [{"task": "Move", "parameters": {"direction": [0, 0, 1], "frames": 20}}],
     "transitions": [{"to": "Idle", "onFinish": "finished"}]},
    {"name": "Shoot", "actions": [{"task": "Once"}], "transitions": [{"to": "Chase"}]},
    {"name": "Dead", "actions": [{"task": "Move", "parameters": {"direction": [0, -1, 0], "frames": 10}}],
     "transitions": [{"to": "Idle", "onFinish": "finished",
                      "condition": {"not": {"task": "Flag", "parameters": {"value": {"variable": "dead"}}}}}]}
  ]})";

// The scene for both benchmarks. Without graphs owners stays empty, so the loops over it in Frame
// do nothing and the clock and engine work remains.
struct Bench {
    qb::ManualClock clock;
    qb::Engine engine{{&clock, 1}};
    std::vector<qb::GraphOwner*> owners;
    std::vector<int> last;
    std::int64_t changes = 0;

    explicit Bench(bool withGraphs) {
        qb::TaskRegistry::Register<Chance>("Chance");
        qb::TaskRegistry::Register<Flag>("Flag");
        qb::TaskRegistry::Register<Move>("Move");
        qb::TaskRegistry::Register<Once>("Once");
        qb::TaskRegistry::Register<Sunk>("Sunk");
        // Parsed once and shared by the owners; what differs between characters lives on each
        // owner's blackboard. Value() counts on the text having parsed.
        auto graph = qb::BehaviourGraph::Parse(kGraph, "bench.graph.json").Value();
        for (int i = 0; i < kCharacters; ++i) {
            qb::GameObject& go = qb::GameObject::Create("Npc");
            if (!withGraphs) continue;
            qb::GraphOwner& owner = go.AddComponent<qb::GraphOwner>();
            // Each character gets its own Body, which the shared graph reaches through the
            // variable "body".
            owner.GetBlackboard().SetVariable("body", go.AddComponent<Body>());
            owner.SetGraph(graph);
            owner.StartBehaviour();
            owners.push_back(&owner);
        }
        engine.Frame();
    }
    // Expects n to rise by one a call. Character i is due when n + 37i is a multiple of 300, so
    // the nine never flip in the same frame. Character 1 is due at n = 263, where 263 / 300 = 0 is
    // even and sets dead, and at 563, where the quotient 1 clears it. Character 0 is first due at
    // 300, which only clears a flag not yet set, and dies at 600.
    void Frame(std::int64_t n) {
        // A character dies and comes back now and then.
        for (std::size_t i = 0; i < owners.size(); ++i)
            if ((n + static_cast<std::int64_t>(i) * 37) % 300 == 0)
                owners[i]->GetBlackboard().SetVariable("dead", (n / 300) % 2 == 0);
        clock.Advance(1.0 / 60.0);
        engine.Frame();
        // Fills with -1 on the first call only; later calls keep the states seen. The first call
        // therefore also counts a character's starting state as a change, unless that state is -1.
        last.resize(owners.size(), -1);
        for (std::size_t i = 0; i < owners.size(); ++i)
            if (int s = owners[i]->CurrentState(); s != last[i]) {
                last[i] = s;
                ++changes;
            }
    }
};

void BM_FrameWithoutGraphs(benchmark::State& state) {
    Bench scene(false);
    std::int64_t n = 0;
    // The increment comes first, so n starts at 1 and ends as the number of frames run.
    for (auto _ : state) scene.Frame(++n);
}
BENCHMARK(BM_FrameWithoutGraphs)->Unit(benchmark::kMicrosecond);

void BM_FrameWith9GraphsOf6States(benchmark::State& state) {
    Bench scene(true);
    std::int64_t n = 0;
    for (auto _ : state) scene.Frame(++n);
    state.counters["graphs"] = kCharacters;
    // Averaged over the nine characters together, not for each one. The flag changes and this
    // counting are timed too, so they are part of the difference from the frame without graphs.
    state.counters["state changes a frame"] = static_cast<double>(scene.changes) / static_cast<double>(n);
}
BENCHMARK(BM_FrameWith9GraphsOf6States)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

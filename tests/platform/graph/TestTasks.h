// Tasks the graph tests build their graphs from: each records what it was asked into one trace.
#pragma once

#include <string>
#include <vector>

#include "platform/graph/Graph.h"
#include "platform/scene/GameObject.h"

namespace qb::test {

inline std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

// A counting condition: records "<id>?" each time it is asked and answers `result`.
class Probe final : public ConditionTask {
public:
    Probe() {
        Parameter("id", id);
        Parameter("result", result);
    }
    TaskParameter<std::string> id;
    TaskParameter<bool> result;

protected:
    bool OnCheck() override {
        Trace().push_back(id.Value() + "?");
        return result.Value();
    }
};

// An action that records "<id>.execute", "<id>.update" and "<id>.stop". It ends itself with `success` in
// OnExecute when `endAfter` is 0, after that many updates when it is above 0, never when it is -1.
class Step final : public ActionTask {
public:
    Step() {
        Parameter("id", id);
        Parameter("endAfter", endAfter);
        Parameter("success", success);
        ++made;
    }
    TaskParameter<std::string> id;
    TaskParameter<int> endAfter{-1};
    TaskParameter<bool> success{true};
    int executions = 0;  // over the task's whole life: tasks are kept across restarts
    static inline int made = 0;

protected:
    void OnExecute() override {
        ++executions;
        updates_ = 0;
        Trace().push_back(id.Value() + ".execute");
        if (endAfter.Value() == 0) EndAction(success.Value());
    }
    void OnUpdate() override {
        Trace().push_back(id.Value() + ".update");
        if (++updates_ == endAfter.Value()) EndAction(success.Value());
    }
    void OnStop() override { Trace().push_back(id.Value() + ".stop"); }

private:
    int updates_ = 0;
};

// Something with a strength, for object parameters.
class Fighter final : public Component {
    QB_COMPONENT(Fighter)
public:
    float power = 1;
};

// Records the name of its target ("null" without one) and holds when the target's power reaches `minimum`.
class Aim final : public ConditionTask {
public:
    Aim() {
        Parameter("target", target);
        Parameter("minimum", minimum);
    }
    TaskParameter<Fighter> target;
    TaskParameter<float> minimum{1.0f};

protected:
    bool OnCheck() override {
        Fighter* f = target.Value();
        Trace().push_back(f ? f->gameObject().Name() : "null");
        return f && f->power >= minimum.Value();
    }
};

// Records its description, which names the object the graph runs on.
class Named final : public ConditionTask {
public:
    std::string Description() const override { return "Check " + Agent().Name() + " is named"; }

protected:
    bool OnCheck() override {
        Trace().push_back(Description());
        return false;
    }
};

// Throws in every step, to see a failing task contained.
class Faulty final : public ActionTask {
protected:
    void OnExecute() override { throw std::runtime_error("broken execute"); }
};

inline void RegisterTestTasks() {
    TaskRegistry::Register<Probe>("Probe");
    TaskRegistry::Register<Step>("Step");
    TaskRegistry::Register<Aim>("Aim");
    TaskRegistry::Register<Faulty>("Faulty");
    TaskRegistry::Register<Named>("Named");
}

}  // namespace qb::test

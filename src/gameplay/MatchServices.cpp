// MatchServices: the registered match manager per engine, and the null manager that answers while none is.
#include "gameplay/MatchServices.h"

#include "gameplay/SkillEffects.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace quorble {
namespace {

// Answers nothing and does nothing: what the battlefield meets while no match manager runs.
class NullMatchManager final : public IMatchManager {
public:
    Ball* GetBall() override { return nullptr; }
    Mine* GetMine() override { return nullptr; }
    void RemoveCharacter(BaseCharacter&) override {}
    void PlayBallHit(const qb::Vector3&) override {}
    void PlayWaterSplash(const qb::Vector3&, float) override {}
    void PlayRevive(BaseCharacter&) override {}
    void ShowEmotion(BaseCharacter&, const qb::Vector3&, Personality, EmotionCase) override {}
    void ShowBlowState(BaseCharacter&) override {}
    int SubscribeMove(std::function<void(const qb::Vector2&)>) override { return 0; }
    void UnsubscribeMove(int) override {}
    PlayerControl* Player() const override { return nullptr; }
    std::string GetRandomName() override { return {}; }
    bool IsAcceptableTarget(eTeam, const BaseCharacter&, const BaseCharacter*, float) const override { return false; }
    BaseCharacter* FindTargetInRangeWithDir(eTeam, const BaseCharacter&, float, float, float) const override {
        return nullptr;
    }
    // LeaderBoard hands out a reference, so the empty list has to be a member that outlives the
    // call.
    const std::vector<qb::Ref<BaseCharacter>>& LeaderBoard() const override { return board; }
    int TotalPlayer() const override { return 0; }
    SkillEffects& Effects() override { return effects; }

private:
    std::vector<qb::Ref<BaseCharacter>> board;
    BasicSkillEffects effects;
};

NullMatchManager& Null() {
    // Made on first use and shared by all engines, so the reference Manager() returns stays valid
    // when an engine goes.
    static NullMatchManager manager;
    return manager;
}

// Per engine: the registered manager and the battlefield's note of its last fall.
struct MatchServicesState {
    // Not owned. The pointer is used as it stands, so a manager that goes without Unregister would
    // leave it dangling.
    IMatchManager* manager = nullptr;
    double lastFallSeconds = 0;
};

// The form for callers that may run without a current engine: Manager, Unregister and
// LastFallSeconds then fall back to a default. Register and ReportFall ask for the current engine
// directly instead.
MatchServicesState* StateOrNull() {
    qb::Engine* engine = qb::Engine::CurrentOrNull();
    return engine ? &engine->Service<MatchServicesState>() : nullptr;
}

}  // namespace

IMatchManager& MatchServices::Manager() {
    MatchServicesState* state = StateOrNull();
    // Looked up anew on every call, so callers that ask each time follow a change of manager at
    // once.
    return state && state->manager ? *state->manager : Null();
}

void MatchServices::Register(IMatchManager& manager) {
    qb::Engine::Current().Service<MatchServicesState>().manager = &manager;
}

void MatchServices::Unregister(const IMatchManager& manager) {
    MatchServicesState* state = StateOrNull();
    // Only the registered manager can clear the entry. If A registers, then B, and A unregisters
    // afterwards, B keeps answering.
    if (state && state->manager == &manager) state->manager = nullptr;
}

void MatchServices::ReportFall(BaseCharacter& character) {
    // Written before the manager is told, so code that runs inside RemoveCharacter already reads
    // this fall's time. It is noted even when the null manager ignores the report.
    qb::Engine::Current().Service<MatchServicesState>().lastFallSeconds = qb::Time::TimeSinceStart();
    Manager().RemoveCharacter(character);
}

double MatchServices::LastFallSeconds() {
    MatchServicesState* state = StateOrNull();
    return state ? state->lastFallSeconds : 0;
}

}  // namespace quorble

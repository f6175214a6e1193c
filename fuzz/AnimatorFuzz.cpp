// Animator controller files: the input is read as a controller; a controller that reads is played on a small
// dialog (every state in turn, every parameter set), so its curves drive real UI properties for a few frames.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UIAnimatedProperties.h"
#include "platform/ui/UILayoutReader.h"
#include "support/FuzzWorld.h"

namespace {

// The shapes the shipped dialogs' clips drive: the root's alpha, a panel's scale, texts and images below.
constexpr const char* kDialog = R"({
  "name": "Dialog", "canvas": {}, "canvasGroup": {"alpha": 1},
  "children": [
    {"name": "Panel", "image": {"color": "#FFFFFF"}, "rect": {"size": [600, 400]},
     "children": [{"name": "Title", "text": {"text": "Title"}}]},
    {"name": "One", "text": {"text": "1"}},
    {"name": "Logo", "image": {"type": "Filled", "fillAmount": 1}}
  ]})";

constexpr std::size_t kMostStatesPlayed = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto controller = qb::AnimatorController::Parse(qb::fuzz::Text(data, size), "fuzz");
    if (!controller) return 0;

    qb::fuzz::FuzzWorld world;
    qb::UIAnimatedProperties::Register();
    qb::GameObject* dialog = qb::UILayoutReader::Build(nlohmann::ordered_json::parse(kDialog));
    qb::Animator& animator = dialog->AddComponent<qb::Animator>();
    animator.SetController(controller.Value());
    world.StepFrames(2, 0.1f);

    const auto& states = controller.Value()->States();
    for (std::size_t i = 0; i < std::min(states.size(), kMostStatesPlayed); ++i) {
        animator.Play(states[i].name);
        world.StepFrames(3, 0.1f);
    }
    for (const auto& parameter : controller.Value()->Parameters()) {
        animator.SetBool(parameter.name, true);
        animator.SetFloat(parameter.name, 1.0f);
        animator.SetInteger(parameter.name, 1);
        animator.SetTrigger(parameter.name);
    }
    world.StepFrames(3, 0.1f);
    return 0;
}

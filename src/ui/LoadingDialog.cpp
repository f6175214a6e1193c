// LoadingDialog: the loading overlay's screen contract and its dots in real time.
#include "ui/LoadingDialog.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Transform.h"
#include "platform/tasks/Tasks.h"
#include "platform/time/Time.h"

namespace quorble {

LoadingDialog::LoadingDialog() { isUnique = true; }

qb::Task<void> LoadingDialog::Init(const UIParameters* /*parameters*/) { co_return; }

qb::Task<void> LoadingDialog::Show() { co_return; }

qb::Task<void> LoadingDialog::Hide() {
    Pop();
    co_await qb::Tasks::NextFrame();
}

std::string LoadingDialog::WaitText(std::string_view loadingText, float unscaledSeconds) {
    const float t = std::fmod(std::max(unscaledSeconds, 0.0f), 3.0f);
    std::string text(loadingText);
    text += '.';
    text += t >= 1.0f ? '.' : ' ';
    text += t >= 2.0f ? '.' : ' ';
    return text;
}

void LoadingDialog::Update() {
    // Over whatever else opened on its layer since.
    transform().SetAsLastSibling();
    if (qb::Text* text = waitText.Get()) text->SetText(WaitText(loadingText, qb::Time::UnscaledTime()));
}

}  // namespace quorble

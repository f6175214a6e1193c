// PopupScreenTemplates: the small popups' builders over their content layouts and clips.
#include "ui/PopupScreenTemplates.h"

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/ui/Button.h"
#include "platform/ui/UIAnimatedProperties.h"
#include "platform/ui/UIObject3D.h"
#include "ui/LoadingDialog.h"
#include "ui/NewSkinDialog.h"
#include "ui/NotifyDialog.h"
#include "ui/PopupLayouts.h"
#include "ui/RankUpDialog.h"
#include "ui/ScreenTemplates.h"
#include "ui/UITheme.h"

namespace quorble {
namespace {

using Json = PopupLayouts::Json;
using ControllerPtr = PopupLayouts::ControllerPtr;

// Registers four popup templates, each made of a layout file and a builder that adds the dialog
// component to the built tree and connects its children by path. The extra content a builder needs
// (the loading word, the preview framing, the clips) is read once at registration and captured by
// value, so it outlives the registering function. A child missing from a layout is warned about
// and leaves its field empty, and the dialog is still returned. RegisterTemplates takes the keys
// from the UI theme and joins the four results into one.
constexpr std::string_view LoadingDialogLayout = "ui/LoadingDialog.json";
constexpr std::string_view NewSkinDialogLayout = "ui/NewSkinDialog.json";
constexpr std::string_view RankUpDialogLayout = "ui/RankUpDialog.json";
constexpr std::string_view NotifyDialogLayout = "ui/NotifyDialog.json";
constexpr std::string_view RankUpDialogClip = "ui/RankUpDialog.anim.json";
constexpr std::string_view NotifyDialogClip = "ui/NotifyDialog.anim.json";

bool RegisterLoadingDialog(const std::string& key) {
    Json settings = PopupLayouts::Section(LoadingDialogLayout, "loading");
    std::string word = "Loading";
    // Anything but a string keeps the word "Loading" without a warning: "Wait" is taken over, a
    // number such as 42 is not.
    if (settings.contains("loadingText") && settings["loadingText"].is_string())
        word = settings["loadingText"].get<std::string>();
    return ScreenTemplates::RegisterLayout(key, LoadingDialogLayout, [word](qb::GameObject& root) -> BaseUIComp& {
        LoadingDialog& dialog = root.AddComponent<LoadingDialog>();
        dialog.waitText = PopupLayouts::Find<qb::Text>(root, "Panel/WaitText", LoadingDialogLayout);
        dialog.loadingText = word;
        return dialog;
    });
}

bool RegisterNewSkinDialog(const std::string& key) {
    const Json preview = PopupLayouts::Section(NewSkinDialogLayout, "preview");
    // The framing is parsed here, so a malformed "preview" member is warned about at registration
    // and not each time a dialog is built.
    const qb::UIObject3D::Settings framing = PopupLayouts::ReadObjectView(preview, NewSkinDialogLayout);
    return ScreenTemplates::RegisterLayout(key, NewSkinDialogLayout, [framing](qb::GameObject& root) -> BaseUIComp& {
        NewSkinDialog& dialog = root.AddComponent<NewSkinDialog>();
        dialog.object3D = PopupLayouts::Find<qb::UIObject3D>(root, "Panel/Preview", NewSkinDialogLayout);
        // The view component comes from the layout; only its framing is replaced, and a layout
        // without the view skips the step.
        if (qb::UIObject3D* view = dialog.object3D.Get()) view->SetSettings(framing);
        return dialog;
    });
}

bool RegisterRankUpDialog(const std::string& key) {
    // A clip that fails to load does not stop the registration. The dialog is then built with an
    // animator that has no controller, and the failure shows only in the return value.
    ControllerPtr clip = PopupLayouts::LoadController(RankUpDialogClip);
    bool registered =
        ScreenTemplates::RegisterLayout(key, RankUpDialogLayout, [clip](qb::GameObject& root) -> BaseUIComp& {
            RankUpDialog& dialog = root.AddComponent<RankUpDialog>();
            dialog.animator = PopupLayouts::AddAnimator(&root, clip);
            dialog.lastRankIcon = PopupLayouts::Find<qb::Image>(root, "Panel/LastRank/Icon", RankUpDialogLayout);
            dialog.lastRankText = PopupLayouts::Find<qb::Text>(root, "Panel/LastRank/Name", RankUpDialogLayout);
            dialog.newRankIcon = PopupLayouts::Find<qb::Image>(root, "Panel/NewRank/Icon", RankUpDialogLayout);
            dialog.newRankText = PopupLayouts::Find<qb::Text>(root, "Panel/NewRank/Name", RankUpDialogLayout);
            // The effects are the direct children of the holder, in child order, so their number
            // is set by the layout and not by the code. Without the holder the list stays empty.
            if (qb::GameObject* holder = PopupLayouts::FindObject(root, "Panel/Effects", RankUpDialogLayout))
                for (qb::Transform* effect : holder->transform().Children())
                    dialog.effects.emplace_back(effect->gameObject());
            if (qb::Animator* animator = dialog.animator.Get()) {
                // The handler is kept by the animator, so it holds a handle to the dialog and
                // looks it up at each event instead of capturing the reference.
                qb::Ref<RankUpDialog> self = dialog;
                animator->AddEventHandler(RankUpDialog::PlaySoundEvent, [self] {
                    if (RankUpDialog* d = self.Get()) d->PlaySound();
                });
            }
            return dialog;
        });
    // True only when both the layout was registered and the clip was loaded; false can therefore
    // also mean that the template is registered but has no animation.
    return registered && clip;
}

bool RegisterNotifyDialog(const std::string& key) {
    ControllerPtr clip = PopupLayouts::LoadController(NotifyDialogClip);
    bool registered =
        ScreenTemplates::RegisterLayout(key, NotifyDialogLayout, [clip](qb::GameObject& root) -> BaseUIComp& {
            NotifyDialog& dialog = root.AddComponent<NotifyDialog>();
            dialog.animator = PopupLayouts::AddAnimator(&root, clip);
            dialog.notifyText = PopupLayouts::Find<qb::Text>(root, "Panel/NotifyText", NotifyDialogLayout);
            // Kept as an object and not as a button. The Bind below finds the Button at the same
            // path by itself, so renaming this node in the layout affects both lookups.
            dialog.buttonConfirm = PopupLayouts::FindObject(root, "Panel/ButtonConfirm", NotifyDialogLayout);
            PopupLayouts::Bind(root, "Panel/ButtonClose", NotifyDialogLayout, dialog,
                               &NotifyDialog::OnClickButtonClose);
            PopupLayouts::Bind(root, "Panel/ButtonConfirm", NotifyDialogLayout, dialog,
                               &NotifyDialog::OnClickButtonConfirm);
            return dialog;
        });
    return registered && clip;
}

}  // namespace

// Carries on after a failure, so one broken popup does not keep the others from being registered.
bool PopupScreenTemplates::RegisterTemplates() {
    qb::UIAnimatedProperties::Register();
    const UITheme theme = UITheme::Load();
    bool ok = RegisterLoadingDialog(theme.GetUIPrefab(eUIID::LoadingDialog));
    // The call stands to the left of `&& ok` on purpose: with `ok && Register...` a failed first
    // popup would short-circuit and the later ones would never be registered. Once false, `ok`
    // stays false.
    ok = RegisterNewSkinDialog(theme.GetUIPrefab(eUIID::NewSkinDialog)) && ok;
    ok = RegisterRankUpDialog(theme.GetUIPrefab(eUIID::RankUpDialog)) && ok;
    ok = RegisterNotifyDialog(theme.GetUIPrefab(eUIID::NotifyDialog)) && ok;
    return ok;
}

}  // namespace quorble

// CanvasManager: the screen manager on the UI canvas; opens and closes every screen (BaseUIComp).
//
// Its state and all operations but ShowFlyText are static, so any code opens a screen without a reference to
// the canvas. The state lives with the running engine (the run), also when a canvas is made again: a new
// canvas clears the idle stacks and open lists, never the template cache.
//
//   co_await CanvasManager::Push(GameManager::I()->GetUIString(eUIID::SkinDialog), UIParameters{true});
//
// Opening (Push): the template (prefix + identifier) is loaded once for the run (two pushes while it loads
// share the one load); an idle instance is made under its layer's container; a unique screen already open is
// returned as it is (not initialised or shown again). Otherwise the idle instance goes on top of its layer
// (a Menu closes every open Popup first, without their Hide), Init runs while it is inactive, then it is
// activated and Show runs; Push completes after Show. A screen closed while its Init runs stays closed (not
// activated, not shown) and its Push completes with an empty handle. A screen whose Init or Show throws is
// closed again (back on its idle stack) before the error reaches the opener.
// Closing (PopSelf, Pop, PopTop, PopAllLayer) completes within the call: the screen is off its layer,
// deactivated and idle for the next Push of its identifier.
// Templates come from the asset front (useAddressables, through the template source) or from the built-in
// templates (ScreenTemplates). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/tasks/Task.h"
#include "platform/ui/UIEvent.h"
#include "ui/BaseUIComp.h"
#include "ui/ScreenTemplates.h"

namespace qb {
class Canvas;
class RectTransform;
}  // namespace qb

namespace quorble {

class UIFlyText;

// What an addressable template load gave: Succeeded with a template (or with none), Failed, or still Other
// (neither: no message, nothing cached). A failure the source has logged itself (the asset front says which
// key and why) is `reported`, and the screen manager does not log it again.
struct ScreenTemplateLoad {
    enum class Status { Succeeded, Failed, Other } status = Status::Failed;
    std::shared_ptr<const ScreenTemplate> result;
    bool reported = false;
};
using ScreenTemplateSource = std::function<qb::Task<ScreenTemplateLoad>(std::string key)>;

class CanvasManager final : public qb::Component {
    QB_COMPONENT(CanvasManager)
public:
    // Set in the canvas's template: the floating message.
    qb::Ref<UIFlyText> _flyText;

    // Raised after a screen opened / closed (no subscriber in the game).
    static std::function<void(BaseUIComp&)>& EventOnMenuPushed();
    static std::function<void(BaseUIComp&)>& EventOnMenuPopped();
    // Raise with a text to show it as the floating message; nothing happens without a canvas.
    static qb::Event<const std::string&>& OnShowFlyText();

    static qb::Canvas* UICanvas();
    static qb::RectTransform* UIRectTrans();
    // The canvas height in reference units over 1080.
    static float ScreenScale();

    static qb::Task<qb::Ref<BaseUIComp>> Init(std::string dataPath, std::string defaultMenuIdentifier,
                                              bool useAddressables);
    static qb::Task<qb::Ref<BaseUIComp>> Push(std::string identifier,
                                              std::optional<UIParameters> parameters = std::nullopt,
                                              bool useAddressables = true);
    static qb::Task<qb::Ref<BaseUIComp>> TryCacheUI(std::string identifier, bool useAddressables, bool deactive);
    // The identifier must have gone through TryCacheUI (std::out_of_range otherwise).
    static qb::Task<qb::Ref<BaseUIComp>> PushNoneCache(std::string identifier, std::optional<UIParameters> parameters);
    static qb::Task<std::shared_ptr<const ScreenTemplate>> GetUIPrefab(std::string key, bool useAddressables);

    // Closing; these complete within the call.
    static bool PopSelf(BaseUIComp& menu, bool destroy);
    static bool Pop(std::string_view identifier);
    static void PopTop(eUILayer layer);
    static void PopAllLayer(eUILayer layer);

    static bool IsPopupShown();
    static BaseUIComp* GetCurrentMenu(eUILayer topLayer);
    static BaseUIComp* GetCurrentMenuByLayer(eUILayer layer);
    static BaseUIComp* IsSpecificUIShown(std::string_view identifier);
    static int GetUIStackCount(eUILayer layer);
    // The open screen with that identifier, else its top idle instance, else null (autoCreated is not used).
    static BaseUIComp* GetMenu(std::string_view identifier, bool autoCreated = false);
    static void AddUIToCache(BaseUIComp& menu);
    static void SetRenderCamera(qb::Ref<qb::Component> camera);
    static void DestroyAllUICanDestroy();
    static std::vector<BaseUIComp*> GetAllOpenedUI();
    // Idle instances of an identifier (tests and tools).
    static int GetIdleCount(std::string_view identifier);

    // Where addressable templates come from; the default asks AddressablesManager for a qb::TemplateAsset and
    // takes the screen template its builder names. Null restores the default.
    static void SetTemplateSource(ScreenTemplateSource source);

    void ShowFlyText(const std::string& text);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    qb::ListenerId flyTextListener_ = 0;
};

}  // namespace quorble

// CanvasManager: screen opening, closing, caching and the template loads.
#include "ui/CanvasManager.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <utility>

#include "core/AddressablesManager.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/tasks/TaskCompletionSource.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIFlyText.h"

namespace quorble {
namespace {

using ScreenRef = qb::Ref<BaseUIComp>;
using TemplatePtr = std::shared_ptr<const ScreenTemplate>;

// The manager's run-wide state (one per engine): made once, lives as long as the engine.
struct CanvasManagerState {
    std::function<void(BaseUIComp&)> eventOnMenuPushed;
    std::function<void(BaseUIComp&)> eventOnMenuPopped;
    qb::Event<const std::string&> onShowFlyText{qb::kUIEventRules};
    qb::Ref<qb::Canvas> uiCanvas;
    qb::Ref<qb::RectTransform> uiRectTrans;
    std::string mDefaultDataPath;
    // Keyed by prefix plus identifier. A stored null is an answer too: GetUIPrefab returns it and
    // does not load that key again.
    std::map<std::string, TemplatePtr, std::less<>> mPrefabCache;
    std::map<std::string, qb::TaskCompletionSource<TemplatePtr>, std::less<>> loading;  // loads under way
    // Idle instances by identifier without the prefix; the one at the back is reused first. An
    // empty stack still counts: PushNoneCache throws only when the identifier has no entry at all.
    std::map<std::string, std::vector<ScreenRef>, std::less<>> mUICached;
    std::vector<std::vector<ScreenRef>> mOpenedUIStack = std::vector<std::vector<ScreenRef>>(UILayerCount);
    float screenScale = 1;
    ScreenTemplateSource source;
    // Pushes whose screen is between being put on its layer and being shown, by push serial. Closing a
    // screen takes its entry away, so its push knows not to show it.
    std::vector<std::pair<ScreenRef, std::uint64_t>> opening;
    std::uint64_t pushSerial = 0;
};

CanvasManagerState& State() { return qb::Engine::Current().Service<CanvasManagerState>(); }

// Grows the table when it is short and clamps the index, so an out-of-range layer lands in the
// last list; a negative value becomes a huge std::size_t and ends there too.
std::vector<ScreenRef>& LayerList(eUILayer layer) {
    auto& lists = State().mOpenedUIStack;
    auto index = static_cast<std::size_t>(layer);
    if (lists.size() < static_cast<std::size_t>(UILayerCount)) lists.resize(UILayerCount);
    return lists[std::min<std::size_t>(index, UILayerCount - 1)];
}

// Takes a push's opening entry away; whether it was still there (the screen was not closed meanwhile).
bool EndOpening(std::uint64_t push) {
    auto& opening = State().opening;
    // Matched by serial, not by screen: an instance closed during its Init can be pushed again
    // while that first Init is still running, and the first push must not take the second one's
    // entry.
    auto it = std::find_if(opening.begin(), opening.end(), [&](const auto& entry) { return entry.second == push; });
    if (it == opening.end()) return false;
    opening.erase(it);
    return true;
}

// Screens destroyed from outside leave dead handles behind: drop them before reading a list.
std::vector<ScreenRef>& Live(std::vector<ScreenRef>& list) {
    std::erase_if(list, [](const ScreenRef& r) { return !r.IsValid(); });
    return list;
}

qb::Task<ScreenTemplateLoad> DefaultSource(std::string key) {
    AddressablesManager* front = AddressablesManager::I();
    if (!front) co_return ScreenTemplateLoad{ScreenTemplateLoad::Status::Failed, nullptr};
    std::shared_ptr<qb::TemplateAsset> asset = co_await front->Load<qb::TemplateAsset>(key);
    // The front has logged the key and the reason.
    if (!asset) co_return ScreenTemplateLoad{ScreenTemplateLoad::Status::Failed, nullptr, true};
    // A template that is no screen template loads as nothing.
    co_return ScreenTemplateLoad{ScreenTemplateLoad::Status::Succeeded, ScreenTemplates::Find(asset->templateName)};
}

void RaisePushed(BaseUIComp& screen) {
    if (auto& event = State().eventOnMenuPushed) event(screen);
}

void RaisePopped(BaseUIComp& screen) {
    if (auto& event = State().eventOnMenuPopped) event(screen);
}

}  // namespace

std::function<void(BaseUIComp&)>& CanvasManager::EventOnMenuPushed() { return State().eventOnMenuPushed; }
std::function<void(BaseUIComp&)>& CanvasManager::EventOnMenuPopped() { return State().eventOnMenuPopped; }
qb::Event<const std::string&>& CanvasManager::OnShowFlyText() { return State().onShowFlyText; }
qb::Canvas* CanvasManager::UICanvas() { return State().uiCanvas.Get(); }
qb::RectTransform* CanvasManager::UIRectTrans() { return State().uiRectTrans.Get(); }
float CanvasManager::ScreenScale() { return State().screenScale; }
void CanvasManager::SetTemplateSource(ScreenTemplateSource source) { State().source = std::move(source); }

void CanvasManager::Awake() {
    CanvasManagerState& st = State();
    st.mUICached.clear();
    st.mOpenedUIStack.clear();

    qb::Canvas* canvas = gameObject().GetComponent<qb::Canvas>();
    if (!canvas) canvas = &gameObject().AddComponent<qb::Canvas>();
    st.uiCanvas = canvas;

    qb::GameObject& ui = gameObject().scene().CreateObject("UI");
    auto& uiRect = ui.AddComponent<qb::RectTransform>();
    uiRect.SetParent(&canvas->rectTransform());
    uiRect.SetFullScreen();
    st.uiRectTrans = uiRect;
    // Created in eUILayer order so that child i of the UI root is the container of layer i;
    // TryCacheUI finds a container by that index.
    for (int i = 0; i < UILayerCount; ++i) {
        qb::GameObject& container = gameObject().scene().CreateObject(ToString(static_cast<eUILayer>(i)));
        auto& rect = container.AddComponent<qb::RectTransform>();
        rect.SetParent(&uiRect);
        rect.SetFullScreen();
        st.mOpenedUIStack.emplace_back();
    }
    // 2160 pixels at a scale factor of 2 are 1080 units and give 1; 1440 pixels at a factor of 1
    // give about 1.33.
    st.screenScale = canvas->PixelSize().y / canvas->ScaleFactor() / 1080.0f;

    // The event outlives this component, so the listener holds a handle and does nothing once the
    // manager is gone; a captured this would dangle.
    qb::Ref<CanvasManager> self = this;
    flyTextListener_ = st.onShowFlyText.AddListener([self](const std::string& text) {
        if (CanvasManager* manager = self.Get()) manager->ShowFlyText(text);
    });
}

void CanvasManager::OnDestroy() {
    if (qb::Engine::CurrentOrNull()) State().onShowFlyText.RemoveListener(flyTextListener_);
}

void CanvasManager::ShowFlyText(const std::string& text) {
    if (UIFlyText* fly = _flyText.Get()) fly->Show(text);
}

qb::Task<qb::Ref<BaseUIComp>> CanvasManager::Init(std::string dataPath, std::string defaultMenuIdentifier,
                                                  bool useAddressables) {
    State().mDefaultDataPath = std::move(dataPath);
    co_return co_await Push(std::move(defaultMenuIdentifier), std::nullopt, useAddressables);
}

qb::Task<qb::Ref<BaseUIComp>> CanvasManager::Push(std::string identifier, std::optional<UIParameters> parameters,
                                                  bool useAddressables) {
    // The returned handle is not used: it is empty after a failed load, but also when an idle or a
    // unique open instance already exists. PushNoneCache reads the outcome from the idle stack.
    co_await TryCacheUI(identifier, useAddressables, true);
    co_return co_await PushNoneCache(std::move(identifier), std::move(parameters));
}

qb::Task<qb::Ref<BaseUIComp>> CanvasManager::TryCacheUI(std::string identifier, bool useAddressables, bool deactive) {
    {
        CanvasManagerState& st = State();
        auto it = st.mUICached.find(identifier);
        // One idle instance is enough. An identifier that is open but has none idle goes on, so a
        // second push of a non-unique screen makes a second instance, while a unique one stops at
        // the checks after the load.
        if (it != st.mUICached.end() && !Live(it->second).empty()) co_return ScreenRef{};
        // The empty entry is made before the load, so that a push whose load gives no template
        // ends in PushNoneCache with an empty handle and not with std::out_of_range.
        if (it == st.mUICached.end()) st.mUICached[identifier];
    }
    // Joined without a separator: "UI/" and "Shop" give "UI/Shop", so the prefix must bring its
    // own slash.
    std::string key = State().mDefaultDataPath + identifier;
    TemplatePtr screen = co_await GetUIPrefab(key, useAddressables);
    if (!screen) co_return ScreenRef{};

    CanvasManagerState& st = State();
    // Looked up afresh after the wait: Awake or DestroyAllUICanDestroy may have removed the entry
    // meanwhile, so no iterator from before the load is kept.
    std::vector<ScreenRef>& idle = Live(st.mUICached[identifier]);
    // A unique screen made by another push while this one waited for the shared load is that push's.
    if (screen->flags.isUnique && !idle.empty()) co_return ScreenRef{};
    if (screen->flags.isUnique && IsSpecificUIShown(identifier)) co_return ScreenRef{};

    qb::RectTransform* root = st.uiRectTrans.Get();
    auto layerIndex = static_cast<std::size_t>(screen->flags.layer);
    qb::Transform* container =
        root && layerIndex < root->transform().ChildCount() ? &root->transform().GetChild(layerIndex) : nullptr;
    if (!container) {
        qb::Log::Error("CanvasManager: no container for the layer of '{0}' (no UI canvas in the scene?)", identifier);
        co_return ScreenRef{};
    }
    qb::GameObject* go = ScreenTemplates::Instantiate(*screen, container);
    if (!go) co_return ScreenRef{};
    BaseUIComp* comp = go->GetComponent<BaseUIComp>();
    comp->UIIdentifier = identifier;
    st.mUICached[identifier].push_back(comp);
    if (deactive) go->SetActive(false);
    co_return ScreenRef(comp);
}

// The key alone selects the cached template; useAddressables matters only for a key that is
// neither cached nor loading.
qb::Task<std::shared_ptr<const ScreenTemplate>> CanvasManager::GetUIPrefab(std::string key, bool useAddressables) {
    CanvasManagerState& st = State();
    if (auto it = st.mPrefabCache.find(key); it != st.mPrefabCache.end()) co_return it->second;
    // A load of this key is under way: wait for it instead of loading twice.
    if (auto it = st.loading.find(key); it != st.loading.end()) {
        // The task is taken before waiting because the loader erases this map entry when it
        // finishes. If the load ends in an exception, it is thrown here too.
        qb::Task<TemplatePtr> pending = it->second.GetTask();
        co_return co_await pending;
    }
    qb::TaskCompletionSource<TemplatePtr> done;
    // Registered before the first wait, so a second request finds it. The map's copy and done
    // share one completion: waiters take their task from the copy, and the result is set through
    // done after the entry is erased.
    st.loading.emplace(key, done);

    TemplatePtr result;
    try {
        if (useAddressables) {
            // The local copy keeps the callable alive over the wait even if SetTemplateSource
            // replaces it; a lambda coroutine reads its captures from that object.
            ScreenTemplateSource source = st.source ? st.source : ScreenTemplateSource(DefaultSource);
            ScreenTemplateLoad load = co_await source(key);
            if (load.status == ScreenTemplateLoad::Status::Succeeded) {
                if (load.result)
                    qb::Log::Info("<color=yellow>Completed load {0} addressable in device</color>", key);
                else
                    qb::Log::Info("<color=yellow>Completed load {0} addressable in device but is null</color>", key);
                // A null result is cached as well, so a key that leads to no screen template is
                // not asked for again. A Failed or Other load is not cached, and the next push
                // tries again.
                State().mPrefabCache[key] = load.result;
                result = load.result;
            } else if (load.status == ScreenTemplateLoad::Status::Failed && !load.reported) {
                qb::Log::Error("Failed load {0} addressable in device", key);
            }
        } else {
            result = ScreenTemplates::Find(key);
            if (result)
                State().mPrefabCache[key] = result;
            else
                qb::Log::Error("Failed load {0} in resources", key);
        }
    } catch (...) {
        // The entry must go on this path too; left behind, it would make later requests for the
        // key wait on this failed load instead of trying again. Waiters and the direct caller both
        // get the exception.
        State().loading.erase(key);
        done.TrySetException(std::current_exception());
        throw;
    }
    State().loading.erase(key);
    done.TrySetResult(result);
    co_return result;
}

qb::Task<qb::Ref<BaseUIComp>> CanvasManager::PushNoneCache(std::string identifier,
                                                           std::optional<UIParameters> parameters) {
    ScreenRef screen;
    {
        CanvasManagerState& st = State();
        auto it = st.mUICached.find(identifier);
        if (it == st.mUICached.end())
            throw std::out_of_range(qb::Format("The given key '{0}' was not present in the screen cache.", identifier));
        std::vector<ScreenRef>& idle = Live(it->second);
        // Nothing is idle when, for instance, a unique screen is already open or the load gave no
        // template. GetMenu then gives the open screen, or null and so an empty handle; the
        // parameters are dropped and no event is raised.
        if (idle.empty()) co_return ScreenRef(GetMenu(identifier));
        screen = idle.back();
        idle.pop_back();
        if (screen->UILayer() == eUILayer::Menu && !Live(LayerList(eUILayer::Popup)).empty())
            PopAllLayer(eUILayer::Popup);
        // Listed before Init, so that a second push of a unique screen finds it open and a close
        // during Init can reach it.
        LayerList(screen->UILayer()).push_back(screen);
        screen->transform().SetAsLastSibling();
    }
    const std::uint64_t push = ++State().pushSerial;
    State().opening.emplace_back(screen, push);
    try {
        // The pointer leads to this coroutine's own copy of the parameters, which lasts until the
        // push ends; Init gets null when there were none.
        co_await screen->Init(parameters ? &*parameters : nullptr);
        // Closed while its Init ran (the match ended while the offer opened): it stays closed and idle.
        if (!EndOpening(push) || !screen) co_return ScreenRef{};
        screen->gameObject().SetActive(true);
        co_await screen->Show();
    } catch (...) {
        // Finds nothing when the error came from Show, as the entry went before activation.
        // PopSelf in turn does not find a screen that was closed meanwhile, so it is not put on
        // the idle stack twice.
        EndOpening(push);
        // The screen must not stay open for the run: close it before the error goes on.
        if (BaseUIComp* alive = screen.Get()) PopSelf(*alive, false);
        throw;
    }
    if (BaseUIComp* alive = screen.Get()) RaisePushed(*alive);
    co_return screen;
}

// False means that the layer holds other screens but not this one; an empty layer counts as closed
// and gives true. In both cases nothing changes and no event is raised.
bool CanvasManager::PopSelf(BaseUIComp& menu, bool destroy) {
    std::vector<ScreenRef>& list = Live(LayerList(menu.UILayer()));
    if (list.empty()) return true;
    auto it = std::find_if(list.begin(), list.end(), [&](const ScreenRef& r) { return r.Get() == &menu; });
    if (it == list.end()) return false;
    list.erase(it);
    // A push still opening this screen must not show it now.
    std::erase_if(State().opening,
                  [&](const auto& entry) { return !entry.first.IsValid() || entry.first.Get() == &menu; });
    if (destroy) {
        qb::Destroy(menu.gameObject());
    } else {
        menu.gameObject().SetActive(false);
        State().mUICached[menu.UIIdentifier].push_back(&menu);
    }
    RaisePopped(menu);
    return true;
}

bool CanvasManager::Pop(std::string_view identifier) {
    // Goes from the lowest layer up, oldest screen first: with the identifier open on layers 0 and
    // 2, the one on 0 closes. The search must end at the match, because PopSelf erases from the
    // list being walked.
    for (int layer = 0; layer < UILayerCount; ++layer)
        for (const ScreenRef& r : Live(LayerList(static_cast<eUILayer>(layer))))
            if (r->UIIdentifier == identifier) return PopSelf(*r, false);
    return false;
}

void CanvasManager::PopTop(eUILayer layer) {
    if (BaseUIComp* top = GetCurrentMenuByLayer(layer)) top->Pop();
}

void CanvasManager::PopAllLayer(eUILayer layer) {
    std::vector<ScreenRef> open = Live(LayerList(layer));  // Pop changes the list
    // Top screen first. Each handle is tested because closing one screen may destroy another;
    // screens opened meanwhile are not in the copy and stay open.
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (BaseUIComp* screen = it->Get()) screen->Pop();
}

bool CanvasManager::IsPopupShown() { return !Live(LayerList(eUILayer::Popup)).empty(); }

BaseUIComp* CanvasManager::GetCurrentMenu(eUILayer topLayer) {
    // Looks down from topLayer, that layer included: with layer 2 empty and A, B on layer 1, a
    // search from 2 gives B.
    for (int layer = static_cast<int>(topLayer); layer >= 0; --layer) {
        auto& list = Live(LayerList(static_cast<eUILayer>(layer)));
        if (!list.empty()) return list.back().Get();
    }
    return nullptr;
}

BaseUIComp* CanvasManager::GetCurrentMenuByLayer(eUILayer layer) {
    auto& list = Live(LayerList(layer));
    return list.empty() ? nullptr : list.back().Get();
}

BaseUIComp* CanvasManager::IsSpecificUIShown(std::string_view identifier) {
    for (int layer = 0; layer < UILayerCount; ++layer)
        for (const ScreenRef& r : Live(LayerList(static_cast<eUILayer>(layer))))
            if (r->UIIdentifier == identifier) return r.Get();
    return nullptr;
}

int CanvasManager::GetUIStackCount(eUILayer layer) { return static_cast<int>(Live(LayerList(layer)).size()); }

BaseUIComp* CanvasManager::GetMenu(std::string_view identifier, bool) {
    if (BaseUIComp* open = IsSpecificUIShown(identifier)) return open;
    auto& cached = State().mUICached;
    auto it = cached.find(identifier);
    if (it == cached.end() || Live(it->second).empty()) return nullptr;
    return it->second.back().Get();
}

int CanvasManager::GetIdleCount(std::string_view identifier) {
    auto& cached = State().mUICached;
    // Uses find and not operator[]: a query must not leave an empty entry, which PushNoneCache
    // would take for a prepared identifier.
    auto it = cached.find(identifier);
    return it == cached.end() ? 0 : static_cast<int>(Live(it->second).size());
}

// Takes in a screen that already exists, so a later push of its identifier can use it without a
// template load. A screen with no identifier is filed under its object's name.
void CanvasManager::AddUIToCache(BaseUIComp& menu) {
    if (menu.UIIdentifier.empty()) menu.UIIdentifier = menu.gameObject().Name();
    State().mUICached[menu.UIIdentifier].push_back(&menu);
    menu.gameObject().SetActive(false);
}

void CanvasManager::SetRenderCamera(qb::Ref<qb::Component> camera) {
    if (qb::Canvas* canvas = UICanvas()) canvas->SetRenderCamera(camera);
}

void CanvasManager::DestroyAllUICanDestroy() {
    auto& cached = State().mUICached;
    for (auto& [identifier, stack] : cached) {
        std::vector<ScreenRef> all;
        // The stack is emptied first and the survivors are put back in their old order, so the
        // loop does not erase from what it walks.
        all.swap(Live(stack));
        for (const ScreenRef& r : all) {
            BaseUIComp* screen = r.Get();
            auto& open = Live(LayerList(screen->UILayer()));
            bool isOpen = std::any_of(open.begin(), open.end(), [&](const ScreenRef& o) { return o.Get() == screen; });
            if (isOpen || !screen->CanDestroy())
                stack.push_back(r);
            else
                qb::Destroy(screen->gameObject());
        }
    }
    // An identifier with no instances left loses its entry and has to pass TryCacheUI again. The
    // template cache is not touched, so a cached template serves for the new instance without a
    // load.
    std::erase_if(cached, [](const auto& entry) { return entry.second.empty(); });
}

// Ordered from the lowest layer up, and from the oldest screen to the top one within a layer.
// These are plain pointers: do not keep them over a co_await, during which a screen may be
// destroyed.
std::vector<BaseUIComp*> CanvasManager::GetAllOpenedUI() {
    std::vector<BaseUIComp*> out;
    for (int layer = 0; layer < UILayerCount; ++layer)
        for (const ScreenRef& r : Live(LayerList(static_cast<eUILayer>(layer)))) out.push_back(r.Get());
    return out;
}

void BaseUIComp::Pop() { CanvasManager::PopSelf(*this, false); }

}  // namespace quorble

// UISystem: the per-engine UI state, the layout pass, hit testing, pointer dispatch and the draw list.
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TextField.h"
#include "platform/ui/UIAnimatedProperties.h"
#include "platform/ui/UIInternal.h"

namespace qb {

namespace ui_detail {
namespace {
bool gInLayoutPass = false;
}
bool InLayoutPass() { return gInLayoutPass; }
void SetInLayoutPass(bool inPass) { gInLayoutPass = inPass; }
}  // namespace ui_detail

namespace {

struct PointerState {
    int id = 0;
    Vector2 pressPosition{0};
    Vector2 lastPosition{0};
    Ref<Component> press;  // the handler of the press (down or click)
    Ref<Component> drag;   // the handler a drag would go to
    bool dragging = false;
    bool overUI = false;
    bool eligibleForClick = false;
};

struct QueuedInput {
    enum class Kind { Down, Move, Up, Text, Submit } kind;
    int pointerId = 0;
    Vector2 position{0};
    std::string text;
};

// The UI state of one engine, made on first use and gone with the engine.
struct UIRuntime {
    explicit UIRuntime(Engine& engine) {
        UIAnimatedProperties::Register();
        engine.AddStage(Engine::Stage::Input, "ui.input", [] {
            UISystem::UpdateLayout();
            UISystem::ProcessInput();
        });
        engine.AddStage(Engine::Stage::Render, "ui.render", [] {
            UISystem::UpdateLayout();
            UIRuntime* self = Engine::Current().FindService<UIRuntime>();
            if (self && self->backend) self->backend->Render(UISystem::BuildDrawList());
        });
    }

    Vector2 screen{1080, 1920};
    std::vector<Ref<Canvas>> canvases;
    // The layout pass's buffers, kept so that a pass allocates nothing once they have grown. The child and
    // controller lists are stacks: each node pushes its own snapshot above its parent's and takes it off again.
    std::vector<Canvas*> layoutCanvases;
    std::vector<Transform*> layoutChildren;
    std::vector<RectTransform::Controller> layoutControllers;
    int layoutDepth = 0;
    // What the last full pass saw, to tell whether another could change anything (LayoutNeeded).
    struct RectEntry {
        RectTransform* rect;
        const Transform* transform;
        const Transform* parent;  // when last looked at
    };
    std::vector<RectEntry> rects;  // every RectTransform (ui_detail::RectRegistry)
    bool rectsChanged = true;      // one was made or went
    std::vector<Canvas*> laidOutCanvases;
    std::uint64_t controllerSerial = 0;
    std::vector<Component*> knownControllers;  // under the canvases, live or not; valid while the serial holds
    bool collectControllers = false;           // a full walk is making knownControllers again
    std::vector<GameObject*> liveObjects;      // FindLiveRoots' buffers
    std::vector<GameObject*> liveRoots;
    std::vector<PointerState> pointers;
    std::vector<QueuedInput> queue;
    Ref<TextField> focused;
    float dragThreshold = 10;
    UIBackend* backend = nullptr;
};

UIRuntime& Runtime() { return Engine::Current().Service<UIRuntime>(); }

UIRuntime* RuntimeOrNull() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->FindService<UIRuntime>() : nullptr;
}

// Fills `out` with the enabled root canvases in drawing order.
void SortCanvases(UIRuntime& rt, std::vector<Canvas*>& out) {
    out.clear();
    std::erase_if(rt.canvases, [](const Ref<Canvas>& c) { return !c.IsValid(); });
    for (const auto& ref : rt.canvases) {
        Canvas* c = ref.Get();
        if (c->IsActiveAndEnabled() && c->IsRootCanvas()) out.push_back(c);
    }
    auto before = [](const Canvas* a, const Canvas* b) {
        if (a->SortingOrder() != b->SortingOrder()) return a->SortingOrder() < b->SortingOrder();
        return a->EnableSerial() < b->EnableSerial();
    };
    // A stable insertion sort: a handful of canvases, and no buffer to allocate as std::stable_sort would.
    for (std::size_t i = 1; i < out.size(); ++i) {
        Canvas* moving = out[i];
        std::size_t j = i;
        for (; j > 0 && before(moving, out[j - 1]); --j) out[j] = out[j - 1];
        out[j] = moving;
    }
}

std::vector<Canvas*> SortedCanvases(UIRuntime& rt) {
    std::vector<Canvas*> out;
    SortCanvases(rt, out);
    return out;
}

bool Skip(const GameObject& object) { return !object.ActiveInHierarchy() || object.IsDestroyRequested(); }

template <typename F>
void ForEachComponent(GameObject& object, F&& f) {
    // The list may grow while a layout controller runs (a component added): walk by index.
    const auto& components = object.Components();
    for (std::size_t i = 0; i < components.size(); ++i) f(*components[i]);
}

// --- Layout ---

void LayoutNode(UIRuntime& rt, GameObject& object) {
    if (object.IsDestroyRequested()) return;
    RectTransform* rect = RectTransform::Of(object);
    if (rect) rect->ApplySelf();
    // This node's controllers go on the shared stack: a controller may change the object's components.
    auto& controllers = rt.layoutControllers;
    const std::size_t firstController = controllers.size();
    if (object.ActiveInHierarchy()) {
        if (rect) {
            for (const RectTransform::Controller& c : rect->LayoutControllers())
                if (c.component->Enabled()) controllers.push_back(c);
        } else {
            ForEachComponent(object, [&](Component& c) {
                if (!c.Enabled()) return;
                if (auto* controller = dynamic_cast<ILayoutController*>(&c)) controllers.push_back({&c, controller});
            });
        }
    }
    const std::size_t endController = controllers.size();
    if (rt.collectControllers) {
        if (rect) {
            for (const RectTransform::Controller& c : rect->LayoutControllers())
                rt.knownControllers.push_back(c.component);
        } else {
            for (std::size_t i = firstController; i < endController; ++i)
                rt.knownControllers.push_back(controllers[i].component);
        }
    }
    for (std::size_t i = firstController; i < endController; ++i) controllers[i].controller->ApplyLayout();
    // The children as they are now: a controller's listener may reparent while the pass runs.
    auto& children = rt.layoutChildren;
    const std::size_t firstChild = children.size();
    for (Transform* child : object.transform().Children()) children.push_back(child);
    const std::size_t endChild = children.size();
    for (std::size_t i = firstChild; i < endChild; ++i) LayoutNode(rt, children[i]->gameObject());
    children.resize(firstChild);
    for (std::size_t i = firstController; i < endController; ++i) controllers[i].controller->AfterChildrenLayout();
    controllers.resize(firstController);
}

// What a pass has to walk: nothing, the subtrees of the live layout controllers, or every canvas.
enum class Pass { None, LiveControllers, Full };

bool IsLive(const Component& c) {
    const GameObject& go = c.gameObject();
    return c.Enabled() && go.ActiveInHierarchy() && !go.IsDestroyRequested();
}

// Whether a pass could change anything. Outside a pass every setter applies to its element and the elements
// below it at once, and a Transform move is taken up lazily (RectTransform::AnchoredPosition), so with no live
// layout controller a pass only has work after: a canvas's screen rectangle changed, the set of canvases
// changed, a RectTransform was made or went, or one got another parent through its Transform: then every
// canvas is walked. Otherwise only live controllers have work, below themselves. Updates what it compares
// with, so each change asks for one pass.
Pass LayoutNeeded(UIRuntime& rt, const std::vector<Canvas*>& canvases, bool screenChanged) {
    bool full = screenChanged || rt.rectsChanged;
    rt.rectsChanged = false;
    if (canvases != rt.laidOutCanvases) {
        rt.laidOutCanvases = canvases;
        full = true;
    }
    // A controller came or went: the known list may dangle, the next walk makes it again.
    if (ILayoutController::Serial() != rt.controllerSerial) full = true;
    for (UIRuntime::RectEntry& e : rt.rects) {
        const Transform* parent = e.transform->Parent();
        if (parent != e.parent) {
            e.parent = parent;
            full = true;
        }
    }
    if (full) return Pass::Full;
    for (Component* c : rt.knownControllers)
        if (IsLive(*c)) return Pass::LiveControllers;
    return Pass::None;
}

// The objects below which live controllers can change anything: each live controller's object that has no
// live controller above it, in the order of the last full walk. Everything outside them is as the setters left
// it, so a pass over these subtrees does all a full walk would.
void FindLiveRoots(UIRuntime& rt) {
    auto& live = rt.liveObjects;
    live.clear();
    for (Component* c : rt.knownControllers)
        if (IsLive(*c) && (live.empty() || live.back() != &c->gameObject())) live.push_back(&c->gameObject());
    rt.liveRoots.clear();
    for (GameObject* object : live) {
        bool under = false;
        for (const Transform* t = object->transform().Parent(); t && !under; t = t->Parent())
            under = std::find(live.begin(), live.end(), &t->gameObject()) != live.end();
        if (!under && std::find(rt.liveRoots.begin(), rt.liveRoots.end(), object) == rt.liveRoots.end())
            rt.liveRoots.push_back(object);
    }
}

// --- Hit testing ---

struct HitContext {
    bool blocksRaycasts = true;
};

bool HitNode(GameObject& object, Vector2 p, HitContext ctx, std::vector<UIHit>* all, UIHit& first) {
    if (Skip(object)) return false;
    // One walk over the components, by type name first: dynamic casts are the cost of a hit test.
    const CanvasGroup* group = nullptr;
    const RectMask* mask = nullptr;
    for (const auto& c : object.Components()) {
        std::string_view type = c->TypeName();
        if (type == CanvasGroup::kTypeName)
            group = static_cast<const CanvasGroup*>(c.get());
        else if (type == RectMask::kTypeName)
            mask = static_cast<const RectMask*>(c.get());
    }
    if (group && group->Enabled())
        ctx.blocksRaycasts = (group->IgnoreParentGroups() ? true : ctx.blocksRaycasts) && group->BlocksRaycasts();
    if (!ctx.blocksRaycasts) return false;                                       // nothing below can be hit
    if (mask && mask->Enabled() && !mask->ClipRect().Contains(p)) return false;  // hidden, so not hit
    bool hit = false;
    auto children = object.transform().Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (HitNode((*it)->gameObject(), p, ctx, all, first)) {
            hit = true;
            if (!all) return true;
        }
    }
    const auto& components = object.Components();
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
        std::string_view type = (*it)->TypeName();
        if (type == RectTransform::kTypeName || type == CanvasGroup::kTypeName || type == RectMask::kTypeName) continue;
        auto* graphic = dynamic_cast<Graphic*>(it->get());
        if (!graphic || !graphic->Enabled() || graphic->IsDestroyRequested() || !graphic->RaycastTarget()) continue;
        if (!graphic->HitTest(p)) continue;
        UIHit h{graphic, object};
        if (!all) {
            first = h;
            return true;
        }
        all->push_back(h);
        hit = true;
    }
    return hit;
}

// --- Drawing ---

struct DrawContext {
    float alpha = 1;
    std::optional<UIRect> clip;
    Color tint{1};          // the disabled colours of the switched-off selectables above, multiplied
    bool disabled = false;  // under a switched-off selectable: drawn in grey
};

void DrawNode(GameObject& object, DrawContext ctx, UIDrawList& list) {
    if (Skip(object)) return;
    if (const CanvasGroup* group = object.GetComponent<CanvasGroup>(); group && group->Enabled())
        ctx.alpha = (group->IgnoreParentGroups() ? 1.0f : ctx.alpha) * group->Alpha();
    if (const Selectable* selectable = object.GetComponent<Selectable>(); selectable && selectable->LooksDisabled()) {
        ctx.tint *= selectable->DisabledColor();
        ctx.disabled = true;
    }
    for (const auto& component : object.Components()) {
        auto* graphic = dynamic_cast<Graphic*>(component.get());
        if (!graphic || !graphic->Enabled() || graphic->IsDestroyRequested()) continue;
        UIDrawCommand base;
        auto corners = graphic->rectTransform().WorldCorners();
        UIRect bounds{{corners[0].x, corners[0].y}, {corners[0].x, corners[0].y}};
        for (std::size_t i = 0; i < 4; ++i) {
            base.corners[i] = {corners[i].x, corners[i].y};
            bounds.min = glm::min(bounds.min, base.corners[i]);
            bounds.max = glm::max(bounds.max, base.corners[i]);
        }
        base.color = graphic->GetColor() * ctx.tint;
        base.color.a *= ctx.alpha;
        if (base.color.a <= 0) continue;
        base.grayscale = ctx.disabled;
        if (ctx.clip && !ctx.clip->Overlaps(bounds)) continue;  // fully clipped away
        base.clip = ctx.clip;
        base.source = graphic->Id();
        graphic->AddDrawCommands(list, base);
    }
    if (const RectMask* mask = object.GetComponent<RectMask>(); mask && mask->Enabled()) {
        UIRect r = mask->ClipRect();
        ctx.clip = ctx.clip ? ctx.clip->Intersect(r) : r;
        if (ctx.clip->IsEmpty()) return;
    }
    for (Transform* child : object.transform().Children()) DrawNode(child->gameObject(), ctx, list);
}

// --- Pointer dispatch ---

template <typename I>
Component* FindHandler(GameObject* start) {
    for (Transform* t = start ? &start->transform() : nullptr; t; t = t->Parent()) {
        for (const auto& c : t->gameObject().Components()) {
            if (!c->IsActiveAndEnabled()) continue;
            if (dynamic_cast<I*>(c.get())) return c.get();
        }
    }
    return nullptr;
}

Component* FindPressHandler(GameObject* start) {
    for (Transform* t = start ? &start->transform() : nullptr; t; t = t->Parent()) {
        for (const auto& c : t->gameObject().Components()) {
            if (!c->IsActiveAndEnabled()) continue;
            if (dynamic_cast<IPointerDownHandler*>(c.get()) || dynamic_cast<IPointerClickHandler*>(c.get()))
                return c.get();
        }
    }
    return nullptr;
}

template <typename I, typename F>
void Send(const Ref<Component>& target, F&& call) {
    Component* c = target.Get();
    if (!c || !c->IsActiveAndEnabled()) return;
    auto* handler = dynamic_cast<I*>(c);
    if (!handler) return;
    try {
        call(*handler);
    } catch (const std::exception& error) {
        Log::Error("UI pointer event on '{0}' failed: {1}", c->gameObject().Name(), error.what());
    } catch (...) {
        Log::Error("UI pointer event on '{0}' failed: unknown error", c->gameObject().Name());
    }
}

PointerEventData MakeData(const PointerState& s, Vector2 position, Vector2 delta) {
    PointerEventData d;
    d.pointerId = s.id;
    d.position = position;
    d.pressPosition = s.pressPosition;
    d.delta = delta;
    if (Component* press = s.press.Get()) d.pressed = press->gameObject();
    d.dragging = s.dragging;
    return d;
}

PointerState* FindPointer(UIRuntime& rt, int id) {
    for (auto& p : rt.pointers)
        if (p.id == id) return &p;
    return nullptr;
}

void HandleUp(UIRuntime& rt, PointerState& s, Vector2 p);

void HandleDown(UIRuntime& rt, int id, Vector2 p) {
    if (PointerState* old = FindPointer(rt, id)) HandleUp(rt, *old, old->lastPosition);  // a lost release
    PointerState s;
    s.id = id;
    s.pressPosition = s.lastPosition = p;
    auto hit = UISystem::Raycast(p);
    GameObject* object = hit ? hit->object.Get() : nullptr;
    s.overUI = object != nullptr;
    s.press = FindPressHandler(object);
    s.drag = FindHandler<IDragHandler>(object);
    s.eligibleForClick = s.press.IsValid();
    // A press anywhere but on the focused field ends its edit.
    if (TextField* focused = rt.focused.Get(); focused && s.press.Get() != focused) UISystem::SetFocus(nullptr);
    rt.pointers.push_back(s);
    PointerEventData data = MakeData(s, p, {0, 0});
    Send<IPointerDownHandler>(s.press, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void HandleMove(UIRuntime& rt, int id, Vector2 p) {
    PointerState* found = FindPointer(rt, id);
    if (!found) return;  // hovering without a press: nothing to do
    PointerState& s = *found;
    Vector2 delta = p - s.lastPosition;
    s.lastPosition = p;
    if (!s.dragging && s.drag.IsValid() && glm::length(p - s.pressPosition) >= rt.dragThreshold) {
        s.dragging = true;
        if (s.press.Get() != s.drag.Get()) {
            // Another handler takes the drag: the press ends without a click.
            PointerEventData up = MakeData(s, p, delta);
            Send<IPointerUpHandler>(s.press, [&](IPointerUpHandler& h) { h.OnPointerUp(up); });
            s.press.Reset();
            s.eligibleForClick = false;
        }
        PointerEventData begin = MakeData(s, p, delta);
        Send<IBeginDragHandler>(s.drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(begin); });
    }
    if (s.dragging) {
        PointerEventData data = MakeData(s, p, delta);
        Send<IDragHandler>(s.drag, [&](IDragHandler& h) { h.OnDrag(data); });
    }
}

void HandleUp(UIRuntime& rt, PointerState& state, Vector2 p) {
    PointerState s = state;  // the handlers may change the pointer list
    std::erase_if(rt.pointers, [&](const PointerState& x) { return x.id == s.id; });
    Vector2 delta = p - s.lastPosition;
    if (s.dragging) {
        PointerEventData data = MakeData(s, p, delta);
        if (delta != Vector2(0)) Send<IDragHandler>(s.drag, [&](IDragHandler& h) { h.OnDrag(data); });
        Send<IEndDragHandler>(s.drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
    PointerEventData data = MakeData(s, p, delta);
    Send<IPointerUpHandler>(s.press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    if (s.eligibleForClick && s.press.IsValid()) {
        auto hit = UISystem::Raycast(p);
        Component* releasedOn = FindPressHandler(hit ? hit->object.Get() : nullptr);
        if (releasedOn == s.press.Get())
            Send<IPointerClickHandler>(s.press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
}

}  // namespace

Vector2 UISystem::ScreenSize() { return Runtime().screen; }

void UISystem::SetScreenSize(Vector2 pixels) {
    if (!(pixels.x > 0) || !(pixels.y > 0) || !std::isfinite(pixels.x) || !std::isfinite(pixels.y)) {
        Log::Error("UISystem: screen size {0} x {1} refused", pixels.x, pixels.y);
        return;
    }
    Runtime().screen = pixels;
}

void UISystem::UpdateLayout() {
    UIRuntime& rt = Runtime();
    const bool outer = rt.layoutDepth == 0;
    const bool wasInPass = ui_detail::InLayoutPass();
    const bool wasCollecting = rt.collectControllers;
    // A pass started from inside a pass (a listener) sorts into its own list: the outer one is being walked.
    std::vector<Canvas*> nestedCanvases;
    std::vector<Canvas*>& canvases = outer ? rt.layoutCanvases : nestedCanvases;
    SortCanvases(rt, canvases);
    ++rt.layoutDepth;
    ui_detail::SetInLayoutPass(true);
    auto end = [&] {
        --rt.layoutDepth;
        ui_detail::SetInLayoutPass(wasInPass);
        rt.collectControllers = wasCollecting;
        if (outer) {
            rt.layoutChildren.clear();
            rt.layoutControllers.clear();
        }
    };
    try {
        bool screenChanged = false;
        for (Canvas* canvas : canvases) screenChanged |= canvas->ApplyScreen();
        // A pass from inside a pass always walks everything: the outer pass has not brought things up to date yet.
        const Pass pass = outer ? LayoutNeeded(rt, canvases, screenChanged) : Pass::Full;
        if (pass == Pass::None) {
            end();
            return;
        }
        RectTransform::InvalidateRects();
        if (pass == Pass::LiveControllers) {
            // Only the live controllers' subtrees (a result list under a screen of static menus).
            FindLiveRoots(rt);
            rt.collectControllers = false;
            for (std::size_t i = 0; i < rt.liveRoots.size(); ++i) LayoutNode(rt, *rt.liveRoots[i]);
        } else {
            if (outer) {
                rt.knownControllers.clear();
                rt.controllerSerial = ILayoutController::Serial();
            }
            rt.collectControllers = outer;
            for (std::size_t i = 0; i < canvases.size(); ++i) {
                Canvas* canvas = canvases[i];
                canvas->ApplyScreen();
                LayoutNode(rt, canvas->gameObject());
            }
        }
    } catch (...) {
        end();
        throw;
    }
    end();
}

std::optional<UIHit> UISystem::Raycast(Vector2 p) {
    auto canvases = SortedCanvases(Runtime());
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        UIHit first;
        if (HitNode((*it)->gameObject(), p, {}, nullptr, first)) return first;
    }
    return std::nullopt;
}

std::vector<UIHit> UISystem::RaycastAll(Vector2 p) {
    std::vector<UIHit> all;
    auto canvases = SortedCanvases(Runtime());
    UIHit unused;
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) HitNode((*it)->gameObject(), p, {}, &all, unused);
    return all;
}

bool UISystem::TouchStartsOnImage(Vector2 p) {
    auto hit = Raycast(p);
    return hit && dynamic_cast<Image*>(hit->graphic.Get()) != nullptr;
}

bool UISystem::IsPointerOverUI(int pointerId) {
    const PointerState* s = FindPointer(Runtime(), pointerId);
    return s && s->overUI;
}

void UISystem::PointerDown(int id, Vector2 p) { Runtime().queue.push_back({QueuedInput::Kind::Down, id, p, {}}); }
void UISystem::PointerMove(int id, Vector2 p) { Runtime().queue.push_back({QueuedInput::Kind::Move, id, p, {}}); }
void UISystem::PointerUp(int id, Vector2 p) { Runtime().queue.push_back({QueuedInput::Kind::Up, id, p, {}}); }
void UISystem::TypeText(std::string_view text) {
    Runtime().queue.push_back({QueuedInput::Kind::Text, 0, {0, 0}, std::string(text)});
}
void UISystem::Submit() { Runtime().queue.push_back({QueuedInput::Kind::Submit, 0, {0, 0}, {}}); }

void UISystem::ProcessInput() {
    UIRuntime& rt = Runtime();
    std::vector<QueuedInput> events;
    events.swap(rt.queue);
    for (const QueuedInput& e : events) {
        switch (e.kind) {
            case QueuedInput::Kind::Down: HandleDown(rt, e.pointerId, e.position); break;
            case QueuedInput::Kind::Move: HandleMove(rt, e.pointerId, e.position); break;
            case QueuedInput::Kind::Up:
                if (PointerState* s = FindPointer(rt, e.pointerId)) HandleUp(rt, *s, e.position);
                break;
            case QueuedInput::Kind::Text:
                if (TextField* field = rt.focused.Get()) field->ReceiveInput(e.text);
                break;
            case QueuedInput::Kind::Submit: SetFocus(nullptr); break;
        }
    }
}

TextField* UISystem::Focused() {
    Engine* engine = Engine::CurrentOrNull();
    UIRuntime* rt = engine ? engine->FindService<UIRuntime>() : nullptr;
    return rt ? rt->focused.Get() : nullptr;
}

void UISystem::SetFocus(TextField* field) {
    UIRuntime& rt = Runtime();
    TextField* old = rt.focused.Get();
    if (old == field) return;
    rt.focused = field;
    if (old) old->OnFocusLost();
    if (field) field->OnFocus();
}

float UISystem::DragThreshold() { return Runtime().dragThreshold; }

void UISystem::SetDragThreshold(float pixels) {
    if (pixels >= 0 && std::isfinite(pixels)) Runtime().dragThreshold = pixels;
}

UIDrawList UISystem::BuildDrawList() {
    UIDrawList list;
    for (Canvas* canvas : SortedCanvases(Runtime())) DrawNode(canvas->gameObject(), {}, list);
    return list;
}

void UISystem::SetBackend(UIBackend* backend) { Runtime().backend = backend; }

std::vector<Canvas*> UISystem::Canvases() { return SortedCanvases(Runtime()); }

void UISystem::Register(Canvas& canvas) {
    UIRuntime& rt = Runtime();
    for (const auto& c : rt.canvases)
        if (c.Get() == &canvas) return;
    rt.canvases.push_back(&canvas);
}

namespace ui_detail {

void RectRegistry::Add(RectTransform& rect) {
    UIRuntime& rt = Runtime();
    if (rect.registrySlot_ < rt.rects.size() && rt.rects[rect.registrySlot_].rect == &rect) return;
    rect.registrySlot_ = rt.rects.size();
    rt.rects.push_back({&rect, &rect.transform(), rect.transform().Parent()});
    rt.rectsChanged = true;
}

void RectRegistry::Remove(RectTransform& rect) {
    UIRuntime* rt = RuntimeOrNull();
    if (!rt || rect.registrySlot_ >= rt->rects.size() || rt->rects[rect.registrySlot_].rect != &rect) return;
    // Swap with the last entry, which takes the slot.
    UIRuntime::RectEntry& slot = rt->rects[rect.registrySlot_];
    slot = rt->rects.back();
    slot.rect->registrySlot_ = rect.registrySlot_;
    rt->rects.pop_back();
    rect.registrySlot_ = static_cast<std::size_t>(-1);
    rt->rectsChanged = true;
}

}  // namespace ui_detail

void UISystem::Unregister(Canvas& canvas) {
    Engine* engine = Engine::CurrentOrNull();
    UIRuntime* rt = engine ? engine->FindService<UIRuntime>() : nullptr;
    if (!rt) return;
    std::erase_if(rt->canvases, [&](const Ref<Canvas>& c) { return !c.IsValid() || c.Get() == &canvas; });
}

}  // namespace qb

// UIDriver: the UI test driver.
#include "support/ui/UIDriver.h"

#include "platform/scene/Scene.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/ScrollSnap.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UILayoutReader.h"
#include "platform/ui/UISystem.h"

namespace qb::test {
namespace {

// Finds widgets in the current scene and works them through UISystem's pointer and text input.
// Pointer gestures first pass through Reach, which resolves the name, checks the widget's state
// and raycasts at its centre. Click and Drag then send the events under a fresh pointer number and
// step frames, while SetToggle, TypeText and SwipePager build on those two. The state readers look
// the widget up again on each call and fall back to a default when it is absent.
GameObject* FindByName(GameObject& object, std::string_view name, bool activeOnly) {
    if (object.IsDestroyRequested()) return nullptr;
    if (activeOnly && !object.ActiveInHierarchy()) return nullptr;
    if (object.Name() == name) return &object;
    for (Transform* child : object.transform().Children())
        if (GameObject* found = FindByName(child->gameObject(), name, activeOnly)) return found;
    return nullptr;
}

// Tells whether an enabled component on this object would take a press or click, which is where
// Reach stops climbing from the object it hit.
bool IsPressHandler(const GameObject& object) {
    for (const auto& c : object.Components()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (dynamic_cast<IPointerDownHandler*>(c.get()) || dynamic_cast<IPointerClickHandler*>(c.get())) return true;
    }
    return false;
}

}  // namespace

GameObject* UIDriver::Find(std::string_view nameOrPath) const {
    Scene& scene = Scene::Current();
    std::size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        // For "Canvas/UI/Close" the slash is at 6, so the root name is "Canvas" and "UI/Close" is
        // looked up below it. Roots may share a name, so one that lacks the rest of the path does
        // not end the search.
        std::string_view rootName = nameOrPath.substr(0, slash);
        for (Transform* root : scene.Roots()) {
            GameObject& go = root->gameObject();
            if (go.Name() != rootName || go.IsDestroyRequested()) continue;
            if (GameObject* found = UILayoutReader::FindPath(go, nameOrPath.substr(slash + 1))) return found;
        }
        return nullptr;
    }
    // Each pass covers all roots, so an active match in a later root wins over an inactive one in
    // an earlier root.
    for (bool activeOnly : {true, false})
        for (Transform* root : scene.Roots())
            if (GameObject* found = FindByName(root->gameObject(), nameOrPath, activeOnly)) return found;
    return nullptr;
}

Outcome UIDriver::Reach(std::string_view nameOrPath, GameObject*& object, Vector2& centre) const {
    object = Find(nameOrPath);
    std::string name(nameOrPath);
    if (!object) return Outcome::Fail("no widget '" + name + "'");
    if (!object->ActiveInHierarchy()) return Outcome::Fail("'" + name + "' is not active");
    if (const Selectable* s = object->GetComponent<Selectable>()) {
        if (!s->Enabled()) return Outcome::Fail("'" + name + "' is disabled");
        if (!s->IsInteractable()) return Outcome::Fail("'" + name + "' is not interactable");
    }
    const RectTransform* rect = object->GetComponent<RectTransform>();
    if (!rect) return Outcome::Fail("'" + name + "' has no RectTransform");
    // Layout is brought up to date before the centre is read, or changes made since the last frame
    // could send the ray to an old position.
    UISystem::UpdateLayout();
    // The centre is stored before the raycast, so it is already valid when the outcome is
    // "covered"; Drag relies on that.
    centre = rect->ScreenCenter();
    auto hit = UISystem::Raycast(centre);
    if (!hit || !hit->object.IsValid()) return Outcome::Fail("nothing to hit at the centre of '" + name + "'");
    // The press goes up from what was hit to the first handler: that must be this widget.
    for (Transform* t = &hit->object->transform(); t; t = t->Parent()) {
        GameObject& go = t->gameObject();
        // This test comes before the handler test, so the widget is accepted when the ray hits one
        // of its children, and it need not be a handler itself.
        if (&go == object) return {};
        if (IsPressHandler(go)) return Outcome::Fail("'" + name + "' is covered by '" + go.Name() + "'");
    }
    // Drag searches the reason for the word "covered", so both messages of this kind must keep it.
    return Outcome::Fail("'" + name + "' is covered by '" + hit->object->Name() + "'");
}

Outcome UIDriver::CanClick(std::string_view nameOrPath) const {
    GameObject* object = nullptr;
    Vector2 centre{0};
    return Reach(nameOrPath, object, centre);
}

Outcome UIDriver::Click(std::string_view nameOrPath) {
    GameObject* object = nullptr;
    Vector2 centre{0};
    Outcome reach = Reach(nameOrPath, object, centre);
    if (!reach) return reach;
    int pointer = nextPointer_++;
    UISystem::PointerDown(pointer, centre);
    UISystem::PointerUp(pointer, centre);
    Step();
    return {};
}

Outcome UIDriver::SetToggle(std::string_view nameOrPath, bool on) {
    Toggle* toggle = Get<Toggle>(nameOrPath);
    if (!toggle) return Outcome::Fail("no toggle '" + std::string(nameOrPath) + "'");
    // A toggle already in the wanted state succeeds without a click, even when it is covered or
    // disabled.
    if (toggle->IsOn() == on) return {};
    Outcome clicked = Click(nameOrPath);
    if (clicked && toggle->IsOn() != on) return Outcome::Fail("the toggle did not change (its group keeps it)");
    return clicked;
}

Outcome UIDriver::TypeText(std::string_view nameOrPath, std::string_view text) {
    TextField* field = Get<TextField>(nameOrPath);
    if (!field) return Outcome::Fail("no text field '" + std::string(nameOrPath) + "'");
    Outcome clicked = Click(nameOrPath);
    if (!clicked) return clicked;
    // The text is sent to UISystem, not to this field, so without the focus it would not be typed
    // here.
    if (!field->IsFocused()) return Outcome::Fail("the text field did not take the focus");
    UISystem::TypeText(text);
    Step();
    UISystem::Submit();
    Step();
    return {};
}

Outcome UIDriver::Drag(std::string_view nameOrPath, Vector2 delta, int frames) {
    GameObject* object = nullptr;
    Vector2 centre{0};
    Outcome reach = Reach(nameOrPath, object, centre);
    // A drag may start on a child (a page in a pager): only presence and visibility matter here.
    if (!reach && reach.why.find("covered") == std::string::npos) return reach;
    int pointer = nextPointer_++;
    UISystem::PointerDown(pointer, centre);
    // The press gets a frame of its own before the first move.
    Step();
    // With zero frames the loop would send no move at all, and the release would jump the whole
    // distance.
    if (frames < 1) frames = 1;
    for (int i = 1; i <= frames; ++i) {
        // Each position is worked out from the start point, so rounding does not add up: a delta
        // of 60 over 6 frames gives offsets 10, 20 and so on to 60.
        UISystem::PointerMove(pointer, centre + delta * (static_cast<float>(i) / static_cast<float>(frames)));
        Step();
    }
    UISystem::PointerUp(pointer, centre + delta);
    Step();
    return {};
}

Outcome UIDriver::SwipePager(std::string_view nameOrPath, int direction) {
    ScrollSnap* pager = Get<ScrollSnap>(nameOrPath);
    if (!pager || !pager->Viewport()) return Outcome::Fail("no pager '" + std::string(nameOrPath) + "'");
    // Going one page on drags to the left: a viewport 1080 pixels wide with direction 1 gives a
    // delta of -540. A direction of zero counts as back.
    float pixels = pager->Viewport()->ScreenRect().Size().x * 0.5f;
    Outcome dragged = Drag(nameOrPath, {direction > 0 ? -pixels : pixels, 0});
    if (!dragged) return dragged;
    return WaitPagerAtRest(nameOrPath);
}

Outcome UIDriver::WaitPagerAtRest(std::string_view nameOrPath, float seconds) {
    ScrollSnap* pager = Get<ScrollSnap>(nameOrPath);
    if (!pager) return Outcome::Fail("no pager '" + std::string(nameOrPath) + "'");
    // A frame may destroy the pager, so a Ref is held across the steps and tested again before
    // each use.
    Ref<ScrollSnap> ref = pager;
    float waited = 0;
    while (ref && ref->IsMoving() && waited < seconds) {
        Step();
        // Time is counted as 1/60 s per frame stepped, not measured, so the default of 3 seconds
        // allows about 180 frames.
        waited += 1.0f / 60.0f;
    }
    if (!ref) return Outcome::Fail("the pager went away");
    return ref->IsMoving() ? Outcome::Fail("the pager did not come to rest") : Outcome{};
}

std::string UIDriver::TextOf(std::string_view nameOrPath) const {
    GameObject* go = Find(nameOrPath);
    if (!go) return "";
    if (Text* t = go->GetComponent<Text>()) return t->GetText();
    if (Text* t = go->GetComponentInChildren<Text>(true)) return t->GetText();
    return "";
}

bool UIDriver::IsActive(std::string_view nameOrPath) const {
    GameObject* go = Find(nameOrPath);
    return go && go->ActiveInHierarchy();
}

bool UIDriver::IsOn(std::string_view nameOrPath) const {
    Toggle* t = Get<Toggle>(nameOrPath);
    // A missing toggle reads as off, so a false result does not show that the toggle exists.
    return t && t->IsOn();
}

bool UIDriver::IsInteractable(std::string_view nameOrPath) const {
    Selectable* s = Get<Selectable>(nameOrPath);
    return s && s->IsUsable();
}

float UIDriver::SliderValue(std::string_view nameOrPath) const {
    Slider* s = Get<Slider>(nameOrPath);
    return s ? s->Value() : 0.0f;
}

int UIDriver::CenteredPage(std::string_view nameOrPath) const {
    ScrollSnap* s = Get<ScrollSnap>(nameOrPath);
    // The -1 keeps a missing pager apart from page 0.
    return s ? s->CenteredPanel() : -1;
}

}  // namespace qb::test

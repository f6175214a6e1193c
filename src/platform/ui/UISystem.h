// UISystem: the ui module's front: screen size, the layout pass, hit testing, pointer and text input, and the
// draw list for the drawing backend.
//
// State lives with the running engine (made on first use) and is gone with it. In every frame the Input stage
// lays the canvases out and then handles the pointer and text events queued since the last frame; the Render
// stage lays them out again (tweens and animators have moved things) and, when a backend is set, hands it the
// draw list.
//
// Screen
//   ScreenSize() / SetScreenSize(px)     the screen in pixels (default 1080 x 1920, a portrait phone)
// Layout
//   UpdateLayout()                       runs the layout pass now: canvases, rectangles, layout controllers
// A pass walks every element of the enabled canvases (inactive ones too) when it can change something: while
// a layout controller is live (enabled on an active object), or after a canvas's screen rectangle, the set of
// canvases, the set of RectTransforms or the parent of one changed. Otherwise it only checks those, since
// setters outside a pass apply at once. It allocates nothing once warm.
// Hit testing (screen pixels, origin bottom left, y up)
//   Raycast(p)                           the topmost raycast target at p, or none
//   RaycastAll(p)                        every raycast target at p, topmost first
//   TouchStartsOnImage(p)                whether the topmost target at p is an Image: such touches belong to
//                                        the UI and never reach the gestures (the joystick)
//   IsPointerOverUI(id)                  the pointer is held and its press began on a raycast target
// A target is an active, enabled Graphic with RaycastTarget on, whose rectangle holds p, inside every RectMask
// above it, with no CanvasGroup above that stops raycasts. Canvases are searched top first (SortingOrder),
// each tree from its last drawn element back, so an element covers what was drawn before it.
// Input (queued; handled in the next Input stage, in the order given)
//   PointerDown(id, p) / PointerMove(id, p) / PointerUp(id, p)
//   TypeText(text)                       into the focused text field ("\b" deletes one character)
//   Submit()                             ends the focused field's edit
//   ProcessInput()                       handles the queue now (the Input stage calls it)
//   Focused() / SetFocus(field)          the text field that receives typed text
//   DragThreshold() / SetDragThreshold(px)   movement before a press becomes a drag (default 10)
// Drawing
//   BuildDrawList()                      the frame's draw list (after an UpdateLayout)
//   SetBackend(backend)                  not owned; null: nothing is drawn (the headless default)
// Main thread only.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Object.h"
#include "platform/ui/UIBackend.h"
#include "platform/ui/UIDrawData.h"

namespace qb {

class Canvas;
class Graphic;
class GameObject;
class TextField;

struct UIHit {
    Ref<Graphic> graphic;
    Ref<GameObject> object;
};

class UISystem {
public:
    static Vector2 ScreenSize();
    static void SetScreenSize(Vector2 pixels);  // non-positive or non-finite sizes are refused (logged)

    static void UpdateLayout();

    static std::optional<UIHit> Raycast(Vector2 screenPoint);
    static std::vector<UIHit> RaycastAll(Vector2 screenPoint);
    static bool TouchStartsOnImage(Vector2 screenPoint);
    static bool IsPointerOverUI(int pointerId);

    static void PointerDown(int pointerId, Vector2 screenPoint);
    static void PointerMove(int pointerId, Vector2 screenPoint);
    static void PointerUp(int pointerId, Vector2 screenPoint);
    static void TypeText(std::string_view text);
    static void Submit();
    static void ProcessInput();

    static TextField* Focused();
    static void SetFocus(TextField* field);
    static float DragThreshold();
    static void SetDragThreshold(float pixels);

    static UIDrawList BuildDrawList();
    static void SetBackend(UIBackend* backend);

    // Canvases enabled now, in drawing order (root canvases only). Canvas registers itself.
    static std::vector<Canvas*> Canvases();
    static void Register(Canvas& canvas);
    static void Unregister(Canvas& canvas);
};

}  // namespace qb

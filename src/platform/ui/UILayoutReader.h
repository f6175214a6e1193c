// UILayoutReader: builds a widget tree from a JSON layout (the screens' layout files in content/).
//
//   GameObject* root = UILayoutReader::Build(json, parent, "ui/Dialog.json");   null (logged) when refused
//
// A node is an object: "name", "active" (default true), "rect" {"anchorMin", "anchorMax", "pivot", "size",
// "position"} (pairs of numbers), "scale" [x, y, z], "children" [nodes], and one member per component:
//   "canvas" {"sortingOrder"}  "canvasScaler" {"referenceResolution", "match", "mode": "ConstantPixelSize"}
//   "canvasGroup" {"alpha", "interactable", "blocksRaycasts", "ignoreParentGroups"}
//   "image" {"color", "sprite" {"atlas", "name"}, "type", "fillMethod", "fillOrigin", "fillAmount",
//            "fillClockwise", "grayscale", "preserveAspect", "raycastTarget"}
//   "text" {"text", "fontSize", "color", "alignment", "richText", "raycastTarget"}
//   "button" {"interactable", "disabledColor"}   "toggleGroup" {"allowSwitchOff"}
//   "toggle" {"isOn", "interactable", "disabledColor", "group": path, "check": path}
//   "slider" {"min", "max", "value", "wholeNumbers", "direction", "fill": path, "handle": path}
//   "textField" {"text", "characterLimit", "textComponent": path, "placeholder": path}
//   "mask" true   "object3D" {}
//   "scrollView" {"content": path, "viewport": path, "horizontal", "vertical"}
//   "scrollSnap" {"content": path, "viewport": path, "pagination": path, "spacing", "snapSpeed"}
//   "horizontalLayout" / "verticalLayout" {"spacing", "padding" [l, r, t, b], "childAlignment",
//            "controlSize" [w, h], "forceExpand" [w, h], "fitContent"}
//   "gridLayout" {"cellSize", "spacing", "constraint", "count", "padding", "childAlignment", "fitContent"}
// Colours are [r, g, b, a] (0..1) or "#RRGGBB[AA]" or a colour name. Paths name a node below the root,
// "Viewport/Content", and are resolved once the tree is built. A member of the wrong kind, an unknown enum
// name or a path that leads nowhere is logged as a warning and that setting keeps its default; the rest of the
// layout is still built.
// A name the list above does not hold (a section of a node, or a member of a section, "rect" or "sprite") is a
// typo, so the layout is refused before anything is built: Build logs one error per unknown name, naming it,
// the node's path and the layout (`source`), and returns null, as for a layout that is not an object. The
// screen registry refuses such a layout at registration (ScreenTemplates::RegisterLayout), so its screen then
// fails to open with the screen manager's error line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/GameObject.h"

namespace qb {

class UILayoutReader {
public:
    // The tree of `layout` under `parent`; null when refused (see above). `source` names the layout in the log.
    static GameObject* Build(const nlohmann::ordered_json& layout, Transform* parent = nullptr,
                             std::string_view source = {});
    // One line per name in `layout` the reader does not know ("unknown section 'imgae' at 'Dialog/Panel'");
    // empty when it knows every one.
    static std::vector<std::string> UnknownNames(const nlohmann::ordered_json& layout);
    // The object at a "/"-separated path of child names below `root` ("" is the root itself), or null.
    static GameObject* FindPath(GameObject& root, std::string_view path);
};

}  // namespace qb

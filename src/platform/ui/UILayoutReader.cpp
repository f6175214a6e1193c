// UILayoutReader: JSON layouts to widget trees.
#include "platform/ui/UILayoutReader.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UI.h"

namespace qb {
namespace {

using Json = nlohmann::ordered_json;

using Names = std::vector<std::string_view>;

// Every name a layout may use: a node's own members, then each section with the members it takes (written
// once, with the header's list; the reader below reads exactly these).
const Names kNodeMembers = {"name", "active", "rect", "scale", "children"};
// A member that Components reads must also stand here, or FindUnknown reports it and the whole
// layout is refused. An empty list means the section is known but takes no members: "mask":
// {"size": 1} is refused, "mask": {} is fine.
const std::vector<std::pair<std::string_view, Names>> kSections = {
    {"canvas", {"sortingOrder"}},
    {"canvasScaler", {"referenceResolution", "match", "mode"}},
    {"canvasGroup", {"alpha", "interactable", "blocksRaycasts", "ignoreParentGroups"}},
    {"image",
     {"color", "sprite", "type", "fillMethod", "fillOrigin", "fillAmount", "fillClockwise", "grayscale",
      "preserveAspect", "raycastTarget"}},
    {"text", {"text", "fontSize", "color", "alignment", "richText", "raycastTarget"}},
    {"button", {"interactable", "disabledColor"}},
    {"toggleGroup", {"allowSwitchOff"}},
    {"toggle", {"isOn", "interactable", "disabledColor", "group", "check"}},
    {"slider", {"min", "max", "value", "wholeNumbers", "direction", "fill", "handle"}},
    {"textField", {"text", "characterLimit", "textComponent", "placeholder"}},
    {"mask", {}},
    {"object3D", {}},
    {"scrollView", {"content", "viewport", "horizontal", "vertical"}},
    {"scrollSnap", {"content", "viewport", "pagination", "spacing", "snapSpeed"}},
    {"horizontalLayout", {"spacing", "padding", "childAlignment", "controlSize", "forceExpand", "fitContent"}},
    {"verticalLayout", {"spacing", "padding", "childAlignment", "controlSize", "forceExpand", "fitContent"}},
    {"gridLayout", {"cellSize", "spacing", "constraint", "count", "padding", "childAlignment", "fitContent"}},
};
// "rect" counts as a node member, not a section, so its own names are kept and checked apart from
// kSections.
const Names kRectMembers = {"anchorMin", "anchorMax", "pivot", "size", "position"};
// The sprite object sits one level deeper than kSections describes, inside "image".
const Names kSpriteMembers = {"atlas", "name"};

bool Known(const Names& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Null means the section is unknown; a known section without members gives a pointer to an empty
// list. The pointer leads into kSections, which lives for the whole run.
const Names* SectionMembers(std::string_view section) {
    for (const auto& [name, members] : kSections)
        if (name == section) return &members;
    return nullptr;
}

// Collects a line for every name in `node` and below that the reader does not know.
void FindUnknown(const Json& node, const std::string& path, std::vector<std::string>& out) {
    if (!node.is_object()) return;  // the reader warns about it and builds nothing there
    // The same fallback as in Reader::Node: a missing name, or one that is not a string, becomes
    // "Node", so both passes report the same path for a node.
    const std::string name =
        node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : "Node";
    // Names are joined from the root down: a node "Play" under "HUD" is reported as 'HUD/Play'.
    const std::string where = path.empty() ? name : path + "/" + name;
    auto unknown = [&](const std::string& what) { out.push_back(what + " at '" + where + "'"); };
    // Looks one level deep only. A value that is not an object, such as "mask": true, has no names
    // to check and passes; Reader::Section decides later what it means.
    auto members = [&](const Json& section, const Names& names, const std::string& of) {
        if (!section.is_object()) return;
        for (const auto& [member, value] : section.items())
            if (!Known(names, member)) unknown("unknown member '" + member + "' in '" + of + "'");
    };
    for (const auto& [key, value] : node.items()) {
        // "rect" and "children" are skipped here along with the plain members, and get their own
        // checks after the loop.
        if (Known(kNodeMembers, key)) continue;
        const Names* known = SectionMembers(key);
        if (!known) {
            unknown("unknown section '" + key + "'");
            continue;
        }
        members(value, *known, key);
        // The call above accepted the name "sprite" but did not look inside its value.
        if (key == "image" && value.is_object() && value.contains("sprite"))
            members(value["sprite"], kSpriteMembers, "image/sprite");
    }
    if (node.contains("rect")) members(node["rect"], kRectMembers, "rect");
    // The walk goes on after a finding, so one run collects the unknown names of the whole tree
    // instead of stopping at the first.
    if (node.contains("children") && node["children"].is_array())
        for (const Json& child : node["children"]) FindUnknown(child, where, out);
}

// Reads one layout; keeps the deferred path links until the whole tree exists.
class Reader {
public:
    // Works in two phases: Node creates the whole tree and queues the path links, then the links
    // run in the order they were queued. Returns null only when the layout itself is not an
    // object. A Reader serves one layout, since links_ is not emptied afterwards.
    GameObject* Build(const Json& node, Transform* parent) {
        GameObject* root = Node(node, parent, "");
        if (!root) return nullptr;
        // Must be set before the loop, because each link resolves its path from root_.
        root_ = root;
        for (auto& link : links_) link();
        return root;
    }

private:
    // An empty path, as when the layout itself is not an object, is printed as (root).
    void Warn(const std::string& where, std::string_view what) {
        Log::Warning("UI layout: {0} at '{1}'", what, where.empty() ? std::string("(root)") : where);
    }

    // Sets the pattern for the value readers below: an absent key gives nullopt silently, a value
    // of the wrong type gives nullopt with a warning. Callers then skip the setter or use a
    // fallback, so a bad value does not stop the build.
    std::optional<float> Number(const Json& o, const char* key, const std::string& where) {
        // Needed before the lookup: operator[] on a const JSON object must not be given a key that
        // is absent.
        if (!o.contains(key)) return std::nullopt;
        const Json& v = o[key];
        if (!v.is_number()) {
            Warn(where, std::string("'") + key + "' is not a number");
            return std::nullopt;
        }
        // Whole numbers pass is_number() too, so 5 and 5.0 both arrive as 5.0f.
        return v.get<float>();
    }
    // Takes only JSON true or false; 1 or "true" is warned about and ignored.
    std::optional<bool> Bool(const Json& o, const char* key, const std::string& where) {
        if (!o.contains(key)) return std::nullopt;
        const Json& v = o[key];
        if (!v.is_boolean()) {
            Warn(where, std::string("'") + key + "' is not true or false");
            return std::nullopt;
        }
        return v.get<bool>();
    }
    std::optional<std::string> String(const Json& o, const char* key, const std::string& where) {
        if (!o.contains(key)) return std::nullopt;
        const Json& v = o[key];
        if (!v.is_string()) {
            Warn(where, std::string("'") + key + "' is not a text");
            return std::nullopt;
        }
        return v.get<std::string>();
    }
    // Reads a list of exactly N numbers, all or nothing: for N = 2, both [100] and [100, "a"] give
    // nullopt, never a partly filled array.
    template <std::size_t N>
    std::optional<std::array<float, N>> Numbers(const Json& o, const char* key, const std::string& where) {
        if (!o.contains(key)) return std::nullopt;
        const Json& v = o[key];
        if (!v.is_array() || v.size() != N) {
            Warn(where, std::string("'") + key + "' is not a list of " + std::to_string(N) + " numbers");
            return std::nullopt;
        }
        std::array<float, N> out{};
        for (std::size_t i = 0; i < N; ++i) {
            if (!v[i].is_number()) {
                Warn(where, std::string("'") + key + "' is not a list of " + std::to_string(N) + " numbers");
                return std::nullopt;
            }
            out[i] = v[i].get<float>();
        }
        return out;
    }
    std::optional<Vector2> Vec2(const Json& o, const char* key, const std::string& where) {
        auto n = Numbers<2>(o, key, where);
        if (!n) return std::nullopt;
        return Vector2((*n)[0], (*n)[1]);
    }
    // Accepts two forms: a string that RichText::ParseColor understands, or a list of four numbers
    // in the order r, g, b, a. A list of three is refused, as no alpha is filled in.
    std::optional<Color> ColorOf(const Json& o, const char* key, const std::string& where) {
        if (!o.contains(key)) return std::nullopt;
        const Json& v = o[key];
        if (v.is_string()) {
            auto c = RichText::ParseColor(v.get<std::string>());
            if (!c) Warn(where, "unknown colour '" + v.get<std::string>() + "'");
            // Empty when the parse failed, so after the warning the caller keeps the colour it
            // had.
            return c;
        }
        auto n = Numbers<4>(o, key, where);
        if (!n) return std::nullopt;
        return Color((*n)[0], (*n)[1], (*n)[2], (*n)[3]);
    }
    // Turns a name into an enum value by its position in `names`, so the names must follow the
    // enum's declaration order. "Tiled" is at index 2 of the image types and becomes
    // ImageType::Tiled. The match is exact, case included.
    template <typename E, std::size_t N>
    std::optional<E> Enum(const Json& o, const char* key, const std::array<const char*, N>& names,
                          const std::string& where) {
        auto s = String(o, key, where);
        if (!s) return std::nullopt;
        for (std::size_t i = 0; i < N; ++i)
            if (*s == names[i]) return static_cast<E>(i);
        Warn(where, std::string("unknown ") + key + " '" + *s + "'");
        return std::nullopt;
    }
    // Decides whether a section is present. An object is returned as it is, true stands for an
    // object without members, and absent or false gives null silently; another type gives null
    // with a warning. The pointer leads into the layout or to kEmpty, so callers do not own it.
    const Json* Section(const Json& node, const char* key, const std::string& where) {
        if (!node.contains(key)) return nullptr;
        const Json& v = node[key];
        if (v.is_object()) return &v;
        // Lets a file write "mask": true to get the component with its defaults.
        if (v.is_boolean() && v.get<bool>()) return &kEmpty;
        if (!v.is_boolean()) Warn(where, std::string("'") + key + "' is not an object");
        return nullptr;
    }

    // Resolves a path once the tree exists, then hands the object to `use`.
    void Link(const Json& o, const char* key, const std::string& where, std::function<void(GameObject&)> use) {
        // An absent key queues nothing, and a value that is not a string is warned about at once,
        // before the tree is finished.
        auto path = String(o, key, where);
        if (!path) return;
        // Deferred because a path may name a node that comes later, such as a child of the very
        // node being read. The path and `where` are copied, since the originals are gone when the
        // link runs; `this` stays valid because Build runs the links itself.
        links_.push_back([this, p = *path, where, use = std::move(use)] {
            // Paths start below the layout's root, not at the node that holds the key. Under a
            // root "HUD", the node HUD/Music/Check is written "Music/Check", even in Music's own
            // toggle section.
            GameObject* target = UILayoutReader::FindPath(*root_, p);
            if (!target) {
                Warn(where, "no node at path '" + p + "'");
                return;
            }
            use(*target);
        });
    }

    // Builds one node and, by recursion, its subtree: object, rectangle, components, children,
    // then the active switch. A node that is not an object gives null and a warning; the loop over
    // children ignores that null, so its siblings are still built.
    GameObject* Node(const Json& node, Transform* parent, const std::string& path) {
        if (!node.is_object()) {
            Warn(path, "a node is not an object");
            return nullptr;
        }
        std::string name = node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : "Node";
        std::string where = path.empty() ? name : path + "/" + name;
        GameObject& go = Scene::Current().CreateObject(name);
        if (parent) go.transform().SetParent(parent, false);
        if (auto scale = Numbers<3>(node, "scale", where))
            go.transform().SetLocalScale({(*scale)[0], (*scale)[1], (*scale)[2]});
        // Added to each node, with or without a "rect" section, so links such as "fill", "content"
        // and "viewport" find a RectTransform on the node they name.
        RectTransform& rect = go.AddComponent<RectTransform>();
        // A node sits at its anchors unless the file moves it, whatever its parent's pivot.
        rect.SetAnchoredPosition({0, 0});
        if (const Json* r = Section(node, "rect", where)) {
            // SetAnchors takes both corners together, so a corner the file leaves out is passed
            // back with its present value. With only "anchorMax" given, the lower corner does not
            // move.
            Vector2 aMin = Vec2(*r, "anchorMin", where).value_or(rect.AnchorMin());
            Vector2 aMax = Vec2(*r, "anchorMax", where).value_or(rect.AnchorMax());
            rect.SetAnchors(aMin, aMax);
            if (auto v = Vec2(*r, "pivot", where)) rect.SetPivot(*v);
            if (auto v = Vec2(*r, "size", where)) rect.SetSizeDelta(*v);
            // Replaces the zero position set above, only when the file gives one.
            if (auto v = Vec2(*r, "position", where)) rect.SetAnchoredPosition(*v);
        }
        // Runs before the children exist, which is why references to other nodes go through Link.
        Components(node, go, where);
        if (node.contains("children")) {
            const Json& children = node["children"];
            if (!children.is_array()) {
                Warn(where, "'children' is not a list");
            } else {
                for (const Json& child : children) Node(child, &go.transform(), where);
            }
        }
        // Comes last, so components and children are attached before the object is switched off.
        // Only an explicit false acts. The queued links still reach the object afterwards, since
        // FindPath does not look at the active state.
        if (auto active = Bool(node, "active", where); active && !*active) go.SetActive(false);
        return &go;
    }

    // Adds a component for each section present and calls a setter only for the members given, so
    // the rest keep the component's own defaults. Components are added in the order of this code,
    // whatever the order of the keys in the file.
    void Components(const Json& node, GameObject& go, const std::string& where) {
        if (const Json* s = Section(node, "canvas", where)) {
            auto& c = go.AddComponent<Canvas>();
            // The cast drops the fraction: 2.9 becomes 2. The other whole-number members, such as
            // "fontSize" and "characterLimit", are read the same way.
            if (auto v = Number(*s, "sortingOrder", where)) c.SetSortingOrder(static_cast<int>(*v));
        }
        if (const Json* s = Section(node, "canvasScaler", where)) {
            auto& c = go.AddComponent<CanvasScaler>();
            if (auto v = Vec2(*s, "referenceResolution", where)) c.SetReferenceResolution(*v);
            if (auto v = Number(*s, "match", where)) c.SetMatchWidthOrHeight(*v);
            if (auto v = Enum<CanvasScaler::ScaleMode>(*s, "mode",
                                                       std::array{"ConstantPixelSize", "ScaleWithScreenSize"}, where))
                c.SetMode(*v);
        }
        if (const Json* s = Section(node, "canvasGroup", where)) {
            auto& c = go.AddComponent<CanvasGroup>();
            if (auto v = Number(*s, "alpha", where)) c.SetAlpha(*v);
            if (auto v = Bool(*s, "interactable", where)) c.SetInteractable(*v);
            if (auto v = Bool(*s, "blocksRaycasts", where)) c.SetBlocksRaycasts(*v);
            if (auto v = Bool(*s, "ignoreParentGroups", where)) c.SetIgnoreParentGroups(*v);
        }
        if (const Json* s = Section(node, "image", where)) {
            auto& c = go.AddComponent<Image>();
            if (auto v = ColorOf(*s, "color", where)) c.SetColor(*v);
            // With a sprite object, a missing atlas or name is set as an empty string; without
            // one, SetSprite is not called at all.
            if (const Json* sprite = Section(*s, "sprite", where))
                c.SetSprite(
                    {String(*sprite, "atlas", where).value_or(""), String(*sprite, "name", where).value_or("")});
            if (auto v = Enum<ImageType>(*s, "type", std::array{"Simple", "Sliced", "Tiled", "Filled"}, where))
                c.SetType(*v);
            if (auto v =
                    Enum<FillMethod>(*s, "fillMethod",
                                     std::array{"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"}, where))
                c.SetFillMethod(*v);
            if (auto v = Number(*s, "fillOrigin", where)) c.SetFillOrigin(static_cast<int>(*v));
            if (auto v = Number(*s, "fillAmount", where)) c.SetFillAmount(*v);
            if (auto v = Bool(*s, "fillClockwise", where)) c.SetFillClockwise(*v);
            if (auto v = Bool(*s, "grayscale", where)) c.SetGrayscale(*v);
            if (auto v = Bool(*s, "preserveAspect", where)) c.SetPreserveAspect(*v);
            if (auto v = Bool(*s, "raycastTarget", where)) c.SetRaycastTarget(*v);
        }
        if (const Json* s = Section(node, "text", where)) {
            auto& c = go.AddComponent<Text>();
            if (auto v = String(*s, "text", where)) c.SetText(*v);
            if (auto v = Number(*s, "fontSize", where)) c.SetFontSize(static_cast<int>(*v));
            if (auto v = ColorOf(*s, "color", where)) c.SetColor(*v);
            if (auto v = Enum<UIAlignment>(*s, "alignment", kAlignments, where)) c.SetAlignment(*v);
            if (auto v = Bool(*s, "richText", where)) c.SetRichText(*v);
            if (auto v = Bool(*s, "raycastTarget", where)) c.SetRaycastTarget(*v);
        }
        if (const Json* s = Section(node, "object3D", where)) {
            (void)s;
            go.AddComponent<UIObject3D>();
        }
        // Only the presence of the section counts; "mask": false adds nothing.
        if (Section(node, "mask", where)) go.AddComponent<RectMask>();
        if (const Json* s = Section(node, "button", where)) {
            auto& c = go.AddComponent<Button>();
            if (auto v = Bool(*s, "interactable", where)) c.SetInteractable(*v);
            if (auto v = ColorOf(*s, "disabledColor", where)) c.SetDisabledColor(*v);
        }
        if (const Json* s = Section(node, "toggleGroup", where)) {
            auto& c = go.AddComponent<ToggleGroup>();
            if (auto v = Bool(*s, "allowSwitchOff", where)) c.SetAllowSwitchOff(*v);
        }
        if (const Json* s = Section(node, "toggle", where)) {
            auto& c = go.AddComponent<Toggle>();
            // The links run after this block has ended, so they hold a Ref and test Get() for null
            // before they touch the toggle.
            Ref<Toggle> toggle = c;
            if (auto v = Bool(*s, "interactable", where)) c.SetInteractable(*v);
            if (auto v = ColorOf(*s, "disabledColor", where)) c.SetDisabledColor(*v);
            // Read here but applied in one of two places below, depending on whether the toggle
            // names a group.
            bool isOn = Bool(*s, "isOn", where).value_or(false);
            Link(*s, "check", where, [toggle](GameObject& target) {
                if (Toggle* t = toggle.Get()) t->SetCheckGraphic(target.GetComponent<Graphic>());
            });
            bool hasGroup = s->contains("group");
            // The toggle joins its group first and takes its state after that, so the state is set
            // on a toggle that is already a member. A target without a ToggleGroup is warned
            // about; the toggle then has no group but still gets its isOn value.
            Link(*s, "group", where, [this, toggle, isOn, where](GameObject& target) {
                ToggleGroup* group = target.GetComponent<ToggleGroup>();
                if (!group) Warn(where, "the toggle's group has no ToggleGroup");
                if (Toggle* t = toggle.Get()) {
                    t->SetGroup(group);
                    t->SetIsOnWithoutNotify(isOn);
                }
            });
            // Without a group there is nothing to wait for, so the state is set at once.
            if (!hasGroup) c.SetIsOnWithoutNotify(isOn);
        }
        if (const Json* s = Section(node, "slider", where)) {
            auto& c = go.AddComponent<Slider>();
            Ref<Slider> slider = c;
            // The range must come before the value, which is clamped to it. With min 0, max 10 and
            // value 7, setting the value first would clamp it to 1, the end of the default range.
            // A missing end counts as 0 or 1.
            c.SetRange(Number(*s, "min", where).value_or(0), Number(*s, "max", where).value_or(1));
            if (auto v = Bool(*s, "wholeNumbers", where)) c.SetWholeNumbers(*v);
            if (auto v = Enum<Slider::Direction>(
                    *s, "direction", std::array{"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"}, where))
                c.SetDirection(*v);
            // Set after WholeNumbers too, so that rounding applies to the starting value. No
            // listener is told of it.
            if (auto v = Number(*s, "value", where)) c.SetValueWithoutNotify(*v);
            Link(*s, "fill", where, [slider](GameObject& t) {
                if (Slider* sl = slider.Get()) sl->SetFillRect(t.GetComponent<RectTransform>());
            });
            Link(*s, "handle", where, [slider](GameObject& t) {
                if (Slider* sl = slider.Get()) sl->SetHandleRect(t.GetComponent<RectTransform>());
            });
        }
        if (const Json* s = Section(node, "textField", where)) {
            auto& c = go.AddComponent<TextField>();
            Ref<TextField> field = c;
            // The limit is set before the text, so it is already in force when the starting text
            // arrives.
            if (auto v = Number(*s, "characterLimit", where)) c.SetCharacterLimit(static_cast<int>(*v));
            if (auto v = String(*s, "text", where)) c.SetTextWithoutNotify(*v);
            Link(*s, "textComponent", where, [field](GameObject& t) {
                if (TextField* f = field.Get()) f->SetTextComponent(t.GetComponent<Text>());
            });
            Link(*s, "placeholder", where, [field](GameObject& t) {
                if (TextField* f = field.Get()) f->SetPlaceholder(t.GetComponent<Graphic>());
            });
        }
        if (const Json* s = Section(node, "scrollView", where)) {
            auto& c = go.AddComponent<ScrollView>();
            Ref<ScrollView> view = c;
            if (auto v = Bool(*s, "horizontal", where)) c.SetHorizontal(*v);
            if (auto v = Bool(*s, "vertical", where)) c.SetVertical(*v);
            Link(*s, "content", where, [view](GameObject& t) {
                if (ScrollView* sv = view.Get()) sv->SetContent(t.GetComponent<RectTransform>());
            });
            Link(*s, "viewport", where, [view](GameObject& t) {
                if (ScrollView* sv = view.Get()) sv->SetViewport(t.GetComponent<RectTransform>());
            });
        }
        if (const Json* s = Section(node, "scrollSnap", where)) {
            auto& c = go.AddComponent<ScrollSnap>();
            Ref<ScrollSnap> snap = c;
            if (auto v = Number(*s, "spacing", where)) c.SetSpacing(*v);
            if (auto v = Number(*s, "snapSpeed", where)) c.SetSnapSpeed(*v);
            Link(*s, "content", where, [snap](GameObject& t) {
                if (ScrollSnap* ss = snap.Get()) ss->SetContent(t.GetComponent<RectTransform>());
            });
            Link(*s, "viewport", where, [snap](GameObject& t) {
                if (ScrollSnap* ss = snap.Get()) ss->SetViewport(t.GetComponent<RectTransform>());
            });
            // Hands over the node's plain Transform, while content and viewport are given as
            // RectTransforms.
            Link(*s, "pagination", where, [snap](GameObject& t) {
                if (ScrollSnap* ss = snap.Get()) ss->SetPagination(&t.transform());
            });
        }
        // Reads what the horizontal and vertical groups have in common through their base class,
        // so a new shared member is added once here, and in both lists of kSections.
        auto linear = [&](const Json& s, LinearLayoutGroup& c) {
            if (auto v = Number(s, "spacing", where)) c.SetSpacing(*v);
            // The two flags are written as numbers, where anything but 0 means true: [1, 0] gives
            // (true, false). A list of booleans such as [true, false] fails in Numbers and is
            // ignored with a warning.
            if (auto v = Numbers<2>(s, "controlSize", where)) c.SetChildControlSize((*v)[0] != 0, (*v)[1] != 0);
            if (auto v = Numbers<2>(s, "forceExpand", where)) c.SetChildForceExpand((*v)[0] != 0, (*v)[1] != 0);
            Common(s, c, where);
        };
        if (const Json* s = Section(node, "horizontalLayout", where))
            linear(*s, go.AddComponent<HorizontalLayoutGroup>());
        if (const Json* s = Section(node, "verticalLayout", where)) linear(*s, go.AddComponent<VerticalLayoutGroup>());
        if (const Json* s = Section(node, "gridLayout", where)) {
            auto& c = go.AddComponent<GridLayoutGroup>();
            if (auto v = Vec2(*s, "cellSize", where)) c.SetCellSize(*v);
            if (auto v = Vec2(*s, "spacing", where)) c.SetSpacing(*v);
            auto constraint = Enum<GridLayoutGroup::Constraint>(
                *s, "constraint", std::array{"Flexible", "FixedColumnCount", "FixedRowCount"}, where);
            // Called even when the file gives neither member, passing Flexible and a count of 1. A
            // "count" without a "constraint" is passed along with Flexible.
            c.SetConstraint(constraint.value_or(GridLayoutGroup::Constraint::Flexible),
                            static_cast<int>(Number(*s, "count", where).value_or(1)));
            Common(*s, c, where);
        }
    }

    // Settings the grid shares with the linear groups. The four padding numbers go to SetPadding
    // in the order of the file, and a list of another length is ignored with a warning.
    void Common(const Json& s, LayoutGroup& c, const std::string& where) {
        if (auto v = Numbers<4>(s, "padding", where)) c.SetPadding({(*v)[0], (*v)[1], (*v)[2], (*v)[3]});
        if (auto v = Enum<UIAlignment>(s, "childAlignment", kAlignments, where)) c.SetChildAlignment(*v);
        if (auto v = Bool(s, "fitContent", where)) c.SetFitContent(*v);
    }

    // Enum casts the index to UIAlignment, so this order must match that enum's: "MiddleCenter",
    // for example, gives the value 4. Text alignment and childAlignment both use the list.
    static constexpr std::array<const char*, 9> kAlignments{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                            "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                            "LowerLeft",  "LowerCenter",  "LowerRight"};
    // Static, so the pointer Section returns outlives the call. It must be an object: lookups in
    // it then find no key and the defaults stand.
    static inline const Json kEmpty = Json::object();
    GameObject* root_ = nullptr;
    // Filled during the walk and run by Build. A node's links come before those of its children,
    // because Components runs ahead of the child loop.
    std::vector<std::function<void()>> links_;
};

}  // namespace

// Checks names only and creates no objects, so a layout can be tested without building it. An
// empty result does not promise a clean build: values of the wrong type, and a layout that is not
// an object, show up only when the Reader runs.
std::vector<std::string> UILayoutReader::UnknownNames(const nlohmann::ordered_json& layout) {
    std::vector<std::string> unknown;
    FindUnknown(layout, "", unknown);
    return unknown;
}

// Names are checked before anything is created, so a misspelt one leaves no half-built tree in the
// scene. Unknown names refuse the whole layout with errors, while bad values and unresolved paths
// only log warnings and the build goes on. Returns the root, or null when nothing was built;
// `source` serves only the error text.
GameObject* UILayoutReader::Build(const nlohmann::ordered_json& layout, Transform* parent, std::string_view source) {
    if (std::vector<std::string> unknown = UnknownNames(layout); !unknown.empty()) {
        const std::string from = source.empty() ? std::string("a layout") : "layout '" + std::string(source) + "'";
        // One error for each finding, for example: unknown section 'buton' at 'HUD/Play' of layout
        // 'hud'; the layout is not built.
        for (const std::string& line : unknown)
            Log::Error("UI layout: {0} of {1}; the layout is not built", line, from);
        return nullptr;
    }
    Reader reader;
    return reader.Build(layout, parent);
}

// Follows child names separated by slashes, starting below `root`, whose own name is not part of
// the path. An empty path gives `root` itself, and a step without a match gives null. Among
// siblings of the same name, the first in child order wins.
GameObject* UILayoutReader::FindPath(GameObject& root, std::string_view path) {
    GameObject* current = &root;
    while (!path.empty() && current) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        // Cuts off the part just read. After the last part the path is empty, which ends the loop:
        // "Panel/Play" leaves "Play", then nothing.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Leading, doubled and trailing slashes make empty parts, which are skipped, so
        // "/Panel//Play/" finds the same node as "Panel/Play".
        if (part.empty()) continue;
        Transform* next = nullptr;
        // A child already marked for destruction is passed over, so a replacement with the same
        // name is found instead.
        for (Transform* child : current->transform().Children())
            if (child->gameObject().Name() == part && !child->gameObject().IsDestroyRequested()) {
                next = child;
                break;
            }
        // Null here ends the loop and becomes the result, even if parts of the path are left.
        current = next ? &next->gameObject() : nullptr;
    }
    return current;
}

}  // namespace qb

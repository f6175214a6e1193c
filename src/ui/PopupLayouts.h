// PopupLayouts: the small helpers the popups and widgets share to build themselves from their content layouts.
//
//   auto tree = PopupLayouts::Build("ui/RankHUD.json", &parent, "RankHUD");   the layout's "root" node built,
//                                                                             or a bare logged object
//   qb::Ref<qb::Text> label = PopupLayouts::Find<qb::Text>(root, "RankText", layout);   warned when missing
//   PopupLayouts::Bind(root, "Panel/ButtonClose", layout, dialog, &Dialog::OnClose);   a button to a method
//   auto clip = PopupLayouts::LoadController("ui/NotifyDialog.anim.json");     null (logged) when unreadable
//   PopupLayouts::Section(layout, "flyMoney")                                  an extra section, or {}
// Main thread only.
#pragma once

#include <memory>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/base/Result.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/UILayoutReader.h"
#include "platform/ui/UIObject3D.h"
#include "platform/ui/UITypes.h"

namespace quorble {

class PopupLayouts {
public:
    using Json = nlohmann::ordered_json;
    using ControllerPtr = std::shared_ptr<const qb::AnimatorController>;

    // The component at `path` below `root`, or empty with a warning naming the layout.
    template <typename T>
    static qb::Ref<T> Find(qb::GameObject& root, std::string_view path, std::string_view layout) {
        qb::GameObject* go = qb::UILayoutReader::FindPath(root, path);
        T* component = go ? go->GetComponent<T>() : nullptr;
        if (!component) qb::Log::Warning("Screen layout '{0}': no {1} at '{2}'", layout, T::kTypeName, path);
        return component;
    }
    static qb::GameObject* FindObject(qb::GameObject& root, std::string_view path, std::string_view layout);
    // Binds the button at `path` to a method of a component, through a handle: the component may go first.
    template <typename C>
    static void Bind(qb::GameObject& root, std::string_view path, std::string_view layout, C& target,
                     void (C::*method)()) {
        qb::Ref<qb::Button> button = Find<qb::Button>(root, path, layout);
        if (!button) return;
        qb::Ref<C> self = target;
        button->onClick.AddListener([self, method] {
            if (C* c = self.Get()) (c->*method)();
        });
    }

    // Builds the layout file's "root" node under `parent`; an unreadable file is logged and gives an empty
    // object named `fallbackName` with a rectangle, so the caller always gets a tree.
    static qb::GameObject& Build(std::string_view layout, qb::Transform* parent, std::string_view fallbackName);
    // A clip file as an animator controller; null (logged) when it cannot be read: the animator then plays
    // nothing and an awaited state finishes at once.
    static ControllerPtr LoadController(std::string_view resource);
    static qb::Ref<qb::Animator> AddAnimator(qb::GameObject* object, const ControllerPtr& controller);
    // The layout file's extra section (beside "screen" and "root"), or an empty object.
    static Json Section(std::string_view layout, const char* key);
    // The same from the file already read (BuiltInResources::LoadJson); an unread file gives an empty object.
    static Json Section(const qb::Result<Json>& file, std::string_view layout, const char* key);

    // A 3D-object view read from a layout section ("objectOffset" and "objectEuler" as three numbers,
    // "cameraDistance", "fieldOfView"); what is absent or of another kind keeps its default (a member of another
    // kind is warned, naming the layout).
    static qb::UIObject3D::Settings ReadObjectView(const Json& section, std::string_view layout);

    // The image sprite of a rank icon (SpriteManager's rank atlas); empty, a plain quad, when it lacks the name.
    static qb::SpriteRef RankIcon(std::string_view iconName);
};

}  // namespace quorble

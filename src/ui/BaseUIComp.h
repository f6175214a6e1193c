// BaseUIComp: the base of every screen; the screen manager (CanvasManager) opens and closes them.
//
// The screen contract:
//   Init(parameters)   runs while the instance is still inactive (its enable hook runs only after Init);
//                      parameters are the opener's positional values, null when it passed none
//   Show()             runs after the instance was activated; the opener's Push completes when Show does
//   Hide()             ends the screen; screens close themselves from it with Pop()
//   Pop()              starts CanvasManager::PopSelf(this, false) and does not wait
// The flags (layer, isUnique, canDestroy) are template data: ApplyFlags sets them when the template is built.
#pragma once

#include <string>

#include "core/EventCallback.h"
#include "platform/scene/Component.h"
#include "platform/tasks/Task.h"
#include "ui/eUILayer.h"

namespace quorble {

// An opener's positional parameters (the same form the event bus uses).
using UIParameters = EventArgs;

// The template data of a screen.
struct ScreenFlags {
    eUILayer layer = eUILayer::Background;
    bool isUnique = true;
    bool canDestroy = false;
};

class BaseUIComp : public qb::Component {
public:
    // The identifier the instance was created under; set by the manager.
    std::string UIIdentifier;

    virtual qb::Task<void> Init(const UIParameters* parameters) = 0;
    virtual qb::Task<void> Show() = 0;
    virtual qb::Task<void> Hide() = 0;
    virtual void Pop();

    eUILayer UILayer() const { return layer; }
    bool IsUnique() const { return isUnique; }
    bool CanDestroy() const { return canDestroy; }
    void ApplyFlags(const ScreenFlags& flags) {
        layer = flags.layer;
        isUnique = flags.isUnique;
        canDestroy = flags.canDestroy;
    }

protected:
    eUILayer layer = eUILayer::Background;
    bool isUnique = true;
    bool canDestroy = false;
};

}  // namespace quorble

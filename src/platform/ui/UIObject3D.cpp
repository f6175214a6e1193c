// UIObject3D: the private preview space and the shown object.
#include "platform/ui/UIObject3D.h"

#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"

namespace qb {
namespace {

// Shared by all widgets and only counted up, so a place is not used again after its widget goes:
// the first root stands at x = 0, the third at x = 200.
int gNextSlot = 0;

void SetLayerRecursively(GameObject& object, int layer) {
    object.SetLayer(layer);
    for (Transform* child : object.transform().Children()) SetLayerRecursively(child->gameObject(), layer);
}

}  // namespace

void UIObject3D::Awake() {
    Graphic::Awake();
    // Hit testing passes over this graphic, so a touch on the preview reaches whatever lies behind
    // it.
    SetRaycastTarget(false);
}

GameObject& UIObject3D::EnsureRoot() {
    if (GameObject* root = previewRoot_.Get()) return *root;
    GameObject& root = gameObject().scene().CreateObject("UIObject3D preview");
    root.SetLayer(PreviewLayer);
    root.transform().SetPosition({static_cast<float>(gNextSlot++) * PreviewSpacing, PreviewDepth, 0});
    previewRoot_ = root;
    return root;
}

// With nothing shown the settings are only stored; Adopt applies them to the next object.
void UIObject3D::SetSettings(const Settings& settings) {
    settings_ = settings;
    if (GameObject* shown = shown_.Get()) {
        shown->transform().SetLocalPosition(settings_.objectOffset);
        shown->transform().SetLocalEulerAngles(settings_.objectEuler);
    }
}

bool UIObject3D::ShowTemplate(std::string_view templateName) {
    GameObject* made = Templates::Instantiate(templateName);
    if (!made) return false;
    Adopt(*made);
    return true;
}

void UIObject3D::Show(GameObject& object) { Adopt(object); }

// Leaves shown_ alone, so neither Clear nor the next Adopt destroys this object.
void UIObject3D::AddToSpace(GameObject& object) {
    object.transform().SetParent(&EnsureRoot().transform(), false);
    SetLayerRecursively(object, PreviewLayer);
}

void UIObject3D::Adopt(GameObject& object) {
    GameObject& root = EnsureRoot();
    // Showing the same object again must not destroy it; any other previous object goes, even one
    // handed in through Show.
    if (GameObject* old = shown_.Get(); old && old != &object) Destroy(*old);
    object.transform().SetParent(&root.transform(), false);
    object.transform().SetLocalPosition(settings_.objectOffset);
    object.transform().SetLocalEulerAngles(settings_.objectEuler);
    SetLayerRecursively(object, PreviewLayer);
    shown_ = object;
}

// The preview root stays, so AddDrawCommands still emits its command afterwards.
void UIObject3D::Clear() {
    if (GameObject* old = shown_.Get()) Destroy(*old);
    shown_.Reset();
}

void UIObject3D::OnDestroy() {
    // The root is no child of this widget, so it has to be destroyed explicitly.
    if (GameObject* root = previewRoot_.Get()) Destroy(*root);
}

void UIObject3D::AddDrawCommands(UIDrawList& list, const UIDrawCommand& base) const {
    if (!previewRoot_.IsValid()) return;
    UIDrawCommand c = base;
    c.kind = UIDrawCommand::Kind::Object3D;
    c.previewRoot = previewRoot_.Id();
    list.commands.push_back(std::move(c));
}

}  // namespace qb

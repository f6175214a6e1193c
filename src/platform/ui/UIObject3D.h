// UIObject3D: shows a 3D object inside the UI (skin previews).
//
// The object lives in a private preview space: a scene root of its own ("UIObject3D preview"), far from the
// play area, on layer PreviewLayer so world cameras can leave it out. The drawing backend renders that space
// with the Settings' camera into a texture that fills this widget's rectangle (the draw command carries the
// preview root). The preview root goes with the widget.
//   ShowTemplate(name)     builds the template (qb::Templates) in the preview space; the previous object goes
//   Show(object)           takes an existing object into the preview space instead
//   ShownObject()          the object shown now, or null
//   AddToSpace(object)     takes another object (an effect played at the shown one) into the space beside it
#pragma once

#include <string_view>

#include "platform/scene/GameObject.h"
#include "platform/ui/Graphic.h"

namespace qb {

class UIObject3D final : public Graphic {
    QB_COMPONENT(UIObject3D)
public:
    static constexpr int PreviewLayer = 31;
    static constexpr float PreviewSpacing = 100.0f;   // between two widgets' preview spaces
    static constexpr float PreviewDepth = -10000.0f;  // below the play area

    // The preview's camera looks along +z at the preview space's origin from cameraDistance before it; the
    // object stands at objectOffset from the origin, so the offset places it in the picture: (0, -1, 0) puts a
    // figure 2 units tall, its feet at its own origin, in the middle.
    struct Settings {
        Vector3 objectOffset{0};   // the object's place in its preview space
        Vector3 objectEuler{0};    // its rotation, degrees
        float cameraDistance = 5;  // from the space's origin, looking along +z
        float fieldOfView = 30;    // degrees, vertical
    };
    const Settings& GetSettings() const { return settings_; }
    void SetSettings(const Settings& settings);

    // False (and an error line from the registry) for an unknown template; the previous object stays then.
    bool ShowTemplate(std::string_view templateName);
    void Show(GameObject& object);
    // Takes `object` into the preview space beside the shown object, which stays: parented to the preview root
    // keeping its local pose, its whole tree on the preview layer. It is drawn with the space while it is there
    // and active; moving it out (a pool taking it back) leaves the space as it was.
    void AddToSpace(GameObject& object);
    void Clear();
    GameObject* ShownObject() const { return shown_.Get(); }
    GameObject* PreviewRoot() const { return previewRoot_.Get(); }

    void AddDrawCommands(UIDrawList& list, const UIDrawCommand& base) const override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Adopt(GameObject& object);
    GameObject& EnsureRoot();

    Settings settings_;
    Ref<GameObject> previewRoot_;
    Ref<GameObject> shown_;
};

}  // namespace qb

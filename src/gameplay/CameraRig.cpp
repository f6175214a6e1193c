// Building the camera rig from its content file.
#include "gameplay/CameraRig.h"

#include <cmath>
#include <optional>

#include "gameplay/CameraControl.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBrain.h"
#include "platform/scene/Templates.h"
#include "platform/ui/UIObject3D.h"

namespace quorble {
namespace {

// Needs a JSON object; the callers check that first. An absent or null field gives nullopt without
// a log line, while a value of the wrong kind is logged, so the caller's default stands in both
// cases.
std::optional<float> Number(const qb::Json& object, const char* name, const char* where) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (it->is_number() && std::isfinite(it->get<double>())) return it->get<float>();
    qb::Log::Warning("CameraRig: {0} \"{1}\" is not a number; the default is used", where, name);
    return std::nullopt;
}

std::optional<qb::Vector3> Vector(const qb::Json& object, const char* name, const char* where) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (it->is_array() && it->size() == 3) {
        qb::Vector3 v;
        bool ok = true;
        for (int i = 0; i < 3; ++i) {
            // Once one element fails, ok stays false and the rest are not converted. For [1, "a",
            // 3] only the first component is written, and the partly filled vector is never
            // returned.
            ok = ok && (*it)[i].is_number() && std::isfinite((*it)[i].get<double>());
            if (ok) v[i] = (*it)[i].get<float>();
        }
        if (ok) return v;
    }
    qb::Log::Warning("CameraRig: {0} \"{1}\" is not three numbers; the default is used", where, name);
    return std::nullopt;
}

// Fields are overwritten one by one, and only by valid values, so a partial object keeps the other
// defaults. A "battlefield" without "position" stays at (0, 20, -14).
void ReadPlacement(const qb::Json& json, const char* name, CameraRig::Placement& placement) {
    auto it = json.find(name);
    if (it == json.end()) return;
    if (!it->is_object()) {
        qb::Log::Warning("CameraRig: \"{0}\" is not an object; the defaults are used", name);
        return;
    }
    const qb::Json& p = *it;
    if (auto v = Vector(p, "position", name)) placement.position = *v;
    if (auto v = Vector(p, "rotation", name)) placement.rotation = *v;
    if (auto v = Vector(p, "trackedObjectOffset", name)) placement.lens.trackedObjectOffset = *v;
    if (auto v = Number(p, "fieldOfView", name)) placement.lens.fieldOfView = *v;
    if (auto v = Number(p, "cameraDistance", name)) placement.lens.cameraDistance = *v;
    // The cast drops the fraction: 10.9 becomes priority 10.
    if (auto v = Number(p, "priority", name)) placement.lens.priority = static_cast<int>(*v);
}

// The parent is set before position and angles, so attaching the object cannot disturb the values
// from the placement.
qb::GameObject& MakeVcam(qb::Scene& scene, qb::GameObject& parent, std::string_view name,
                         const CameraRig::Placement& placement) {
    qb::GameObject& object = scene.CreateObject(name);
    object.transform().SetParent(&parent.transform(), false);
    object.transform().SetPosition(placement.position);
    object.transform().SetEulerAngles(placement.rotation);
    object.AddComponent<qb::VirtualCamera>(placement.lens);
    return object;
}

}  // namespace

CameraRig::Definition CameraRig::Definition::FromJson(const qb::Json& json) {
    Definition definition;
    if (!json.is_object()) {
        qb::Log::Warning("CameraRig: the file is not a JSON object; the defaults are used");
        return definition;
    }
    if (auto v = Number(json, "blendSeconds", "the file's")) definition.blendSeconds = *v;
    ReadPlacement(json, "home", definition.home);
    ReadPlacement(json, "battlefield", definition.battlefield);
    // A missing or non-array "configurations" leaves the list empty without a warning.
    // CameraControl then creates its entries from the home camera when they are first needed.
    if (auto it = json.find("configurations"); it != json.end() && it->is_array()) {
        for (const qb::Json& entry : *it) {
            if (!entry.is_object()) {
                qb::Log::Warning("CameraRig: a configuration is not an object; left out");
                continue;
            }
            CameraConfiguration c;
            // The type is the entry's position in the finished list, which keeps index and
            // screenType equal as CameraControl's lookup expects; the file's own "screenType" is
            // not read. Skipped entries take no place: in [object, 5, object] the last one becomes
            // type 1.
            c.screenType = static_cast<ScreenType>(definition.configurations.size());
            // A field left out here takes the default of CameraConfiguration, not the home
            // camera's value: without "fieldOfView" the entry holds 60 even when the home lens has
            // 40.
            if (auto v = Number(entry, "fieldOfView", "a configuration's")) c.fieldOfView = *v;
            if (auto v = Number(entry, "offsetY", "a configuration's")) c.offsetY = *v;
            if (auto v = Number(entry, "rotateX", "a configuration's")) c.rotateX = *v;
            if (auto v = Number(entry, "cameraDistance", "a configuration's")) c.cameraDistance = *v;
            definition.configurations.push_back(c);
        }
    }
    return definition;
}

qb::GameObject& CameraRig::Build(const Definition& definition, qb::Scene& scene) {
    qb::GameObject& root = scene.CreateObject(TemplateName);
    qb::GameObject& homeVcam = MakeVcam(scene, root, "Home Vcam", definition.home);
    qb::GameObject& matchVcam = MakeVcam(scene, root, "Battlefield Vcam", definition.battlefield);
    // Stays off until CameraControl::EnableBattlefieldVcam switches it on and the home camera off.
    matchVcam.SetActive(false);

    qb::GameObject& main = scene.CreateObject("Main Camera");
    main.transform().SetParent(&root.transform(), false);
    main.SetTag(qb::Camera::kMainCameraTag);
    // The main camera starts with the same position, angles and field of view as the home virtual
    // camera, so the two agree from the beginning.
    main.transform().SetPosition(definition.home.position);
    main.transform().SetEulerAngles(definition.home.rotation);
    qb::Camera& camera = main.AddComponent<qb::Camera>();
    camera.SetFieldOfView(definition.home.lens.fieldOfView);
    // The UI's 3D views draw their own spaces; the world camera need not spend a pass on them.
    camera.SetCullingMask(~(1 << qb::UIObject3D::PreviewLayer));
    main.AddComponent<qb::CameraBrain>(qb::CameraBrainDef{.defaultBlend = definition.blendSeconds});
    // CameraControl must come after the Camera, because its Awake looks the Camera up on this
    // object to fill MainCam and ActiveCam. The references below are set only after the component
    // exists, so Awake must not depend on them.
    auto& control = main.AddComponent<CameraControl>();
    control.normalVcam = homeVcam.GetComponent<qb::VirtualCamera>();
    control.battlefieldVcam = matchVcam.GetComponent<qb::VirtualCamera>();
    control.configurations = definition.configurations;
    return root;
}

void CameraRig::RegisterTemplate(const std::shared_ptr<const qb::AssetStore>& store) {
    // The registered builder holds the store weakly, so the template does not keep it alive. The
    // lock is taken at each instantiation, and the file is read again each time.
    std::weak_ptr<const qb::AssetStore> weak = store;
    qb::Templates::Register(TemplateName, [weak](qb::Scene& scene) -> qb::GameObject& {
        Definition definition;
        auto locked = weak.lock();
        // A store that is gone, a missing key and a file that fails to load each log a warning and
        // leave the definition at its defaults. Build runs in every case, so instantiating the
        // template still yields a rig.
        if (locked && locked->Contains(ContentKey)) {
            auto json = locked->LoadJson(ContentKey);
            if (json)
                definition = Definition::FromJson(json.Value());
            else
                qb::Log::Warning("CameraRig: {0}; the defaults are used", json.ErrorMessage());
        } else {
            qb::Log::Warning("CameraRig: the content \"{0}\" is not available; the defaults are used", ContentKey);
        }
        return Build(definition, scene);
    });
}

}  // namespace quorble

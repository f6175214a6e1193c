// The skin models: primitives in each skin's two colours, each with its own silhouette and head piece.
#include "gameplay/SkinModels.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "gameplay/BaseAvatar.h"
#include "platform/anim/AnimatorControllerBuilder.h"
#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Templates.h"

namespace quorble {

namespace {

using qb::PrimitiveType;
using qb::Vector3;

// The colours are the skin table's colour lists, in table order.
constexpr qb::Color Rgb(float r, float g, float b) { return {r, g, b, 1}; }
// prefabName is both the template key and the name Shape compares, so a new skin needs a row here
// and a branch there under exactly the same spelling.
const std::array<SkinLook, 12> kLooks = {{
    {"Skin_Pinky", Rgb(1, 0.55f, 0.75f), Rgb(1, 1, 1)},
    {"Skin_Minty", Rgb(0.55f, 0.95f, 0.75f), Rgb(1, 1, 1)},
    {"Skin_Tangerine", Rgb(1, 0.6f, 0.15f), Rgb(0.3f, 0.7f, 0.25f)},
    {"Skin_Skipper", Rgb(0.4f, 0.7f, 1), Rgb(0.1f, 0.2f, 0.5f)},
    {"Skin_Lemon", Rgb(1, 0.92f, 0.2f), Rgb(1, 1, 1)},
    {"Skin_Grape", Rgb(0.55f, 0.3f, 0.8f), Rgb(0.8f, 0.65f, 0.95f)},
    {"Skin_Cocoa", Rgb(0.45f, 0.28f, 0.15f), Rgb(0.95f, 0.88f, 0.7f)},
    {"Skin_Cherry", Rgb(0.85f, 0.1f, 0.2f), Rgb(0.2f, 0.6f, 0.2f)},
    {"Skin_Frosty", Rgb(0.75f, 0.92f, 1), Rgb(1, 1, 1)},
    {"Skin_Ember", Rgb(1, 0.35f, 0.05f), Rgb(0.15f, 0.12f, 0.1f)},
    {"Skin_Shadow", Rgb(0.12f, 0.12f, 0.2f), Rgb(0.45f, 0.25f, 0.7f)},
    {"Skin_Royal", Rgb(1, 0.8f, 0.2f), Rgb(0.7f, 0.05f, 0.15f)},
}};

const qb::Color kEyeColor = Rgb(0.05f, 0.05f, 0.08f);

// One model under construction: its root and the two colours' materials.
struct ModelBuilder {
    // A reference, so the builder must not outlive the model's root; it is used only while
    // BuildModel runs.
    qb::GameObject& root;
    std::shared_ptr<qb::Material> primary;
    std::shared_ptr<qb::Material> secondary;
    std::shared_ptr<qb::Material> eyes;

    // Position, scale and rotation are relative to the model's root. Names need not be unique: the
    // bunny's two ears are both "Ear".
    qb::GameObject& Part(std::string_view name, PrimitiveType shape, const Vector3& position, const Vector3& scale,
                         const std::shared_ptr<qb::Material>& material, const Vector3& euler = Vector3(0)) {
        qb::GameObject& part = root.scene().CreateObject(name);
        part.transform().SetParent(&root.transform(), false);
        part.transform().SetLocalPosition(position);
        part.transform().SetLocalScale(scale);
        part.transform().SetLocalEulerAngles(euler);
        auto& renderer = part.AddComponent<qb::MeshRenderer>();
        renderer.SetPrimitive(shape);
        renderer.SetSharedMaterial(material);
        return part;
    }
    // The body comes first: it is the renderer the avatar finds.
    void Body(PrimitiveType shape, const Vector3& position, const Vector3& scale) {
        Part("Body", shape, position, scale, primary);
    }
    // Places the eyes at x -spread and +spread, so the default gives -0.18 and 0.18. An empty
    // `material` falls back to the shared eye colour.
    void Eyes(float height, float front, float spread = 0.18f, const std::shared_ptr<qb::Material>& material = {}) {
        for (float side : {-1.0f, 1.0f})
            Part(side < 0 ? "EyeL" : "EyeR", PrimitiveType::Sphere, Vector3(side * spread, height, front),
                 Vector3(0.16f, 0.2f, 0.1f), material ? material : eyes);
    }
};

// Names the material after skin and part, for example "Skin_Pinky primary".
std::shared_ptr<qb::Material> MakeMaterial(std::string_view skin, std::string_view part, const qb::Color& color) {
    auto material = std::make_shared<qb::Material>(std::string(skin) + " " + std::string(part));
    material->SetMainColor(color);
    return material;
}

std::shared_ptr<const qb::AnimatorController> ModelController() {
    // Built on the first call and shared by all models. A failed build is kept as well: the error
    // is logged once and later calls answer null without trying again.
    static std::shared_ptr<const qb::AnimatorController> controller = [] {
        qb::AnimatorControllerBuilder b;
        // The two transitions below test this parameter by name, one for true and one for false,
        // so the three spellings have to agree.
        b.Parameter("Running", qb::AnimatorParameterType::Bool);
        // A slow breath while idle, a quick squash while running.
        b.State({.name = "Idle",
                 .length = 1.2f,
                 .loop = true,
                 .curves = {{.property = "scale",
                             .size = 3,
                             .keys = {{0, {1, 1, 1, 0}}, {0.6f, {1.03f, 0.97f, 1.03f, 0}}, {1.2f, {1, 1, 1, 0}}}}}});
        b.State({.name = "Run",
                 .length = 0.36f,
                 .loop = true,
                 .curves = {{.property = "scale",
                             .size = 3,
                             .keys = {{0, {1, 1, 1, 0}}, {0.18f, {0.95f, 1.06f, 0.95f, 0}}, {0.36f, {1, 1, 1, 0}}}}}});
        // Blends over 0.1 seconds, so the scale does not jump when running starts in the middle of
        // a breath.
        b.Transition({.from = "Idle",
                      .to = "Run",
                      .conditions = {{"Running", qb::AnimatorConditionMode::If}},
                      .duration = 0.1f});
        b.Transition({.from = "Run",
                      .to = "Idle",
                      .conditions = {{"Running", qb::AnimatorConditionMode::IfNot}},
                      .duration = 0.1f});
        auto built = b.Build();
        if (!built) {
            qb::Log::Error("SkinModels: the model animator does not build: {0}", built.ErrorMessage());
            // The type is spelled out because the lambda's return type is deduced, and both return
            // statements must give the same one; a bare nullptr would not compile.
            return std::shared_ptr<const qb::AnimatorController>();
        }
        return std::move(built).Value();
    }();
    return controller;
}

// Builds the silhouette for one skin, with y up from the feet at 0 and the face towards +z. Each
// branch calls Body before any Part, an order a new branch has to keep. A name without a branch
// adds no parts, and nothing is logged.
void Shape(std::string_view prefab, ModelBuilder& m) {
    using P = PrimitiveType;
    // In every branch `a` is the skin's main colour, which the body also uses, and `b` its second
    // colour.
    const auto& a = m.primary;
    const auto& b = m.secondary;
    if (prefab == "Skin_Pinky") {  // a bunny: round body, white belly, tall ears
        m.Body(P::Capsule, {0, 1, 0}, {1, 1, 1});
        m.Part("Belly", P::Sphere, {0, 0.8f, 0.28f}, {0.7f, 0.8f, 0.45f}, b);
        for (float s : {-1.0f, 1.0f}) {
            // The roll of s * -12 degrees is mirrored, so the left ear gets +12, the right one
            // -12, and both tips lean outwards.
            m.Part("Ear", P::Capsule, {s * 0.22f, 2.15f, 0}, {0.2f, 0.38f, 0.14f}, a, {0, 0, s * -12.0f});
            // Moved 0.05 forward so that the smaller inner ear comes out of the front of the outer
            // one: 0.05 + 0.04 reaches 0.09, past the outer ear's 0.07.
            m.Part("EarInside", P::Capsule, {s * 0.22f, 2.15f, 0.05f}, {0.1f, 0.28f, 0.08f}, b, {0, 0, s * -12.0f});
        }
        m.Eyes(1.5f, 0.45f);
    } else if (prefab == "Skin_Minty") {  // a can with a white dome and a sprout
        m.Body(P::Cylinder, {0, 0.8f, 0}, {1, 0.8f, 1});
        m.Part("Dome", P::Sphere, {0, 1.6f, 0}, {1, 0.6f, 1}, b);
        m.Part("Stem", P::Cylinder, {0, 2.05f, 0}, {0.07f, 0.15f, 0.07f}, b);
        // The opposite rolls of the two leaves lower their outer ends, so they droop away from the
        // stem.
        m.Part("LeafL", P::Sphere, {-0.15f, 2.2f, 0}, {0.3f, 0.08f, 0.16f}, a, {0, 0, 20});
        m.Part("LeafR", P::Sphere, {0.15f, 2.2f, 0}, {0.3f, 0.08f, 0.16f}, a, {0, 0, -20});
        m.Eyes(1.2f, 0.5f);
    } else if (prefab == "Skin_Tangerine") {  // a round fruit with a leaf
        // The centre height is half the y scale, 0.85 of 1.7, which rests the fruit on the ground;
        // the other sphere bodies follow the same rule.
        m.Body(P::Sphere, {0, 0.85f, 0}, {1.2f, 1.7f, 1.2f});
        m.Part("Stem", P::Cylinder, {0, 1.78f, 0}, {0.08f, 0.1f, 0.08f}, b);
        m.Part("Leaf", P::Sphere, {0.2f, 1.82f, 0}, {0.5f, 0.1f, 0.25f}, b, {0, 0, -15});
        m.Eyes(1.15f, 0.55f);
    } else if (prefab == "Skin_Skipper") {  // a sailor: boxy body, navy collar and cap
        m.Body(P::Box, {0, 0.85f, 0}, {0.95f, 1.7f, 0.8f});
        // Slightly wider and deeper than the body, 1.0 by 0.85 against 0.95 by 0.8, so it shows as
        // a band all round.
        m.Part("Collar", P::Box, {0, 1.2f, 0}, {1.0f, 0.18f, 0.85f}, b);
        m.Part("Cap", P::Cylinder, {0, 1.86f, 0}, {0.85f, 0.08f, 0.85f}, b);
        m.Part("Brim", P::Box, {0, 1.76f, 0.45f}, {0.7f, 0.05f, 0.3f}, b);
        // The box's front face lies at z 0.4, so 0.41 leaves a little over half of each eye
        // outside it.
        m.Eyes(1.45f, 0.41f);
    } else if (prefab == "Skin_Lemon") {  // a tall lemon with pointed ends and a white band
        m.Body(P::Sphere, {0, 0.95f, 0}, {1, 1.9f, 1});
        m.Part("TipTop", P::Sphere, {0, 1.92f, 0}, {0.25f, 0.25f, 0.25f}, a);
        // At this height the lemon is about 0.965 wide, so a band of 0.98 just stands out; a
        // narrower one would vanish inside the body.
        m.Part("Band", P::Cylinder, {0, 0.7f, 0}, {0.98f, 0.05f, 0.98f}, b);
        m.Eyes(1.3f, 0.45f);
    } else if (prefab == "Skin_Grape") {  // a bunch: body with grapes for hair
        m.Body(P::Sphere, {0, 0.75f, 0}, {1.1f, 1.5f, 1.1f});
        m.Part("GrapeL", P::Sphere, {-0.22f, 1.6f, 0}, {0.45f, 0.45f, 0.45f}, b);
        m.Part("GrapeR", P::Sphere, {0.22f, 1.6f, 0}, {0.45f, 0.45f, 0.45f}, b);
        m.Part("GrapeTop", P::Sphere, {0, 1.92f, 0}, {0.45f, 0.45f, 0.45f}, b);
        m.Eyes(1.0f, 0.52f);
    } else if (prefab == "Skin_Cocoa") {  // a bear: round ears and a cream snout
        m.Body(P::Capsule, {0, 0.95f, 0}, {1.1f, 0.95f, 1});
        for (float s : {-1.0f, 1.0f}) {
            m.Part("Ear", P::Sphere, {s * 0.35f, 1.85f, 0}, {0.36f, 0.36f, 0.2f}, a);
            m.Part("EarInside", P::Sphere, {s * 0.35f, 1.85f, 0.06f}, {0.2f, 0.2f, 0.12f}, b);
        }
        m.Part("Snout", P::Sphere, {0, 1.3f, 0.45f}, {0.42f, 0.3f, 0.25f}, b);
        m.Eyes(1.55f, 0.44f);
    } else if (prefab == "Skin_Cherry") {  // twin cherries: a big red ball, a small one behind, a leafy stem
        m.Body(P::Sphere, {0, 0.7f, 0}, {1.25f, 1.4f, 1.25f});
        // Uses the main colour like the body, and sits at z -0.35 to stay behind the face.
        m.Part("Twin", P::Sphere, {0.2f, 1.1f, -0.35f}, {0.7f, 0.7f, 0.7f}, a);
        m.Part("Stem", P::Cylinder, {0.08f, 1.62f, 0}, {0.07f, 0.25f, 0.07f}, b, {0, 0, -20});
        m.Part("Leaf", P::Sphere, {0.3f, 1.85f, 0}, {0.45f, 0.08f, 0.22f}, b, {0, 0, 25});
        m.Eyes(0.95f, 0.6f);
    } else if (prefab == "Skin_Frosty") {  // a snowman: three stacked balls and an ice scarf
        m.Body(P::Sphere, {0, 0.5f, 0}, {1, 1, 1});
        // The balls overlap, so no gap shows: the body ends at 1.0 and this one starts at 0.825,
        // ending at 1.575 where the head starts at 1.475. The scarf at 1.5 covers that upper
        // joint.
        m.Part("Middle", P::Sphere, {0, 1.2f, 0}, {0.75f, 0.75f, 0.75f}, b);
        m.Part("Head", P::Sphere, {0, 1.75f, 0}, {0.55f, 0.55f, 0.55f}, b);
        m.Part("Scarf", P::Cylinder, {0, 1.5f, 0}, {0.6f, 0.06f, 0.6f}, a);
        // The head is only 0.55 wide, so the eyes sit closer together than the default 0.18 and
        // less far forward.
        m.Eyes(1.8f, 0.25f, 0.1f);
    } else if (prefab == "Skin_Ember") {  // a hexagonal flame with coal horns and base
        m.Body(P::HexagonalPrism, {0, 0.95f, 0}, {1, 1.7f, 1});
        // Rests on the ground, 0.24 high around a centre of 0.12, and hides the lower end of the
        // body, which starts at 0.1.
        m.Part("Base", P::HexagonalPrism, {0, 0.12f, 0}, {1.05f, 0.24f, 1.05f}, b);
        m.Part("Flame", P::Sphere, {0, 1.9f, 0}, {0.45f, 0.5f, 0.45f}, a);
        for (float s : {-1.0f, 1.0f})
            m.Part("Horn", P::Cylinder, {s * 0.3f, 1.95f, 0}, {0.1f, 0.22f, 0.1f}, b, {0, 0, s * -25.0f});
        m.Eyes(1.35f, 0.44f);
    } else if (prefab == "Skin_Shadow") {  // a dark ghost with a violet halo and violet eyes
        m.Body(P::Capsule, {0, 1, 0}, {0.95f, 1, 0.95f});
        m.Part("Halo", P::Cylinder, {0, 2.3f, 0}, {0.75f, 0.03f, 0.75f}, b);
        m.Part("Cloak", P::Box, {0, 0.9f, -0.42f}, {0.85f, 1.5f, 0.1f}, b);
        // Passes the violet material because the near-black default would hardly show on this dark
        // body.
        m.Eyes(1.5f, 0.43f, 0.18f, b);
    } else if (prefab == "Skin_Royal") {  // a king: gold body, crimson cape, crown with a gem
        m.Body(P::Cylinder, {0, 0.9f, 0}, {0.95f, 0.9f, 0.95f});
        m.Part("Cape", P::Box, {0, 1.0f, -0.45f}, {0.9f, 1.5f, 0.08f}, b);
        m.Part("Crown", P::HexagonalPrism, {0, 1.95f, 0}, {0.6f, 0.3f, 0.6f}, a);
        // Placed near the front of the 0.6 wide crown, in the second colour because the crown
        // shares the body's gold.
        m.Part("Gem", P::Sphere, {0, 1.95f, 0.28f}, {0.14f, 0.14f, 0.1f}, b);
        m.Eyes(1.4f, 0.46f);
    }
}

// The parts come first, then the avatar and animator on the root, then the trails. Materials are
// created per model, so recolouring one character leaves others of the same skin alone; only the
// animator controller is shared.
qb::GameObject& BuildModel(qb::Scene& scene, const SkinLook& look) {
    qb::GameObject& root = scene.CreateObject(look.prefabName);
    ModelBuilder m{root, MakeMaterial(look.prefabName, "primary", look.primary),
                   MakeMaterial(look.prefabName, "secondary", look.secondary),
                   MakeMaterial(look.prefabName, "eyes", kEyeColor)};
    Shape(look.prefabName, m);

    auto& avatar = root.AddComponent<BaseAvatar>();
    auto& animator = root.AddComponent<qb::Animator>();
    // Without a controller the model is still usable, only without the idle and run movement.
    if (auto controller = ModelController()) animator.SetController(controller);
    avatar.animator = animator;
    // Two short ribbons from the feet in the skin's colour, off until the character lands.
    auto trailMaterial =
        MakeMaterial(look.prefabName, "trail", qb::Color(look.primary.r, look.primary.g, look.primary.b, 0.6f));
    for (float side : {-1.0f, 1.0f}) {
        // The trails are children of the root, 0.1 above the ground, 0.2 behind the centre and 0.3
        // to either side.
        qb::GameObject& trailObject = scene.CreateObject(side < 0 ? "TrailL" : "TrailR");
        trailObject.transform().SetParent(&root.transform(), false);
        trailObject.transform().SetLocalPosition({side * 0.3f, 0.1f, -0.2f});
        auto& trail = trailObject.AddComponent<qb::TrailRenderer>();
        trail.SetSharedMaterial(trailMaterial);
        trail.SetTime(0.3f);
        trail.SetEmitting(false);
        // The avatar keeps the trails it has to switch on later, left before right.
        avatar.trails.push_back(trail);
    }
    return root;
}

}  // namespace

// The span points into the static table, so it stays valid for the whole run.
std::span<const SkinLook> SkinModels::Looks() { return kLooks; }

void SkinModels::RegisterTemplates() {
    // Each builder captures its own copy of the row and creates the model in the scene it is
    // handed, so one template can serve several scenes.
    for (const SkinLook& look : kLooks)
        qb::Templates::Register(look.prefabName,
                                [look](qb::Scene& scene) -> qb::GameObject& { return BuildModel(scene, look); });
}

}  // namespace quorble

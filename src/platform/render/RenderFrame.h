// What one frame would draw: the list the render system builds at the Render stage and hands its backend.
//
// Draws are in drawing order: meshes by render queue (lower first; equal queues in the order their
// renderers were enabled). Everything shared (meshes, materials, blocks) is held by shared pointer, so a
// copy of the frame (the headless backend keeps one) stays readable after the objects are gone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Object.h"

namespace qb {

struct CameraView {
    ObjectId camera;
    std::string name;  // its game object's name
    Vector3 position{0};
    Matrix4 view{1};        // world → eye, eye looking down −z (GL convention)
    Matrix4 projection{1};  // eye → clip (GL convention)
    bool orthographic = false;
    float fieldOfView = 60;
    int depth = 0;
    int cullingMask = -1;
    Color background{0, 0, 0, 1};
};

// One mesh drawn with one of its renderer's materials.
struct MeshDraw {
    ObjectId renderer;
    std::string name;  // the renderer's game object's name
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<const Material> material;  // null: the renderer has none (drawn white, opaque)
    int materialIndex = 0;
    std::shared_ptr<const MaterialPropertyBlock> block;  // null when the renderer has none
    Color color{1};                                      // the main colour after the block
    RenderMode mode = RenderMode::Opaque;
    int queue = Material::kShaderQueue;
    Matrix4 world{1};
    bool castShadows = true;
    bool receiveShadows = true;
    int layer = 0;
};

struct ParticleDraw {
    ObjectId system;
    std::string name;
    Vector3 position{0};
    int particleCount = 0;
    bool playing = false;
    Color startColor{1};
    float startSize = 1;
    std::shared_ptr<const Material> material;
    int layer = 0;  // its game object's layer
};

struct TrailDraw {
    ObjectId trail;
    std::string name;
    bool emitting = false;
    std::vector<Vector3> points;  // oldest first
    Color color{1};
    float time = 5;
    std::shared_ptr<const Material> material;
};

struct RenderFrame {
    std::int64_t frame = 0;  // the engine frame it was built in
    int screenWidth = 0;
    int screenHeight = 0;
    std::vector<CameraView> cameras;  // by depth, lowest first
    std::vector<MeshDraw> meshes;
    std::vector<ParticleDraw> particles;  // systems with something to show (playing or particles alive)
    std::vector<TrailDraw> trails;        // trails with points or emitting

    // The first draw of an object by name, or null.
    const MeshDraw* FindMesh(std::string_view objectName) const;
    const ParticleDraw* FindParticles(std::string_view objectName) const;
    const TrailDraw* FindTrail(std::string_view objectName) const;
    int CountMeshes(std::string_view objectName) const;
};

}  // namespace qb

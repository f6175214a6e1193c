// What a UI 3D view draws from a frame: the preview layer's meshes and particle systems in its own slot, nothing
// of the play area or of another view's slot. No display needed.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "platform/ui/UIObject3D.h"
#include "platform/window/PreviewDraws.h"

namespace qb {
namespace {

TEST(PreviewDrawsTest, OnlyThePreviewLayersDrawsInTheViewsOwnSlotAreDrawn) {
    const Vector3 root{2 * UIObject3D::PreviewSpacing, UIObject3D::PreviewDepth, 0};
    const float half = UIObject3D::PreviewSpacing * 0.5f;
    struct Case {
        const char* name;
        Vector3 offset;  // from the view's root
        int layer;
        bool drawn;
    };
    const Case cases[] = {
        {"at the root", {0, 0, 0}, UIObject3D::PreviewLayer, true},
        {"in front and to the side", {3, -1.3f, 4}, UIObject3D::PreviewLayer, true},
        {"far along the view", {0, 0, 500}, UIObject3D::PreviewLayer, true},
        {"the next slot", {UIObject3D::PreviewSpacing, 0, 0}, UIObject3D::PreviewLayer, false},
        {"just short of the next slot", {half - 0.01f, 0, 0}, UIObject3D::PreviewLayer, true},
        {"the previous slot's edge", {-half, 0, 0}, UIObject3D::PreviewLayer, false},
        {"above the space", {0, half + 1, 0}, UIObject3D::PreviewLayer, false},
        {"in the slot, another layer", {0, 0, 0}, 0, false},
        {"the play area", -root, 0, false},
        {"the play area on the preview layer", -root, UIObject3D::PreviewLayer, false},
    };
    RenderFrame frame;
    for (const Case& c : cases) {
        MeshDraw mesh;
        mesh.name = c.name;
        mesh.world = glm::translate(Matrix4(1), root + c.offset);
        mesh.layer = c.layer;
        frame.meshes.push_back(mesh);
        ParticleDraw particles;
        particles.name = c.name;
        particles.position = root + c.offset;
        particles.layer = c.layer;
        particles.particleCount = 10;
        frame.particles.push_back(particles);
    }
    PreviewDraws draws;
    draws.Select(frame, root);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool mesh = false, particles = false;
        for (const MeshDraw* d : draws.meshes) mesh = mesh || d->name == c.name;
        for (const ParticleDraw* p : draws.particles) particles = particles || p->name == c.name;
        EXPECT_EQ(mesh, c.drawn);
        EXPECT_EQ(particles, c.drawn);
    }

    // A new selection replaces the last; an empty space picks nothing.
    draws.Select(RenderFrame{}, root);
    EXPECT_TRUE(draws.Empty());
}

}  // namespace
}  // namespace qb

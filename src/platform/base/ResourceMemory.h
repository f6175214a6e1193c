// ResourceMemory: the bytes the engine holds in its own resources, by kind, counted where they are made and
// freed, so a run can tell its own memory (textures, meshes, render targets, image and font pixels, sounds)
// from the libraries' and the graphics driver's.
//
//   ResourceMemory::Add(ResourceKind::GpuTexture, bytes);      a texture of that size was made
//   ResourceMemory::Remove(ResourceKind::GpuTexture, bytes);   and freed
//   ResourceMemory::Held(ResourceKind::GpuTexture)             bytes held now
//   ResourceMemory::Summary()                                  "gpu_textures=2.10 MiB gpu_buffers=..."
//
// GPU kinds count what the game asked the driver to keep (the driver may hold more: padding, its own copies);
// CPU kinds count the pixels and samples the game itself keeps. Process-wide, since GL objects belong to the
// context rather than to an engine. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qb {

enum class ResourceKind {
    GpuTexture,    // textures: font and sprite atlases, the shadow map, UI previews
    GpuBuffer,     // vertex and index buffers
    RenderTarget,  // frame buffers' colour and depth storage
    ImagePixels,   // decoded image and font atlas pixels kept in memory
    SoundSamples,  // decoded sound samples kept in memory
};
constexpr int kResourceKinds = 5;

class ResourceMemory {
public:
    static void Add(ResourceKind kind, std::int64_t bytes);
    static void Remove(ResourceKind kind, std::int64_t bytes);
    static std::int64_t Held(ResourceKind kind);
    static std::int64_t Total();
    // The kind's name as Summary writes it ("gpu_textures", ...).
    static std::string_view Name(ResourceKind kind);
    // Every kind in MiB with two decimals, then the total: "gpu_textures=2.10 MiB ... total=9.87 MiB".
    static std::string Summary();

    // Bytes of a width × height image of `bytesPerPixel`; 0 for non-positive sides.
    static std::int64_t ImageBytes(int width, int height, int bytesPerPixel);
};

}  // namespace qb

// The draw list the UI produces each frame for a drawing backend: quads, text runs and 3D previews in
// painter's order (first drawn first), in screen pixels, with clip rectangles.
//
// It is plain data, built by UISystem::BuildDrawList() from the widget tree after layout; a backend (Dear
// ImGui draw lists in the windowed build) turns it into triangles. Nothing in it refers to a live object
// except `source`, an id for tools and tests.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/base/RichText.h"
#include "platform/scene/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UITypes.h"

namespace qb {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

struct UIDrawCommand {
    enum class Kind { Image, Text, Object3D };
    Kind kind = Kind::Image;
    std::array<Vector2, 4> corners{};  // bottom left, top left, top right, bottom right
    Color color{1};                    // with the canvas groups' alpha applied
    std::optional<UIRect> clip;        // screen rectangle outside of which nothing is drawn
    ObjectId source;                   // the widget that made the command

    // Image
    SpriteRef sprite;
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool preserveAspect = false;
    bool grayscale = false;

    // Text
    std::vector<TextRun> runs;
    int fontSize = 0;
    UIAlignment alignment = UIAlignment::UpperLeft;

    // Object3D: the private preview space whose camera view fills the quad
    ObjectId previewRoot;
};

struct UIDrawList {
    std::vector<UIDrawCommand> commands;
};

}  // namespace qb

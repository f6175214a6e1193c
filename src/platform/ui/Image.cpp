// Image: fill clamping and its draw command.
#include "platform/ui/Image.h"

#include <cmath>

namespace qb {

// A NaN or infinite amount becomes 0, since clamping alone could let NaN through; 1.4 is stored as
// 1.
void Image::SetFillAmount(float amount) { fillAmount_ = std::isfinite(amount) ? math::Clamp01(amount) : 0.0f; }

void Image::AddDrawCommands(UIDrawList& list, const UIDrawCommand& base) const {
    // An empty Filled image adds no command; the other types ignore the amount and go out as 1.
    if (type_ == ImageType::Filled && fillAmount_ <= 0) return;
    UIDrawCommand c = base;
    c.kind = UIDrawCommand::Kind::Image;
    c.sprite = sprite_;
    c.imageType = type_;
    c.fillMethod = fillMethod_;
    c.fillOrigin = fillOrigin_;
    c.fillAmount = type_ == ImageType::Filled ? fillAmount_ : 1.0f;
    c.fillClockwise = fillClockwise_;
    c.preserveAspect = preserveAspect_;
    // Grey from either the image or `base` is enough.
    c.grayscale = grayscale_ || base.grayscale;
    list.commands.push_back(std::move(c));
}

}  // namespace qb

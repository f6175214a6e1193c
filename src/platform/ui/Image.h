// Image: a sprite (or a plain quad) in a colour, optionally filled part-way or drawn in grey.
//
//   Sprite / SetSprite         atlas key + sprite name (empty: a plain quad in the colour)
//   Type                       Simple, Sliced, Tiled or Filled
//   FillMethod, FillOrigin, FillClockwise, FillAmount (0..1, clamped)   how much of a Filled image shows
//   Grayscale                  the grey look (locked items, claimed rewards)
//   PreserveAspect             the sprite keeps its proportions inside the rectangle
// FillAmount, colour and alpha have plain setters for tweens and clips.
#pragma once

#include "platform/ui/Graphic.h"

namespace qb {

class Image final : public Graphic {
    QB_COMPONENT(Image)
public:
    const SpriteRef& Sprite() const { return sprite_; }
    void SetSprite(SpriteRef sprite) { sprite_ = std::move(sprite); }
    ImageType Type() const { return type_; }
    void SetType(ImageType type) { type_ = type; }
    qb::FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(qb::FillMethod method) { fillMethod_ = method; }
    int FillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin) { fillOrigin_ = origin; }
    bool FillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    bool Grayscale() const { return grayscale_; }
    void SetGrayscale(bool grey) { grayscale_ = grey; }
    bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool keep) { preserveAspect_ = keep; }

    void AddDrawCommands(UIDrawList& list, const UIDrawCommand& base) const override;

private:
    SpriteRef sprite_;
    ImageType type_ = ImageType::Simple;
    qb::FillMethod fillMethod_ = qb::FillMethod::Horizontal;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    float fillAmount_ = 1;
    bool grayscale_ = false;
    bool preserveAspect_ = false;
};

}  // namespace qb

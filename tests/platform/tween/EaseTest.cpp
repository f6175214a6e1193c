// Ease curves: end points, names and a few known middle values.
#include <gtest/gtest.h>

#include "platform/tween/Ease.h"

namespace qb {
namespace {

TEST(EaseTest, EveryEaseStartsAtZeroEndsAtOneAndKeepsItsName) {
    // Relies on the enum values running from 0 to kEaseCount - 1 without gaps. An ease added
    // within that range is covered here without further work.
    for (int i = 0; i < kEaseCount; ++i) {
        Ease ease = static_cast<Ease>(i);
        SCOPED_TRACE(ToString(ease));
        EXPECT_FLOAT_EQ(EaseValue(ease, 0), 0);
        EXPECT_FLOAT_EQ(EaseValue(ease, 1), 1);
        EXPECT_FLOAT_EQ(EaseValue(ease, -0.5f), 0) << "progress before the start is clamped";
        EXPECT_FLOAT_EQ(EaseValue(ease, 1.5f), 1) << "progress past the end is clamped";
        // Continuous at the ends: a step just inside stays close to the end value.
        EXPECT_NEAR(EaseValue(ease, 1e-6f), 0, 0.01f);
        EXPECT_NEAR(EaseValue(ease, 1 - 1e-6f), 1, 0.01f);
        // An ASSERT, because the next line dereferences the parsed value and must not run on an
        // empty one.
        ASSERT_TRUE(ParseEase(ToString(ease)).has_value());
        EXPECT_EQ(*ParseEase(ToString(ease)), ease);
    }
    EXPECT_FALSE(ParseEase("outQuad").has_value()) << "names are case-sensitive";
    EXPECT_FALSE(ParseEase("").has_value());
}

TEST(EaseTest, KnownMiddleValues) {
    struct Case {
        Ease ease;
        float at;
        float expected;
    };
    // The values follow from the usual formulas. InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125,
    // OutCubic at 0.5 is 1 - 0.5 * 0.5 * 0.5 = 0.875, and InSine at 0.5 is 1 - cos(pi / 4), about
    // 0.2929.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},       {Ease::InQuad, 0.5f, 0.25f},    {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},   {Ease::InOutQuad, 0.5f, 0.5f},  {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},     {Ease::InOutCubic, 0.5f, 0.5f}, {Ease::InSine, 0.5f, 0.29289322f},
        {Ease::OutSine, 0.5f, 0.70710677f}, {Ease::InOutSine, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.ease));
        EXPECT_NEAR(EaseValue(c.ease, c.at), c.expected, 1e-5f);
    }
}

TEST(EaseTest, BackOvershootsAndInOutCurvesAreSymmetric) {
    float peak = 0;
    // Samples 0.01 to 0.99 and leaves out the ends, where the value is fixed and could not show
    // the overshoot.
    for (int i = 1; i < 100; ++i) peak = std::max(peak, EaseValue(Ease::OutBack, i / 100.0f));
    EXPECT_GT(peak, 1.05f) << "OutBack passes its end before settling";
    EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0) << "InBack pulls back first";
    for (Ease e : {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutBack, Ease::InOutExpo}) {
        SCOPED_TRACE(ToString(e));
        // Symmetry about the midpoint means that mirrored progress adds up to 1: InOutQuad gives
        // 0.02 at 0.1 and 0.98 at 0.9.
        for (float t : {0.1f, 0.3f, 0.45f}) EXPECT_NEAR(EaseValue(e, t) + EaseValue(e, 1 - t), 1, 1e-4f);
    }
}

}  // namespace
}  // namespace qb

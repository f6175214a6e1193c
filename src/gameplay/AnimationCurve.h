// AnimationCurve: a curve through keys (time, value, in and out slopes), cubic Hermite between neighbours,
// held flat before the first key and after the last. The joystick's input curve is one.
//
//   AnimationCurve curve = AnimationCurve::EaseInOut(0, 0, 1, 1);   3t² − 2t³ on 0..1
//   float power = curve.Evaluate(0.5f);                              0.5
//
// Keys are kept sorted by time. An empty curve evaluates to 0; a non-finite time gives the first key's value.
#pragma once

#include <vector>

namespace quorble {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key
    float outTangent = 0;  // slope leaving the key
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Two keys (t0, v0) and (t1, v1) with zero slopes.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Two keys joined by a straight line.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);

    float Evaluate(float time) const;
    const std::vector<Keyframe>& Keys() const { return keys_; }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace quorble

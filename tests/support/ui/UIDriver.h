// UIDriver: operates the UI the way a player does, for tests: find widgets, click, toggle, type, drag,
// page, read texts and states. Every action goes through the UI's real pointer and text input and then runs
// the frame loop on the test world's manual clock.
//
//   test::UIDriver ui(world);
//   ASSERT_TRUE(ui.Click("Canvas/UI/Popup/Shop/Close"));   a path from a scene root, or a plain object name
//   EXPECT_EQ(ui.TextOf("CoinText"), "150");
//
// An action that cannot be done as a player could (the widget missing, inactive, not interactable, or
// covered at its centre by something else) does nothing and returns an Outcome whose `why` says so.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/Math.h"
#include "platform/scene/GameObject.h"
#include "support/TestWorld.h"

namespace qb::test {

struct Outcome {
    bool ok = true;
    std::string why;
    explicit operator bool() const { return ok; }
    static Outcome Fail(std::string reason) { return {false, std::move(reason)}; }
};

// Prints the reason in gtest messages: EXPECT_TRUE(ui.Click(...)) << outcome.
inline std::ostream& operator<<(std::ostream& os, const Outcome& o) { return os << (o.ok ? "ok" : o.why); }

class UIDriver {
public:
    explicit UIDriver(TestWorld& world) : world_(world) {}

    // "Root/Child/Leaf" from a scene root, or a plain name found depth first (active objects before inactive).
    GameObject* Find(std::string_view nameOrPath) const;
    template <typename T>
    T* Get(std::string_view nameOrPath) const {
        GameObject* go = Find(nameOrPath);
        return go ? go->GetComponent<T>() : nullptr;
    }

    // Whether a player could press the widget now (same checks as Click, nothing done).
    Outcome CanClick(std::string_view nameOrPath) const;
    // Presses and releases at the widget's centre, then runs one frame.
    Outcome Click(std::string_view nameOrPath);
    // Clicks the toggle when its state differs from `on`.
    Outcome SetToggle(std::string_view nameOrPath, bool on);
    // Focuses the text field by a click, types `text` (replacing what was there), submits; one frame each.
    Outcome TypeText(std::string_view nameOrPath, std::string_view text);
    // Presses at the widget's centre, moves by `delta` pixels over `frames` frames, releases.
    Outcome Drag(std::string_view nameOrPath, Vector2 delta, int frames = 6);
    // Swipes the pager one page on (+1) or back (-1) by dragging half a page, then waits until it rests.
    Outcome SwipePager(std::string_view nameOrPath, int direction);
    // Runs frames until the pager rests (at most `seconds` of real time).
    Outcome WaitPagerAtRest(std::string_view nameOrPath, float seconds = 3);

    // The text of the object's Text, or of the first Text below it; "" when there is none.
    std::string TextOf(std::string_view nameOrPath) const;
    bool IsActive(std::string_view nameOrPath) const;
    bool IsOn(std::string_view nameOrPath) const;
    bool IsInteractable(std::string_view nameOrPath) const;
    float SliderValue(std::string_view nameOrPath) const;
    int CenteredPage(std::string_view nameOrPath) const;

    void Step(int frames = 1) { world_.StepFrames(frames); }
    void StepSeconds(float seconds) { world_.StepSeconds(seconds); }

private:
    Outcome Reach(std::string_view nameOrPath, GameObject*& object, Vector2& centre) const;
    TestWorld& world_;
    int nextPointer_ = 100;
};

}  // namespace qb::test

// ToolPanel: a developer panel described as data (headings, buttons and text labels, in the order added) and
// drawn as one Dear ImGui window with Dear ImGui's own widgets, like the log console. Nothing above the
// platform sees Dear ImGui: the owner adds items, the backend draws them.
//
//   ToolPanel panel(ToolPanelDef{.title = "SDK self-check"});
//   panel.AddHeading("Adverts");
//   panel.AddButton("ShowBanner", [&] { ... });      the action runs in RunClicked, never inside the drawing
//   panel.AddLabel([&] { return report; });           read every frame it is drawn
//   ui.AddPanel(&panel);                              drawn in every frame the backend builds, while visible
//   ... each frame, outside the drawing: panel.RunClicked();
//   ui.RemovePanel(&panel);                           before the panel goes
//
// A click on a button (or Click(label)) is queued; RunClicked runs the queued actions in click order. An action
// that throws is logged at error level with its button's label and what it threw ("unknown error" for anything
// but a std::exception), and the rest still run. Labels are wrapped to the window's width. The window starts
// at `left`, `top` with `width` x `height` (shares of the screen) and can then be moved, resized and
// collapsed; it has no close button. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

struct ToolPanelDef {
    std::string title = "Tools";
    float left = 0.03f;  // shares of the screen: where the window starts and its first size
    float top = 0.03f;
    float width = 0.94f;
    float height = 0.94f;
};

class ToolPanel {
public:
    enum class ItemKind { Heading, Button, Label };
    struct Item {
        ItemKind kind = ItemKind::Label;
        std::string text;                   // a heading's or a button's text
        std::function<void()> action;       // a button's
        std::function<std::string()> read;  // a label's
    };
    // Where an item was last drawn, in the frame's pixels from the top-left corner (y down).
    struct Bounds {
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
    };

    explicit ToolPanel(ToolPanelDef def = {});

    const std::string& Title() const { return def_.title; }
    void AddHeading(std::string text);
    void AddButton(std::string label, std::function<void()> action);
    void AddLabel(std::function<std::string()> text);

    const std::vector<Item>& Items() const { return items_; }
    // The buttons' labels, in order.
    std::vector<std::string> ButtonLabels() const;
    // What the labels read now, in order.
    std::vector<std::string> LabelTexts() const;

    // Queues the first button with this label as a click does; false when there is none.
    bool Click(std::string_view label);
    int PendingClicks() const { return static_cast<int>(clicked_.size()); }
    // Runs the queued clicks' actions in click order (clicks queued meanwhile wait for the next call).
    void RunClicked();

    bool IsVisible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }

    // The window with Dear ImGui widgets; call between NewFrame and Render. Nothing while hidden.
    void Draw();
    // Where item `index` was drawn in the last Draw; none when it was not (hidden, collapsed, scrolled away).
    std::optional<Bounds> DrawnBounds(int index) const;

private:
    ToolPanelDef def_;
    std::vector<Item> items_;
    std::vector<std::optional<Bounds>> drawn_;
    std::vector<int> clicked_;  // item indices
    bool visible_ = true;
};

}  // namespace qb

// ToolPanel: the described items and their Dear ImGui window.
#include "platform/uidraw/ToolPanel.h"

#include <cfloat>
#include <exception>
#include <utility>

#include <imgui.h>

#include "platform/log/Log.h"

namespace qb {

// Keeps a list of items and turns it into widgets, separating the moment a button is pressed from
// the moment its action runs. Draw and Click both push an item's index onto clicked_, and
// RunClicked later empties that queue and calls the actions. Items are only ever appended, so a
// queued index stays valid until it is used. Draw also records each visible item's rectangle in
// drawn_, which DrawnBounds reads until the next Draw replaces it.
ToolPanel::ToolPanel(ToolPanelDef def) : def_(std::move(def)) {
    if (def_.title.empty()) def_.title = "Tools";
}

void ToolPanel::AddHeading(std::string text) { items_.push_back(Item{ItemKind::Heading, std::move(text), {}, {}}); }

void ToolPanel::AddButton(std::string label, std::function<void()> action) {
    items_.push_back(Item{ItemKind::Button, std::move(label), std::move(action), {}});
}

void ToolPanel::AddLabel(std::function<std::string()> text) {
    items_.push_back(Item{ItemKind::Label, {}, {}, std::move(text)});
}

std::vector<std::string> ToolPanel::ButtonLabels() const {
    std::vector<std::string> labels;
    for (const Item& item : items_)
        if (item.kind == ItemKind::Button) labels.push_back(item.text);
    return labels;
}

// Calls every label's function on the spot. A label without one gives an empty string, so the
// results still line up with the labels.
std::vector<std::string> ToolPanel::LabelTexts() const {
    std::vector<std::string> texts;
    for (const Item& item : items_)
        if (item.kind == ItemKind::Label) texts.push_back(item.read ? item.read() : std::string());
    return texts;
}

// Works on the item list alone, so a hidden or scrolled-away button can be clicked too. With two
// buttons of the same label the first one is taken.
bool ToolPanel::Click(std::string_view label) {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].kind == ItemKind::Button && items_[i].text == label) {
            clicked_.push_back(static_cast<int>(i));
            return true;
        }
    return false;
}

void ToolPanel::RunClicked() {
    // An action may click again or add items: it runs from a copy, and what it queues waits.
    std::vector<int> now = std::exchange(clicked_, {});
    for (int index : now) {
        // Adding an item may reallocate items_, which would destroy the function while it is
        // running; the copy stays alive until the action returns.
        const Item item = items_[static_cast<std::size_t>(index)];
        // Calling an empty std::function would throw and be logged as an error, so a button
        // without an action does nothing.
        if (!item.action) continue;
        try {
            item.action();
        } catch (const std::exception& e) {
            Log::Error("{0}: {1}", item.text, e.what());
        } catch (...) {
            Log::Error("{0}: unknown error", item.text);
        }
    }
}

std::optional<ToolPanel::Bounds> ToolPanel::DrawnBounds(int index) const {
    // Checked against drawn_ rather than items_: an item added since the last Draw has no entry
    // yet.
    if (index < 0 || static_cast<std::size_t>(index) >= drawn_.size()) return std::nullopt;
    return drawn_[static_cast<std::size_t>(index)];
}

void ToolPanel::Draw() {
    // Reset before the visibility test, so a hidden panel reports no stale positions.
    drawn_.assign(items_.size(), std::nullopt);
    if (!visible_) return;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(screen.x * def_.left, screen.y * def_.top), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(screen.x * def_.width, screen.y * def_.height), ImGuiCond_FirstUseEver);
    if (ImGui::Begin(def_.title.c_str())) {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            // A label's function must not add items: this reference points into items_, and drawn_
            // was sized before the loop.
            const Item& item = items_[i];
            ImGui::PushID(static_cast<int>(i));  // two buttons may share a label
            switch (item.kind) {
                case ItemKind::Heading:
                    if (i > 0) ImGui::Spacing();
                    ImGui::TextDisabled("%s", item.text.c_str());
                    ImGui::Separator();
                    break;
                case ItemKind::Button:
                    // The tiny negative width stretches the button to the right edge of the
                    // window.
                    if (ImGui::Button(item.text.c_str(), ImVec2(-FLT_MIN, 0))) clicked_.push_back(static_cast<int>(i));
                    break;
                case ItemKind::Label: {
                    const std::string text = item.read ? item.read() : std::string();
                    ImGui::Spacing();
                    ImGui::PushTextWrapPos(0.0f);
                    ImGui::TextUnformatted(text.data(), text.data() + text.size());
                    ImGui::PopTextWrapPos();
                    break;
                }
            }
            // These queries refer to the last widget submitted, so a heading's bounds are those of
            // its separator line.
            if (ImGui::IsItemVisible()) {
                const ImVec2 min = ImGui::GetItemRectMin();
                const ImVec2 max = ImGui::GetItemRectMax();
                drawn_[i] = Bounds{min.x, min.y, max.x, max.y};
            }
            ImGui::PopID();
        }
    }
    ImGui::End();
}

}  // namespace qb

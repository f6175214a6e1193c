// The developer panel: its items as described, clicks queued and run outside the drawing, and its window drawn
// by the backend headless, clicked through Dear ImGui's own mouse.
#include "platform/uidraw/ToolPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <imgui.h>

#include "platform/uidraw/ImGuiUIBackend.h"
#include "platform/uidraw/LogConsole.h"
#include "support/uidraw/ScopedLogCapture.h"

namespace qb {
namespace {

constexpr Vector2 kScreen{540, 960};

TEST(ToolPanelTest, ItemsKeepTheirOrderAndLabelsReadTheirTextWhenAsked) {
    std::string report = "first";
    ToolPanel panel(ToolPanelDef{.title = "Checks"});
    panel.AddHeading("Group");
    panel.AddButton("One", [] {});
    // The callback holds the string by reference and is called again for each LabelTexts(), so a
    // new value shows without touching the panel.
    panel.AddLabel([&] { return report; });
    panel.AddButton("Two", [] {});
    EXPECT_EQ(panel.Title(), "Checks");
    ASSERT_EQ(panel.Items().size(), 4u);
    EXPECT_EQ(panel.Items()[0].kind, ToolPanel::ItemKind::Heading);
    // ButtonLabels() and LabelTexts() each pick one kind out of the four items and keep the order
    // in which they were added.
    EXPECT_EQ(panel.ButtonLabels(), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(panel.LabelTexts(), (std::vector<std::string>{"first"}));
    report = "then";
    EXPECT_EQ(panel.LabelTexts(), (std::vector<std::string>{"then"}));
    EXPECT_EQ(ToolPanel().Title(), "Tools");
}

TEST(ToolPanelTest, ClicksRunInOrderOnlyInRunClickedAndAThrowingActionStopsOnlyItself) {
    test::ScopedLogCapture log;
    std::vector<std::string> ran;
    ToolPanel panel;
    panel.AddButton("A", [&] { ran.push_back("A"); });
    panel.AddButton("Boom", [&] {
        ran.push_back("Boom");
        throw std::runtime_error("no record");
    });
    panel.AddButton("Again", [&] {
        ran.push_back("Again");
        // The action queues a click while the queue is being run. It must wait for the next
        // RunClicked(), otherwise a button that clicks itself would never let the call return.
        panel.Click("A");  // queued for the next call
    });
    // An unknown label is refused and leaves nothing in the queue, so the count below is 3 and not
    // 4.
    EXPECT_FALSE(panel.Click("Missing"));
    // The order differs from the one the buttons were added in, which shows that actions run in
    // click order.
    for (const char* label : {"Boom", "Again", "A"}) EXPECT_TRUE(panel.Click(label));
    EXPECT_TRUE(ran.empty()) << "a click only queues";
    EXPECT_EQ(panel.PendingClicks(), 3);
    panel.RunClicked();
    EXPECT_EQ(ran, (std::vector<std::string>{"Boom", "Again", "A"}));
    // The logged line is the button's label followed by the exception's what().
    EXPECT_TRUE(log.sink.Contains(LogLevel::Error, "Boom: no record"));
    // The three clicks queued before the call are gone, the failed one included; what is left is
    // the "A" that "Again" queued.
    EXPECT_EQ(panel.PendingClicks(), 1);
    panel.RunClicked();
    EXPECT_EQ(ran.back(), "A");
    EXPECT_EQ(panel.PendingClicks(), 0);
}

TEST(ToolPanelTest, AnActionThrowingWhatIsNoStdExceptionIsLoggedAndTheRestStillRun) {
    test::ScopedLogCapture log;
    std::vector<std::string> ran;
    ToolPanel panel;
    panel.AddButton("Odd", [&] {
        ran.push_back("Odd");
        // An int is not caught by a handler for std::exception, so this gets through unless
        // everything is caught. It carries no message, hence the fixed "unknown error" in the log.
        throw 7;
    });
    panel.AddButton("After", [&] { ran.push_back("After"); });
    for (const char* label : {"Odd", "After"}) EXPECT_TRUE(panel.Click(label));
    panel.RunClicked();
    EXPECT_EQ(ran, (std::vector<std::string>{"Odd", "After"}));
    EXPECT_TRUE(log.sink.Contains(LogLevel::Error, "Odd: unknown error"));
    EXPECT_TRUE(panel.Click("After"));
    panel.RunClicked();
    EXPECT_EQ(ran.back(), "After") << "later clicks still run";
}

// A backend without a window or renderer, with one panel of four items. Tests address the items by
// index in the order added: 0 the heading, 1 "First", 2 "Second", 3 the label.
class ToolPanelDrawTest : public ::testing::Test {
protected:
    ToolPanelDrawTest() {
        ImGuiUIBackendDef def;
        def.fonts.textSizes = {32};
        def.fonts.consoleSize = 13;
        ui = std::make_unique<ImGuiUIBackend>(def);
        panel.AddHeading("Group");
        panel.AddButton("First", [this] { ran.push_back("First"); });
        panel.AddButton("Second", [this] { ran.push_back("Second"); });
        panel.AddLabel([] { return std::string("Đăng nhập thành công"); });
        ui->AddPanel(&panel);
    }
    // The backend was given the panel's address. Members are destroyed in reverse order, so the
    // panel goes before the backend and has to be taken off it first.
    ~ToolPanelDrawTest() override { ui->RemovePanel(&panel); }

    // The UI's own list is empty, so every vertex counted afterwards comes from the panel or the
    // console.
    void Frame() { ui->BuildFrame(UIDrawList{}, kScreen); }
    // Dear ImGui's mouse, as the window binding moves it.
    void Mouse(const ToolPanel::Bounds& at, bool down) {
        // GetIO() works on the current context, so the backend's is made current for the change
        // and the earlier one put back. This only sets the input state: it takes effect in the
        // next Frame().
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(ui->Context());
        ImGui::GetIO().MousePos = ImVec2((at.minX + at.maxX) / 2, (at.minY + at.maxY) / 2);
        ImGui::GetIO().MouseDown[0] = down;
        ImGui::SetCurrentContext(previous);
    }

    std::unique_ptr<ImGuiUIBackend> ui;
    ToolPanel panel{ToolPanelDef{.title = "SDK self-check"}};
    std::vector<std::string> ran;
};

TEST_F(ToolPanelDrawTest, TheWindowIsDrawnOverTheUIWhileVisibleWithEveryItemOnIt) {
    Frame();
    // A second frame, because Dear ImGui lays a window out partly from sizes it measured in the
    // frame before.
    Frame();
    ASSERT_NE(ui->DrawData(), nullptr);
    EXPECT_GT(ui->LastStats().vertices, 200) << "the window, its buttons and texts (the UI's list is empty)";
    EXPECT_TRUE(ui->WidgetsShown());
    for (int i = 0; i < 4; ++i) {
        const auto bounds = panel.DrawnBounds(i);
        ASSERT_TRUE(bounds.has_value()) << i;
        // On the 540 wide screen the items must lie between 16.2 and 523.8, with one pixel of
        // slack for rounding.
        EXPECT_GE(bounds->minX, kScreen.x * 0.03f - 1) << i;
        EXPECT_LE(bounds->maxX, kScreen.x * 0.97f + 1) << i;
    }
    EXPECT_GT(panel.DrawnBounds(1)->maxX - panel.DrawnBounds(1)->minX, kScreen.x * 0.8f) << "full-width buttons";
    // ImGui's y grows downwards, so the first button's maxY is its lower edge and the second's
    // minY its upper one.
    EXPECT_LT(panel.DrawnBounds(1)->maxY, panel.DrawnBounds(2)->minY + 1) << "one button under the other";

    panel.SetVisible(false);
    Frame();
    EXPECT_EQ(ui->LastStats().vertices, 0) << "hidden: nothing over the empty UI";
    // The bounds belong to the last frame built; an item that was not drawn in it has none, even
    // if an earlier frame drew it.
    EXPECT_FALSE(panel.DrawnBounds(1).has_value());
    EXPECT_FALSE(ui->WidgetsShown());
    LogConsole console;
    console.SetVisible(true);
    ui->SetConsole(&console);
    EXPECT_TRUE(ui->WidgetsShown());
    // The console is a local and the backend outlives it, so its pointer is withdrawn before the
    // scope ends.
    ui->SetConsole(nullptr);
}

TEST_F(ToolPanelDrawTest, APressAndReleaseOnAButtonQueuesItsActionAlone) {
    Frame();
    Frame();
    const auto second = panel.DrawnBounds(2);
    ASSERT_TRUE(second.has_value());
    // Hover, press and release each get a frame of their own. Dear ImGui finds clicks by comparing
    // the button's state from frame to frame, so a press and release set between two frames would
    // go unseen.
    Mouse(*second, false);
    Frame();
    Mouse(*second, true);
    Frame();
    Mouse(*second, false);
    Frame();
    EXPECT_TRUE(ran.empty()) << "nothing runs inside the drawing";
    EXPECT_EQ(panel.PendingClicks(), 1);
    panel.RunClicked();
    EXPECT_EQ(ran, (std::vector<std::string>{"Second"}));
}

}  // namespace
}  // namespace qb

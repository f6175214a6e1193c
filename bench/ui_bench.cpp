// UI benchmarks: the layout pass (of an unchanged screen, of one with a small live list, and of one that
// changed), a whole engine frame with the screen open, hit testing and the draw list of a 300-widget screen.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/UI.h"

namespace {

using namespace qb;

// A screen like the shops: a canvas with a header, a 5-column grid of item cards (image, label, button) in a
// clipped scroll view, and a row of buttons; `cards` cards of 3 widgets each plus a dozen others. Laid out by
// groups (a grid, a horizontal group, the scroll view: live layout controllers, so every pass walks it), or
// static: the same widgets placed once, with no layout controller, as the menus are.
struct Screen {
    enum class Kind { LaidOut, Static };
    explicit Screen(int cards, Kind kind = Kind::LaidOut) : engine(EngineDef{&clock, 1}) {
        const bool groups = kind == Kind::LaidOut;
        GameObject& canvas = GameObject::Create("Canvas");
        root = &canvas;
        canvas.AddComponent<Canvas>();
        canvas.AddComponent<CanvasScaler>().SetMatchWidthOrHeight(0.5f);
        GameObject& header = Child(canvas, "Header", {1080, 200});
        header.GetComponent<RectTransform>()->SetAnchors({0, 1}, {1, 1});
        header.AddComponent<Image>();
        Child(header, "Title", {600, 100}).AddComponent<Text>().SetText("<color=yellow>Shop</color>");
        GameObject& view = Child(canvas, "Scroll", {1000, 1400});
        view.AddComponent<Image>();
        GameObject& viewport = Child(view, "Viewport", {0, 0});
        viewport.GetComponent<RectTransform>()->SetFullScreen();
        viewport.AddComponent<RectMask>();
        GameObject& content = Child(viewport, "Content", {1000, 100});
        content.GetComponent<RectTransform>()->SetAnchors({0.5f, 1}, {0.5f, 1});
        content.GetComponent<RectTransform>()->SetPivot({0.5f, 1});
        if (groups) {
            auto& grid = content.AddComponent<GridLayoutGroup>();
            grid.SetCellSize({190, 240});
            grid.SetSpacing({10, 10});
            grid.SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount, 5);
            grid.SetFitContent(true);
            auto& scroll = view.AddComponent<ScrollView>();
            scroll.SetContent(content.GetComponent<RectTransform>());
            scroll.SetViewport(viewport.GetComponent<RectTransform>());
        }
        for (int i = 0; i < cards; ++i) {
            GameObject& card = Child(content, "Card", {190, 240});
            if (!groups) {
                auto* rect = card.GetComponent<RectTransform>();
                rect->SetAnchors({0, 1}, {0, 1});
                rect->SetAnchoredPosition(
                    {95.0f + 200.0f * static_cast<float>(i % 5), -120.0f - 250.0f * static_cast<float>(i / 5)});
            }
            card.AddComponent<Image>();
            card.AddComponent<Button>();
            Child(card, "Name", {180, 40}).AddComponent<Text>().SetText("Item " + std::to_string(i));
        }
        GameObject& row = Child(canvas, "Buttons", {1000, 120});
        row.GetComponent<RectTransform>()->SetAnchors({0.5f, 0}, {0.5f, 0});
        if (groups) {
            auto& h = row.AddComponent<HorizontalLayoutGroup>();
            h.SetSpacing(20);
            h.SetChildControlSize(true, true);
            h.SetChildForceExpand(true, true);
        }
        for (int i = 0; i < 4; ++i) {
            GameObject& button = Child(row, "Button", {235, 120});
            if (!groups)
                button.GetComponent<RectTransform>()->SetAnchoredPosition(
                    {-382.5f + 255.0f * static_cast<float>(i), 0});
            button.AddComponent<Image>();
        }
        UISystem::UpdateLayout();
        widgets = 0;
        Count(canvas);
    }
    GameObject& Child(GameObject& parent, const char* name, Vector2 size) {
        GameObject& go = GameObject::Create(name);
        go.transform().SetParent(&parent.transform(), false);
        go.AddComponent<RectTransform>().SetSizeDelta(size);
        return go;
    }
    void Count(GameObject& go) {
        ++widgets;
        for (Transform* c : go.transform().Children()) Count(c->gameObject());
    }
    ManualClock clock;
    Engine engine;
    GameObject* root = nullptr;  // the canvas
    int widgets = 0;
};

void PerWidget(benchmark::State& state, const Screen& screen) {
    state.counters["widgets"] = screen.widgets;
    state.counters["per_widget_ns"] =
        benchmark::Counter(static_cast<double>(screen.widgets),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Laid out by groups, nothing changed since the last pass: the live controllers make every pass walk it.
void BM_LayoutPass(benchmark::State& state) {
    Screen screen(static_cast<int>(state.range(0)));
    for (auto _ : state) UISystem::UpdateLayout();
    PerWidget(state, screen);
}
BENCHMARK(BM_LayoutPass)->Arg(10)->Arg(142)->Unit(benchmark::kMicrosecond);

// A static screen left as it was, as the main menu under a match: the pass finds nothing to do.
void BM_LayoutPassUnchanged(benchmark::State& state) {
    Screen screen(static_cast<int>(state.range(0)), Screen::Kind::Static);
    for (auto _ : state) UISystem::UpdateLayout();
    PerWidget(state, screen);
}
BENCHMARK(BM_LayoutPassUnchanged)->Arg(10)->Arg(142)->Unit(benchmark::kMicrosecond);

// A static screen with a small live list over it, as the result screen's leader board over the menus: a pass
// walks the list's nine rows only.
void BM_LayoutPassLiveList(benchmark::State& state) {
    Screen screen(static_cast<int>(state.range(0)), Screen::Kind::Static);
    GameObject& canvas = *screen.root;
    GameObject& list = screen.Child(canvas, "Leaderboard", {900, 10});
    list.AddComponent<VerticalLayoutGroup>().SetFitContent(true);
    for (int i = 0; i < 9; ++i)
        screen.Child(list, "Entry", {900, 80}).AddComponent<Text>().SetText("Player " + std::to_string(i));
    UISystem::UpdateLayout();
    screen.widgets = 0;
    screen.Count(canvas);
    for (auto _ : state) UISystem::UpdateLayout();
    PerWidget(state, screen);
}
BENCHMARK(BM_LayoutPassLiveList)->Arg(10)->Arg(142)->Unit(benchmark::kMicrosecond);

// Every pass has real work: the grid's spacing changes, so every card moves.
void BM_LayoutPassAfterChange(benchmark::State& state) {
    Screen screen(static_cast<int>(state.range(0)));
    auto* grid = screen.engine.scene().FindObjectOfType<GridLayoutGroup>();
    float spacing = 10;
    for (auto _ : state) {
        spacing = spacing == 10 ? 12 : 10;
        grid->SetSpacing({spacing, spacing});
        UISystem::UpdateLayout();
    }
    PerWidget(state, screen);
}
BENCHMARK(BM_LayoutPassAfterChange)->Arg(142)->Unit(benchmark::kMicrosecond);

// One engine frame (two layout passes: the Input and the Render stage) with the screen open and nothing else
// in the scene; the argument: 1 static, 0 laid out by groups.
void BM_FrameWithScreen(benchmark::State& state) {
    Screen screen(142, state.range(0) ? Screen::Kind::Static : Screen::Kind::LaidOut);
    for (auto _ : state) {
        screen.clock.Advance(1.0 / 60.0);
        screen.engine.Frame();
    }
    PerWidget(state, screen);
}
BENCHMARK(BM_FrameWithScreen)->ArgName("static")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_HitTest(benchmark::State& state) {
    Screen screen(static_cast<int>(state.range(0)));
    std::vector<Vector2> points;
    for (int i = 0; i < 64; ++i)
        points.push_back({static_cast<float>((i * 137) % 1080), static_cast<float>((i * 311) % 1920)});
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(UISystem::Raycast(points[i++ % points.size()]));
    state.counters["widgets"] = screen.widgets;
}
BENCHMARK(BM_HitTest)->Arg(10)->Arg(142)->Unit(benchmark::kMicrosecond);

void BM_DrawList(benchmark::State& state) {
    Screen screen(static_cast<int>(state.range(0)));
    std::size_t commands = 0;
    for (auto _ : state) commands = UISystem::BuildDrawList().commands.size();
    state.counters["widgets"] = screen.widgets;
    state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_DrawList)->Arg(142)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

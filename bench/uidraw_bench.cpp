// UI drawing benchmarks: turning a match HUD's draw list into a Dear ImGui frame (no GL), against an empty frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <imgui.h>

#include "platform/render/SpriteAtlas.h"
#include "platform/uidraw/ImGuiUIBackend.h"
#include "platform/uidraw/LogConsole.h"

namespace {

using namespace qb;

constexpr Vector2 kScreen{540, 960};

UIDrawCommand Quad(Vector2 min, Vector2 size, Color color = {1, 1, 1, 1}) {
    UIDrawCommand c;
    Vector2 max = min + size;
    c.corners = {Vector2(min.x, min.y), Vector2(min.x, max.y), Vector2(max.x, max.y), Vector2(max.x, min.y)};
    c.color = color;
    return c;
}

UIDrawCommand Label(Vector2 min, Vector2 size, std::string text, int fontSize) {
    UIDrawCommand c = Quad(min, size);
    c.kind = UIDrawCommand::Kind::Text;
    c.runs = {{std::move(text), {1, 1, 1, 1}}};
    c.fontSize = fontSize;
    c.alignment = UIAlignment::MiddleCenter;
    return c;
}

// A match HUD as the screens make it, repeated to `count` commands: per character a name tag (text on a
// rounded panel), an off-screen arrow (a turned quad) and a nine-sliced frame; the kill counter, the
// leaderboard rows with coloured rank text, a radial cooldown and the joystick. Half the commands are labels.
UIDrawList Hud(int count) {
    UIDrawList list;
    int i = 0;
    auto push = [&](UIDrawCommand c) {
        if (static_cast<int>(list.commands.size()) < count) list.commands.push_back(std::move(c));
    };
    while (static_cast<int>(list.commands.size()) < count) {
        float x = static_cast<float>((i * 97) % 440);
        float y = static_cast<float>((i * 61) % 860);
        UIDrawCommand panel = Quad({x, y}, {110, 34}, {0.06f, 0.08f, 0.16f, 0.8f});
        panel.sprite = {"builtin", "RoundedRect"};
        push(panel);
        push(Label({x, y}, {110, 34}, "Player " + std::to_string(i), 22));
        UIDrawCommand arrow = Quad({x, y + 40}, {30, 30}, {1, 0.3f, 0.2f, 1});
        arrow.corners = {Vector2(x + 15, y + 40), Vector2(x, y + 55), Vector2(x + 15, y + 70), Vector2(x + 30, y + 55)};
        push(arrow);
        UIDrawCommand frame = Quad({x, y}, {120, 60});
        frame.sprite = {"HUD", "Frame"};
        frame.imageType = ImageType::Sliced;
        push(frame);
        push(Label({20, 900.0f - static_cast<float>(i % 10) * 30}, {200, 28}, std::to_string(i % 10 + 1) + ". Blowing!",
                   24));
        UIDrawCommand rich = Label({300, 900.0f - static_cast<float>(i % 10) * 30}, {200, 28}, "", 24);
        rich.runs = {{"Kill ", {1, 1, 1, 1}}, {std::to_string(i), {1, 0.9f, 0.2f, 1}}};
        push(rich);
        UIDrawCommand cooldown = Quad({400, 100}, {100, 100}, {1, 1, 1, 0.6f});
        cooldown.sprite = {"builtin", "Circle"};
        cooldown.imageType = ImageType::Filled;
        cooldown.fillMethod = FillMethod::Radial360;
        cooldown.fillAmount = 0.35f;
        push(cooldown);
        push(Label({120, 60}, {300, 60}, "0 Kill", 40));
        ++i;
    }
    return list;
}

std::unique_ptr<ImGuiUIBackend> MakeBackend() {
    auto ui = std::make_unique<ImGuiUIBackend>();
    auto atlas = std::make_shared<SpriteAtlas>("HUD");
    atlas->Add({.name = "Frame", .rect = {0, 0, 32, 32}, .border = {8, 8, 8, 8}});
    (void)ui->Sprites().AddAtlas(atlas, UITextureImage{32, 32, std::vector<std::uint8_t>(32 * 32 * 4, 255)});
    return ui;
}

void Report(benchmark::State& state, const ImGuiUIBackend& ui, int commands) {
    state.counters["commands"] = commands;
    state.counters["vertices"] = ui.LastStats().vertices;
    state.counters["draw_calls"] = ui.LastStats().drawCalls;
    if (commands > 0)
        state.counters["per_command_ns"] =
            benchmark::Counter(commands, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The cost of a frame with nothing in it: Dear ImGui's NewFrame and Render.
void BM_EmptyFrame(benchmark::State& state) {
    auto ui = MakeBackend();
    UIDrawList list;
    for (auto _ : state) {
        ui->BuildFrame(list, kScreen);
        benchmark::DoNotOptimize(ui->DrawData());
    }
    Report(state, *ui, 0);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_HudDrawList(benchmark::State& state) {
    auto ui = MakeBackend();
    UIDrawList list = Hud(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ui->BuildFrame(list, kScreen);
        benchmark::DoNotOptimize(ui->DrawData());
    }
    Report(state, *ui, static_cast<int>(list.commands.size()));
}
BENCHMARK(BM_HudDrawList)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same HUD with the debug console open over it, holding a full ring of 500 lines.
void BM_HudWithConsole(benchmark::State& state) {
    auto ui = MakeBackend();
    LogConsole console;
    for (int i = 0; i < 600; ++i)
        console.Write(LogLevel::Info, "GET /api/v1/user/money answered 200 in " + std::to_string(i) + " ms");
    console.SetVisible(true);
    ui->SetConsole(&console);
    UIDrawList list = Hud(300);
    for (auto _ : state) {
        ui->BuildFrame(list, kScreen);
        benchmark::DoNotOptimize(ui->DrawData());
    }
    Report(state, *ui, static_cast<int>(list.commands.size()));
    ui->SetConsole(nullptr);
}
BENCHMARK(BM_HudWithConsole)->Unit(benchmark::kMicrosecond);

// What finding and baking the fonts costs at start-up (DejaVu at four sizes and the console's face).
void BM_FontAtlasBuild(benchmark::State& state) {
    for (auto _ : state) {
        UIFonts fonts;
        benchmark::DoNotOptimize(&fonts.Atlas());
    }
}
BENCHMARK(BM_FontAtlasBuild)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();

// Skinned controls, the floating hint and the cursor over the sample
// interface of the Amer side: filling, laying out and painting a skinned list
// box of 500 marked-up rows, and showing and painting one long wrapped hint,
// both against a full fill of the 1024 x 768 back buffer (a frame at 60
// frames/s has 16.7 ms); changing the cursor picture to a cached system
// cursor and to a newly made one, against the drawn cursor (into the frame
// and back out) as the reference. The system cursors need a video driver
// that has them (X11 under xvfb-run); the dummy driver skips those two.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/screen_bench.h"
#include "core/datafile.h"
#include "graphics/desktop_hooks.h"
#include "graphics/game_fonts.h"
#include "graphics/layer.h"
#include "graphics/main_window.h"
#include "graphics/pixel_format.h"
#include "graphics/surf.h"
#include "graphics/ui_params.h"
#include "platform/display.h"
#include "toolkit/element_pieces.h"
#include "toolkit/form.h"
#include "toolkit/interface_files.h"
#include "toolkit/message_loop.h"
#include "toolkit/mouse_cursor.h"
#include "toolkit/popups/floating_hint.h"
#include "toolkit/skinned/image_listbox.h"
#include "toolkit/toolkit_hooks.h"

namespace korv {
namespace {

struct TSkinScreen : bench::TScreenBench {
    TSkinScreen() {
        FontNames = {"tahoma_bold_10", "tahoma_bold_11", "tahoma_bold_12"};
        UseScreen(1024, 768);
        InstallToolkit();
        DesktopHooks().CreateDesktop(1024, 768);
        form = TDXControl::Make<TDXForm>(Desktop, 0, 0, 1024, 768, u"Form");
        form->BackColor = 0x203040;
        form->Show();
        InterfaceKind = 1;
        LoadInterfaceFiles();
    }
    ~TSkinScreen() {
        HideFloatingHint();
        FreeHiddenAutoFree(Desktop);
        for (size_t i = made.size(); i-- > 0;) made[i]->Destroy();
        form->Destroy();
    }
    TDXForm* form = nullptr;
    std::vector<TDXControl*> made;
};

void BM_ReferenceFullFill(benchmark::State& state) {
    TSkinScreen s;
    for (auto _ : state) s.back.FillRect(0, 0, 1024, 768, 0x336699);
}
BENCHMARK(BM_ReferenceFullFill);

// A lobby-like list: 500 rows with hidden, position and colour codes, 20 visible.
void BM_SkinnedList500RowsLayoutAndPaint(benchmark::State& state) {
    TSkinScreen s;
    auto* l = TDXControl::Make<TDXImageListBox>(s.form, 100, 100, 0, 0, u"listbox:|bench");
    s.made.push_back(l);
    OElement frame;
    if (!FindTemplateElement("listbox", "window", frame)) {
        state.SkipWithError("the sample interface has no listbox template");
        return;
    }
    frame.RepeatX = 20;
    frame.RepeatY = 20;
    l->SetElement(frame);
    l->Strings.Width = 300;
    l->Strings.Height = 20 * l->RowHeight;
    l->Realign();
    std::vector<std::u16string> rows;
    for (int i = 0; i < 500; ++i)
        rows.push_back(u"Player " + std::u16string(1, u'A' + i % 26) + u"{id " + std::u16string(1, u'0' + i % 10) +
                       u"}#120 #65280C Ready#200 #255C 1024 x 768");
    int32_t pass = 0;
    for (auto _ : state) {
        l->Items.Clear();
        for (const auto& r : rows) l->Items.Add(r);
        l->ItemIndex = (pass++ * 37) % 500;
        l->UpdateSelection();
        s.form->Invalidate();
        Desktop->Draw();
    }
    state.counters["visible_rows"] = static_cast<double>(l->Rows.size());
}
BENCHMARK(BM_SkinnedList500RowsLayoutAndPaint)->Unit(benchmark::kMicrosecond);

void BM_LongWrappedHint(benchmark::State& state) {
    TSkinScreen s;
    auto* owner = TDXControl::Make<TDXControl>(s.form, 400, 400, 80, 20, u"Owner");
    s.made.push_back(owner);
    std::u16string text;
    for (int i = 0; i < 12; ++i) text += u"Hold the ford until the convoy has crossed, then fall back to the ridge. ";
    int32_t lines = 0;
    for (auto _ : state) {
        HideFloatingHint();
        FreeHiddenAutoFree(Desktop);
        TDXHint* h = ShowFloatingHint(owner, text);
        Desktop->Draw();
        lines = h->Height;
    }
    state.counters["hint_height"] = lines;
}
BENCHMARK(BM_LongWrappedHint)->Unit(benchmark::kMicrosecond);

// The cursor surfaces as the display set-up makes them, the sample pictures in them.
struct TCursorScreen {
    TCursorScreen() {
        open = platform::OpenDisplay("bench", 64, 64, true) == platform::TDisplayFailure::None;
        for (auto [name, file] : {std::pair{"MouseSurf", "sipka2.tga"}, {"MouseCursor0", "sipka2.tga"},
                                  {"MouseCursor1", "sipka_hodiny.tga"}, {"MouseCursor2", "sipka_dead.tga"}}) {
            TSurf* surf = new TSurf(name);
            if (std::string(name) == "MouseSurf") surf->colorKey = static_cast<int32_t>(0x80000000u);
            surf->SetImageFile(file);
            surf->Activate();
        }
        TSurf* save = new TSurf("PodkladFalse");
        save->SetSize(64, 64, true);
        save->Activate();
        MouseCursor().Bind();
    }
    ~TCursorScreen() {
        MouseCursor().Release();
        MouseCursor().AsyncDisabled = false;
        MouseCursor().GameCursorLayer = nullptr;
        if (open) platform::CloseDisplay();
    }
    bool SystemCursors() {
        MouseCursor().SelectCursorImage(0);
        return MouseCursor().Current() != nullptr;
    }
    TSkinScreen screen;
    bool open = false;
};

void BM_CursorChangeCached(benchmark::State& state) {
    TCursorScreen c;
    if (!c.SystemCursors()) {
        state.SkipWithError("the video driver gives no colour cursors");
        return;
    }
    int32_t n = 0;
    for (auto _ : state) MouseCursor().SelectCursorImage(++n % 3);
    state.counters["cached"] = static_cast<double>(MouseCursor().CachedCursors());
}
BENCHMARK(BM_CursorChangeCached);

void BM_CursorChangeNewSystemCursor(benchmark::State& state) {
    TCursorScreen c;
    if (!c.SystemCursors()) {
        state.SkipWithError("the video driver gives no colour cursors");
        return;
    }
    // A new frame of the game's cursor each time; the cache is emptied now and then, outside the timing.
    std::vector<uint16_t> pixels(64 * 64, RGBTo16(0xC0A040));
    tlayer layer;
    layer.dx = layer.dy = 64;
    layer.pitch = 128;
    layer.pixels = pixels.data();
    layer.clip = TRect{0, 0, 64, 64};
    layer.is565 = Display565 ? 1 : 0;
    MouseCursor().GameCursorLayer = &layer;
    int32_t frame = 0;
    for (auto _ : state) {
        MouseCursor().GameCursorKey = {7, ++frame};
        MouseCursor().UpdateCursorSprite(LastIdleTime.load());
        if (MouseCursor().CachedCursors() > 200) {
            state.PauseTiming();
            MouseCursor().Release();
            MouseCursor().Bind();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_CursorChangeNewSystemCursor);

void BM_ReferenceDrawnCursor(benchmark::State& state) {
    TCursorScreen c;
    MouseCursor().AsyncDisabled = true;
    MouseCursor().Pointer = [](int32_t& x, int32_t& y) {
        x = 500;
        y = 300;
    };
    for (auto _ : state) {
        MouseCursor().DrawCursorAt();
        MouseCursor().RestoreCursorBackground();
    }
    MouseCursor().Pointer = nullptr;
}
BENCHMARK(BM_ReferenceDrawnCursor);

} // namespace
} // namespace korv

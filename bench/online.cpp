// The online services: 10,000 chat lines through the lobby chat's line
// handling into its 3000-line list, against copying the same lines into a
// vector; painting a 3000-line coloured chat list box on the 1024 x 768 back
// buffer, against a full fill of it (a frame at 60 frames/s has 16.7 ms); and
// the wake-ups per second of the idle master-server thread, against a thread
// that polls every 1 ms as the reference.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "bench/screen_bench.h"
#include "core/datafile.h"
#include "graphics/desktop_hooks.h"
#include "graphics/game_fonts.h"
#include "graphics/main_window.h"
#include "graphics/pixel_format.h"
#include "graphics/surf.h"
#include "graphics/ui_params.h"
#include "multiplayer/online/colour_listbox.h"
#include "multiplayer/online/irc_chat.h"
#include "multiplayer/online/master_server.h"
#include "platform/net_socket.h"
#include "toolkit/element_pieces.h"
#include "toolkit/form.h"
#include "toolkit/interface_files.h"
#include "toolkit/toolkit_hooks.h"

namespace korv {
namespace {

using namespace multiplayer;

std::vector<std::string> ChatLinesFixture() {
    std::vector<std::string> lines;
    for (int i = 0; i < 10000; ++i) {
        lines.push_back(":_ZUZ_player" + std::to_string(i % 40) + "!u@h PRIVMSG #korvath :line " + std::to_string(i) +
                        " about the #next game on the river map");
    }
    return lines;
}

void BM_ReferenceCopy10000Lines(benchmark::State& state) {
    const auto lines = ChatLinesFixture();
    for (auto _ : state) {
        // The vector starts empty in each iteration and reserves nothing, so its growth and the
        // freeing of the copies are part of the reference time.
        std::vector<std::string> out;
        for (const auto& l : lines) {
            out.push_back(l);
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ReferenceCopy10000Lines)->Unit(benchmark::kMillisecond);

// The lines go straight into HandleLine, so the measurement covers parsing and list upkeep without
// waiting for a server. One chat object serves all iterations, so later ones add to a list that is
// already filled.
void BM_Irc10000LinesInto3000LineList(benchmark::State& state) {
    const auto lines = ChatLinesFixture();
    IrcSettings s;
    s.folder = "/nonexistent-korv-bench";
    TIRCThread irc(s, {});
    irc.SetIRCParams("me", "_ZUZ_me", "", "");
    for (auto _ : state) {
        for (const auto& l : lines) {
            irc.HandleLine(l, false);
        }
    }
    // Reports the final length of the list, which shows whether its limit held.
    state.counters["list_lines"] = double(irc.ChatLines().size());
}
BENCHMARK(BM_Irc10000LinesInto3000LineList)->Unit(benchmark::kMillisecond);

// Sets up a screen with a desktop and one form filling it. The order matters: the screen and
// toolkit come before the desktop, and the desktop before the form that is made as its child.
struct TScreen : bench::TScreenBench {
    TScreen() {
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
    ~TScreen() {
        // The added controls are children of the form, so they are destroyed before it.
        for (TDXControl* c : made) c->Destroy();
        form->Destroy();
    }
    TDXForm* form = nullptr;
    // Controls a benchmark adds to the form; whatever is put here is destroyed with the screen.
    std::vector<TDXControl*> made;
};

void BM_ReferenceFullFill(benchmark::State& state) {
    TScreen s;
    // Fills the back buffer directly, without the desktop or any control, as a baseline for the
    // cost of touching all 786,432 pixels.
    for (auto _ : state) s.back.FillRect(0, 0, 1024, 768, 0x336699);
}
BENCHMARK(BM_ReferenceFullFill)->Unit(benchmark::kMicrosecond);

void BM_Paint3000LineChatList(benchmark::State& state) {
    TScreen s;
    auto* l = TDXControl::Make<TDXImageColourListBox>(s.form, 100, 100, 0, 0, u"listbox:|chat");
    // Registered at once, so that the early return below still has the list destroyed by the
    // screen's destructor.
    s.made.push_back(l);
    OElement frame;
    if (!FindTemplateElement("listbox", "window", frame)) {
        state.SkipWithError("the sample interface has no listbox template");
        return;
    }
    frame.RepeatX = 30;
    frame.RepeatY = 24;
    l->SetElement(frame);
    l->Strings.Width = 460;
    // The height is a whole number of rows, 28 of them. The sizes are set before Realign, which
    // lays the control out again.
    l->Strings.Height = 28 * l->RowHeight;
    l->Realign();
    l->NoHighlight = true;
    const uint32_t colours[] = {kIrcGrey, kIrcBlue, kIrcDarkGrey, kIrcMagenta, kIrcNormal};
    for (int i = 0; i < 3000; ++i) {
        l->AddLine(u"player" + std::u16string(1, char16_t(u'a' + i % 26)) + u": a chat line of the lobby", colours[i % 5],
                   u"", 0);
    }
    int32_t pass = 0;
    for (auto _ : state) {
        // Scrolled to the end, as a new line does.
        l->ItemIndex = 2999 - (pass++ % 2);
        l->UpdateSelection();
        s.form->Invalidate();
        Desktop->Draw();
    }
    state.counters["visible_rows"] = double(l->Rows.size());
}
BENCHMARK(BM_Paint3000LineChatList)->Unit(benchmark::kMicrosecond);

// Real time: both threads run for 300 ms per iteration.
void BM_IdleMasterThreadWakeups(benchmark::State& state) {
    platform::SetLoopbackOnly(true);
    platform::HttpClient http;
    double master = 0, polling = 0;
    for (auto _ : state) {
        TMasterServerThread t(http, platform::SystemClock(), MasterSettings{"http://127.0.0.1:9/index.php", false},
                              [](const NetAddress&) {});
        std::atomic<bool> stop{false};
        std::atomic<uint64_t> polls{0};
        // The poller captures stop and polls by reference, so it must be joined before they go out
        // of scope at the end of the iteration.
        std::thread poller([&] {
            while (!stop.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                ++polls;
            }
        });
        // Wake-ups during start-up, before this reading, are left out of the count.
        const uint64_t before = t.WakeUps();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop.store(true);
        poller.join();
        // Dividing by 0.3 s turns a count into a rate: 30 wake-ups in the window add 100 per
        // second. The sums are averaged over the iterations after the loop.
        master += double(t.WakeUps() - before) / 0.3;
        polling += double(polls.load()) / 0.3;
    }
    state.counters["master_wakeups_per_s"] = master / double(state.iterations());
    state.counters["polling_1ms_wakeups_per_s"] = polling / double(state.iterations());
}
// The benchmark thread mostly sleeps, so its CPU time would say little. Three fixed iterations
// keep the run to about a second.
BENCHMARK(BM_IdleMasterThreadWakeups)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace korv

// The control tree per frame: a static screen of 300 controls (walk only),
// the same with every control invalidated, against a plain fill of the
// 1024 x 768 back buffer as the reference; and routing mouse moves through
// a tree 8 levels deep; loading the three interface definition files of one
// side (from memory, through the data lookup) against splitting the same
// bytes into lines; reading the markup of 500 list rows (the runs and the
// plain text of each), against the same full fill.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/datafile.h"
#include "graphics/desktop_hooks.h"
#include "graphics/ui_params.h"
#include "graphics/pixel_format.h"
#include "graphics/surf.h"
#include "platform/input.h"
#include "toolkit/form.h"
#include "toolkit/interface_files.h"
#include "toolkit/toolkit_hooks.h"
#include "toolkit/skinned/markup_text.h"

namespace korv {
namespace {

class TBox : public TDXControl {
public:
    using TDXControl::TDXControl;
    void Paint() override { Canvas->FillRect(0, 0, Width, Height, 0x336699); }
};

struct TScreen {
    TScreen() {
        back.SetSize(1024, 768, true);
        BackSurf = &back;
        ScreenWidth = 1024;
        ScreenHeight = 768;
        InstallToolkit();
        DesktopHooks().CreateDesktop(1024, 768);
        form = TDXControl::Make<TDXForm>(Desktop, 0, 0, 1024, 768, u"Form");
        form->Show();
    }
    ~TScreen() {
        for (size_t i = made.size(); i-- > 0;) made[i]->Destroy();
        form->Destroy();
        UninstallToolkit();
        BackSurf = nullptr;
    }
    TSurf back{"BenchBack", nullptr, false};
    TDXForm* form = nullptr;
    std::vector<TDXControl*> made;
};

void BuildFlat(TScreen& s) {
    for (int i = 0; i < 300; ++i)
        s.made.push_back(TDXControl::Make<TBox>(s.form, (i % 20) * 50, (i / 20) * 50, 40, 20, u"Box"));
    Desktop->Draw();
}

void BM_StaticTree300(benchmark::State& state) {
    TScreen s;
    BuildFlat(s);
    for (auto _ : state) Desktop->Draw();
}
BENCHMARK(BM_StaticTree300);

void BM_InvalidatedTree300(benchmark::State& state) {
    TScreen s;
    BuildFlat(s);
    for (auto _ : state) {
        for (TDXControl* c : s.made) c->Invalidate();
        Desktop->Draw();
    }
}
BENCHMARK(BM_InvalidatedTree300);

void BM_ReferenceFullFill(benchmark::State& state) {
    TScreen s;
    for (auto _ : state) s.back.FillRect(0, 0, 1024, 768, 0x336699);
}
BENCHMARK(BM_ReferenceFullFill);

void BM_MouseMoves10000Depth8(benchmark::State& state) {
    TScreen s;
    TDXControl* parent = s.form;
    for (int level = 0; level < 8; ++level) {
        // Three siblings a level, the path runs through the last (topmost).
        for (int k = 0; k < 3; ++k) s.made.push_back(TDXControl::Make<TBox>(parent, 1, 1, 1000 - level * 10, 700 - level * 10, u"L"));
        parent = s.made.back();
    }
    for (auto _ : state)
        for (int i = 0; i < 10000; ++i)
            Desktop->DispatchInput(platform::WM_MOUSEMOVE, 0, platform::MakeLParam(20 + (i & 255), 30 + (i & 127)));
}
BENCHMARK(BM_MouseMoves10000Depth8);

// The three files of the Amer side as the build staged them.
struct TSideFiles {
    TSideFiles() {
        const std::string root = std::string(KORV_BINARY_DIR) + "/data/stage/Data1/Interface/";
        for (const auto& [name, path] : {std::pair{ImageSizesFile("Amer"), root + "Amer/edit/sizes.txt"},
                                         {UITemplatesFile("Amer"), root + "UIDlgAmer.txt"},
                                         {UICompositionsFile("Amer"), root + "UICompAmer.txt"}}) {
            std::ifstream in(path, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            const std::string t = text.str();
            bytes += t.size();
            data.Put(name, TDataBlock(t.begin(), t.end()));
            blocks.emplace_back(t.begin(), t.end());
        }
        SetDataSources({&data}, {});
        InterfaceKind = 1;
    }
    ~TSideFiles() {
        SetDataSources({}, {});
        ClearInterfaceFiles();
    }
    TMemoryDataSource data;
    std::vector<TDataBlock> blocks;
    size_t bytes = 0;
};

void BM_LoadInterfaceFilesOfOneSide(benchmark::State& state) {
    TSideFiles files;
    for (auto _ : state) LoadInterfaceFiles();
    state.counters["bytes"] = static_cast<double>(files.bytes);
    state.counters["compositions"] = static_cast<double>(CompositionCount());
}
BENCHMARK(BM_LoadInterfaceFilesOfOneSide);

void BM_ReferenceSplitLinesOfOneSide(benchmark::State& state) {
    TSideFiles files;
    for (auto _ : state)
        for (const TDataBlock& b : files.blocks) benchmark::DoNotOptimize(SplitTextLines(b));
}
BENCHMARK(BM_ReferenceSplitLinesOfOneSide);

// 500 list rows with position, colour and hidden codes, as a lobby list holds them.
void BM_MarkupOf500Rows(benchmark::State& state) {
    std::vector<std::u16string> rows;
    for (int i = 0; i < 500; ++i)
        rows.push_back(u"Player " + std::u16string(1, u'A' + i % 26) + u"{id " + std::u16string(1, u'0' + i % 10) +
                       u"}#120 #65280C Ready#200 #255C 1024 x 768");
    for (auto _ : state) {
        size_t n = 0;
        for (const auto& r : rows) {
            n += ParseMarkup(r, 0xFFFFFF).size();
            n += MarkupPlainText(r).size();
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_MarkupOf500Rows);

} // namespace
} // namespace korv

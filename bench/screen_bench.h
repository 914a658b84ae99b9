#pragma once
// What the screen benchmarks share: the staged sample data as the data
// source, a back buffer standing for the screen, and the tear-down that
// frees the interface's pieces and surfaces, the toolkit and its files and
// lets go of the data. A benchmark's screen derives from it and frees its
// own forms first.
#include <cstdint>
#include <string>

#include "core/datafile.h"
#include "graphics/pixel_format.h"
#include "graphics/surf.h"
#include "graphics/ui_params.h"
#include "toolkit/element_pieces.h"
#include "toolkit/interface_files.h"
#include "toolkit/toolkit_hooks.h"

namespace korv::bench {

// A file of the staged data as text, empty when it is missing.
inline std::string DataText(const std::string& name) {
    const auto b = ReadDataFile(name);
    return b ? std::string(b->begin(), b->end()) : std::string();
}

struct TScreenBench {
    TScreenBench() {
        SetDataSources({&data}, {});
        ParseUIColors(DataText("Interface\\UIColors.txt"));
    }
    ~TScreenBench() {
        FreeAllElementPieces();
        FreeSurfaceList();
        UninstallToolkit();
        ClearInterfaceFiles();
        ClearUISettings();
        SetDataSources({}, {});
        BackSurf = nullptr;
    }
    TScreenBench(const TScreenBench&) = delete;
    TScreenBench& operator=(const TScreenBench&) = delete;

    // The back buffer of a w × h screen.
    void UseScreen(int32_t w, int32_t h) {
        back.SetSize(w, h, true);
        BackSurf = &back;
        ScreenWidth = w;
        ScreenHeight = h;
    }

    TFolderDataSource data{std::string(KORV_BINARY_DIR) + "/data/stage/Data1"};
    TSurf back{"BenchBack", nullptr, false};
};

} // namespace korv::bench

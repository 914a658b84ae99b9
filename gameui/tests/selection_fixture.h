#pragma once
// The world of the selection tests: the command tests' small world (its
// humans 3, 4, 7 and vehicle 15 of side 1, the enemy 9, the crate 16) seen
// from side 1, a recording double of the selection hooks, the expected order
// lines written by data/make_order_lines.py, and helpers that take the
// posted lines out of the command queue.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "behaviour/tests/command_world.h"
#include "cmake/korv_test_dirs.h"
#include "gameui/selection/order_encoders.h"
#include "gameui/selection/selection.h"
#include "gameui/selection/selection_groups.h"
#include "gameui/selection/selection_hooks.h"

namespace korv {

struct TSelectionRecorder : TSelectionHooks {
    std::vector<std::string> calls;
    bool locked = false, reporting = false;
    // Anchors straight from the hex, so that rectangle tests need no view.
    void ScreenAnchor(const tjednotka* o, int32_t& px, int32_t& py) override {
        px = o->x * 10;
        py = o->y * 10;
    }
    std::vector<std::pair<int32_t, int32_t>> marker_starts;
    void AddOrderMarker(int32_t sx, int32_t sy, int32_t kind, const tjednotka* o, int32_t x, int32_t y) override {
        marker_starts.emplace_back(sx, sy);
        calls.push_back("marker " + std::to_string(kind) + " " + std::to_string(o != nullptr ? o->number : 0) + " " +
                        std::to_string(x) + "," + std::to_string(y));
    }
    void LeaderReported(int32_t number) override { calls.push_back("leader " + std::to_string(number)); }
    bool OrdersLocked() override { return locked; }
    bool SelectionReporting() override { return reporting; }
};

inline const std::map<std::string, std::string>& ExpectedOrderLines() {
    static const std::map<std::string, std::string> lines = [] {
        std::map<std::string, std::string> m;
        std::ifstream in(std::string(korv_test_data_dir) + "/order_lines.txt", std::ios::binary);
        std::string row;
        while (std::getline(in, row)) {
            const size_t tab = row.find('\t');
            if (tab != std::string::npos) m[row.substr(0, tab)] = row.substr(tab + 1);
        }
        return m;
    }();
    return lines;
}

inline std::string Expected(const std::string& name) {
    const auto it = ExpectedOrderLines().find(name);
    if (it == ExpectedOrderLines().end()) ADD_FAILURE() << "no expected line " << name;
    return it != ExpectedOrderLines().end() ? it->second : std::string();
}

class SelectionWorld : public CommandWorld {
protected:
    void SetUp() override {
        CommandWorld::SetUp();
        LocalSide = 1;
        ResetSelection();
        ClearSelectionGroups();
        ClearSelectionHistory();
        OrderFlags = 0;
        BuildPlacement = {};
        SetSelectionHooks(&rec_);
    }
    void TearDown() override {
        SetSelectionHooks(nullptr);
        ResetSelection();
        CommandWorld::TearDown();
    }

    // Every posted line, taken out of the queue (all are due: the queue
    // releases lines of the current tick and before).
    static std::vector<std::string> TakeLines() {
        std::vector<std::string> out;
        tcommandstring line;
        while (PopDueCommand(line, kCommandLineMax)) out.push_back(line.Str());
        return out;
    }

    // Units 100 .. 100 + n - 1 of side 1, placed; the rows 25..27 of the map
    // are free of the fixture's objects.
    static void MakeNumbered(int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            const int32_t x = 14 + i % 20, y = 25 + i / 20;
            Make(100 + i, kKindHuman, x, y, 1, !IsOutsideMap(x, y));
        }
    }
    static void SelectNumbers(const std::vector<int32_t>& numbers) {
        for (int32_t n : numbers) SetUnitSelected(Obj(n), 1);
    }
    static std::vector<int32_t> Selected() {
        std::vector<int32_t> out;
        for (int32_t n = 1; n <= ObjectCount; ++n)
            if (const tjednotka* o = Obj(n); o != nullptr && o->selected != 0) out.push_back(n);
        return out;
    }
    static int32_t LeaderNumber() { return SelectionLeader() != nullptr ? SelectionLeader()->number : 0; }

    TSelectionRecorder rec_;
};

} // namespace korv

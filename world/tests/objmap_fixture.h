#pragma once
// A world for the tests of objects on the map: the sample rule set, a
// prepared map built in code, empty tables, and helpers that make bare
// objects of a given shape and sight.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/datafile.h"
#include "core/random.h"
#include "world/map/mapbuilder.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/objects/objects.h"
#include "world/objects/objmap_hooks.h"
#include "world/rules/definition_loader.h"
#include "world/sides/sides.h"
#include "world/state/world_reset.h"
#include "world/units/destruction.h"
#include "world/units/environment.h"
#include "world/units/placement.h"
#include "world/units/visibility.h"

namespace korv {

class ObjMapWorld : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        source_ = new TFolderDataSource(std::string(KORV_BINARY_DIR) + "/rules");
        SetDataSources({source_}, {source_});
        LoadGameDefinitions();
        InitMoveCostTables();
        BuildSightTables();
    }
    static void TearDownTestSuite() {
        SetDataSources({}, {});
        delete source_;
        source_ = nullptr;
    }
    void SetUp() override {
        ResetWorldGlobals();
        SeedRandomStreams(12345);
        LocalSide = 0;
        GameTick = 0;
        MultiplayerGame = 0;
        BuildMap(40, 30, [](int32_t, int32_t) { return uint8_t(0); });
    }
    void TearDown() override {
        SetObjMapHooks(nullptr);
        DestroyAllEnvironmentElements();
        ClearTemporarySights();
        ClearObjectTable();
        FreeMapGrid(CurrentMap);
    }

    template <typename F> void BuildMap(int32_t w, int32_t h, F&& heights) {
        FreeMapGrid(CurrentMap);
        TMapBuilder b(w, h);
        b.GrassEverywhere(0, 0).Heights(heights);
        b.Preprocess();
    }

    // A bare object of a kind with a shape kind, facing and sight, not placed.
    static pjednotka Bare(int32_t kind, int32_t size, int32_t x, int32_t y, int32_t dir = 0, int32_t side = 1,
                          int32_t sight = -1) {
        tcreateparams p;
        p.x = x;
        p.y = y;
        p.dir = dir;
        p.side = side;
        p.life = 1000;
        pjednotka o = AllocObject(p, kind, 0);
        o->size = static_cast<uint8_t>(size);
        o->sight = sight;
        return o;
    }
    static pjednotka Placed(int32_t kind, int32_t size, int32_t x, int32_t y, int32_t dir = 0, int32_t side = 1,
                            int32_t sight = -1) {
        pjednotka o = Bare(kind, size, x, y, dir, side, sight);
        o->placed = 1;
        PlaceUnitOnMap(o, true);
        return o;
    }

    // The map's cells as bytes, without the presentation-only fog and the
    // history-dependent explored bits and kind cache.
    static std::string CellBytes() {
        std::string out;
        const tmapgrid* m = CurrentMap;
        for (int32_t r = m->first_row; r <= m->last_row; ++r)
            for (int32_t c = m->row_first[r]; c <= m->row_last[r]; ++c) {
                const thexcell& h = Hex(c, r);
                const int32_t unit = h.unit != nullptr ? h.unit->number : 0;
                out.append(reinterpret_cast<const char*>(&unit), sizeof unit);
                out.push_back(static_cast<char>(h.near_dirs));
                out.push_back(static_cast<char>(h.occupancy));
                out.append(reinterpret_cast<const char*>(h.vis), sizeof h.vis);
            }
        return out;
    }
    // The whole map grid, byte for byte.
    static std::string GridBytes() {
        std::string out;
        const tmapgrid* m = CurrentMap;
        for (int32_t r = m->first_row; r <= m->last_row; ++r)
            out.append(reinterpret_cast<const char*>(m->rows[r]), sizeof(thexcell) * kMapRowCells);
        return out;
    }

    static TFolderDataSource* source_;
};
inline TFolderDataSource* ObjMapWorld::source_ = nullptr;

} // namespace korv

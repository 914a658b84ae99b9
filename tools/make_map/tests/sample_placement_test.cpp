// Every object of the sample maps can stand where its map puts it: the map
// built from the source's hexes with the sample rule set, the objects
// created one after another in the source's order, each after its kind's
// placement check.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/datafile.h"
#include "core/random.h"
#include "tools/make_map/map_source.h"
#include "world/map/mapbuilder.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/rules/definition_loader.h"
#include "world/state/world_reset.h"
#include "world/units/creation.h"
#include "world/units/visibility.h"

namespace korv::mapsrc {
namespace {

class SamplePlacement : public ::testing::Test {
protected:
    void SetUp() override {
        SetDataSources({&rules_}, {&rules_});
        LoadGameDefinitions();
        InitMoveCostTables();
        BuildSightTables();
        ResetWorldGlobals();
        SeedRandomStreams(1);
    }
    void TearDown() override {
        DestroyAllObjects();
        SetDataSources({}, {});
    }
    TFolderDataSource rules_{std::string(KORV_BINARY_DIR) + "/rules"};
};

// The hexes as the source gives them; terrain that no unit may enter
// becomes a closed hex.
void BuildMap(const TMapSource& m) {
    TMapBuilder b(m.width, m.height);
    for (int32_t r = 0; r < m.height; ++r)
        for (int32_t c = TMapSource::FirstColumn(r); c < TMapSource::FirstColumn(r) + m.width; ++c) {
            const THexKind& k = m.HexAt(c, r);
            b.Ground(c, r, static_cast<uint8_t>(k.ground)).Height(c, r, static_cast<uint8_t>(k.height));
            if (k.terrain < 1 || k.terrain > 3) b.Closed(c, r);
        }
    b.Preprocess();
}

// The placement check and the creation of one object; false when either refuses.
bool Create(const TMapObject& o) {
    switch (o.kind) {
    case TObjectKind::Human: {
        thumancreate p;
        p.ident = o.ident, p.placed = 1, p.x = o.x, p.y = o.y, p.dir = o.dir, p.side = o.side, p.nation = o.nation;
        p.life = o.hp, p.class_ = static_cast<uint8_t>(o.class_), p.sex = static_cast<uint8_t>(o.sex), p.name = o.name;
        p.attr[0] = o.attr[0], p.attr[1] = o.attr[1];
        return CanPlaceHuman(p) && CreateHuman(p) != nullptr;
    }
    case TObjectKind::Vehicle: {
        tvehiclecreate p;
        p.ident = o.ident, p.placed = 1, p.x = o.x, p.y = o.y, p.dir = o.dir, p.side = o.side, p.nation = o.nation;
        p.life = o.hp, p.chassis = o.chassis, p.engine = o.engine, p.control = o.control, p.weapon = o.weapon;
        return CanPlaceVehicle(p) && CreateVehicle(p) != nullptr;
    }
    case TObjectKind::Building: {
        tbuildingcreate p;
        p.ident = o.ident, p.placed = 1, p.x = o.x, p.y = o.y, p.dir = o.dir, p.side = o.side, p.nation = o.nation;
        p.life = o.hp, p.kind = o.type, p.level = o.level, p.base = -1;
        int32_t code = 0;
        return CanPlaceBuilding(p, false, code, false) && CreateBuilding(p) != nullptr;
    }
    case TObjectKind::Crate: {
        tcratecreate p;
        p.number = -1, p.x = o.x, p.y = o.y, p.amount = o.amount, p.crate_type = static_cast<uint8_t>(o.crate_type);
        return CanPlaceCrate(p) && CreateCrate(p) != nullptr;
    }
    }
    return false;
}

TEST_F(SamplePlacement, EveryObjectStandsWhereTheMapPutsIt) {
    for (const char* name : {"sample.txt", "skirmish.txt"}) {
        const std::string path = std::string(KORV_SOURCE_DIR) + "/data/maps_src/" + name;
        std::ifstream in(path, std::ios::binary);
        const TMapSource m = ParseMapSource(std::string(std::istreambuf_iterator<char>(in), {}), path);
        BuildMap(m);
        for (const TMapObject& o : m.objects)
            EXPECT_TRUE(Create(o)) << name << " line " << o.line << ": " << (o.ident.empty() ? "-" : o.ident)
                                   << " at " << o.x << "," << o.y;
        DestroyAllObjects();
    }
}

} // namespace
} // namespace korv::mapsrc

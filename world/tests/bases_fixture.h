#pragma once
// A world for the tests of bases, marks, ground, parameters and experience:
// the sample rule set on a grass map built in code, with the world's own
// answers installed in the lower parts' seams. Upgrade values changed by a
// test are put back afterwards.
#include <gtest/gtest.h>

#include <map>

#include "world/economy/base_services.h"
#include "world/economy/bases.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_tech.h"
#include "world/rules/def_vehicles.h"
#include "world/rules/params_math.h"
#include "world/tests/objmap_fixture.h"
#include "world/units/creation.h"

namespace korv {

// Building kinds of the rule tables the base tests use.
inline constexpr int32_t kDepot = 1, kWarehouse = 2, kWorkshop = 3, kFactory = 4, kLab = 7;
inline constexpr int32_t kGunExt = 10, kTrackExt = 11, kCombustion = 15, kSolar = 16, kReactor = 17;
inline constexpr int32_t kAutoTurret = 22, kTeleport = 23;

class BasesWorld : public ObjMapWorld {
protected:
    void SetUp() override {
        ObjMapWorld::SetUp();
        BuildMap(40, 30, [](int32_t, int32_t) { return uint8_t(0); });
        InstallBaseServices();
        MultipleBases = false;
        SeparateStores = false;
    }
    void TearDown() override {
        for (const auto& [u, v] : saved_upgrades_) upgrade_table[u].levels[0] = v;
        saved_upgrades_.clear();
        ClearBasesAndMarks();
        SetWorldLinks(nullptr);
        ObjMapWorld::TearDown();
    }

    // Sets the base value of an upgrade for this test.
    void SetUpgrade(int32_t u, int32_t value) {
        if (saved_upgrades_.count(u) == 0) saved_upgrades_[u] = upgrade_table[u].levels[0];
        upgrade_table[u].levels[0] = value;
    }

    // A building of a kind made the way the game makes it (base -1: the
    // base it belongs to, or a new one for a depot).
    static tbuilding* Build(int32_t kind, int32_t x, int32_t y, int32_t side = 1, int32_t dir = 0,
                            int32_t activity = 0) {
        tbuildingcreate p;
        p.kind = kind;
        p.x = x;
        p.y = y;
        p.dir = dir;
        p.side = side;
        p.nation = tdefbuildings.buildings[kind].nation;
        p.life = 1000;
        p.placed = 1;
        p.base = -1;
        PlacementSkipsLinkTest = true;
        tbuilding* b = CreateBuilding(p);
        PlacementSkipsLinkTest = false;
        if (b != nullptr) b->activity = activity;
        return b;
    }

    // A human of a class with skill levels, not on the map.
    static tclovek* Person(int32_t cls, int32_t s1 = 0, int32_t s2 = 0, int32_t s3 = 0, int32_t s4 = 0,
                           int32_t side = 1) {
        tcreateparams p;
        p.side = side;
        p.nation = 1;
        p.life = 1000;
        tclovek* h = AsHuman(AllocObject(p, kKindHuman, 0));
        h->class_ = static_cast<uint8_t>(cls);
        const int32_t s[4] = {s1, s2, s3, s4};
        for (int i = 0; i < 4; ++i) h->skill[i] = static_cast<uint8_t>(s[i]);
        for (auto& l : h->limits) l = -1;
        h->active_attack = 1;
        return h;
    }
    static void Occupy(tbuilding* b, tclovek* h) {
        b->occupants[b->occupant_count++] = h;
        h->inside = b;
        h->placed = 1;
    }

    std::map<int32_t, int32_t> saved_upgrades_;
};

} // namespace korv

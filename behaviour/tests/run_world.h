#pragma once
// A small busy world for long runs: a hilly map, two enemy sides, people of
// every class made by the creators, walking loops, a vehicle a human walks
// to, a barracks a human enters and leaves, and class changes, all
// under the full unit behaviour (orders, weapons, animals).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "behaviour/creatures/wild_animals.h"
#include "behaviour/game_loop.h"
#include "behaviour/orders.h"
#include "behaviour/orders/finish_activity.h"
#include "behaviour/unit_hooks.h"
#include "behaviour/unit_pass.h"
#include "world/objects/worldlinks.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_constants.h"
#include "world/state/statehash.h"
#include "world/tests/objmap_fixture.h"
#include "world/units/creation.h"
#include "world/units/queries.h"

namespace korv {

class RunWorld : public ObjMapWorld {
protected:
    void SetUp() override {
        ObjMapWorld::SetUp();
        InstallUnitBehaviour();
        SetUnitStageHooks(&stages_);
    }
    void TearDown() override {
        SetUnitStageHooks(nullptr);
        SetWorldLinks(nullptr);
        ObjMapWorld::TearDown();
    }

    static torder* Order(tjednotka* o, char code, int32_t x = 0, int32_t y = 0, int32_t target = 0) {
        torder* t = AppendOrder(o, 1);
        t->code = code;
        t->p1 = x;
        t->p2 = y;
        t->p3 = target;
        return t;
    }
    static tclovek* Human(int32_t x, int32_t y, int32_t side, uint8_t cls) {
        thumancreate p;
        p.placed = 1;
        p.x = x;
        p.y = y;
        p.side = side;
        p.nation = 1;
        p.life = 1000;
        p.class_ = cls;
        p.sex = 1;
        p.name = "h";
        p.attr[0] = p.attr[1] = 12;
        for (int32_t& s : p.skill_values) s = 3;
        tclovek* h = CanPlaceHuman(p) ? CreateHuman(p) : nullptr;
        EXPECT_NE(h, nullptr) << x << "," << y;
        return h;
    }
    static tvehicle* Vehicle(int32_t x, int32_t y, int32_t side) {
        tvehiclecreate p;
        p.placed = 1;
        p.x = x;
        p.y = y;
        p.side = side;
        p.nation = 1;
        p.life = 1000;
        p.chassis = 1;
        p.engine = 1;
        p.control = 1;
        p.weapon = 1;
        p.fuel = 100;
        tvehicle* v = CanPlaceVehicle(p) ? CreateVehicle(p) : nullptr;
        EXPECT_NE(v, nullptr) << x << "," << y;
        return v;
    }
    static tbuilding* Building(int32_t kind, int32_t x, int32_t y, int32_t side) {
        tbuildingcreate p;
        p.kind = kind;
        p.placed = 1;
        p.x = x;
        p.y = y;
        p.side = side;
        p.nation = 1;
        p.life = 1000;
        p.level = 1;
        int32_t code = 0;
        tbuilding* b = CanPlaceBuilding(p, true, code, false) ? CreateBuilding(p) : nullptr;
        EXPECT_NE(b, nullptr) << kind;
        return b;
    }

    // The world from scratch on a fresh map.
    void BuildWorld() {
        SeedRandomStreams(4711); // before the map, whose nodes draw their tint
        BuildMap(40, 30, [](int32_t c, int32_t r) {
            if (r >= 16 && c <= 32) return uint8_t(0); // the camp stands on flat ground
            const int32_t a = (c * 7 + r * 3) % 11, b = (c + 2 * r) % 9;
            return uint8_t(a < 2 ? 2 : (b == 0 ? 1 : 0));
        });
        GameTick = 0;
        InitSideAttitudes();
        SideAttitude[1][2] = SideAttitude[2][1] = kEnemy;
        ResetSearchCredits();
        DialogueMode = false;
        ActionStopped = false;

        barracks_ = Building(6, 20, 20, 1);
        // Walkers of every class on loops.
        const uint8_t classes[] = {1, 2, 3, 4};
        for (int32_t i = 0; i < 4; ++i) {
            tclovek* h = Human(6 + 2 * i, 6, 1, classes[i]);
            if (h == nullptr) continue;
            Order(h, 'M', 28, 8 + i)->repeat = 1;
            Order(h, 'M', 12 + i, 16)->repeat = 1;
            Order(h, 'M', 6 + 2 * i, 6)->repeat = 1;
        }
        // A driver boards a vehicle, drives it and gets out.
        vehicle_ = Vehicle(26, 24, 1);
        driver_ = Human(22, 26, 1, 3);
        if (vehicle_ != nullptr && driver_ != nullptr) Order(driver_, 'E', 0, 0, vehicle_->number);
        // A soldier goes into the barracks.
        guest_ = Human(18, 24, 1, 1);
        if (guest_ != nullptr && barracks_ != nullptr) Order(guest_, 'e', 0, 0, barracks_->number);
        // The enemy comes from the far side.
        for (int32_t i = 0; i < 3; ++i) {
            tclovek* e = Human(34, 18 + 2 * i, 2, 1);
            if (e != nullptr) Order(e, 'M', 16, 12 + 2 * i);
        }
    }

    // What the test world does besides the orders at a tick.
    void Events(int32_t tick) {
        if (tick == 150 && vehicle_ != nullptr && vehicle_->driver != nullptr) {
            Order(vehicle_, 'M', 30, 24);
            Order(vehicle_, 'M', 22, 14);
            Order(vehicle_, 'U');
        }
        if (tick == 260 && guest_ != nullptr && guest_->inside != nullptr) Order(guest_, 'u');
        if (tick == 300 && guest_ != nullptr) SetHumanClass(guest_, 4);
        if (tick == 320 && driver_ != nullptr && driver_->inside == nullptr) SetHumanClass(driver_, 1);
    }

    void Tick() {
        Events(GameTick + 1);
        RunSimulationTick();
    }

    TAnimalStages stages_;
    tbuilding* barracks_ = nullptr;
    tvehicle* vehicle_ = nullptr;
    tclovek* driver_ = nullptr;
    tclovek* guest_ = nullptr;
};

} // namespace korv

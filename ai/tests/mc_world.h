#pragma once
// The world of the commander's tests: the small prepared map of the object
// tests, sides 1 and 2 enemies, units made under fixed numbers with the
// figures the strength reads set directly, and a recorder of the script
// events the tasks raise.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "ai/mc_commands.h"
#include "ai/mc_tasks.h"
#include "core/savestream.h"
#include "behaviour/orders.h"
#include "world/economy/script_events.h"
#include "world/info/object_figures.h"
#include "world/sides/sides.h"
#include "world/state/statehash.h"
#include "world/tests/objmap_fixture.h"

namespace korv {

struct TMcEvents : TScriptEventHook {
    std::vector<std::vector<int32_t>> raised; // event, then its arguments
    void RaiseEvent(int32_t event, const int32_t* args, int32_t count) override {
        std::vector<int32_t> e{event};
        e.insert(e.end(), args, args + count);
        raised.push_back(e);
    }
    int32_t Count(int32_t event) const {
        int32_t n = 0;
        for (const auto& e : raised) n += e[0] == event ? 1 : 0;
        return n;
    }
    // The second arguments of the events raised of one kind, in order.
    std::vector<int32_t> Reasons(int32_t event) const {
        std::vector<int32_t> out;
        for (const auto& e : raised)
            if (e[0] == event && e.size() > 2) out.push_back(e[2]);
        return out;
    }
};

// Figures of a made unit: life, defence and the attack triple; speed 20,
// sight 10 and range 10 make the unit's strength its defence at life 1000.
struct TMcUnit {
    uint8_t kind = kKindVehicle;
    int32_t x = 0, y = 0, side = 1;
    int32_t life = 1000, defence = 1;
    int32_t attack[3] = {0, 1, 0};
};

// A new task of a kind with an importance; its slot.
inline int32_t NewTask(uint8_t kind, int32_t importance) {
    const int32_t id = AllocMcTask();
    StartMcTask(id, kind, importance);
    return McSlotOf(id);
}

// The task table saved as its MC_COMMANDS section, in text or binary form.
inline std::string SaveMcSection(bool binary) {
    const std::string path = "/tmp/korv_mc_commands_" + std::to_string(getpid());
    SaveBinaryMode = binary;
    SaveOpen(path);
    SaveMcCommands();
    SaveClose();
    SaveBinaryMode = false;
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::remove(path.c_str());
    return bytes.str();
}

// Reads a saved section (its keyword first) into a reset table.
inline void LoadMcSection(const std::string& bytes, bool binary) {
    ResetMcTasks();
    SaveBinaryMode = binary;
    LoadOpenBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()), "test");
    const uint8_t k = LoadReadKeyword();
    EXPECT_EQ(k, 200);
    LoadMcCommands();
    LoadClose();
    SaveBinaryMode = false;
}

class McWorld : public ObjMapWorld {
protected:
    void SetUp() override {
        ObjMapWorld::SetUp();
        SetScriptEventHook(&events_);
        SetAttackValueHook(&attacks_);
        InitSideAttitudes();
        SideAttitude[1][2] = SideAttitude[2][1] = kEnemy;
        ResetMcTasks();
        InstallMcCommander();
    }
    void TearDown() override {
        KillAllMcTasks();
        ResetMcTasks();
        SetScriptEventHook(nullptr);
        SetAttackValueHook(nullptr);
        ObjMapWorld::TearDown();
    }

    // Takes every unit off the map before freeing it, so that a case run
    // after another finds no hex pointing at a freed unit.
    static void ClearUnits() {
        for (tjednotka* o : ObjectTable)
            if (o != nullptr && o->placed != 0) RemoveUnitFromMap(o, false);
        ClearObjectTable();
    }

    static tjednotka* Unit(int32_t number, const TMcUnit& u) {
        tcreateparams p;
        p.x = u.x;
        p.y = u.y;
        p.side = u.side;
        p.life = u.life;
        tjednotka* o = AllocObject(p, u.kind, number);
        o->size = 1;
        o->placed = 1;
        o->life = u.life;
        o->speed = 20;
        o->sight = 10;
        o->range = 10;
        o->defence = u.defence;
        for (int32_t j = 0; j < 3; ++j) o->damage[j] = u.attack[j];
        for (auto& m : o->unsuitable) m = -1;
        if (tvehicle* v = AsVehicle(o)) {
            v->control = 3;
            v->vtype = 1;
            v->weapon = 2;
            v->fuel = 100;
        }
        if (tclovek* h = AsHuman(o)) h->class_ = 1;
        PlaceUnitOnMap(o, false);
        return o;
    }

    static std::string Orders(const tjednotka* o) {
        std::string s;
        for (const torder* p = o->orders; p != nullptr; p = p->next) {
            if (!s.empty()) s += " ";
            s += std::string(1, p->code) + ":" + std::to_string(p->p1) + "," + std::to_string(p->p2);
        }
        return s;
    }

    TMcEvents events_;
    TStoredAttackValues attacks_; // the tests set each unit's attack triple directly
};

} // namespace korv

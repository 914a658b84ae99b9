#pragma once
// A small map with the sample rules for the combat rules' tests; the combat
// state and switches start empty and are emptied again after each test.
#include "world/combat/attack_memory.h"
#include "world/combat/battle_flags.h"
#include "world/combat/combat_state.h"
#include "world/combat/damage.h"
#include "world/combat/impacts.h"
#include "world/combat/remains.h"
#include "world/tests/objmap_fixture.h"

namespace korv {

class CombatWorld : public ObjMapWorld {
protected:
    void SetUp() override {
        ObjMapWorld::SetUp();
        ClearCombatState();
        GodMode = AutoEnemy = ActionStopped = false;
    }
    void TearDown() override {
        ClearCombatState();
        GodMode = AutoEnemy = ActionStopped = false;
        ObjMapWorld::TearDown();
    }
    // A placed human of side 1 with a defence and life.
    static tclovek* Human(int32_t x, int32_t y, int32_t defence = 1, int32_t life = 1000, int32_t side = 1) {
        auto* h = AsHuman(Placed(kKindHuman, 1, x, y, 0, side));
        h->defence = defence;
        h->life = life;
        h->max_life = 1000;
        h->attr[0] = 10;
        return h;
    }
    static tdamagetriple Triple(int32_t a, int32_t b, int32_t c) { return tdamagetriple{{a, b, c}}; }
};

} // namespace korv

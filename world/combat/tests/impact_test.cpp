// Impacts landing on their tick, their patterns, and the timed charges.
#include <vector>

#include "world/combat/blast_speed.h"
#include "world/combat/combat_hooks.h"
#include "world/combat/impact_effects.h"
#include "world/combat/tests/combat_fixture.h"
#include "world/economy/mapmarks.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/rules/rulelinks.h"
#include "world/sides/sides.h"

namespace korv {
namespace {

class ImpactTest : public CombatWorld {
protected:
    // Removes a charge mark as the unit behaviour does.
    struct TMarks : TObjMapHooks {
        void RemoveMine(int32_t mark) override { RemoveMapMarkNumber(mark); }
    } marks_;
    void SetUp() override {
        CombatWorld::SetUp();
        SetObjMapHooks(&marks_);
    }
    static void Charge(int32_t x, int32_t y, int32_t kind) {
        for (int32_t i = MapMarkCount; i > 0; --i) MapMarks[i] = MapMarks[i - 1];
        MapMarks[0] = thexmark{};
        MapMarks[0].x = x;
        MapMarks[0].y = y;
        MapMarks[0].kind = static_cast<uint8_t>(static_cast<int8_t>(kind));
        ++MapMarkCount;
    }
    static void Tick() {
        ++GameTick;
        CountDownMines();
        ProcessPendingImpacts();
    }
    // A node at (10, 10).
    static tpendingimpact Node(int32_t type, int32_t due, int32_t param, const tdamagetriple& d) {
        tpendingimpact n;
        n.type = static_cast<uint8_t>(type);
        n.x = 10;
        n.y = 10;
        n.due = due;
        n.param = static_cast<uint8_t>(param);
        n.damage = d;
        return n;
    }
    static int32_t Count(int32_t type) {
        int32_t n = 0;
        for (const tpendingimpact* p = PendingImpacts; p != nullptr; p = p->next) n += p->type == type;
        return n;
    }
};

TEST_F(ImpactTest, LandsOnItsTickOnly) {
    tclovek* h = Human(10, 10);
    ScheduleImpact(3, 2, nullptr, 6, 10, 10, Triple(30, 0, 0));
    Tick();
    Tick();
    EXPECT_EQ(h->life, 1000);
    Tick();
    // Param 6 lists the lone human once: f = 1/3 of 300.
    EXPECT_EQ(h->life, 900);
    EXPECT_EQ(PendingImpacts, nullptr);
}

TEST_F(ImpactTest, PatternsShareTheTriple) {
    struct Case {
        int32_t type, param, dx, loss;
    } cases[] = {
        {2, 6, 0, 100},   // listed once, f = 1/3
        {2, 1, 1, 100},   // the neighbour in direction param
        {2, 1, -1, 0},    // the opposite side is not reached
        {6, 6, 1, 50},    // f = 1/6
        {7, 6, 0, 300},   // the impact hex, w = 100
        {7, 6, 2, 99},    // ring 2, w = 33
        {10, 6, 0, 300},  // the hex's object, f = 1
    };
    for (const Case& c : cases) {
        tclovek* h = Human(10 + c.dx, 10);
        tpendingimpact n = Node(c.type, 0, c.param, Triple(30, 0, 0));
        ResolveImpact(n);
        EXPECT_EQ(1000 - h->life, c.loss) << "type " << c.type << " offset " << c.dx;
        destroy_unit(h, false);
    }
}

TEST_F(ImpactTest, ChargesCountUpAndExplode) {
    struct Case {
        int32_t kind, explodes_at; // 0: never within the run
    } cases[] = {{-1, 2}, {0, 1}, {-5, 6}, {-101, 0}, {-128, 0}};
    for (const Case& c : cases) {
        ClearMapMarks();
        ClearPendingImpacts();
        GameTick = 0;
        Charge(10, 10, c.kind);
        int32_t at = 0;
        for (int32_t t = 1; t <= 150 && at == 0; ++t) {
            ++GameTick;
            CountDownMines();
            if (Count(13) > 0) at = t;
            ProcessPendingImpacts();
        }
        EXPECT_EQ(at, c.explodes_at) << "kind " << c.kind;
        EXPECT_EQ(MapMarkCount, c.explodes_at != 0 ? 0 : 1);
    }
}

TEST_F(ImpactTest, NeighbouringChargesGoOffTogetherAndNothingCountsWhileStopped) {
    Charge(10, 10, 0);
    Charge(12, 10, 0);
    ActionStopped = true;
    CountDownMines();
    EXPECT_EQ(MapMarkCount, 2);
    ActionStopped = false;
    CountDownMines();
    EXPECT_EQ(MapMarkCount, 0);
    EXPECT_EQ(Count(13), 2);
    for (const tpendingimpact* p = PendingImpacts; p != nullptr; p = p->next)
        EXPECT_EQ(p->damage.v[0], 1000); // no owner
}

// A human's charge hits by the setter's skill value 1 (doubled for the
// class whose main skill it is), 1000 x 1.04^value rounded to the nearest.
TEST_F(ImpactTest, AHumansChargeHitsByItsSkillValueRounded) {
    struct Case {
        int32_t class_, level, damage;
    } cases[] = {
        {2, 2, 1082}, // 1081.6: rounded up, not cut
        {1, 1, 1082}, // a soldier's skill 1 counts twice
        {1, 3, 1265}, // 1265.3
        {2, 0, 1000},
    };
    ASSERT_EQ(RuleClassType(1), 1);
    ASSERT_NE(RuleClassType(2), 1);
    for (const Case& c : cases) {
        tclovek* h = Human(5, 5);
        h->class_ = static_cast<uint8_t>(c.class_);
        h->skill[0] = static_cast<uint8_t>(c.level);
        EXPECT_EQ(GetChargeDamage(h), c.damage) << "class " << c.class_ << " level " << c.level;
        ClearMapMarks();
        ClearPendingImpacts();
        Charge(10, 10, 0);
        MapMarks[0].owner = h->number;
        CountDownMines();
        ASSERT_NE(PendingImpacts, nullptr);
        EXPECT_EQ(PendingImpacts->damage.v[2], c.damage);
        destroy_unit(h, false);
    }
}

TEST_F(ImpactTest, RadiationHitsOnItsRhythmAndEndsWithItsMark) {
    ASSERT_TRUE(AddMapMark(10, 10, 2, 0));
    tclovek* h = Human(10, 10);
    tpendingimpact n = Node(20, 5, 6, Triple(11, 0, 0));
    GameTick = 10 - h->number % 10; // (number + tick) mod 10 = 0
    ResolveImpact(n);
    EXPECT_EQ(1000 - h->life, 100); // on the hex d counts as 1: f = 10/11
    ++GameTick;
    ResolveImpact(n);
    EXPECT_EQ(1000 - h->life, 100); // not its tick
    // The mark goes: the hazard ends with the final triple and the object on the hex dies.
    RemoveMapMark(10, 10, 2);
    ResolveImpact(n);
    EXPECT_LE(n.due, 0);
    EXPECT_EQ(h->life, 0);
}

TEST_F(ImpactTest, BlastWaveDestroysItsCentreAndHurtsItsOuterRings) {
    tclovek* centre = Human(10, 10);
    tclovek* outer = Human(16, 10, 100); // ring 6, out of the kill rings
    const int32_t n_centre = centre->number;
    int32_t gx = 0, gy = 0;
    HexToGraphicHex(10, 10, gx, gy);
    ASSERT_NE(NodeAt(gx, gy), nullptr);
    NodeAt(gx, gy)->grass = 0x0C; // a dense grass class
    tpendingimpact n = Node(24, 125, 6, Triple(2000, 20000, 17000));
    ResolveImpact(n); // ring 0
    EXPECT_EQ(GetObjectByNumber(n_centre), nullptr);
    EXPECT_EQ(NodeAt(gx, gy)->grass & 15, 0); // the centre is cratered
    EXPECT_EQ(n.due, 124);
    BlastRingStep(n, 6);
    // w = R((25 x 86 - 516) x 1000 / 2150) = 760: R(2000 x 10 x 0.76 / 100) = 152.
    EXPECT_EQ(outer->life, 848);
}

TEST_F(ImpactTest, TimeShiftFieldStaysAndEnds) {
    tpendingimpact n = Node(21, 3, 6, Triple(2, 0, 0));
    AddTimeLapseArea(10, 10, 2);
    EXPECT_EQ(Hex(12, 10).timelapse_sources, 1);
    EXPECT_EQ(Hex(13, 10).timelapse_sources, 0);
    AddPendingImpact(3, 21, nullptr, n.damage, 10, 10, 6, -1, -1);
    for (int32_t t = 0; t < 3; ++t) Tick();
    EXPECT_EQ(PendingImpacts, nullptr);
    EXPECT_EQ(Hex(12, 10).timelapse_sources, 0);
    EXPECT_EQ(Hex(10, 10).timelapse_sources, 0);
}

TEST_F(ImpactTest, ImpactsMadeWhileLandingWaitForTheNextTick) {
    // Type 23 adds the blast wave; it is resolved only from the next tick.
    AddPendingImpact(1, 23, nullptr, Triple(0, 0, 0), 10, 10, 6, -1, -1);
    Tick();
    ASSERT_NE(PendingImpacts, nullptr);
    EXPECT_EQ(PendingImpacts->type, 24);
    EXPECT_EQ(PendingImpacts->due, 125);
    Tick();
    EXPECT_EQ(PendingImpacts->due, 124);
}

// What the heaviest blast asks of the game speed and the view, with the tick.
struct TBlastJournal : TBlastSpeedHook, TCombatHooks {
    std::string log;
    void Add(const std::string& what) { log += what + "@" + std::to_string(GameTick) + " "; }
    void SaveAndStopGameSpeed() override { Add("save"); }
    void RestoreGameSpeed() override { Add("restore"); }
    void SetBlastFlag(bool on) override { Add(on ? "flag" : "unflag"); }
    void CentreViewOn(int32_t x, int32_t y) override { Add("centre" + std::to_string(x) + "," + std::to_string(y)); }
};

TEST_F(ImpactTest, TheBlastSavesTheSpeedAndFlagsTheViewOnlyOutsideMultiplayerGames) {
    struct TCase {
        uint8_t multiplayer;
        const char* log;
    };
    // Landing at tick 1, the wave runs from tick 2 with count 125 and ends at count 1.
    const TCase cases[] = {
        {0, "save@1 flag@1 centre12,9@1 restore@126 unflag@126 "},
        {1, "centre12,9@1 restore@126 unflag@126 "},
    };
    for (const TCase& c : cases) {
        ClearCombatState();
        GameTick = 0;
        MultiplayerGame = c.multiplayer;
        TBlastJournal journal;
        SetBlastSpeedHook(&journal);
        SetCombatHooks(&journal);
        AddPendingImpact(1, 23, nullptr, Triple(0, 0, 0), 12, 9, 6, -1, -1);
        for (int32_t t = 0; t < 130; ++t) Tick();
        SetCombatHooks(nullptr);
        SetBlastSpeedHook(nullptr);
        EXPECT_EQ(journal.log, c.log) << "multiplayer " << int{c.multiplayer};
    }
}

TEST_F(ImpactTest, EverySideSeesTheBlastWaveAndItsEndUndoesTheSight) {
    const auto counters = [] {
        std::vector<int32_t> out;
        const tmapgrid* m = CurrentMap;
        for (int32_t r = m->first_row; r <= m->last_row; ++r)
            for (int32_t c = m->row_first[r]; c <= m->row_last[r]; ++c)
                for (int32_t v : m->rows[r][c].vis) out.push_back(v);
        return out;
    };
    const std::vector<int32_t> before = counters();
    AddPendingImpact(1, 23, nullptr, Triple(0, 0, 0), 12, 9, 6, -1, -1);
    // The wave runs from tick 2; its sight grows at rings 0, 7 and 14.
    for (const int32_t until : {2, 40, 80}) {
        while (GameTick < until) Tick();
        for (int32_t side = 1; side < kSides; ++side)
            EXPECT_GT(Hex(12, 9).vis[GetVisionSlot(side)], 0) << "side " << side << " at tick " << until;
    }
    EXPECT_GT(Hex(12, 19).vis[GetVisionSlot(2)], 0) << "ten hexes away once the wave has grown";
    while (GameTick < 126) Tick();
    EXPECT_EQ(counters(), before);
}

} // namespace
} // namespace korv

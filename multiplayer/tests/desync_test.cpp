/*
 * Tests how diverging lockstep games are detected: a weighted checksum over the world state, the
 * command line that carries it, and a ring of text lines kept for a dump. The CheckWorld fixture
 * puts four objects into the global object table, where ComputeCheckValue and WriteStateSnapshot
 * find them beside other global state. DesyncTick joins the two halves, sending a check on some
 * ticks and writing a snapshot on each. The ring is global too, so tests that count its lines
 * clear it first.
 */
#include "multiplayer/desync.h"

#include "behaviour/command_queue.h"
#include "behaviour/unit_pass.h"
#include "core/random.h"
#include "session/mission_end.h"
#include "world/economy/bases.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korv::multiplayer {
namespace {

TEST(Desync, TheWeightsRunOneToTwentyAndAgain) {
    TCheckAccumulator a;
    for (int i = 0; i < 25; ++i) a.Add(1);
    // Values 1 to 20 get the weights 1 to 20, which sum to 210; the remaining five start again at
    // weight 1 and add 1+2+3+4+5 = 15.
    EXPECT_EQ(a.Sum(), 210u + 15u);
    TCheckAccumulator w;
    w.Add(0x7FFFFFFF), w.Add(0x7FFFFFFF);
    // The weights 1 and 2 make three times 0x7FFFFFFF, which modulo 2^32 is 0x7FFFFFFD.
    EXPECT_EQ(w.Sum(), uint32_t(0x7FFFFFFFu * 3u)); // wraps
}

TEST(Desync, TheCheckLineIsZeroPaddedDecimal) {
    EXPECT_EQ(CheckCommandLine(5, 0, 7), "000005>:000005,0000,0000000007");
    // The widths 6, 4 and 10 are minimums: a seven-digit tick is printed whole, and the value is
    // printed as unsigned.
    EXPECT_EQ(CheckCommandLine(1234567, 11, 4294967295u), "1234567>:1234567,0011,4294967295");
}

// One placed object of each kind, freed again at the end.
class CheckWorld : public ::testing::Test {
protected:
    CheckWorld() {
        ClearObjectTable();
        human = Place<tclovek>(kKindHuman);
        vehicle = Place<tvehicle>(kKindVehicle);
        building = Place<tbuilding>(kKindBuilding);
        crate = Place<tjednotka>(kKindCrate);
        human->activity = 3;
        human->orders = &order;
        order.code = 'M';
        human->attack_target = vehicle;
        PlayedSides[1] = PlayedSides[2] = 1;
        GameTick = 50;
    }
    // The table holds plain pointers into owned, so it is emptied before the members are
    // destroyed. The human's orders pointer goes first because order is a member of the fixture,
    // not an object the human owns.
    ~CheckWorld() override {
        human->orders = nullptr;
        for (int32_t i = 0; i < ObjectCount; ++i) ObjectTable[i] = nullptr;
        ObjectCount = 0;
        PlayedSides[1] = PlayedSides[2] = 0;
        AlliedVictory[1] = 0;
        GameTick = 0;
        MultiplayerGame = 0;
        SetCommandNetHook(nullptr);
    }
    // Gives the object the next free slot. Its number is the slot plus one and its x is 10 plus
    // the slot, so the four objects have the numbers 1 to 4 and x from 10 to 13, which the
    // snapshot test expects.
    template <class T>
    T* Place(uint8_t kind) {
        owned.push_back(std::make_unique<T>());
        T* o = static_cast<T*>(owned.back().get());
        o->kind = kind;
        o->number = int16_t(ObjectCount + 1);
        o->placed = 1;
        o->side = 1;
        o->x = 10 + ObjectCount;
        ObjectTable[ObjectCount++] = o;
        return o;
    }
    std::vector<std::unique_ptr<tjednotka>> owned;
    tclovek* human;
    tvehicle* vehicle;
    tbuilding* building;
    tjednotka* crate;
    torder order;
};

// Each row changes one input and takes it back, so the value must move and then return to base.
// The return also shows that computing the value leaves the world as it was; a row whose undo is
// incomplete would spoil the rows after it.
TEST_F(CheckWorld, EveryCountedFieldChangesTheValue) {
    struct Case {
        const char* field;
        std::function<void()> change, undo;
    } cases[] = {
        {"stream 1", [] { SetStreamSeed(1, StreamSeed(1) + 1); }, [] { SetStreamSeed(1, StreamSeed(1) - 1); }},
        {"search credits", [] { ++Searchcredits; }, [] { --Searchcredits; }},
        {"first", [] { ++FirstUnitSlot; }, [] { --FirstUnitSlot; }},
        {"specs", [] { ++NextFirstUnitSlot; }, [] { --NextFirstUnitSlot; }},
        {"bases", [] { Bases.emplace_back(); }, [] { Bases.pop_back(); }},
        {"human class", [&] { ++human->class_; }, [&] { --human->class_; }},
        {"human skill", [&] { ++human->skill[3]; }, [&] { --human->skill[3]; }},
        {"side", [&] { ++human->side; }, [&] { --human->side; }},
        {"nation", [&] { ++human->nation; }, [&] { --human->nation; }},
        {"x", [&] { ++human->x; }, [&] { --human->x; }},
        {"y", [&] { ++human->y; }, [&] { --human->y; }},
        {"direction", [&] { ++human->dir; }, [&] { --human->dir; }},
        {"life", [&] { ++human->life; }, [&] { --human->life; }},
        {"z", [&] { ++human->state; }, [&] { --human->state; }},
        {"activity", [&] { ++human->activity; }, [&] { --human->activity; }},
        {"parameter 1", [&] { ++human->act_p1; }, [&] { --human->act_p1; }},
        {"parameter 2", [&] { ++human->act_p2; }, [&] { --human->act_p2; }},
        {"target", [&] { human->attack_target = building; }, [&] { human->attack_target = vehicle; }},
        {"order code", [&] { order.code = 'A'; }, [&] { order.code = 'M'; }},
        {"closing value", [&] { ++human->plan; }, [&] { --human->plan; }},
        {"container", [&] { human->inside = vehicle; }, [&] { human->inside = nullptr; }},
        {"fuel", [&] { ++vehicle->fuel; }, [&] { --vehicle->fuel; }},
        {"weapon", [&] { ++vehicle->weapon; }, [&] { --vehicle->weapon; }},
        {"building kind", [&] { ++building->btype; }, [&] { --building->btype; }},
        {"second building byte", [&] { ++building->level; }, [&] { --building->level; }},
        {"crate y", [&] { ++crate->y; }, [&] { --crate->y; }},
        {"placed", [&] { crate->placed = 0; }, [&] { crate->placed = 1; }},
    };
    const int32_t base = ComputeCheckValue();
    for (const Case& c : cases) {
        c.change();
        EXPECT_NE(ComputeCheckValue(), base) << c.field;
        c.undo();
        EXPECT_EQ(ComputeCheckValue(), base) << c.field;
    }
    // What the value leaves out: an excluded stream, and the sides' flags before tick 100.
    SetStreamSeed(2, StreamSeed(2) + 1);
    AlliedVictory[1] = 1;
    EXPECT_EQ(ComputeCheckValue(), base);
    // The flag set above was ignored at tick 50. From the same world at tick 100, clearing it has
    // to move the value.
    GameTick = 100;
    const int32_t later = ComputeCheckValue();
    AlliedVictory[1] = 0;
    EXPECT_NE(ComputeCheckValue(), later);
}

class RecordingNet final : public TCommandNetHook {
public:
    void SendCommand(const tcommandstring& line) override { sent.push_back(line.Str()); }
    std::vector<std::string> sent;
};

TEST_F(CheckWorld, OneCheckEveryTwentyTicksFromTickFiveAndASnapshotEveryTick) {
    RecordingNet net;
    SetCommandNetHook(&net);
    MultiplayerGame = 1;
    session::LocalPlayerSlot = 2;
    ClearDesyncRing();
    // GameTick is itself the loop variable, as DesyncTick reads the global. Ticks 5, 25 and 45
    // fall within 1 to 50, hence three sent lines.
    for (GameTick = 1; GameTick <= 50; ++GameTick) DesyncTick();
    ASSERT_EQ(net.sent.size(), 3u);
    EXPECT_EQ(net.sent[1].substr(0, 20), "000025>:000025,0002,");
    EXPECT_EQ(net.sent[2].substr(0, 8), "000045>:");
    // Three lines of world facts, two per object and one for the crate.
    const std::vector<std::string> lines = DesyncLines();
    ASSERT_EQ(lines.size(), 50u * 10u);
    EXPECT_EQ(lines[0].substr(0, 8), "1: Rand ");
    EXPECT_EQ(lines.back().substr(0, 11), "50: Crates ");
    // The fixture's destructor does not reset the slot, so the test does.
    session::LocalPlayerSlot = 0;
}

TEST_F(CheckWorld, TheSnapshotShowsEachKindInItsForm) {
    ClearDesyncRing();
    SetStreamSeed(1, 1234);
    human->life = 900, human->dir = 2, human->class_ = 4, human->skill[0] = 3, human->nation = 2;
    human->act_p1 = 7, human->act_p2 = 8, human->plan = 6;
    vehicle->fuel = 55, vehicle->weapon = 9;
    GameTick = 7;
    WriteStateSnapshot();
    const std::vector<std::string> l = DesyncLines();
    ASSERT_EQ(l.size(), 10u);
    EXPECT_EQ(l[0].substr(0, 13), "7: Rand 1234 ");
    EXPECT_NE(l[0].find(" + "), std::string::npos);
    EXPECT_EQ(l[1].substr(0, 17), "7: Searchcredits ");
    EXPECT_EQ(l[2], "7: LS 1 2 HF -- RW -- RN -- RV --");
    // In order: number, class and first skill, side and nation, then x, y and direction, life, and
    // state after the z.
    EXPECT_EQ(l[3], "7: Human 1 (4;3) /1/2; XYS:10,0,2; L900 z0");
    // The activity is followed by its second parameter and then its first, and the plan closes the
    // line.
    EXPECT_EQ(l[4], "7:  3.8.7 P2M |6");
    // A vehicle shows fuel and weapon in the brackets where a human shows class and skill.
    EXPECT_EQ(l[5], "7: Vehicle 2 (55;9) /1/0; XYS:11,0,0; L0 z0");
    EXPECT_EQ(l[7], "7: Building 3 (0;0) /1/0; XYS:12,0,0 L0 z0");
    EXPECT_EQ(l[9], "7: Crates 4; XY:13,0");
}

TEST(Desync, TheRingKeepsTheNewestLinesAndDumpsThemOldestFirst) {
    ClearDesyncRing();
    for (int i = 0; i < kDesyncRingLines + 3; ++i) AddDesyncLine("L" + std::to_string(i));
    std::vector<std::string> dumped;
    DumpDesyncLogTo([&](const std::string& l) { dumped.push_back(l); });
    // Six lines stand before the ring's content and three after it. Three lines more than the ring
    // holds push out L0 to L2, so the content starts with L3 at index 6.
    ASSERT_EQ(dumped.size(), size_t(kDesyncRingLines) + 9);
    EXPECT_EQ(dumped[2], std::string(68, '-'));
    EXPECT_EQ(dumped[3].substr(0, 8), "DUMPED: ");
    EXPECT_EQ(dumped[6], "L3");
    EXPECT_EQ(dumped[6 + kDesyncRingLines - 1], "L" + std::to_string(kDesyncRingLines + 2));
    EXPECT_EQ(dumped[6 + kDesyncRingLines], std::string(68, '-'));
    // Dumping also empties the ring, so a second dump would not repeat these lines.
    EXPECT_TRUE(DesyncLines().empty());
    AddDesyncLine(std::string(400, 'x'));
    EXPECT_EQ(DesyncLines().at(0).size(), size_t(kDesyncLineMax));
    ClearDesyncRing();
}

} // namespace
} // namespace korv::multiplayer

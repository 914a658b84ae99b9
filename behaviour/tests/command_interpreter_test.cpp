/*
 * Feeds command lines to ProcessCommand on a small prepared world and compares what they leave:
 * order lists, unit fields, side tables, Command events and hook calls. Most lines are fetched by
 * name with Fixture; OrdersText turns a unit's list into text, so one comparison covers codes,
 * parameters, order and loop marks. The world, the recorders and LocalSide are shared state within
 * a test, so later checks often build on what earlier lines left. Lines that must do nothing are
 * checked by an empty event list or an unchanged state hash.
 */
#include "behaviour/command_interpreter.h"

#include "behaviour/orders.h"
#include "behaviour/tests/command_world.h"
#include "world/units/queries.h"

namespace korv {
namespace {

struct TLineCase {
    const char* line;
    // An empty text demands that the unit has no orders. Units that are not named are not checked.
    std::vector<std::pair<int32_t, const char*>> lists; // unit, its orders afterwards
    int32_t event;                                      // the Command event's argument, -1 for none
};

class CommandInterpreter : public CommandWorld {};

// Every line runs on units without orders; the lists of the named units and
// the Command events afterwards.
TEST_F(CommandInterpreter, LinesGiveTheOrdersOfTheirRow) {
    // The event carries the command's character, which need not be the code of the order made:
    // "collect_crate" raises 'c' but leaves an order coded 's'. Order texts read
    // code:p1,p2,p3,p4,p5.
    const std::vector<TLineCase> cases = {
        {"move_replace", {{kHumanA, "M:10,20,0,0,0"}, {kHumanB, "M:10,20,0,0,0"}}, 'M'},
        {"move_factory_second", {{kHumanA, "M:6,6,0,0,0"}, {kFactory, ""}}, 'M'},
        {"move_factory_first", {{kFactory, "M:6,6,0,0,0"}, {kHumanA, "M:6,6,0,0,0"}}, 'M'},
        {"long_tick", {{kHumanA, "M:10,20,0,0,0"}}, 'M'},
        {"aggressive", {{kHumanA, "a:8,9,0,0,0"}}, 'a'},
        {"attack_place_crate", {{kHumanA, "A:20,10,16,0,0"}}, 124},
        {"attack_place_empty", {{kHumanA, "|:21,10,0,0,0"}}, 124},
        {"collect_crate", {{kHumanA, "s:20,10,0,2,0"}}, 'c'},
        {"collect_outside", {{kHumanA, "s:500,10,0,0,0"}}, 'c'},
        {"turn_hex", {{kHumanA, "R:4,5,0,0,0"}}, '/'},
        {"contaminate", {{kHumanA, "G:30,5,14,0,0"}}, 'G'},
        {"get", {{kHumanA, "C:4,5,0,0,0"}}, 'N'},
        {"attack_missing", {{kHumanC, ""}}, -1},
        {"attack_others", {{kHumanC, "A:0,0,9,0,0"}, {kFoe, ""}}, 'A'},
        {"attack_inside", {{kHumanC, "A:0,0,18,0,0"}}, 'A'},
        {"repair_building", {{kHumanA, "o:0,0,14,0,0"}}, 'r'},
        {"turn_unit", {{kHumanA, "R:0,0,9,0,0"}, {kFoe, "R:0,0,9,0,0"}}, 92},
        {"area_zero", {{kHumanA, ""}}, -1},
        {"area_two", {{kHumanA, "M:0,0,0,0,2"}}, 'k'},
        {"default_move", {{kHumanA, "M:0,0,9,0,0"}}, 'm'},
        {"default_attack", {{kHumanA, "A:0,0,9,0,0"}}, 'D'},
        {"default_enter", {{kHumanA, "e:0,0,14,0,0"}}, 'D'},
        {"enter_vehicle", {{kHumanA, "E:0,0,15,0,0"}}, 'E'},
        {"command_137", {{kHumanA, "q:0,0,15,0,0"}}, 137},
        {"transport_par", {{kHumanA, "<:0,0,15,77,0"}}, '<'},
        {"transport_none", {{kHumanA, "7:0,0,0,3,0"}}, '5'},
        {"teleport_exit", {{kHumanA, "L:11,12,0,4,0"}}, 'e'},
        {"give_exit", {{kHumanB, "L:11,12,0,3,0"}, {kHumanA, ""}}, 'q'},
        {"tame", {{kHumanA, "T:13,14,9,0,0"}}, 'T'},
        {"charge_remote", {{kHumanA, "p:7,8,0,1,0"}, {kHumanB, "p:7,8,0,1,0"}}, 'p'},
        {"build", {{kHumanA, "B:15,16,0,5,2"}}, 'B'},
        {"upgrade", {{kFactory, "b:0,0,0,44,0"}}, 'b'},
        {"profession_building", {{kFactory, ""}}, 'P'},
        {"profession_human", {{kHumanA, "!:0,0,0,3,0"}}, 'P'},
        {"research", {{kLab, "i:0,0,0,12,0"}, {kHumanA, "[:0,0,0,0,0"}}, 'i'},
        {"sail", {{kHumanA, ";:0,0,0,1,0"}}, ';'},
        {"wait", {{kHumanA, "S:0,0,0,1234,0"}}, 's'},
        {"weapon", {{kFactory, "W:0,0,0,0,512"}}, 'w'},
        {"anim", {{kHumanA, "-:0,0,0,7,0"}}, '-'},
        {"exit_vehicle", {{kFoeVehicle, "U:0,0,0,0,0"}, {kFoe2, ""}}, 'U'},
        {"crawl_front", {{kHumanA, "c:0,0,0,0,0"}}, 'C'},
        {"walk_append", {{kHumanA, "w:0,0,0,0,0"}}, 'W'},
        {"pause", {{kFactory, "_:0,0,0,0,0"}, {kHumanA, ""}}, '_'},
        {"cancel", {{kFactory, "x:0,0,0,0,0"}}, 'x'},
        {"hold", {{kHumanA, "H:0,0,0,0,0"}}, 'H'},
        {"fire", {{kHumanA, "*:0,0,0,0,0"}, {kHumanB, "*:0,0,0,0,0"}}, '*'},
        {"return", {{kHumanA, "M:0,0,0,0,0"}}, '#'},
        {"unload", {{kHumanA, "m:0,0,0,0,0"}}, 'J'},
        {"invisible_142", {{kHumanA, "I:0,0,0,1,0"}}, 142},
        {"command_144", {{kFactory, "#131:0,0,0,0,0"}}, 144},
        {"loop_toggle", {{kFactory, ""}}, '~'},
        {"stop", {{kHumanA, ""}}, 'S'},
        {"formation", {{kHumanA, "M:5,6,0,0,0"}, {kHumanB, "M:7,8,0,0,0"}}, 'f'},
        {"unknown_char", {{kHumanA, ""}}, '?'},
        {"empty_list", {}, 'M'},
        {"text", {{kHumanA, ""}}, -1},
        // Damaged lines do nothing at all.
        {"short_hex", {{kHumanA, ""}, {kHumanB, ""}}, -1},
        {"short_units", {{kHumanA, ""}}, -1},
        {"short_par", {{kHumanA, ""}}, -1},
        {"short_formation", {{kHumanA, ""}, {kHumanB, ""}}, -1},
        {"bad_mode", {{kHumanA, ""}}, -1},
        {"no_tick", {{kHumanA, ""}}, -1},
        {"huge_count", {{kHumanA, ""}}, -1},
    };
    for (const TLineCase& c : cases) {
        SCOPED_TRACE(c.line);
        // The rows share one world. Only these units' orders and the recorded events are reset, so
        // any other change a line makes carries over to the rows after it.
        for (int32_t n : {kHumanA, kHumanB, kHumanC, kFoe, kFactory, kLab, kFoeVehicle}) ClearOrders(Obj(n));
        events_.events.clear();
        ProcessCommand(Fixture(c.line));
        for (const auto& [unit, text] : c.lists) EXPECT_EQ(OrdersText(Obj(unit)), text) << "unit " << unit;
        // The whole list is compared, so a row with an event demands exactly one, and -1 demands
        // that none was raised.
        const std::vector<int32_t> expected = c.event < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{c.event};
        EXPECT_EQ(CommandEvents(), expected);
    }
}

TEST_F(CommandInterpreter, AppendedWaypointThatRepeatsClosesAPatrolLoop) {
    tjednotka* u = Obj(kHumanA);
    // Two plain moves, to 10,20 and 12,20, make the list that the appended line then closes.
    for (const auto& [x, y] : {std::pair{10, 20}, std::pair{12, 20}}) {
        torder* o = AppendOrder(u, 1);
        o->code = 'M', o->p1 = x, o->p2 = y;
    }
    ProcessCommand(Fixture("move_append"));
    // The new waypoint 10,20 repeats the first one, so all three orders carry the loop mark "*",
    // and the two prepared moves have changed from 'M' to 'a'.
    EXPECT_EQ(OrdersText(u), "a:10,20,0,0,0* a:12,20,0,0,0* a:10,20,0,0,0*");
    // A command of another kind appended to the loop ends it.
    ProcessCommand(tcommandstring::From("000121+H0001:0003"));
    // Only the loop marks go; the waypoints keep the code 'a' and the hold follows them.
    EXPECT_EQ(OrdersText(u), "a:10,20,0,0,0 a:12,20,0,0,0 a:10,20,0,0,0 H:0,0,0,0,0");
}

TEST_F(CommandInterpreter, PostureCommandsGoInFrontAndSurviveReplacement) {
    tjednotka* u = Obj(kHumanA);
    // The hold is there first, so that the crawl order can be seen to go in front of it rather
    // than behind it or in its place.
    AppendOrder(u, 1)->code = 'H';
    ProcessCommand(Fixture("crawl_front"));
    EXPECT_EQ(OrdersText(u), "c:0,0,0,0,0 H:0,0,0,0,0");
    ProcessCommand(Fixture("move_replace"));
    // The replacing move drops the hold but keeps the crawl, which stays ahead of the move.
    EXPECT_EQ(OrdersText(u), "c:0,0,0,0,0 M:10,20,0,0,0");
}

TEST_F(CommandInterpreter, BehemothTakesTheKindOfItsClass) {
    ProcessCommand(Fixture("behemoth"));
    // The kind is looked up in the loaded rules instead of written as a number, so the check holds
    // even if the sample rules number their kinds differently.
    EXPECT_EQ(OrdersText(Obj(kHumanA)), "f:11,12,0," + std::to_string(FindBuildingKind(37, 3)) + ",4");
}

TEST_F(CommandInterpreter, StopEndsWorkAndGuardsTheCurrentHex) {
    tjednotka* u = Obj(kHumanA);
    AppendOrder(u, 1)->code = 'M';
    u->activity = 43;
    // Make gives a human unitmode 1, so without this 0 the check for 1 below would pass even if
    // the stop left the field alone.
    u->unitmode = 0;
    u->act_duration = 50;
    ProcessCommand(Fixture("stop"));
    EXPECT_EQ(u->orders, nullptr);
    EXPECT_EQ(u->activity, 0);
    EXPECT_EQ(u->act_duration, 2);
    EXPECT_EQ(u->act_progress, 1);
    EXPECT_EQ(u->unitmode, 1);
    // SetUp places this human at 5,5, so the goal is the hex it stands on.
    EXPECT_EQ(u->goal_x, 5);
    EXPECT_EQ(u->goal_y, 5);
    EXPECT_EQ(u->state, 3);
}

TEST_F(CommandInterpreter, LoopToggleOnAFactory) {
    auto* f = static_cast<tbuilding*>(Obj(kFactory));
    // The current work and design are what the order is built from: the table's "loop_toggle" row
    // runs without them and leaves the factory's list empty.
    f->activity = 23;
    const int32_t design[4] = {1, 2, 3, 4};
    for (int i = 0; i < 4; ++i) f->construct[i] = design[i];
    ProcessCommand(Fixture("loop_toggle"));
    // The four design bytes are packed in pairs, low byte first: 1 + 2 * 256 = 513 and 3 + 4 * 256
    // = 1027. With no order to toggle, the first line makes one that already loops; the next two
    // only clear and set its mark.
    EXPECT_EQ(OrdersText(f), "j:0,0,0,513,1027*");
    ProcessCommand(Fixture("loop_toggle"));
    EXPECT_EQ(OrdersText(f), "j:0,0,0,513,1027");
    ProcessCommand(Fixture("loop_toggle"));
    EXPECT_EQ(OrdersText(f), "j:0,0,0,513,1027*");
}

TEST_F(CommandInterpreter, RememberThenReturnEntersTheContainer) {
    auto* h = static_cast<tclovek*>(Obj(kHumanA));
    tjednotka* v = Obj(kVehicle);
    h->inside = v;
    ProcessCommand(Fixture("remember"));
    EXPECT_EQ(h->remember_x, 5);
    EXPECT_EQ(h->remember_y, 5);
    EXPECT_EQ(h->remember_container, kVehicle);
    // Taken out of the vehicle and moved to x 20, the human can get 5,5 and vehicle 15 in its
    // order only from the remembered place, not from where it is now.
    h->inside = nullptr;
    h->x = 20;
    ProcessCommand(Fixture("return"));
    EXPECT_EQ(OrdersText(h), "E:5,5,15,0,0");
}

TEST_F(CommandInterpreter, UnaffordableDesignIsRefusedWithAHintForTheLocalSide) {
    // Side 1 owns the factory, so this machine is the one that gets the hint.
    LocalSide = 1;
    ProcessCommand(Fixture("construct"));
    EXPECT_EQ(Obj(kFactory)->orders, nullptr);
    EXPECT_EQ(hooks_.calls, std::vector<std::string>{"hint 455 10000 2 12"});
    // The hook's clock stands at 5000, so the stored time lies 1000 milliseconds after the
    // refusal.
    EXPECT_EQ(static_cast<tbuilding*>(Obj(kFactory))->refusal_time, 6000u);
    // Appended, the order is made whatever it costs.
    tcommandstring append = Fixture("construct");
    // The tick fills the first six characters, as in "000120>M", so index 6 holds the mode; '+'
    // appends instead of replacing.
    append.text[6] = '+';
    ProcessCommand(append);
    EXPECT_EQ(OrdersText(Obj(kFactory)), "j:0,0,0,513,1027");
}

TEST_F(CommandInterpreter, UnitOptionsGoToTheUnitOrItsSide) {
    tjednotka* u = Obj(kHumanA);
    ProcessCommand(Fixture("option_unit"));
    EXPECT_EQ(u->unit_options[3], 2);
    ProcessCommand(Fixture("option_use_side"));
    EXPECT_EQ(u->use_side_options, 1);
    ProcessCommand(Fixture("option_unit"));
    // The same line now lands in the table of side 1, the unit's side, because the unit was
    // switched to its side's options just before.
    EXPECT_EQ(SideUnitOptions[1][3], 2);
    // An option outside both tables changes nothing.
    const auto before = ComputeStateHash();
    // Comparing the state hash also catches a stray write to some other hashed field, which a
    // check of single entries would miss.
    ProcessCommand(Fixture("option_bad"));
    EXPECT_EQ(ComputeStateHash(), before);
}

TEST_F(CommandInterpreter, BuildLineFreesTheReservedBuildingNumberInASinglePlayerGame) {
    for (const uint8_t multiplayer : {0, 1}) {
        MultiplayerGame = multiplayer;
        // Set again on each pass, since the single-player pass leaves it at 0.
        AsHuman(Obj(kHumanA))->order_number = 77;
        ProcessCommand(Fixture("build"));
        EXPECT_EQ(AsHuman(Obj(kHumanA))->order_number, multiplayer != 0 ? 77 : 0);
    }
    MultiplayerGame = 0;
}

TEST_F(CommandInterpreter, MarksAndSelectionCounts) {
    tjednotka* u = Obj(kHumanA);
    ProcessCommand(Fixture("mark_side2"));
    // Make starts every entry at -1. Each mark is a toggle against that value: the plain one goes
    // -1, 0, -1 and the "never" one -1, -2, -1.
    EXPECT_EQ(u->unsuitable[2], 0); // -1 becomes 0
    ProcessCommand(Fixture("mark_side2"));
    EXPECT_EQ(u->unsuitable[2], -1);
    ProcessCommand(Fixture("never_side2"));
    EXPECT_EQ(u->unsuitable[2], -2);
    ProcessCommand(Fixture("never_side2"));
    EXPECT_EQ(u->unsuitable[2], -1);
    // Drops what the valid marks above recorded, so that the empty list below speaks for the bad
    // side alone.
    events_.events.clear();
    ProcessCommand(Fixture("mark_bad_side"));
    EXPECT_TRUE(CommandEvents().empty());

    // Selection reports count only on the machine of that side.
    ProcessCommand(Fixture("select_side1"));
    EXPECT_EQ(u->selection_count, 0);
    LocalSide = 1;
    ProcessCommand(Fixture("select_side1"));
    ProcessCommand(Fixture("select_side1"));
    ProcessCommand(Fixture("deselect_side1"));
    // Two selections and one deselection count 2 - 1 = 1; the first selection came before
    // LocalSide was 1 and added nothing.
    EXPECT_EQ(u->selection_count, 1);
}

TEST_F(CommandInterpreter, DiplomacyAndSideOptionsRaiseNoEvent) {
    ProcessCommand(Fixture("allied_victory"));
    EXPECT_EQ(AlliedVictory[3], 1);
    // An attitude runs one way: the line sets side 3's toward side 5, and the opposite entry must
    // keep whatever value it had.
    const uint8_t back = SideAttitude[5][3];
    ProcessCommand(Fixture("attitude"));
    EXPECT_EQ(SideAttitude[3][5], 2);
    EXPECT_EQ(SideAttitude[5][3], back);
    ProcessCommand(Fixture("stand_ground"));
    EXPECT_TRUE(GetSideGameOption(3, GO_PermanentStandGround));
    const auto before = ComputeStateHash();
    for (const char* bad : {"diplomacy_bad_side", "option_bad_side", "option_unknown", "short_diplomacy"})
        ProcessCommand(Fixture(bad));
    EXPECT_EQ(ComputeStateHash(), before);
    // The recorder was not cleared in this test, so this covers the three applied lines as well as
    // the refused ones.
    EXPECT_TRUE(CommandEvents().empty());
}

// The attitude's event is raised where the line is applied, with the value
// stored; the allied-victory flag and a refused line raise none.
TEST_F(CommandInterpreter, AnAppliedAttitudeRaisesDiplomacyChanged) {
    // Keeps every argument of the event, where the fixture's own recorder keeps only the first.
    struct TAll : TScriptEventHook {
        std::vector<std::vector<int32_t>> raised;
        void RaiseEvent(int32_t event, const int32_t* args, int32_t count) override {
            if (event == kDiplomacyChangedEvent) raised.emplace_back(args, args + count);
        }
    } all;
    SetScriptEventHook(&all);
    ProcessCommand(Fixture("allied_victory"));
    ProcessCommand(Fixture("diplomacy_bad_side"));
    ProcessCommand(Fixture("short_diplomacy"));
    EXPECT_TRUE(all.raised.empty());
    ProcessCommand(Fixture("attitude"));
    // Choosing the attitude already set raises it again.
    ProcessCommand(Fixture("attitude"));
    // The recorder `all` is local to this test, so the fixture's hook goes back in before it is
    // destroyed.
    SetScriptEventHook(&events_);
    // Side 3 toward side 5, new attitude 2.
    const std::vector<int32_t> change{3, 5, 2};
    EXPECT_EQ(all.raised, (std::vector<std::vector<int32_t>>{change, change}));
}

// Stream 6 is drawn once for every unforced call on a human, whatever unit
// this machine has made active; only the bark depends on the active unit.
TEST_F(CommandInterpreter, VoiceDrawsTheSameOnEveryMachine) {
    // Each run starts from the same seeds and empty order lists, so an equal seed of stream 6 at
    // the end shows that the active unit did not change the draws.
    auto run = [&](tjednotka* active) {
        ClearOrders(Obj(kHumanA)), ClearOrders(Obj(kHumanB));
        SeedRandomStreams(777);
        ActiveObject = active;
        hooks_.calls.clear();
        ProcessCommand(Fixture("fire"));
        ProcessCommand(Fixture("move_replace"));
        return StreamSeed(6);
    };
    const int32_t none = run(nullptr);
    EXPECT_EQ(run(Obj(kHumanA)), none);
    EXPECT_EQ(run(Obj(kHumanB)), none);
    // "fire" makes its first human speak by force.
    ASSERT_FALSE(hooks_.calls.empty());
    // The calls are those of the last run, in which kHumanB was active, yet the forced bark comes
    // from unit 3, kHumanA.
    EXPECT_EQ(hooks_.calls[0], "bark 3 1 *");
}

} // namespace
} // namespace korv

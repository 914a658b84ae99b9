/*
 * Checks the rules that decide who is ready, who is an enemy, what can be carried, which command
 * an actor may give and which class a human may retrain to, against small scenes built by hand.
 * The fixture fills the global definition tables and a grass map, and its static builders allocate
 * objects and enter them in the grid, so hex-based and object-based questions see the same scene.
 * The command tests mostly phrase their cases as rows of closures, evaluated one after another by
 * a shared checker. Because the tables are global, whatever a test writes there must be undone by
 * the test itself or by the fixture's teardown.
 */
#include "world/units/queries.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "world/map/envelement.h"
#include "world/map/mapbuilder.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/objects/worldlinks.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_people.h"
#include "world/rules/def_tech.h"
#include "world/rules/def_terrain.h"
#include "world/sides/sides.h"
#include "world/state/world_reset.h"

namespace korv {
namespace {

// Building kinds of the fixture and their classes.
enum : uint8_t { kDepot = 1, kTeleport = 2, kBarracks = 3, kSibMine = 4, kFactory = 5, kNeutral38 = 6, kControl = 7 };

// Stands in for the links to the rest of the world, so that a test sets the answers directly in
// public fields.
class FakeLinks : public TWorldLinks {
public:
    bool power = false;
    // Both conditions matter: a building whose base is 0 stays without power even when the switch
    // is on, which is why the remote control tests give their post base 1.
    bool BaseHasPower(int32_t base) override { return power && base != 0; }
    int32_t mark_kind = -1;
    int32_t MapMarkKindAt(int32_t, int32_t, int32_t) override { return mark_kind; }
    std::vector<const tjednotka*> remembered;
    int32_t RememberedCount() override { return static_cast<int32_t>(remembered.size()); }
    // The index is not checked, so a caller must stay below RememberedCount.
    const tjednotka* Remembered(int32_t i) override { return remembered[static_cast<size_t>(i)]; }
};

// Each test gets a fresh fixture, but the tables behind it are globals shared by the whole test
// program, so SetUp and TearDown must mirror each other.
class QueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldGlobals();
        BuildMoveCostTables();
        // Indexed by class, and entry 0 is never copied because the loop starts at 1. Classes 12
        // to 18, 20 and 21 get type 6, the type the vehicle test expects to be refused as a
        // driver; class 5, for instance, shares type 1 with class 1.
        const int32_t types[22] = {0, 1, 2, 3, 4, 1, 0, 1, 0, 0, 0, 1, 6, 6, 6, 6, 6, 6, 6, 0, 6, 6};
        for (int c = 1; c <= 21; ++c) tdefhuman.classes[c].class_type = types[c];
        // Indexed by building kind, with entry 0 unused: kBarracks (3) gets class 4, kFactory (5)
        // class 2, kControl (7) class 36. The queries work from these classes, so changing an
        // entry changes what several tests mean.
        const int32_t classes[8] = {0, 0, 34, 4, 30, 2, 38, 36};
        for (int k = 1; k <= 7; ++k) {
            tdefbuildings.buildings[k].building_class = classes[k];
            // Kinds left at 0 have no room for people; the factory relies on this to be refused in
            // the enter-building test.
            tdefbuildings.buildings[k].humans = (k == kDepot || k == kBarracks || k == kControl) ? 4 : 0;
            tdefbuildings.buildings[k].nation = 1;
        }
        // Makes elements of set 3 destroyable, which the row for command 32 needs.
        tdefenviroments.sets[3].destroy = true;
        TMapBuilder b(30, 24);
        b.GrassEverywhere(0, 0);
        map_ = b.Preprocess();
        // The links are a member of this fixture, so the global pointer must not outlive it;
        // TearDown clears it first.
        SetWorldLinks(&links_);
    }
    void TearDown() override {
        SetWorldLinks(nullptr);
        for (int c = 1; c <= 21; ++c) tdefhuman.classes[c].class_type = 0;
        for (int k = 1; k <= 7; ++k) tdefbuildings.buildings[k] = tdefbuilding{};
        tdefenviroments.sets[3].destroy = false;
        // The artefact test writes modes into the rows of side 1 only, so only those need
        // emptying.
        for (auto& slot : ArtifactUse[1]) slot = tartifactuse{};
        ResetWorldGlobals();
        // The fixture keeps its own pointer to the grid, so the grid can still be freed after the
        // globals have been reset.
        FreeMapGrid(map_);
    }

    // Common start for the builders: on the map and with 1000 life, well above the 250 at which
    // the tests expect a human or vehicle to be unfit.
    static tcreateparams At(int32_t side, int32_t x, int32_t y) {
        tcreateparams p;
        p.side = side;
        p.x = x;
        p.y = y;
        p.life = 1000;
        p.placed = 1;
        return p;
    }
    // Enters the object as the unit of its hex; without this, questions asked by coordinates would
    // not find it. Objects not placed or off the map are skipped. A hex holds one unit here, so a
    // second object put on the same coordinates replaces the first in the grid; tests that ask by
    // hex need distinct places.
    static void Place(pjednotka o) {
        if (o->placed != 0 && HexAt(o->x, o->y) != nullptr) Hex(o->x, o->y).unit = o;
    }
    // The default place is always (10, 10), so two calls with defaults share a hex and the grid
    // keeps the later human.
    static tclovek* Human(int cls, int side = 1, int x = 10, int y = 10, int nation = 1) {
        tcreateparams p = At(side, x, y);
        p.nation = nation;
        auto* h = static_cast<tclovek*>(AllocObject(p, kKindHuman, 0));
        h->class_ = static_cast<uint8_t>(cls);
        h->size = 1;
        Place(h);
        return h;
    }
    // Builds a vehicle with a full tank and no driver. In the tests control 1 wants a driver, 2 is
    // steered remotely and 4 is a mount; weapon 12 makes it a cargo carrier. Only the hex at (x,
    // y) is marked, whatever the size.
    static tvehicle* Vehicle(int control, int weapon = 2, int side = 1, int x = 12, int y = 10) {
        auto* v = static_cast<tvehicle*>(AllocObject(At(side, x, y), kKindVehicle, 0));
        v->control = static_cast<uint8_t>(control);
        v->weapon = static_cast<uint8_t>(weapon);
        v->engine = 1;
        v->fuel_max = 100000;
        v->fuel = 100000;
        v->vtype = 1;
        v->movement = 1;
        v->size = 3;
        Place(v);
        return v;
    }
    // Life equals max_life, so the building is undamaged, and level 1 is set directly. No
    // occupants are added and no base is chosen: tests that need either set them afterwards.
    static tbuilding* Building(int kind, int side = 1, int x = 14, int y = 12) {
        auto* b = static_cast<tbuilding*>(AllocObject(At(side, x, y), kKindBuilding, 0));
        b->btype = static_cast<uint8_t>(kind);
        b->max_life = 1000;
        b->level = 1;
        Place(b);
        return b;
    }
    // A crate belongs to side 0 and carries its amount in anim2. The tests use type 1 for cans, 2
    // for oil and 4 for special crates.
    static pjednotka Crate(int type, int amount = 10, int x = 11, int y = 12) {
        pjednotka c = AllocObject(At(0, x, y), kKindCrate, 0);
        c->crate_type = static_cast<uint8_t>(type);
        c->anim2 = amount;
        c->life = 200;
        Place(c);
        return c;
    }
    // Links both ways, since some questions start from the vehicle and others from the human, and
    // takes the human off the map. The grid is not touched, so the hex where the human stood still
    // names it.
    static void Board(tvehicle* v, tclovek* h) {
        v->driver = h;
        h->inside = v;
        h->placed = 0;
    }

    // Owned by the fixture: made in SetUp, freed in TearDown.
    tmapgrid* map_ = nullptr;
    FakeLinks links_;
};

// One row: what the scene is, the answer expected.
struct Row {
    const char* what;
    // Deferred on purpose: the answer is computed when the checker reaches the row, not when the
    // table is built, so a row can change the scene, ask, and put it back.
    std::function<bool()> answer;
    bool expected;
};

// Rows run in the order written, so a row that changes the scene without restoring it affects the
// ones after it. A failed row is reported with its label and the rest still run.
void CheckTable(const char* kind, const std::vector<Row>& rows) {
    for (const Row& r : rows) EXPECT_EQ(r.answer(), r.expected) << "kind " << kind << ": " << r.what;
}

// A vehicle's readiness follows its driver's: the same vehicle goes from not ready to ready as the
// driver's life changes.
TEST_F(QueriesTest, Readiness) {
    tvehicle* v = Vehicle(1);
    EXPECT_FALSE(IsReady(v)); // no driver
    tclovek* d = Human(1);
    Board(v, d);
    // The limit itself is not enough: 250 of 1000 fails and 251 passes.
    d->life = 250;
    EXPECT_FALSE(IsReady(v));
    d->life = 251;
    EXPECT_TRUE(IsReady(v));
    // Below the limit again, so only the exemption from wounds can make the vehicle ready.
    d->life = 200;
    d->nation = 2;
    TechState[5][1].researched = 1; // the side ignores wounds
    EXPECT_TRUE(IgnoresWounds(d));
    EXPECT_TRUE(IsReady(v));
    EXPECT_FALSE(IsReady(d)); // inside a vehicle
    // Asks about a new human standing on the map, not about the driver above.
    EXPECT_TRUE(IsReadyOrInside(Human(2)));
    EXPECT_FALSE(IsReady(Crate(1)));
    tbuilding* site = Building(kFactory);
    // Activity 18 is what marks a building as under construction, and such a site is not ready.
    site->activity = 18;
    EXPECT_FALSE(IsReady(site));
    EXPECT_TRUE(IsUnderConstruction(site));
    // A finished building is ready with nobody in it, but needs an occupant to count as manned.
    tbuilding* barracks = Building(kBarracks, 1, 18, 12);
    EXPECT_TRUE(IsReady(barracks));
    EXPECT_FALSE(IsReadyAndManned(barracks));
    EXPECT_FALSE(IsReady(nullptr));
}

// Builds the remote chain link by link: vehicle, controller, the building the controller sits in,
// that building's base, and the power of the base. The link holds only when the last piece is in
// place.
TEST_F(QueriesTest, RemoteLinksAndHandlers) {
    tvehicle* remote = Vehicle(2, 2);
    EXPECT_FALSE(HasRemoteLink(remote));
    tbuilding* post = Building(kControl);
    // A base other than 0 is needed, or the fake links would deny power even when switched on.
    post->base = 1;
    tclovek* op = Human(3);
    op->inside = post;
    op->placed = 0;
    op->skill[2] = 2;
    // The operator must be known from both sides: its own inside pointer and the building's
    // occupant list, which the search for a free controller goes through.
    post->occupants[0] = op;
    post->occupant_count = 1;
    EXPECT_TRUE(IsRemoteOperator(op));
    remote->controller = op;
    EXPECT_FALSE(HasRemoteLink(remote)); // the base has no power
    links_.power = true;
    EXPECT_TRUE(HasRemoteLink(remote));
    EXPECT_EQ(FindFreeController(post), op);
    // With skill 2 the operator was free before; two vehicles use that skill up.
    op->remote_count = 2;
    EXPECT_EQ(FindFreeController(post), nullptr); // skill 2 and two vehicles: no third

    tvehicle* dry = Vehicle(1, 2, 1, 16, 10);
    dry->out_of_fuel = 1;
    EXPECT_TRUE(NeedsPush(dry));
    tclovek* pusher = Human(3, 1, 16, 11);
    // A handler is recognised by activity 38 together with a target that is this vehicle. Once one
    // is found, the vehicle no longer needs a push, though its tank is still empty.
    pusher->activity = 38;
    pusher->action_target = dry;
    EXPECT_EQ(FindVehicleHandler(dry), pusher);
    EXPECT_FALSE(NeedsPush(dry));
}

// The order of the steps matters: the animal is harmless until its attack target is set, and the
// later checks rely on that target staying set.
TEST_F(QueriesTest, Relations) {
    tclovek* mine = Human(1, 1);
    tclovek* theirs = Human(1, 2, 11, 11);
    // Class 12 with side 0 and nation 0 stands for wild nature.
    tclovek* animal = Human(12, 0, 12, 12, 0);
    EXPECT_TRUE(IsEnemyOf(mine, theirs));
    EXPECT_FALSE(IsEnemyOf(mine, animal));
    // Attacking one human of side 1 makes the animal an enemy of that human and of the whole side.
    animal->attack_target = mine;
    EXPECT_TRUE(IsEnemyOf(mine, animal));
    EXPECT_TRUE(IsEnemyOfSide(1, animal));
    tvehicle* mount = Vehicle(4, 0, 1, 14, 10);
    // A mount with chassis 31 does not see the animal as an enemy, even though it belongs to the
    // side being attacked.
    mount->chassis = 31;
    EXPECT_FALSE(IsEnemyOf(mount, animal));
    tvehicle* empty = Vehicle(1, 2, 2, 16, 10);
    EXPECT_FALSE(IsEnemyOf(mine, empty)); // an enemy vehicle counts only with a driver
    // Building class 38 overrides the side: owned by side 2, it still counts as a friend of side
    // 1.
    tbuilding* shrine = Building(kNeutral38, 2);
    EXPECT_FALSE(IsEnemyOf(mine, shrine));
    EXPECT_TRUE(IsFriendOf(mine, shrine));
    // Neutral and enemy do not exclude each other: this animal is attacking and was an enemy
    // above, yet is still neutral. Code must not take one answer as the negation of the other.
    EXPECT_TRUE(IsNeutralTo(mine, animal));
    EXPECT_FALSE(IsEnemyOf(nullptr, theirs));
}

TEST_F(QueriesTest, CargoAndLookups) {
    tclovek* worker = Human(2);
    EXPECT_TRUE(CanCarryCargo(worker));
    // A human's load limit is 10: exactly 10 fits, 11 does not.
    EXPECT_TRUE(CanTakeCargo(worker, 10));
    EXPECT_FALSE(CanTakeCargo(worker, 11));
    // Cargo kind 4 is counted only when the second argument asks for it, and it cannot be
    // unloaded.
    worker->cargo_kind = 4;
    EXPECT_FALSE(HasCargo(worker, false));
    EXPECT_TRUE(HasCargo(worker, true));
    EXPECT_FALSE(CanUnloadCargo(worker));
    tvehicle* truck = Vehicle(1, 12);
    truck->cargo[0] = 30;
    truck->cargo[3] = 5;
    // The slots were written directly, so the total must be summed before the capacity is asked.
    // 30 + 5 gives 35; 65 more makes exactly 100 and fits, 66 makes 101 and does not.
    SumVehicleCargo(truck);
    EXPECT_EQ(truck->cargo_total, 35);
    EXPECT_TRUE(CanTakeCargo(truck, 65));
    EXPECT_FALSE(CanTakeCargo(truck, 66));

    // The lookup answers only while there is exactly one such building; the second teleport makes
    // it return 0 rather than pick one.
    Building(kTeleport, 1, 5, 5);
    EXPECT_NE(FindOnlyClass34Building(1), 0);
    Building(kTeleport, 1, 20, 15);
    EXPECT_EQ(FindOnlyClass34Building(1), 0);
    // No mine stands on the map: the kind comes from the definitions, searched by class and
    // nation. SetUp gives every kind to nation 1, so nation 2 finds nothing.
    EXPECT_EQ(FindBuildingKind(30, 1), kSibMine);
    EXPECT_EQ(FindBuildingKind(30, 2), 0);

    // Level 0 is the base value, and level 2 applies once its technology, 9, is researched. Side 3
    // has it and gets 30; side 4 does not and gets 10; side 0 gets 10 although it has it too.
    upgrade_table[7].levels[0] = 10;
    upgrade_table[7].levels[2] = 30;
    upgrade_table[7].techs[2] = 9;
    TechState[9][0].researched = 1;
    TechState[9][3].researched = 1;
    EXPECT_EQ(GetUpgradeValue(7, 0), 10); // side 0 always the base value
    EXPECT_EQ(GetUpgradeValue(7, 3), 30);
    EXPECT_EQ(GetUpgradeValue(7, 4), 10);
    EXPECT_EQ(GetUpgradeValue(99, 3), 0); // an upgrade outside the table
    // TearDown has no step for this row, so the test empties it itself.
    upgrade_table[7] = tupgrade{};

    EXPECT_EQ(GetSideLimit(1, 2), 6);
    // Technology 58 doubles this limit for the side, from 6 to 12.
    TechState[58][1].researched = 1;
    EXPECT_EQ(GetSideLimit(1, 2), 12);
    EXPECT_EQ(GetSideLimit(1, 7), 100);
    EXPECT_EQ(GetHexOccupancy(10, 10), 1);
    EXPECT_EQ(GetHexOccupancy(3, 20), 0);
    // Coordinates off the map count as unoccupied instead of being an error.
    EXPECT_EQ(GetHexOccupancy(-5, 99), 0);
}

// Uses the form that takes coordinates and a null target, so the hex alone decides.
TEST_F(QueriesTest, CommandKind1To8WithoutATarget) {
    tclovek* s = Human(1);
    // Lives on the stack while the grid points to it, so the pointer has to be cleared before the
    // test returns.
    tenvelement rock;
    rock.set = 3;
    Hex(8, 8).env = &rock;
    CheckTable("1", {{"open hex", [&] { return CanDoCommand(s, nullptr, 9, 9, 1, false, false); }, true},
                     {"element on the hex", [&] { return CanDoCommand(s, nullptr, 8, 8, 1, false, false); }, false},
                     {"off the map", [&] { return CanDoCommand(s, nullptr, -3, 400, 1, false, false); }, false},
                     {"actor not placed", [&] {
                          s->placed = 0;
                          const bool r = CanDoCommand(s, nullptr, 9, 9, 1, false, false);
                          // Put back at once, because the later tables use the same actor.
                          s->placed = 1;
                          return r;
                      }, false}});
    CheckTable("32", {{"destroyable element", [&] { return CanDoCommand(s, nullptr, 8, 8, 32, false, false); }, true},
                      {"no element", [&] { return CanDoCommand(s, nullptr, 9, 9, 32, false, false); }, false}});
    // A strongly negative value for side 1 hides this hex from the actor's side; the neighbour at
    // (9, 10) is left open for comparison.
    Hex(9, 9).vis[1] = -16384;
    CheckTable("45", {{"hidden area", [&] { return CanDoCommand(s, nullptr, 9, 9, 45, false, false); }, false},
                      {"open area", [&] { return CanDoCommand(s, nullptr, 9, 10, 45, false, false); }, true}});
    Hex(8, 8).env = nullptr;
}

TEST_F(QueriesTest, CommandKind2Attack) {
    tclovek* s = Human(1);
    tclovek* foe = Human(1, 2, 11, 11);
    // The third argument is the side, so the vehicle and its driver are both hostile and only the
    // flag separates the two driver rows.
    tvehicle* car = Vehicle(1, 2, 2);
    tclovek* driver = Human(1, 2, 13, 13);
    Board(car, driver);
    driver->placed = 1; // inside the vehicle but still counted as placed for the test of flag
    CheckTable("2", {{"on a human", [&] { return CanDoCommand(s, foe, 0, 0, 2, false, false); }, true},
                     {"on a human inside, flag clear", [&] { return CanDoCommand(s, driver, 0, 0, 2, false, false); }, false},
                     {"on a human inside, flag set", [&] { return CanDoCommand(s, driver, 0, 0, 2, false, true); }, true},
                     {"on itself", [&] { return CanDoCommand(s, s, 0, 0, 2, false, false); }, false}});
}

// The fourth argument of the query lifts the side check, which turns the refusal for the wounded
// enemy into a yes. Wounds are still needed: the friendly soldier at full life is refused.
TEST_F(QueriesTest, CommandKind3Heal) {
    tclovek* doctor = Human(4);
    tclovek* soldier = Human(1, 1, 12, 12);
    tclovek* hurt = Human(1, 1, 11, 11);
    hurt->life = 600;
    tclovek* enemy = Human(1, 2, 9, 9);
    enemy->life = 600;
    // Side 0 and nation 0, so the doctor may heal it without lifting the side check.
    tclovek* beast = Human(14, 0, 8, 9, 0);
    beast->life = 600;
    CheckTable("3", {{"friendly wounded", [&] { return CanDoCommandOn(doctor, hurt, 3, false, false); }, true},
                     {"unhurt", [&] { return CanDoCommandOn(doctor, soldier, 3, false, false); }, false},
                     {"enemy", [&] { return CanDoCommandOn(doctor, enemy, 3, false, false); }, false},
                     {"enemy, any side", [&] { return CanDoCommandOn(doctor, enemy, 3, true, false); }, true},
                     {"class 14 of nature", [&] { return CanDoCommandOn(doctor, beast, 3, false, false); }, true},
                     {"by a soldier", [&] { return CanDoCommandOn(soldier, hurt, 3, false, false); }, false}});
    EXPECT_EQ(GetDefaultCommandOn(doctor, hurt, false), 3);
    // For someone who cannot heal, the default on a wounded friend falls back to command 1.
    EXPECT_EQ(GetDefaultCommandOn(soldier, hurt, false), 1);
}

TEST_F(QueriesTest, CommandKind9And46And47RemoteControl) {
    tbuilding* post = Building(kControl);
    post->base = 1;
    links_.power = true;
    tclovek* op = Human(3);
    op->inside = post;
    op->skill[2] = 3;
    post->occupants[0] = op;
    post->occupant_count = 1;
    tvehicle* remote = Vehicle(2);
    tvehicle* foreign = Vehicle(2, 2, 2, 16, 16);
    CheckTable("9", {{"no actor", [&] { return CanDoCommand(nullptr, post, 0, 0, 9, false, false); }, true},
                     // Only the preliminary answer decides kind 9: a placed vehicle with a
                     // placed target falls through to the table, which has no row for it.
                     {"placed friendly vehicle", [&] { return CanDoCommandOn(remote, post, 9, false, false); }, false},
                     {"friendly vehicle off the map", [&] {
                          // Taking the vehicle off the map is what lets the preliminary answer
                          // decide. It must be placed again, since the tables for 46 and 47 use
                          // the same vehicle.
                          remote->placed = 0;
                          const bool r = CanDoCommandOn(remote, post, 9, false, false);
                          remote->placed = 1;
                          return r;
                      }, true},
                     {"enemy vehicle off the map", [&] {
                          foreign->placed = 0;
                          const bool r = CanDoCommandOn(foreign, post, 9, false, false);
                          foreign->placed = 1;
                          return r;
                      }, false},
                     {"no controller there", [&] { return CanDoCommandOn(remote, Building(kFactory, 1, 20, 18), 9, false, false); }, false}});
    // The roles are swapped compared with kind 9: here the building acts and the vehicle is the
    // target.
    CheckTable("46", {{"free controller, free vehicle", [&] { return CanDoCommandOn(post, remote, 46, false, false); }, true},
                      {"vehicle of another side", [&] { return CanDoCommandOn(post, foreign, 46, false, false); }, false},
                      {"not remote", [&] { return CanDoCommandOn(post, Vehicle(1, 2, 1, 18, 18), 46, false, false); }, false}});
    // Set only after the kind 46 rows, which need a vehicle without a controller.
    remote->controller = op;
    CheckTable("47", {{"controlled from the building", [&] { return CanDoCommandOn(post, remote, 47, false, false); }, true},
                      {"by another", [&] { return CanDoCommandOn(Building(kControl, 1, 22, 20), remote, 47, false, false); }, false}});
}

// Command 12 takes cans, 13 oil and 15 either. Each can name the crate or only its hex; the second
// form works because the builder entered the crate in the grid.
TEST_F(QueriesTest, CommandKinds12To15Cargo) {
    tclovek* worker = Human(2);
    tclovek* soldier = Human(1, 1, 9, 9);
    pjednotka cans = Crate(1);
    pjednotka oil = Crate(2, 10, 13, 14);
    tbuilding* depot = Building(kDepot);
    CheckTable("12", {{"cans crate", [&] { return CanDoCommandOn(worker, cans, 12, false, false); }, true},
                      {"oil crate", [&] { return CanDoCommandOn(worker, oil, 12, false, false); }, false},
                      {"friendly depot", [&] { return CanDoCommandOn(worker, depot, 12, false, false); }, true},
                      {"by a soldier", [&] { return CanDoCommandOn(soldier, cans, 12, false, false); }, false},
                      {"crate on the hex", [&] { return CanDoCommand(worker, nullptr, 11, 12, 12, false, false); }, true}});
    CheckTable("13", {{"oil crate", [&] { return CanDoCommandOn(worker, oil, 13, false, false); }, true}});
    CheckTable("15", {{"any crate", [&] { return CanDoCommandOn(worker, oil, 15, false, false); }, true},
                      {"crate on the hex", [&] { return CanDoCommand(worker, nullptr, 13, 14, 15, false, false); }, true},
                      {"empty hex", [&] { return CanDoCommand(worker, nullptr, 3, 14, 15, false, false); }, false}});
}

// The amount decides by carrier: a human can take a special crate of 1 but not of 2, while a
// vehicle takes the 2.
TEST_F(QueriesTest, CommandKind22CollectCrate) {
    tclovek* worker = Human(2);
    tvehicle* truck = Vehicle(1, 12);
    pjednotka special2 = Crate(4, 2);
    pjednotka special1 = Crate(4, 1, 13, 14);
    CheckTable("22", {{"special crate of 2 by a human", [&] { return CanDoCommandOn(worker, special2, 22, false, false); }, false},
                      {"special crate of 2 by a vehicle", [&] { return CanDoCommandOn(truck, special2, 22, false, false); }, true},
                      {"special crate of 1 by a human", [&] { return CanDoCommandOn(worker, special1, 22, false, false); }, true},
                      {"not a crate", [&] { return CanDoCommandOn(worker, truck, 22, false, false); }, false}});
}

TEST_F(QueriesTest, CommandKind20EnterVehicle) {
    tclovek* s = Human(1);
    // On the actor's own side, so only its class type stands in the way.
    tclovek* beast = Human(12, 1, 9, 9);
    tvehicle* car = Vehicle(1);
    tvehicle* mount = Vehicle(4, 0, 1, 16, 16);
    CheckTable("20", {{"empty vehicle", [&] { return CanDoCommandOn(s, car, 20, false, false); }, true},
                      {"class type 6 cannot drive", [&] { return CanDoCommandOn(beast, car, 20, false, false); }, false},
                      {"mount wants class 11", [&] { return CanDoCommandOn(s, mount, 20, false, false); }, false},
                      {"entry locked", [&] {
                           // The lock is a future tick, so it holds until the game time catches
                           // up; here the row clears it by hand.
                           car->entry_lock = GameTick + 101;
                           const bool r = CanDoCommandOn(s, car, 20, false, false);
                           car->entry_lock = 0;
                           return r;
                       }, false},
                      {"broken down", [&] {
                           // The same limit as for a human: 250 counts as broken down.
                           car->life = 250;
                           const bool r = CanDoCommandOn(s, car, 20, false, false);
                           car->life = 1000;
                           return r;
                       }, false}});
    // Holds only because the rows above cleared the lock and restored the life.
    EXPECT_EQ(GetDefaultCommandOn(s, car, false), 20);
}

// For an enemy building, occupants decide: an empty one may be entered, one occupant is enough to
// refuse. For any building, the definition must leave room for people.
TEST_F(QueriesTest, CommandKind23EnterBuilding) {
    tclovek* s = Human(1);
    tbuilding* barracks = Building(kBarracks);
    tbuilding* factory = Building(kFactory, 1, 20, 16);
    tbuilding* enemy = Building(kBarracks, 2, 20, 10);
    CheckTable("23", {{"barracks", [&] { return CanDoCommandOn(s, barracks, 23, false, false); }, true},
                      {"no room for people", [&] { return CanDoCommandOn(s, factory, 23, false, false); }, false},
                      {"empty enemy building", [&] { return CanDoCommandOn(s, enemy, 23, false, false); }, true},
                      {"manned enemy building", [&] {
                           enemy->occupant_count = 1;
                           const bool r = CanDoCommandOn(s, enemy, 23, false, false);
                           enemy->occupant_count = 0;
                           return r;
                       }, false}});
}

TEST_F(QueriesTest, CommandKind48Artefacts) {
    tclovek* s = Human(1);
    tclovek* friendly = Human(1, 1, 11, 11);
    tclovek* foe = Human(1, 2, 12, 12);
    tbuilding* b = Building(kFactory, 2);
    // Writes to whichever slot is current at the time of the call. Each row sets its own mode
    // first, so the rows do not depend on each other.
    auto mode = [&](int16_t m) { ArtifactUse[1][CurrentArtifactSlot].mode = m; };
    CheckTable("48", {{"mode 3 on a hex", [&] { mode(3); return CanDoCommand(s, nullptr, 9, 9, 48, false, false); }, true},
                      {"mode 4 takes anything", [&] { mode(4); return CanDoCommandOn(s, b, 48, false, false); }, true},
                      {"mode 9 a friendly human", [&] { mode(9); return CanDoCommandOn(s, friendly, 48, false, false); }, true},
                      {"mode 9 an enemy", [&] { mode(9); return CanDoCommandOn(s, foe, 48, false, false); }, false},
                      {"mode 13 an enemy human", [&] { mode(13); return CanDoCommandOn(s, foe, 48, false, false); }, true},
                      {"mode 15 an enemy building", [&] { mode(15); return CanDoCommandOn(s, b, 48, false, false); }, true},
                      {"mode 14 wants a vehicle", [&] { mode(14); return CanDoCommandOn(s, b, 48, false, false); }, false},
                      {"mode 5 is never accepted", [&] { mode(5); return CanDoCommandOn(s, foe, 48, false, false); }, false}});
    // Do not call mode() after this line: it would write outside the table.
    CurrentArtifactSlot = 99; // a slot outside the table gives mode 0
    EXPECT_FALSE(CanDoCommand(s, nullptr, 9, 9, 48, false, false));
}

// The default is the command a plain click would give: 2 on an enemy, 23 on a building with room,
// 22 on a crate, 1 on the actor itself, and 0 when there is no target or no actor.
TEST_F(QueriesTest, DefaultCommands) {
    tclovek* s = Human(1);
    tclovek* foe = Human(1, 2, 11, 11);
    tclovek* engineer = Human(2, 1, 9, 9);
    tbuilding* depot = Building(kDepot);
    EXPECT_EQ(GetDefaultCommandOn(s, foe, false), 2);
    foe->activity = 43; // invisible, but a class without the means stays visible
    EXPECT_EQ(GetDefaultCommandOn(s, foe, false), 2);
    EXPECT_EQ(GetDefaultCommandOn(s, depot, false), 23);
    EXPECT_EQ(GetDefaultCommandOn(s, s, false), 1);
    EXPECT_EQ(GetDefaultCommandOn(engineer, Crate(1), false), 22);
    EXPECT_EQ(GetDefaultCommand(s, nullptr, 9, 9, false), 0);
    EXPECT_EQ(GetDefaultCommandOn(nullptr, foe, false), 0);
    // The code is a letter, here for entering a building and for command 1.
    EXPECT_EQ(DefaultCommandOrderCode(23), 'e');
    EXPECT_EQ(DefaultCommandOrderCode(1), 'M');
}

} // namespace
} // namespace korv

namespace korv {
namespace {

// The class is passed by reference: animals asking for 1 or 2 have it rewritten to 15 or 16 before
// the check, so it changes even on refusal. The ape asking for 2 at the depot ends with 16 and
// false, while the wolf asking the same gets 16 and true.
TEST_F(QueriesTest, RetrainingInsideBuildings) {
    // Building kinds of classes 4 (barracks), 2 (workshop), 0 and 30.
    tbuilding* barracks = Building(kBarracks);
    tbuilding* workshop = Building(kFactory, 1, 18, 12);
    tbuilding* depot = Building(kDepot, 1, 20, 14);
    tbuilding* mine = Building(kSibMine, 1, 22, 14);
    tclovek* engineer = Human(2, 1, 10, 10, 1);
    tclovek* qadiri = Human(2, 1, 11, 10, 2);
    tclovek* wolf = Human(12, 1, 12, 10, 1);
    tclovek* ape = Human(14, 1, 13, 10, 2);
    tclovek* apeSoldier = Human(15, 1, 14, 10, 2);
    // Technologies 1, 15 and 16 are known to side 1. Technologies 2 and 17 are left out so that
    // their rows are refused.
    TechState[1][1].researched = 1;
    TechState[15][1].researched = 1;
    TechState[16][1].researched = 1;
    struct Case {
        const char* what;
        const tjednotka* h;
        const tjednotka* b;
        int32_t wanted;
        bool allowed;
        // Value of the class after the call, checked on refused rows as well.
        int32_t becomes;
    } cases[] = {
        {"trooper at a barracks", engineer, barracks, 1, true, 1},
        {"same class", engineer, depot, 2, false, 2},
        {"mechanic needs a workshop", engineer, workshop, 3, true, 3},
        {"mechanic not at a barracks", engineer, barracks, 3, false, 3},
        {"nation 1 special class with technology 1", engineer, barracks, 5, true, 5},
        {"special class of another nation", qadiri, barracks, 5, false, 5},
        {"nation 2 special class without technology 2", qadiri, barracks, 8, false, 8},
        {"class 6 is no retraining class", engineer, barracks, 6, false, 6},
        {"scientist needs a lab", engineer, mine, 4, false, 4},
        {"animal soldier: 1 becomes 15", ape, barracks, 1, true, 15},
        {"animal engineer: 2 becomes 16, not for nation 2", ape, depot, 2, false, 16},
        {"class 15 cannot take 1", apeSoldier, barracks, 1, false, 1},
        {"wolf of nation 1 cannot become 15", wolf, barracks, 15, false, 15},
        {"wolf of nation 1 becomes 16 at a depot", wolf, depot, 2, true, 16},
        {"17 only for nation 2, and needs its technology", ape, barracks, 17, false, 17},
        {"not in a building", engineer, qadiri, 1, false, 1},
    };
    for (const auto& c : cases) {
        // A copy, because the call may overwrite it and the wanted class must stay as the table
        // states it.
        int32_t cls = c.wanted;
        EXPECT_EQ(CanRetrainIn(c.h, c.b, cls), c.allowed) << c.what;
        EXPECT_EQ(cls, c.becomes) << c.what;
    }
    // Only this technology changes, so the earlier refusal of class 17 for the same human and
    // building is shown to come from it alone.
    TechState[17][1].researched = 1;
    int32_t cls = 17;
    EXPECT_TRUE(CanRetrainIn(ape, barracks, cls));
}

} // namespace
} // namespace korv

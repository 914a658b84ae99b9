// Creation of every kind with its random draws in their fixed order, the
// placement checks, and destruction that leaves nothing behind.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/error.h"
#include "world/economy/bases.h"
#include "world/faces/face_portrait.h"
#include "world/geometry/hex.h"
#include "world/map/envelement.h"
#include "world/map/ground.h"
#include "world/objects/face_human.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_constants.h"
#include "world/rules/def_terrain.h"
#include "world/rules/def_vehicles.h"
#include "world/state/world_reset.h"
#include "world/tests/objmap_fixture.h"
#include "world/units/buildingchange.h"
#include "world/units/creation.h"
#include "world/units/entering.h"

namespace korv {
namespace {

// Records what creation and destruction ask of the parts above, and draws
// from stream 13 as the face generator does.
class RecordingHooks : public TObjMapHooks {
public:
    // The single draw from stream 13 makes the seed in force at this moment visible: a test
    // reseeds the stream, draws once more and compares the result with faces.
    void BuildPortrait(tclovek* h) override {
        faces.push_back(StreamRandom13(1000));
        h->colour1 = 7;
    }
    void ObjectDestroyed(const tjednotka* o) override { destroyed.push_back(o->number); }
    // The entry is flattened to kind/flags/text/name, as in "11/2/385/Ada", so one string
    // comparison covers four arguments; the two unnamed ones are dropped.
    void AddLogMessage(int32_t kind, int32_t flags, int32_t, int32_t, int32_t text, const std::string& name) override {
        messages.push_back(std::to_string(kind) + "/" + std::to_string(flags) + "/" + std::to_string(text) + "/" + name);
    }
    void AddWarpEffect(int32_t kind, int32_t, int32_t) override { warps.push_back(kind); }
    // The copy gets a portrait record of its own instead of sharing the dead human's. FreePortrait
    // deletes that record when the copy itself is destroyed, so the two hooks must stay a pair.
    void CopyPortraitAsDead(const tclovek* dead, tclovek* copy) override {
        calls.push_back("dead portrait of " + std::to_string(dead->number));
        copy->portrait = new TXichtPortret();
    }
    void FreePortrait(tclovek* h) override {
        calls.push_back("free portrait of " + std::to_string(h->number));
        DeletePortraitRecord(h->portrait);
    }
    // Both pictures point at portrait_, cast to a type it does not have. They serve as non-null
    // markers and must not be dereferenced or deleted, which is why FreeEnvElementPictures merely
    // clears them.
    void MakeEnvElementPictures(tenvelement* e, const std::string& name) override {
        calls.push_back("pictures " + name);
        e->picture = e->picture2 = reinterpret_cast<TRegPic*>(&portrait_);
    }
    void LoadEnvironmentSprites(tenvelement* e) override {
        calls.push_back("sprites " + std::to_string(e->set) + "/" + std::to_string(e->element));
    }
    void FreeEnvElementPictures(tenvelement* e) override {
        calls.push_back("free pictures");
        e->picture = e->picture2 = nullptr;
    }
    void RemoveAllRemains() override { calls.push_back("remains"); }
    void RemoveAllBattleFlags() override { calls.push_back("flags"); }
    std::vector<int32_t> faces, destroyed, warps;
    // Several hooks share calls, so it keeps their order relative to each other. The faces, warps,
    // destroyed numbers and messages go to separate lists, and their order against calls is not
    // recorded.
    std::vector<std::string> messages, calls;

private:
    int portrait_ = 0; // stands for what the interface and the view own
};

class Creation : public ObjMapWorld {
protected:
    void SetUp() override {
        ObjMapWorld::SetUp();
        // Installed after the base set-up, so the recorder is the one in force when a test body
        // starts, whatever the base class did about hooks.
        SetObjMapHooks(&hooks_);
        MissionRunning = false;
    }
    void TearDown() override {
        // One test turns the mission on to get a dead copy of a destroyed human; the flag is
        // cleared before the base class starts to clean up.
        MissionRunning = false;
        ObjMapWorld::TearDown();
    }
    // A valid placed human that each test bends to its case. It must be stored before creation,
    // because CreateHuman writes results such as the face seed back into the parameters.
    static thumancreate Human(int32_t x, int32_t y, int32_t side = 1, uint8_t cls = 1) {
        thumancreate p;
        p.placed = 1;
        p.x = x;
        p.y = y;
        p.side = side;
        p.nation = 1;
        p.life = 1000;
        p.class_ = cls;
        p.sex = 2;
        p.name = "Ada";
        return p;
    }
    // The fuel is passed on as it is, so the caller chooses the meaning by its sign: 50 asks for
    // half a tank, -500 for 500 units.
    static tvehiclecreate Vehicle(int32_t x, int32_t y, int32_t fuel, int32_t control = 1) {
        tvehiclecreate p;
        p.placed = 1;
        p.x = x;
        p.y = y;
        p.side = 1;
        p.nation = 1;
        p.life = 1000;
        p.chassis = 1;
        p.engine = 1;
        p.control = control;
        p.weapon = 1;
        p.fuel = fuel;
        return p;
    }
    // Every object reference held anywhere in the world.
    static bool Referenced(const tjednotka* o) {
        // The pointer o is compared but not dereferenced here, so the search may be run with an
        // object that has already been destroyed.
        const tmapgrid* m = CurrentMap;
        // Rows are staggered, so each has its own first and last column; a plain rectangle would
        // read cells outside the map.
        for (int32_t r = m->first_row; r <= m->last_row; ++r)
            for (int32_t c = m->row_first[r]; c <= m->row_last[r]; ++c)
                if (Hex(c, r).unit == o) return true;
        if (ActiveObject == o || FocusObject2 == o) return true;
        for (int32_t i = 0; i < ObjectCount; ++i) {
            // A destroyed object leaves an empty slot while ObjectCount stays as it was, so holes
            // in the table are normal.
            const tjednotka* p = ObjectTable[i];
            if (p == nullptr) continue;
            // The first comparison catches a table slot that still holds the object; the others
            // catch links from the remaining objects.
            if (p == o || p->attack_target == o || p->action_target == o || p->healer == o || p->transport == o)
                return true;
            if (const tclovek* h = AsHuman(p); h != nullptr && (h->inside == o || h->tamer == o)) return true;
            if (const tvehicle* v = AsVehicle(p)) {
                if (v->driver == o || v->controller == o) return true;
                for (const tjednotka* part : v->parts)
                    if (part == o) return true;
            }
            if (const tbuilding* b = AsBuilding(p)) {
                if (b->mason == o) return true;
                for (const tjednotka* q : b->occupants)
                    if (q == o) return true;
            }
        }
        return false;
    }
    RecordingHooks hooks_;
};

// Works by replay: the seeds are noted before and after creation, then each stream is rewound and
// the expected draws are repeated. Equal values show what was drawn, and equal end seeds show that
// no further draw was taken from that stream.
TEST_F(Creation, AHumanDrawsAggressivityFromStream16ThenItsFaceFrom13ThenItsVoiceFrom6) {
    thumancreate p = Human(10, 10);
    // -99 asks for a random value instead of giving one.
    p.aggressivity = -99;
    const int32_t s6 = StreamSeed(6), s13 = StreamSeed(13), s16 = StreamSeed(16);
    tclovek* h = CreateHuman(p);
    ASSERT_NE(h, nullptr);
    // The end seeds have to be read before the replay below, which moves the same streams again.
    const int32_t a6 = StreamSeed(6), a13 = StreamSeed(13), a16 = StreamSeed(16);
    SetStreamSeed(16, s16);
    EXPECT_EQ(h->aggressivity, StreamRandom16(100) - 50);
    EXPECT_EQ(StreamSeed(16), a16);
    SetStreamSeed(6, s6);
    // A draw of 2, for example, gives voice 2 * 2 + 2 = 6, so this sex gets even voice numbers.
    EXPECT_EQ(h->voice, 2 * StreamRandom6(3) + 2); // sex 2
    EXPECT_EQ(StreamSeed(6), a6);
    // A random face takes the stream's seed as its own and draws on from it.
    EXPECT_EQ(p.face_seed, s13);
    EXPECT_EQ(h->face_seed, s13);
    SetStreamSeed(13, s13);
    // at(0) throws if the portrait hook was not called, so a missing face fails the test too.
    EXPECT_EQ(hooks_.faces.at(0), StreamRandom13(1000));
    EXPECT_EQ(StreamSeed(13), a13);
    EXPECT_EQ(Hex(10, 10).unit, h);
    EXPECT_EQ(h->size, 1);
    EXPECT_EQ(h->max_life, 1000);
    EXPECT_EQ(CreatingObject, false);
}

// With a seed supplied, the face is drawn from 4242 and the stream is then put back, so a chosen
// face does not shift later random faces.
TEST_F(Creation, AGivenFaceSeedIsUsedAndStream13IsLeftAsItWas) {
    thumancreate p = Human(10, 10);
    p.face_seed = 4242;
    const int32_t s13 = StreamSeed(13);
    CreateHuman(p);
    // Checked before the next line reseeds the stream, which would hide a change.
    EXPECT_EQ(StreamSeed(13), s13);
    SetStreamSeed(13, 4242);
    EXPECT_EQ(hooks_.faces.at(0), StreamRandom13(1000));
}

TEST_F(Creation, AHumanIsNeverPutOffTheMap) {
    // The 40 x 30 map: row 0 holds columns 0..39, row 1 columns 1..40.
    const int32_t count = ObjectCount;
    const int32_t s6 = StreamSeed(6); // every made human draws its voice
    // The pairs probe the borders of the staggered map: (40,0) lies one past the end of row 0 and
    // (0,1) one before the start of row 1, though both columns are valid in the other row. (20,30)
    // is one row too low.
    for (const auto& [x, y] : {std::pair{-1, 5}, {40, 0}, {0, 1}, {5, -1}, {20, 30}, {300, 300}}) {
        thumancreate p = Human(x, y);
        EXPECT_EQ(CreateHuman(p), nullptr) << x << "," << y;
    }
    EXPECT_EQ(ObjectCount, count);
    // An unchanged stream 6 means the refusal came before the voice draw, so a refused human does
    // not disturb the random sequence.
    EXPECT_EQ(StreamSeed(6), s6);
    EXPECT_EQ(CreatingObject, false);
    // An unplaced human needs no hex.
    thumancreate p = Human(-1, 5);
    // The position is the first one refused above; clearing placed is what makes the same
    // coordinates acceptable.
    p.placed = 0;
    EXPECT_NE(CreateHuman(p), nullptr);
}

// Class 12 is treated as an animal here. The requested sex 2 is replaced by 1, the voice becomes
// 255 instead of a drawn number, and an aggressivity of 80 is limited to 50.
TEST_F(Creation, AnAnimalIsMaleAndVoiceless) {
    thumancreate p = Human(10, 10, 0, 12);
    p.aggressivity = 80;
    tclovek* h = CreateHuman(p);
    EXPECT_EQ(h->sex, 1);
    EXPECT_EQ(h->voice, 255);
    EXPECT_EQ(h->aggressivity, 50);
}

// The first skill would be 6 + 7 = 13 and is cut to 10, while the second, 2 + 3 = 5, stays below
// the cap. With allow_high_skills the same 13 is kept.
TEST_F(Creation, SkillsAreIncrementsOnTheBaseCappedAtTen) {
    thumancreate p = Human(10, 10);
    p.base_skill[0] = 6;
    p.skill_values[0] = 7;
    p.base_skill[1] = 2;
    p.skill_values[1] = 3;
    tclovek* h = CreateHuman(p);
    EXPECT_EQ(h->skill[0], 10);
    EXPECT_EQ(h->skill[1], 5);
    thumancreate q = Human(12, 10);
    q.base_skill[0] = 6;
    q.skill_values[0] = 7;
    q.allow_high_skills = 1;
    EXPECT_EQ(CreateHuman(q)->skill[0], 13);
}

// With a tank of 100000, 50 percent gives 50000, while -500 is taken as 500 units directly. A
// vehicle created with 0 is marked out of fuel at once.
TEST_F(Creation, VehicleFuelIsAPercentOrMinusTheFuelItself) {
    tvehiclecreate a = Vehicle(10, 10, -500);
    tvehiclecreate b = Vehicle(14, 10, 50);
    tvehicle* va = CreateVehicle(a);
    tvehicle* vb = CreateVehicle(b);
    EXPECT_EQ(va->fuel, 500);
    EXPECT_EQ(vb->fuel, 50000);
    EXPECT_EQ(vb->fuel_max, 100000);
    tvehiclecreate c = Vehicle(18, 10, 0);
    EXPECT_EQ(CreateVehicle(c)->out_of_fuel, 1);
}

TEST_F(Creation, AVehicleCheckFindsItsDriverAndRefusesASecondHuman) {
    thumancreate hp = Human(11, 10);
    tclovek* h = CreateHuman(hp);
    tvehiclecreate p = Vehicle(10, 10, 100);
    // The check also writes its finding into the parameters: the human on the neighbouring hex
    // becomes p.driver, and CreateVehicle seats it from there.
    ASSERT_TRUE(CanPlaceVehicle(p));
    EXPECT_EQ(p.driver, h);
    // The same neighbour that serves as driver under control 1 is an obstacle under control 2.
    p.control = 2;
    EXPECT_FALSE(CanPlaceVehicle(p));
    p.control = 1;
    // This human stands on the opposite side of the vehicle's hex. With two candidates the check
    // refuses the placement instead of choosing one.
    thumancreate hq = Human(9, 10);
    tclovek* second = CreateHuman(hq);
    EXPECT_FALSE(CanPlaceVehicle(p));
    destroy_unit(second, false);
    // The driver leaves its hex and sits in the vehicle.
    ASSERT_TRUE(CanPlaceVehicle(p));
    // The check was repeated just before, so creation works from a driver found by a successful
    // check and not from what the refused ones left in p.
    tvehicle* v = CreateVehicle(p);
    EXPECT_EQ(v->driver, h);
    EXPECT_EQ(h->inside, v);
    EXPECT_EQ(Hex(11, 10).unit, nullptr);
    EXPECT_EQ(Hex(10, 10).unit, v);
    EXPECT_EQ(Hex(11, 10).near_dirs, EdgeBit(1)); // the vehicle's mark
    // Hex (12,10) touches the human's old hex but not the vehicle's, so a mark here would show
    // that the human was seated without being taken off the map properly.
    EXPECT_EQ(Hex(12, 10).near_dirs, 0);          // none of the human's
}

TEST_F(Creation, AHumanPlacedOnAnEmptyVehicleBecomesItsDriver) {
    tvehiclecreate vp = Vehicle(10, 10, 100);
    tvehicle* v = CreateVehicle(vp);
    // The human is on side 3 and the vehicle on side 1, so the vehicle's side after boarding shows
    // whose side wins.
    thumancreate p = Human(10, 10, 3);
    ASSERT_TRUE(CanPlaceHuman(p));
    EXPECT_EQ(p.inside, v);
    tclovek* h = CreateHuman(p);
    EXPECT_EQ(v->driver, h);
    EXPECT_EQ(v->side, 3);
    EXPECT_EQ(Hex(10, 10).unit, v);
    // A goal_x of -1 marks the goal as an object instead of a hex, and goal_y then holds the
    // vehicle's number.
    EXPECT_EQ(h->goal_x, -1);
    EXPECT_EQ(h->goal_y, v->number);
}

TEST_F(Creation, ADriverThatDiesLeavesItsPlacedVehicleSeeingAsItNowCan) {
    // A manual vehicle sees only with a driver.
    struct DriverSight : RecordingHooks {
        // Sight depends on the driver alone: 5 with one, -1 without. Any call that recalculates
        // the vehicle therefore changes what it must contribute to the map.
        void RecalcParameters(tjednotka* o) override {
            if (tvehicle* v = AsVehicle(o)) v->sight = v->driver != nullptr ? 5 : -1;
        }
    } sight;
    SetObjMapHooks(&sight);
    // Both values of the human's placed flag are tried, because the vehicle's sight has to be
    // corrected whichever one the dying driver carries.
    for (uint8_t placed : {0, 1}) {
        SCOPED_TRACE(placed);
        tvehiclecreate vp = Vehicle(20, 15, 100);
        tvehicle* v = CreateVehicle(vp);
        // Taken with the vehicle on the map and nobody in it; this is the state the cells must
        // return to.
        const std::string without = CellBytes();
        thumancreate hp = Human(20, 15);
        hp.placed = 0;
        tclovek* h = CreateHuman(hp);
        h->placed = placed; // in a vehicle a human is never on the map itself
        h->inside = v;
        v->driver = h;
        // The order matters: the vehicle is removed with its old sight, recalculated, then placed
        // with the new one. Changing sight while it stands on the map would make the later removal
        // take back a different area than was added.
        RemoveUnitFromMap(v, true);
        sight.RecalcParameters(v);
        PlaceUnitOnMap(v, true);
        // Guards the test itself: unless the driver really widened the view, the comparison after
        // its death would prove nothing.
        ASSERT_NE(CellBytes(), without);
        // Destroying the driver has to repeat the same remove, recalculate and place sequence for
        // the vehicle, or the cells seen with sight 5 would stay marked.
        destroy_unit(h, false);
        EXPECT_EQ(v->driver, nullptr);
        EXPECT_EQ(v->sight, -1);
        EXPECT_EQ(CellBytes(), without);
        destroy_unit(v, false);
    }
}

// A crate numbered -1 is kept in the NegativeObjects list and leaves ObjectCount at 0, yet it
// occupies its hex like other objects and is destroyed through the same call.
TEST_F(Creation, ACrateDrawsTwoFallOffsetsAndANegativeOneLivesOutsideTheTable) {
    tcratecreate p;
    p.number = -1;
    p.x = 20;
    p.y = 15;
    p.amount = 30;
    p.crate_type = 1;
    const int32_t s16 = StreamSeed(16);
    tcrate* c = CreateCrate(p);
    ASSERT_NE(c, nullptr);
    const int32_t a16 = StreamSeed(16);
    // Rewinding stream 16 repeats the two draws in order, crater1 first. Each is shifted down by
    // 10, so a draw of 4 gives -6.
    SetStreamSeed(16, s16);
    EXPECT_EQ(c->crater1, StreamRandom16(11) - 10);
    EXPECT_EQ(c->crater2, StreamRandom16(11) - 10);
    EXPECT_EQ(StreamSeed(16), a16);
    EXPECT_EQ(NegativeObjects->obj, c);
    EXPECT_EQ(ObjectCount, 0);
    EXPECT_EQ(c->life, 200);
    EXPECT_EQ(c->anim2, 30);
    EXPECT_EQ(c->anim3, -1);
    EXPECT_EQ(Hex(20, 15).unit, c);
    destroy_unit(c);
    EXPECT_EQ(NegativeObjects, nullptr);
    EXPECT_EQ(Hex(20, 15).unit, nullptr);
}

TEST_F(Creation, AnOilCrateCarriesTheExplosionDamageOfTheGameSettings) {
    const int32_t saved[3] = {contamination_explosiondamage[0], contamination_explosiondamage[1],
                              contamination_explosiondamage[2]};
    // Three different values, so that a swapped or repeated index would show in the comparison
    // below.
    contamination_explosiondamage[0] = 11, contamination_explosiondamage[1] = 22, contamination_explosiondamage[2] = 33;
    struct tcase {
        uint8_t crate_type;
        int32_t damage[3];
    };
    // Crate type 2 takes the three settings; types 1, 3 and 4 must keep zero damage.
    const tcase cases[] = {{1, {0, 0, 0}}, {2, {11, 22, 33}}, {3, {0, 0, 0}}, {4, {0, 0, 0}}};
    int32_t x = 5;
    for (const tcase& t : cases) {
        tcratecreate p;
        p.x = x, p.y = 15, p.crate_type = t.crate_type, p.amount = 3;
        x += 3;
        const tcrate* c = CreateCrate(p);
        ASSERT_NE(c, nullptr);
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(c->damage[i], t.damage[i]) << int(t.crate_type) << "/" << i;
    }
    // The settings are global, so the saved values go back for the tests that follow.
    for (int32_t i = 0; i < 3; ++i) contamination_explosiondamage[i] = saved[i];
}

TEST_F(Creation, ALateCrateWaitsOffTheMap) {
    tcratecreate p;
    p.x = 20, p.y = 15, p.delayed = 1, p.late = 1;
    GameTick = 100;
    tcrate* c = CreateCrate(p);
    // The crate exists and was given a position, but placed is 0 and the hex stays empty.
    EXPECT_EQ(c->placed, 0);
    EXPECT_EQ(c->anim3, 625);
    EXPECT_EQ(Hex(20, 15).unit, nullptr);
}

TEST_F(Creation, AWrongBuildingKindRaisesAndLeavesNoObject) {
    tbuildingcreate p;
    p.kind = 0;
    p.placed = 1;
    p.x = 10, p.y = 10;
    try {
        CreateBuilding(p);
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Building definition error: druh=0");
    }
    // The error is raised in the middle of creation, so creation has to withdraw the object and
    // reset CreatingObject before the exception leaves it; otherwise a half-made building would
    // stay in the table.
    EXPECT_EQ(ObjectCount, 0);
    EXPECT_EQ(CreatingObject, false);
}

TEST_F(Creation, ABuildingCheckedTurnedAndPlacedOverWhatStoodThere) {
    tbuildingcreate p;
    p.kind = 3; // four hexes, one entrance
    p.placed = 1;
    p.x = 20, p.y = 15;
    p.side = 1, p.nation = 1, p.life = 1000;
    int32_t code = -1;
    // The check reports through its parameters: it fills in code and hands over the footprint in
    // p, which creation later consumes and sets to null.
    EXPECT_TRUE(CanPlaceBuilding(p, true, code, false));
    EXPECT_EQ(code, 0);
    ASSERT_NE(p.footprint, nullptr);
    EXPECT_EQ(p.footprint->count, 4);
    // A ready unit on the footprint makes the check answer false (it must move).
    thumancreate hp = Human(21, 15);
    tclovek* h = CreateHuman(hp);
    h->state = 1;
    // The refusal is advice to the caller. CreateBuilding does not repeat it, so calling it anyway
    // crushes the human on (21,15).
    EXPECT_FALSE(CanPlaceBuilding(p, false, code, false));
    tbuilding* b = CreateBuilding(p);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(p.footprint, nullptr);
    EXPECT_EQ(Hex(21, 15).unit, b); // the human was crushed
    // The human was the first object created, hence number 1.
    EXPECT_EQ(hooks_.destroyed, std::vector<int32_t>{1});
    EXPECT_EQ(b->aim_dir, 18);
    // Ten neighbouring hexes surround the compact group of four.
    EXPECT_EQ(b->footprint_ring->count, 10);
    // A second building may not overlap it, nor stand on a boulder.
    tbuildingcreate q;
    q.kind = 3, q.placed = 1, q.x = 21, q.y = 15;
    // The footprint of q starts at (21,15), which already belongs to the first building. Moved to
    // x = 30 it is free, until the boulder on (31,15) covers its second hex.
    EXPECT_FALSE(CanPlaceBuilding(q, false, code, false));
    q.x = 30;
    EXPECT_TRUE(CanPlaceBuilding(q, false, code, false));
    tenvcreate e;
    e.x = 31, e.y = 15, e.set = 3, e.element = 1;
    CanPlaceEnvironment(e);
    CreateEnvironmentElement(e);
    EXPECT_FALSE(CanPlaceBuilding(q, false, code, false));
}

TEST_F(Creation, TheBuildingCheckTakesTheInterfacesObjectAndExploredSlotFromItsCaller) {
    tbuildingcreate p;
    p.kind = 3, p.placed = 1, p.x = 20, p.y = 15, p.side = 1, p.nation = 1, p.life = 1000;
    int32_t code = 0;
    // Unexplored ground: the placing side's own slot refuses it, an
    // interface that sees everything (-1) does not.
    EXPECT_FALSE(CanPlaceBuilding(p, false, code, true));
    // The last argument replaces the side's own slot as the viewer whose explored ground counts.
    EXPECT_TRUE(CanPlaceBuilding(p, false, code, true, nullptr, -1));
    for (int32_t y = 12; y <= 18; ++y)
        for (int32_t x = 17; x <= 24; ++x) Hex(x, y).explored |= 2; // slot 1
    // The value 2 is bit 1, so slot 1 now knows the ground. Slot 2 would need bit 2 and is still
    // refused below.
    EXPECT_TRUE(CanPlaceBuilding(p, false, code, true));
    EXPECT_FALSE(CanPlaceBuilding(p, false, code, true, nullptr, 2));
    // The builder the interface has selected does not stand in its own way.
    thumancreate hp = Human(21, 15);
    tclovek* builder = CreateHuman(hp);
    builder->state = 1;
    ActiveObject = builder; // never read by the check itself
    // ActiveObject is set to the builder and the check still refuses. The exception applies when
    // the builder is passed as an argument, as in the next call.
    EXPECT_FALSE(CanPlaceBuilding(p, false, code, true));
    EXPECT_TRUE(CanPlaceBuilding(p, false, code, true, builder, 1));
    ActiveObject = nullptr;
}

TEST_F(Creation, AKindWithABadShapeIsNeverPlaced) {
    tbuildingcreate p;
    p.kind = 3, p.placed = 1, p.x = 20, p.y = 15, p.side = 1, p.nation = 1, p.life = 1000;
    int32_t code = 0;
    ASSERT_TRUE(CanPlaceBuilding(p, false, code, false));
    // Kind 3 passed the check just above, so the flag alone causes the refusal. It belongs to the
    // global rules and is cleared again at the end.
    tdefbuildings.buildings[3].bad_shape = true;
    EXPECT_FALSE(CanPlaceBuilding(p, false, code, false));
    EXPECT_FALSE(p.shape_valid);
    p.placed = 0; // not on the map: nothing to stand on
    EXPECT_TRUE(CanPlaceBuilding(p, false, code, false));
    tdefbuildings.buildings[3].bad_shape = false;
}

TEST_F(Creation, AChassis25VehicleMarksItsGround) {
    tdefchassis& ch = tdefvehicles.chassis[25];
    // ch refers to the global rule while saved is a copy, so the assignment at the end restores
    // the whole chassis.
    const tdefchassis saved = ch;
    ch.trample_type = 2; // small: the hex itself is a heavy cell
    ch.trample_a = 1, ch.trample_b = 1, ch.trample_c = 2, ch.trample_d = 2;
    int32_t gx, gy;
    HexToGraphicHex(12, 12, gx, gy);
    tgraphichex& n = Node(gx, gy);
    // The low four bits of grass count eights and the low three bits of growth count ones: 12 * 8
    // + 5 = 101. The upper bits of grass are kept because they hold something else.
    n.grass = static_cast<uint8_t>((n.grass & 0xF0) | 12); // density 96 + 5
    n.growth = static_cast<uint8_t>((20 << 3) | 5);
    tvehicle* v = CreateChassis25Vehicle(12, 12, 0, 2);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->chassis, 25);
    // At least three times the heavy wear on the centre of its own hex.
    EXPECT_LE(NodeDensityOf(n.grass, n.growth), 101 - 3 * 2);
    ch = saved;
}

TEST_F(Creation, ABehemothMakesNinePartsThatMakeNoneOfTheirOwn) {
    // As the sample rules give them, and with rules that make the part's
    // chassis a behemoth too: either way one hull and nine parts.
    for (const bool part_is_behemoth : {false, true}) {
        SCOPED_TRACE(part_is_behemoth);
        // Clearing the table lets each round expect the same total: one hull and nine parts, 10
        // objects.
        ClearObjectTable();
        tdefchassis& part_chassis = tdefvehicles.chassis[26];
        const uint8_t saved = part_chassis.vehicle_type;
        if (part_is_behemoth) part_chassis.vehicle_type = 2;
        tvehiclecreate p;
        p.chassis = 25, p.x = 12, p.y = 12, p.dir = 1, p.side = 2, p.nation = 3, p.life = 1000, p.fuel = 100;
        tvehicle* v = CreateVehicle(p);
        // Restored directly after creation, before the first assertion that could leave the test.
        part_chassis.vehicle_type = saved;
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->vtype, 2);
        EXPECT_EQ(ObjectCount, 10);
        constexpr int8_t kValues[9] = {4, 14, 22, 32, 8, 26, 0, 12, 24};
        for (int32_t i = 0; i < 9; ++i) {
            const tvehicle* part = AsVehicle(v->parts[i]);
            ASSERT_NE(part, nullptr) << i;
            EXPECT_EQ(part->chassis, 26);
            // The link runs both ways: the hull lists its nine parts, and the first slot of each
            // part points back to the hull. A part's slots may hold the hull or nothing, which
            // rules out parts of parts.
            EXPECT_EQ(part->parts[0], v);
            EXPECT_EQ(part->specs[0], kValues[i]);
            EXPECT_EQ(part->placed, 0);
            for (const pjednotka q : part->parts) EXPECT_TRUE(q == nullptr || q == v);
        }
        if (!part_is_behemoth) {
            EXPECT_EQ(AsVehicle(v->parts[0])->weapon, 56);
            EXPECT_EQ(AsVehicle(v->parts[4])->weapon, 57);
            EXPECT_EQ(AsVehicle(v->parts[8])->weapon, 58);
        }
    }
}

TEST_F(Creation, DestroyingALocalHumanLeavesADeadUnitCopyUnderTheNextNumber) {
    MissionRunning = true;
    LocalSide = 1;
    // CreateHuman needs parameters it can write to. Dereferencing the temporary unique_ptr gives
    // such an object, which lives until the end of the statement.
    tclovek* h = CreateHuman(*std::make_unique<thumancreate>(Human(10, 10)));
    tclovek* other = CreateHuman(*std::make_unique<thumancreate>(Human(12, 10, 2)));
    const int16_t number = h->number;
    destroy_unit(h);
    // The count is 3 because the two humans keep their numbers and the copy takes the next one.
    ASSERT_EQ(ObjectCount, 3);
    const tclovek* copy = AsHuman(GetObjectByNumber(3));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->dead_unit, 1);
    // In a dead copy nostop holds the number of the human it was made from.
    EXPECT_EQ(copy->nostop, number);
    EXPECT_EQ(copy->name, "Ada");
    EXPECT_EQ(copy->placed, 0);
    EXPECT_EQ(hooks_.messages, std::vector<std::string>{"11/2/385/Ada"});
    EXPECT_EQ(hooks_.calls, std::vector<std::string>{"dead portrait of 1"});
    EXPECT_NE(copy->portrait, nullptr);
    EXPECT_EQ(GetObjectByNumber(number), nullptr);
    // In a multiplayer game the other machines skip the number.
    MultiplayerGame = 1;
    // This human is not on LocalSide, so no copy appears, but the count still rises from 3 to 4
    // with slot 4 empty. That keeps object numbers in step between machines.
    destroy_unit(other);
    EXPECT_EQ(ObjectCount, 4);
    EXPECT_EQ(GetObjectByNumber(4), nullptr);
    destroy_unit(GetObjectByNumber(3));
    EXPECT_EQ(GetObjectByNumber(3), nullptr);
    EXPECT_EQ(hooks_.calls.back(), "free portrait of 3");
}

TEST_F(Creation, AnObjectBeingUpdatedIsDestroyedWhenItsUpdateEnds) {
    tclovek* h = CreateHuman(*std::make_unique<thumancreate>(Human(10, 10)));
    BeginObjectUpdate(h);
    destroy_unit(h);
    // Between the begin and end calls the pointer must stay valid for the code still working on
    // the object, so destroy_unit notes the number and leaves the removal to EndObjectUpdate.
    EXPECT_EQ(GetObjectByNumber(1), h);
    EXPECT_EQ(DeferredDestroyNumber, 1);
    EndObjectUpdate();
    EXPECT_EQ(GetObjectByNumber(1), nullptr);
    EXPECT_EQ(Hex(10, 10).unit, nullptr);
    EXPECT_EQ(DeferredDestroyNumber, 0);
    EXPECT_EQ(UpdatingObjectNumber, 0);
}

TEST_F(Creation, DestroyingLeavesNoReferenceAnywhere) {
    tvehiclecreate vp = Vehicle(10, 10, 100);
    tvehicle* v = CreateVehicle(vp);
    thumancreate dp = Human(10, 10);
    // The check finds the vehicle on the hex and stores it in dp.inside, which is what makes the
    // created human its driver.
    ASSERT_TRUE(CanPlaceHuman(dp));
    tclovek* driver = CreateHuman(dp);
    tbuildingcreate bp;
    bp.kind = 3, bp.placed = 1, bp.x = 20, bp.y = 15, bp.side = 1, bp.nation = 1, bp.life = 1000;
    tbuilding* b = CreateBuilding(bp);
    tclovek* worker = CreateHuman(*std::make_unique<thumancreate>(Human(16, 16)));
    tclovek* mason = CreateHuman(*std::make_unique<thumancreate>(Human(17, 16)));
    ASSERT_TRUE(EnterBuilding(b, worker));
    // The mason is linked by hand, taken off the map first and then tied to the building from both
    // ends, because EnterBuilding would list it as an occupant.
    RemoveUnitFromMap(mason, false);
    b->mason = mason;
    mason->inside = b;
    tclovek* watcher = CreateHuman(*std::make_unique<thumancreate>(Human(5, 5)));
    watcher->attack_target = v;
    watcher->action_target = b;
    ActiveObject = v;
    // One request is held from two ends, by the vehicle that made it and by the human serving it.
    // Destroying the vehicle has to clear the server's pointer too; r is not used after that.
    auto* r = new tmakeway;
    v->request = r;
    watcher->serve_request = r;

    destroy_unit(v);
    EXPECT_FALSE(Referenced(v));
    EXPECT_EQ(watcher->serve_request, nullptr);
    EXPECT_EQ(driver->inside, nullptr);
    EXPECT_EQ(ActiveObject, nullptr);

    destroy_unit(b);
    EXPECT_FALSE(Referenced(b));
    // The occupant was set down beside the building with 200 life less,
    // the mason at the entrance.
    EXPECT_EQ(worker->inside, nullptr);
    EXPECT_EQ(worker->life, 800);
    EXPECT_EQ(worker->placed, 1);
    EXPECT_EQ(Hex(worker->x, worker->y).unit, worker);
    EXPECT_EQ(mason->inside, nullptr);
    EXPECT_EQ(Hex(mason->x, mason->y).unit, mason);
    // The four steps visit (20,15), (21,15), (20,16) and (21,16), the building's whole footprint.
    for (int32_t d = 0; d < 4; ++d) EXPECT_NE(Hex(20 + d % 2, 15 + d / 2).unit, b);
}

TEST_F(Creation, DestroyAllObjectsEmptiesTheTableTheListAndTheMap) {
    CreateHuman(*std::make_unique<thumancreate>(Human(10, 10)));
    tcratecreate c;
    c.number = -1, c.x = 15, c.y = 15;
    CreateCrate(c);
    tenvcreate e;
    e.x = 20, e.y = 20, e.set = 1, e.element = 1;
    CanPlaceEnvironment(e);
    const tenvelement* element = CreateEnvironmentElement(e);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->spare1, 0);
    EXPECT_EQ(element->spare2, 0);
    EXPECT_EQ(element->spare3, 1);
    EXPECT_NE(element->picture, nullptr);
    EXPECT_EQ(hooks_.calls, (std::vector<std::string>{"pictures prekazka(" + tdefenviroments.sets[1].name + ")",
                                                      "sprites 1/1"}));
    // Bare entries are enough here, since the test asks whether both lists end up empty.
    Bases.push_back(tbase{});
    Pools.push_back(std::make_unique<tstore>());
    // Drops the calls made by creation, so the next comparison sees the order of destruction
    // alone.
    hooks_.calls.clear();
    DestroyAllObjects();
    // Remains first, then the objects and the elements, then the flags.
    EXPECT_EQ(hooks_.calls, (std::vector<std::string>{"remains", "free pictures", "flags"}));
    EXPECT_TRUE(Bases.empty());
    EXPECT_TRUE(Pools.empty());
    EXPECT_EQ(ObjectCount, 0);
    EXPECT_EQ(ObjectTable[0], nullptr);
    EXPECT_EQ(NegativeObjects, nullptr);
    EXPECT_EQ(EnvElementCount, 0);
    EXPECT_EQ(CurrentMap, nullptr);
    BuildMap(40, 30, [](int32_t, int32_t) { return uint8_t(0); }); // for the tear-down
}

} // namespace
} // namespace korv

namespace korv {
namespace {

// Runs without the recording hooks, since this test compares nothing but map cells.
class SightWall : public ObjMapWorld {};

TEST_F(SightWall, ABunkerScreensTheViewBehindItUntilItIsGone) {
    pjednotka viewer = Placed(kKindHuman, 1, 20, 15, 0, 1, 9);
    // A snapshot with the viewer alone, for comparison once the bunker has come and gone.
    const std::string open = CellBytes();
    EXPECT_GT(Hex(26, 15).vis[1], 0);
    tbuildingcreate p;
    p.kind = 20, p.placed = 1, p.x = 23, p.y = 15, p.side = 1, p.nation = 1, p.life = 1000;
    tbuilding* bunker = CreateBuilding(p);
    ASSERT_NE(bunker, nullptr);
    // The bunker stands between the viewer and (26,15). Its own hex stays visible; the screen
    // begins behind it.
    EXPECT_GT(Hex(23, 15).vis[1], 0);
    EXPECT_EQ(Hex(26, 15).vis[1], 0);
    // Changing to the same kind still goes through the change routine, which must leave the screen
    // in place.
    ChangeBuildingKind(bunker, 20);
    EXPECT_EQ(Hex(26, 15).vis[1], 0);
    destroy_unit(bunker, false);
    EXPECT_EQ(CellBytes(), open);
    // With the viewer gone each count must be back at 0. A leftover would mean that sight was
    // withdrawn over a different area than was added, for instance because the bunker altered it
    // in between.
    RemoveUnitFromMap(viewer, true);
    for (int32_t y = 3; y <= 27; ++y)
        for (int32_t x = 10; x <= 35; ++x) ASSERT_EQ(Hex(x, y).vis[1], 0) << x << "," << y;
}

} // namespace
} // namespace korv

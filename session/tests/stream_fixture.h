/*
 * Gives the stream tests a world they can build, write, empty and read again. The rules are loaded
 * once per suite; each test then gets its own folder, an in-memory data source placed ahead of the
 * rules, and an emptied world. WriteText and WriteBinary save the current world to the folder and
 * return the bytes, and Read empties the world before it loads them, so what is found afterwards
 * came from the stream or from the reset. The world and SaveBinaryMode are globals, so the helpers
 * put the mode back to text when they finish.
 */
#pragma once
// A small world for the game-state stream tests: the sample rule set, a map
// built in code and a few of everything the stream carries. Streams are
// written to a folder of the test's own and read back from their bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ai/mc_tasks.h"
#include "core/datafile.h"
#include "core/random.h"
#include "core/savestream.h"
#include "script/areas.h"
#include "session/stream/game_state_file.h"
#include "session/stream/stream_hooks.h"
#include "world/combat/attack_memory.h"
#include "world/combat/battle_flags.h"
#include "world/combat/impacts.h"
#include "world/combat/remains.h"
#include "world/economy/bases.h"
#include "world/economy/mapmarks.h"
#include "world/economy/params.h"
#include "world/map/mapbuilder.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/rules/definition_loader.h"
#include "world/sides/sides.h"
#include "world/state/world_reset.h"
#include "world/units/creation.h"
#include "world/units/environment.h"
#include "world/units/placement.h"
#include "world/units/visibility.h"

namespace korv::session::test {

// A file that cannot be opened gives an empty vector and no error, which lets Read run in tests
// that never wrote a stream.
inline std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

class StreamWorld : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The source has to be registered before LoadGameDefinitions, which reads the rules from
        // it. The class owns it until the suite ends.
        rules_ = new TFolderDataSource(std::string(KORV_BINARY_DIR) + "/rules");
        SetDataSources({rules_}, {rules_});
        LoadGameDefinitions();
        InitMoveCostTables();
        BuildSightTables();
    }
    static void TearDownTestSuite() {
        // The global source lists are emptied first, so they hold no pointer to rules_ once it is
        // deleted.
        SetDataSources({}, {});
        delete rules_;
        rules_ = nullptr;
    }
    void SetUp() override {
        // The process id and the test's name keep test processes that run side by side out of each
        // other's folders.
        folder_ = (std::filesystem::temp_directory_path() /
                   ("korv_stream_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                      .string() +
                  "/";
        std::filesystem::create_directories(folder_);
        SetDataSources({&files_, rules_}, {rules_});
        SaveBinaryMode = false;
        EmptyWorld();
    }
    void TearDown() override {
        EmptyWorld();
        SaveBinaryMode = false;
        // files_ is a member and dies with this test object, so the global lists go back to the
        // suite's rules alone.
        SetDataSources({rules_}, {rules_});
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    // Runs before and after each test and again inside Read. The fixed seed and tick 0 give each
    // world the same start, whatever the test before it did.
    static void EmptyWorld() {
        ResetMcTasks();
        DeleteAllAreas();
        ClearPendingImpacts();
        RemoveAllRemains();
        RemoveAllBattleFlags();
        ResetSideAttackMemory();
        ClearTemporarySights();
        while (SightSources != nullptr) {
            tsightsource* s = SightSources;
            // The head moves on before the delete, because next cannot be read from a freed node.
            SightSources = s->next;
            delete s;
        }
        ClearMapMarks();
        ClearBases();
        DestroyAllEnvironmentElements();
        ClearObjectTable();
        FreeMapGrid(CurrentMap);
        ResetWorldGlobals();
        SeedRandomStreams(4242);
        korv::GameTick = 0;
        LocalSide = 1;
        MultiplayerGame = 0;
    }

    static void BuildMap(int32_t w, int32_t h) {
        FreeMapGrid(CurrentMap); // a test may build a second map
        TMapBuilder b(w, h);
        // Heights repeat 0, 1, 2 along the diagonals: hex (5, 8) gets 13 % 3 = 1.
        b.GrassEverywhere(3, 2).Heights([](int32_t x, int32_t y) { return uint8_t((x + y) % 3); });
        b.Preprocess();
    }

    static tclovek* Human(int32_t x, int32_t y, int32_t side, bool placed = true, pjednotka inside = nullptr) {
        thumancreate p;
        p.placed = placed ? 1 : 0;
        p.x = x, p.y = y, p.side = side, p.nation = 1, p.life = 900;
        p.class_ = 1, p.sex = 2, p.name = "Ada";
        p.base_skill[0] = 2;
        p.inside = inside;
        return CreateHuman(p);
    }
    static tvehicle* Vehicle(int32_t x, int32_t y, pjednotka driver) {
        tvehiclecreate p;
        p.placed = 1;
        p.x = x, p.y = y, p.side = 1, p.nation = 1, p.life = 800;
        p.chassis = 1, p.engine = 1, p.control = 1, p.weapon = 1, p.fuel = 50;
        p.driver = driver;
        return CreateVehicle(p);
    }
    static tbuilding* Building(int32_t x, int32_t y, int32_t side) {
        tbuildingcreate p;
        p.kind = 3, p.placed = 1, p.x = x, p.y = y, p.side = side, p.nation = 1, p.life = 1000;
        int32_t code = 0;
        // A refused place gives nullptr instead of a building, so callers check the result before
        // they use it.
        if (!CanPlaceBuilding(p, false, code, false)) return nullptr;
        return CreateBuilding(p);
    }
    static tcrate* Crate(int32_t x, int32_t y, int32_t amount) {
        tcratecreate p;
        p.x = x, p.y = y, p.amount = amount, p.crate_type = 1;
        return CreateCrate(p);
    }

    // A few of everything: objects pointing at each other, orders, an AI
    // task, areas, marks, flags, sight, impacts, remains and side tables.
    void BuildFixtureWorld() {
        BuildMap(40, 30);
        korv::GameTick = 500;
        Hex(3, 4).zone = 2;
        Hex(4, 4).sight_height = 7;
        Hex(5, 4).closed = 1;
        Hex(6, 4).map_flag = 1;
        // The argument is made first, so the driver takes table index 0 and the vehicle index 1.
        // The human a below is then index 2, which the round trip test relies on.
        tvehicle* v = Vehicle(12, 12, Human(12, 12, 1));
        // ASSERT_NE needs a function that returns void, and on failure it leaves only this
        // function, not the calling test.
        ASSERT_NE(v, nullptr);
        ASSERT_NE(v->driver, nullptr);
        tclovek* a = Human(5, 8, 1);
        tclovek* b = Human(7, 8, 2);
        // The two humans point at each other, so whichever is read first names an object that does
        // not exist yet.
        a->attack_target = b;
        b->action_target = a;
        a->orders = new torder{'M', 9, 9, b->number, 3, 0, nullptr, 1};
        tbuilding* depot = Building(20, 15, 1);
        ASSERT_NE(depot, nullptr);
        Human(0, 0, 1, true, depot);
        Crate(30, 20, 5);
        tcrate* late = Crate(31, 22, 7);
        // anim3 holds the tick at which the crate is due, here 500 + 200 = 700, so it is still
        // waiting when the world is written.
        late->anim3 = korv::GameTick + 200;
        SideAttitude[1][2] = SideAttitude[2][1] = kEnemy;
        TechState[3][1].progress = 40;
        TechState[4][2].researched = 1;
        Restrictions[5][1] = 1;
        HumansKilled[2] = 3;
        ArtifactUse[1][2] = {3, 9};
        AddMapMark(15, 3, kMarkOil, -1);
        AddBattleFlag(1, 8, 8);
        AddSightSource(1, 5, 5, 100, 4);
        AddSightSource(-1, 9, 5, 0, 3);
        tdamagetriple d;
        d.v[0] = 30;
        AddPendingImpact(korv::GameTick + 50, 3, a, d, 6, 6, 6, a->number, 1);
        tremains r;
        r.x = 3, r.y = 3, r.side = 2, r.nation = 1, r.sex = 1, r.class_ = 1, r.colour_code = "A1";
        CreateRemains(r);
        RecordSideAttack(1, 2);
        tarea* area = NewArea(1);
        area->name = "North";
        area->colour = 0x00FF00;
        area->shortcut = '3';
        area->bitmap = std::make_unique<tareabitmap>();
        // The bitmap of 3 by 2 needs exactly six bytes.
        area->bitmap->x0 = 2, area->bitmap->y0 = 2, area->bitmap->width = 3, area->bitmap->height = 2;
        area->bitmap->bytes = {1, 0, 1, 0, 0, 0};
        const int32_t id = AllocMcTask();
        StartMcTask(id, kMcCustom, 4);
        tmctask& t = McTaskTable[McSlotOf(id)];
        // Task and human name each other, the task by object number and the human by task id, so
        // both sides have to be set.
        t.units[0] = static_cast<int16_t>(a->number);
        t.unitCount = 1;
        a->mc_task = id;
        // Comes last, because the lines above write fields directly and the derived values have to
        // follow from them.
        Settle();
    }
    // What a running game holds between ticks: derived values and visibility made anew.
    static void Settle() {
        for (int32_t i = 0; i < ObjectCount; ++i) {
            if (tclovek* h = AsHuman(ObjectTable[i])) RecalcHumanParams(h);
            else if (tvehicle* v = AsVehicle(ObjectTable[i])) RecalcVehicleParams(v);
            else if (tbuilding* b = AsBuilding(ObjectTable[i])) RecalcBuildingParams(b);
        }
        RecalcWorldState();
    }

    std::string WriteText(const std::string& name) {
        SaveBinaryMode = false;
        WriteGameStateFile(folder_, name);
        const std::vector<uint8_t> b = FileBytes(folder_ + name);
        return {b.begin(), b.end()};
    }
    std::vector<uint8_t> WriteBinary(const std::string& name) {
        SaveBinaryMode = true;
        WriteGameStateFile(folder_, name);
        SaveBinaryMode = false;
        return FileBytes(folder_ + name);
    }
    // Reads a stream into an emptied world, with the nodes.bin it was written beside.
    void Read(std::vector<uint8_t> bytes, bool binary, bool saved = false) {
        // The stream reader looks for nodes.bin through the data sources, so the file from the
        // test's folder is put into the memory source under the same path.
        files_.Put(folder_ + "nodes.bin", FileBytes(folder_ + "nodes.bin"));
        EmptyWorld();
        // The reader takes the form from this global, so binary must match the way the bytes were
        // written.
        SaveBinaryMode = binary;
        try {
            ReadGameStateBytes(std::move(bytes), folder_, saved);
        } catch (...) {
            // A failed load must not leave binary mode on for the next read or write; the error
            // itself goes on to the caller.
            SaveBinaryMode = false;
            throw;
        }
        SaveBinaryMode = false;
    }
    void ReadText(const std::string& text, bool saved = false) { Read({text.begin(), text.end()}, false, saved); }
    // The error a text stream raises, "" when it loads.
    std::string LoadError(const std::string& text) {
        try {
            ReadText(text);
        } catch (const Error& e) {
            return e.text();
        }
        return "";
    }

    std::string folder_;
    TMemoryDataSource files_;
    static TFolderDataSource* rules_;
};
// inline lets several test files include this header and still share one definition.
inline TFolderDataSource* StreamWorld::rules_ = nullptr;

} // namespace korv::session::test

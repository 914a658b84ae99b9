// Missions of the sample game folder started through the program's own
// composition: the start stage every run has and the window stage, then
// the game module's one-time set-up as the game screen's first game runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "core/datasetup.h"
#include "core/pak.h"
#include "core/random.h"
#include "core/regtree.h"
#include "frontend/composition.h"
#include "frontend/headless_mission.h"
#include "frontend/menu/list_screens.h"
#include "frontend/menu/menu_session_link.h"
#include "script/game_state.h"
#include "gameui/screen_session_hooks.h"
#include "gameui/selection/order_input.h"
#include "gameui/selection/projection.h"
#include "gameui/selection/selection.h"
#include "gameui/selection/selection_groups.h"
#include "behaviour/search/search_hooks.h"
#include "graphics/color_profile.h"
#include "graphics/main_window.h"
#include "graphics/meter.h"
#include "platform/sync.h"
#include "view/game_view.h"
#include "graphics/ui_params.h"
#include "platform/registry.h"
#include "platform/tests/temp_folder.h"
#include "gameui/panels/game_panels.h"
#include "gameui/panels/side_history.h"
#include "gameui/session_link.h"
#include "gameui/story_flags.h"
#include "session/game_options.h"
#include "session/game_start.h"
#include "session/mission_description.h"
#include "session/game_module.h"
#include "session/mission_end.h"
#include "session/saves/save_game.h"
#include "world/state/statehash.h"
#include "world/units/creation.h"
#include "view/effects/explosions.h"
#include "view/overlays/water_anims.h"
#include "view/overlays/water_paths.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/objects/objects.h"
#include "world/objects/view_state.h"
#include "world/sides/sides.h"
#include "world/rules/definition_loader.h"
#include "world/rules/name_tables.h"
#include "toolkit/toolkit_hooks.h"
#include "world/state/world_reset.h"
#include "gameui/panels/message_lines.h"
#include "script/runtime.h"
#include "behaviour/orders/finish_activity.h"
#include "behaviour/unit_boarding.h"
#include "gameui/icons/factory_choices.h"
#include "gameui/panels/portrait_images.h"
#include "graphics/fixed_sprites.h"
#include "graphics/layer_text.h"
#include "graphics/object_palettes.h"
#include "graphics/reg_pic.h"
#include "graphics/sprite_tables.h"
#include "session/game_options.h"
#include "view/decoration_reports.h"
#include "view/effects/projectiles.h"
#include "view/object_pictures.h"
#include "view/simple_pictures.h"
#include "world/combat/battle_flags.h"
#include "world/combat/impacts.h"
#include "world/combat/remains.h"
#include "world/faces/face_gallery.h"
#include "world/geometry/hex.h"
#include "world/rules/def_sides.h"
#include "world/units/queries.h"

namespace korv {
namespace {

namespace fs = std::filesystem;

// A game folder of the test's own: the sample archives linked (copied where
// they cannot be), korv.ini and the fonts copied; the saves go there.
std::string GameFolderCopy(const std::string& to) {
    const fs::path from = fs::path(KORV_BINARY_DIR) / "game";
    fs::create_directories(to);
    for (const fs::directory_entry& e : fs::directory_iterator(from)) {
        const std::string name = e.path().filename().string();
        const fs::path target = fs::path(to) / name;
        if (e.is_regular_file() && (name.ends_with(".KVP") || name == "korv.ini")) {
            std::error_code ec;
            fs::create_hard_link(e.path(), target, ec);
            if (ec) fs::copy_file(e.path(), target);
        } else if (e.is_directory() && (name == "fonts" || name == "mods")) {
            fs::copy(e.path(), target, fs::copy_options::recursive);
        }
    }
    return to + "/";
}

// The program's data set-up and game module, once for the suite, as the
// program has them once for its run.
class ProgramGame : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tmp_ = new korv::testing::TempFolder();
        platform::OverrideRegistryFolder(tmp_->Path());
        DataSetupShutdown();
        SetGameFolder(GameFolderCopy(tmp_->Path() + "game"));
        PakUnitStart();
        DataSetup({});
        InitInterfaceSettings();
        InitWorldGlobals();
        LoadGameDefinitions();
        InitMoveCostTables();
        frontend::InstallProgramStart();
        frontend::InstallProgramWindow();
        gameui::Session().InitGameModule();
    }
    static void TearDownTestSuite() {
        EndHeadlessRun();
        gameui::RemoveScreenSessionHooks();
        UninstallToolkit();
        ClearUISettings();
        DataSetupShutdown();
        GameRegTree.reset();
        EditorRegTree.reset();
        platform::OverrideRegistryFolder("");
        delete tmp_;
    }
    void TearDown() override { session::EndGame(); }
    // A mission as the game screen starts it, in the game window's view.
    static void Start(const char* mission) {
        session::EndGame();
        ViewWidth = WindowWidth = 640;
        ViewHeight = WindowHeight = 480;
        SeedRandomStreams(kDeveloperMissionSeed);
        MissionRunning = true;
        session::StartMission(mission);
    }
    static void Ticks(int32_t n) {
        for (int32_t i = 0; i < n; ++i) session::GameTick();
    }
    static tjednotka* FirstOfSide(int32_t side) {
        for (int32_t i = 0; i < ObjectCount; ++i)
            if (ObjectTable[i] != nullptr && ObjectTable[i]->side == side && ObjectTable[i]->placed != 0)
                return ObjectTable[i];
        return nullptr;
    }
    // The first placed object of a side the test accepts.
    template <typename Test> static tjednotka* Find(int32_t side, Test test) {
        for (int32_t i = 0; i < ObjectCount; ++i)
            if (tjednotka* o = ObjectTable[i]; o != nullptr && o->side == side && o->placed != 0 && test(o)) return o;
        return nullptr;
    }
    // Colour segment k (entries 24k - 23 .. 24k) of a palette, and the same
    // segment of the base palette ramped to a colour.
    static std::vector<uint16_t> Segment(const tspritepal* p, int32_t k) {
        return p != nullptr ? std::vector<uint16_t>(p->c + 24 * k - 23, p->c + 24 * k + 1) : std::vector<uint16_t>{};
    }
    static std::vector<uint16_t> Ramp(const tspritepal* base, int32_t k, TColor colour) {
        tspritepal* r = ClonePalette(base);
        SetSegment(r, k, colour);
        std::vector<uint16_t> s = Segment(r, k);
        FreeObjPalette(r);
        return s;
    }
    static const TRegPicItem* ItemOf(const TRegPic* pic, const TPicSet* set) {
        for (const TRegPicItem* i : pic->items)
            if (i->set == set) return i;
        return nullptr;
    }
    static inline korv::testing::TempFolder* tmp_ = nullptr;
};

// A person with a random face wears the head its face code names, through
// the head palette coloured for it.
TEST_F(ProgramGame, PeopleWearTheHeadsTheirFacesNameInTheirColours) {
    Start("Sample");
    tjednotka* o = Find(1, [](const tjednotka* x) {
        const tclovek* h = AsHuman(x);
        return h != nullptr && h->inside == nullptr && h->colour_digit != 0 && h->colour_digit != h->face;
    });
    ASSERT_NE(o, nullptr);
    tclovek* h = AsHuman(o);
    TRegPic* pic = ObjectPictures().DrawHuman(h, 0);
    const TRegPicItem* head = ItemOf(pic, HeadSets[h->sex][h->colour_digit].get());
    ASSERT_NE(head, nullptr);
    ASSERT_NE(ObjectPalettesOf(h)->head, nullptr);
    EXPECT_EQ(head->palette, ObjectPalettesOf(h)->head->c);
}

// A vehicle shows its side's full colour while someone drives it and the
// dimmed colour of a vehicle without its driver after he got out.
TEST_F(ProgramGame, AVehicleTakesItsColoursWithItsDriver) {
    Start("Sample");
    tjednotka* ov = Find(1, [](const tjednotka* x) {
        const tvehicle* v = AsVehicle(x);
        return v != nullptr && v->driver == nullptr && NeedsDriver(v);
    });
    tjednotka* oh = Find(1, [](const tjednotka* x) { return AsHuman(x) != nullptr && AsHuman(x)->inside == nullptr; });
    ASSERT_NE(ov, nullptr);
    ASSERT_NE(oh, nullptr);
    tvehicle* v = AsVehicle(ov);
    tclovek* h = AsHuman(oh);
    const tspritepal* base = ChassisPalettes[v->chassis];
    const TColor side = SideColorOf(v);
    EXPECT_EQ(Segment(ObjectPalettesOf(v)->chassis, 1), Ramp(base, 1, DarkenTColor(side)));
    BoardVehicle(h, v);
    EXPECT_EQ(Segment(ObjectPalettesOf(v)->chassis, 1), Ramp(base, 1, side));
    int32_t x = 0, y = 0;
    ASSERT_TRUE(FindExitHex(v, x, y));
    ExitToHex(h, x, y);
    EXPECT_EQ(Segment(ObjectPalettesOf(v)->chassis, 1), Ramp(base, 1, DarkenTColor(side)));
}

// The dead lie in their own colours darkened to 70 % over a pool of blood;
// a battle flag flies in its side's colour.
TEST_F(ProgramGame, RemainsAndFlagsHaveTheirOwnColours) {
    Start("Sample");
    tjednotka* o = Find(1, [](const tjednotka* x) { return AsHuman(x) != nullptr && AsHuman(x)->inside == nullptr; });
    ASSERT_NE(o, nullptr);
    const tclovek* h = AsHuman(o);
    tremains* r = CreateHumanRemains(h);
    ASSERT_NE(r, nullptr);
    const int32_t id = ViewRemainsId(r);
    ASSERT_GT(id, 0);
    Ticks(60);
    DrawViewRemains(false, GameTick);
    const TRegPic* pic = RemainsPicture(id);
    ASSERT_NE(pic, nullptr);
    const TRegPicItem* pool = ItemOf(pic, BloodSets[r->variant].get());
    ASSERT_NE(pool, nullptr);
    const tspritepal* fall = HumanFallPalettes[h->nation][h->class_][h->sex];
    const TRegPicItem* body = ItemOf(pic, HumanFallSets[h->nation][h->class_][h->sex].get());
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->palette, fall->c);
    const TRGB seen = Pixel16ToRGB(body->palette[200]), full = Pixel16ToRGB(fall->c[200]);
    EXPECT_NEAR(seen.r, full.r * 70 / 100, 8);
    EXPECT_NEAR(seen.g, full.g * 70 / 100, 8);
    const int32_t k1 = AddBattleFlag(1, h->x, h->y), k2 = AddBattleFlag(2, h->x + 1, h->y);
    InitBattleFlag(BattleFlagCount - 1), InitBattleFlag(BattleFlagCount);
    DrawViewBattleFlags(false, GameTick);
    const TRegPicItem* cloth1 = ItemOf(BattleFlagPicture(k1), FlagSets[0].get());
    const TRegPicItem* cloth2 = ItemOf(BattleFlagPicture(k2), FlagSets[0].get());
    ASSERT_NE(cloth1, nullptr);
    ASSERT_NE(cloth2, nullptr);
    tspritepal shown{};
    std::copy_n(cloth2->palette, 512, shown.c);
    EXPECT_EQ(Segment(&shown, 1), Ramp(FlagPalettes[0], 1, SideColour(2)));
    EXPECT_NE(cloth1->palette, cloth2->palette);
}

// While the first campaign's mission 15 is loaded, side 5 wears side 7's colour.
TEST_F(ProgramGame, MissionFifteenOfTheFirstCampaignSwapsASidesColour) {
    Start("Sample");
    session::TMissionContext& m = session::CurrentMission();
    const session::TMissionContext saved = m;
    m.campaign = 1, m.mission = 15;
    session::MissionLoadHooks().ReapplyAllPalettes();
    EXPECT_EQ(SideColour(5), static_cast<TColor>(tdefsides.sides[7].color));
    m = saved;
    session::MissionLoadHooks().ReapplyAllPalettes();
    EXPECT_EQ(SideColour(5), static_cast<TColor>(tdefsides.sides[5].color));
}

// The map view writes in the font of its colour entry.
TEST_F(ProgramGame, TheMapViewWritesInTheFontOfItsColourEntry) {
    int32_t colour = 0;
    EXPECT_EQ(GameTextFont, GetUIColorFont("GameScreen Vypisy text", colour));
}

// A shell that lands bares the ground of the corner it strikes, on the tick
// it lands, with or without the view's picture of it.
TEST_F(ProgramGame, ALandingShellBaresTheGroundAtItsCorner) {
    Start("Sample");
    tjednotka* s = Find(1, [](const tjednotka* x) { return AsHuman(x) != nullptr && AsHuman(x)->inside == nullptr; });
    ASSERT_NE(s, nullptr);
    s->attack_kind = 4;
    const int32_t x = s->x + 3, y = s->y;
    ASSERT_FALSE(IsOutsideMap(x, y));
    ScheduleImpact(10, 4, s, 6, x, y, tdamagetriple{});
    int32_t cursor = -1;
    const TStrela* shot = nullptr;
    for (TStrela* p = FirstProjectile(cursor); p != nullptr; p = NextProjectile(cursor))
        if (p->hit_col == x && p->hit_row == y) shot = p;
    ASSERT_NE(shot, nullptr);
    int32_t gx = 0, gy = 0;
    HexCornerToGraphicHex(x, y, shot->corner, gx, gy);
    Node(gx, gy).grass = static_cast<uint8_t>((Node(gx, gy).grass & 0xF0) | 9);
    Ticks(10);
    EXPECT_EQ(Node(gx, gy).grass & 15, 9);
    Ticks(1);
    EXPECT_EQ(Node(gx, gy).grass & 15, 0);
}

// A vehicle of the player's side that leaves its factory, and a tower that
// gets its weapon, show the weapon's hint (one the profile has not seen yet).
TEST_F(ProgramGame, ABuiltVehicleShowsItsWeaponsHint) {
    gameui::InstallPanelHooks();
    Start("Sample");
    const tjednotka* model = Find(LocalSide, [](const tjednotka* x) {
        const tvehicle* v = AsVehicle(x);
        return v != nullptr && v->weapon > 0 && v->weapon < 70;
    });
    tbuilding* f = AsBuilding(Find(LocalSide, [](const tjednotka* x) { return AsBuilding(x) != nullptr; }));
    ASSERT_NE(model, nullptr);
    ASSERT_NE(f, nullptr);
    const tvehicle* m = AsVehicle(model);
    f->construct[0] = m->chassis, f->construct[1] = m->engine, f->construct[2] = m->control, f->construct[3] = m->weapon;
    int32_t& word = session::GameOptions.weapon_hints[m->weapon / 14];
    const int32_t bit = 1 << (m->weapon % 14);
    word &= ~bit;
    bool built = false;
    for (int32_t d = 0; d < 6 && !built; ++d) f->dir = static_cast<uint8_t>(d), built = FinishVehicleProduction(f);
    ASSERT_TRUE(built);
    EXPECT_NE(word & bit, 0);
    // A weapon the armoury's work puts on a tower shows its hint as well.
    word &= ~bit;
    f->construct[0] = 0;
    f->action_target = f;
    f->activity = 23;
    FinishActivity(f);
    ASSERT_EQ(f->turret_weapon, m->weapon);
    EXPECT_NE(word & bit, 0);
    gameui::RemovePanelHooks();
}

// A finished research makes the selected factory's choices again, so that
// a part it allows is offered at once.
TEST_F(ProgramGame, FinishedResearchRefreshesTheFactoryChoices) {
    gameui::InstallPanelHooks();
    Start("Sample");
    tjednotka* b = Find(LocalSide, [](const tjednotka* x) { return AsBuilding(x) != nullptr; });
    ASSERT_NE(b, nullptr);
    SetUnitSelected(b, 1);
    SetLeader(b);
    tbuilding* lab = AsBuilding(b);
    FactoryChoices().prepared = lab;
    lab->research = 1;
    lab->activity = 26;
    FinishActivity(lab);
    EXPECT_EQ(FactoryChoices().prepared, nullptr);
    gameui::RemovePanelHooks();
}

// A person who changes class keeps a face, dressed for the new class, and
// the face boxes make its picture again.
TEST_F(ProgramGame, AClassChangeDressesTheFaceAgain) {
    gameui::InstallPanelHooks();
    Start("Sample");
    tjednotka* o = Find(LocalSide, [](const tjednotka* x) {
        const tclovek* h = AsHuman(x);
        return h != nullptr && h->class_ == 1 && h->portrait != nullptr && h->portrait->type != nullptr;
    });
    ASSERT_NE(o, nullptr);
    tclovek* h = AsHuman(o);
    gameui::MakeUnitPortrait(h->number);
    ASSERT_FALSE(gameui::PortraitImages[static_cast<size_t>(h->number)].Empty());
    SetHumanClass(h, 4);
    ASSERT_NE(h->portrait, nullptr);
    const TXichtKomp* outfit = h->portrait->comps[12];
    ASSERT_NE(outfit, nullptr);
    std::string name = outfit->name;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(name.find(ClassOutfit(4)), std::string::npos) << name;
    EXPECT_TRUE(gameui::PortraitImages[static_cast<size_t>(h->number)].Empty());
    gameui::RemovePanelHooks();
}

// The rules of the game are the start-up's: the game module's set-up before
// the first game reads them no more, and a mod switch from the menus reads
// the mod's (the German pack's building names) and the game's again.
TEST_F(ProgramGame, TheRulesComeFromTheStartAndAgainOnlyFromAModSwitch) {
    const int32_t loads = GameDefinitionLoads();
    const std::u16string depot = BuildNames[1];
    session::ForgetGameModule();
    gameui::Session().InitGameModule();
    EXPECT_EQ(GameDefinitionLoads(), loads);
    frontend::ApplyModChoice("German texts");
    EXPECT_EQ(GameDefinitionLoads(), loads + 1);
    EXPECT_EQ(BuildNames[1], u"Lagerhaus");
    frontend::ApplyModChoice("Default");
    EXPECT_EQ(BuildNames[1], depot);
    EXPECT_NE(depot, u"Lagerhaus");
}

// What the player left behind in one game (a selection, a group, planned
// targets, an order waiting for its target, an explosion) is gone when the
// next mission starts.
TEST_F(ProgramGame, ASecondMissionStartsAsCleanAsTheFirst) {
    Start("Sample");
    tjednotka* u = FirstOfSide(1);
    ASSERT_NE(u, nullptr);
    SetUnitSelected(u, 1);
    SetLeader(u);
    StoreSelectionGroup(3);
    AddTargetHex(u->x, u->y);
    OrderInput().mode = kInputPending;
    AddExplosion(u->x, u->y, 6, true, 0, 0, 1);
    ASSERT_FALSE(SelectionGroup(3).members.empty());
    ASSERT_GT(ActiveExplosionCount(), 0);
    Start("Sample");
    EXPECT_EQ(SelectionLeader(), nullptr);
    EXPECT_EQ(Selection().count, 0);
    EXPECT_TRUE(SelectionGroup(3).members.empty());
    EXPECT_EQ(PlannedTargets().count, 0);
    EXPECT_EQ(OrderInput().mode, kInputSelect);
    EXPECT_EQ(ActiveExplosionCount(), 0);
}

// The difficulty chosen on the campaign screen is the mission's from its
// start, and the game screen's restart keeps it.
TEST_F(ProgramGame, ARestartedCampaignMissionKeepsTheChosenDifficulty) {
    session::EndGame();
    ViewWidth = WindowWidth = 640;
    ViewHeight = WindowHeight = 480;
    frontend::CampaignDifficulty = 3;
    gameui::Session().StartCampaignMission("Am.txt", 1, 0);
    ASSERT_TRUE(session::SessionLive);
    EXPECT_EQ(ScriptGameState.difficulty, 3);
    Ticks(5);
    gameui::Session().RestartMission();
    EXPECT_EQ(ScriptGameState.difficulty, 3);
    frontend::CampaignDifficulty = 2;
    ScriptGameState.difficulty = 2;
}

// Two players who differ in what they draw play the same game: ticks of the
// sample mission in the window, with the water animations on and off, leave
// every random stream (those of the multiplayer check among them) alike.
TEST_F(ProgramGame, WhatAPlayerDrawsMovesNoRandomStream) {
    const bool saved = effect_options[EO_WaterAnimations];
    std::vector<std::vector<int32_t>> seeds;
    for (const bool water : {true, false}) {
        effect_options[EO_WaterAnimations] = water;
        session::EndGame();
        InitGameView(); // as the game screen has its view before a game starts
        Start("Sample");
        ASSERT_TRUE(HaveWaterPaths());
        std::vector<int32_t> run;
        for (int32_t t = 0; t < 20; ++t) {
            Ticks(10);
            for (TRandomStream s = 1; s <= kRandomStreamCount; ++s) run.push_back(StreamSeed(s));
        }
        EXPECT_EQ(WaterAnims().empty(), !water);
        seeds.push_back(run);
    }
    EXPECT_EQ(seeds[0], seeds[1]);
    effect_options[EO_WaterAnimations] = saved;
}

// The map's nodes lose their negative tints as the mission starts (the
// map itself holds some).
// A script thread stopped by an error shows the error to the mission's author.
TEST_F(ProgramGame, AScriptErrorShowsInTheMessageLines) {
    Start("Sample");
    gameui::ClearMessageLines();
    ScriptRuntimeHooks().ShowScriptError("Script error at 17: no such unit");
    EXPECT_EQ(gameui::MessageLines.lines[0].text, "Script error at 17: no such unit");
}

TEST_F(ProgramGame, NoNodeKeepsANegativeTintAtTheStart) {
    const auto negative = [] {
        int32_t n = 0;
        const tmapgrid* m = CurrentMap;
        for (int32_t gy = m->first_node_row; gy <= m->last_node_row; ++gy)
            for (int32_t gx = m->node_row_first[gy]; gx <= m->node_row_last[gy]; ++gx) n += Node(gx, gy).tint < 0;
        return n;
    };
    session::LoadMission("Sample", true);
    ASSERT_NE(CurrentMap, nullptr);
    EXPECT_GT(negative(), 0);
    Start("Sample");
    EXPECT_EQ(negative(), 0);
}

// The global and the mission's colours.txt are in force while the mission
// runs: the grass palettes take other colours than after the game's end,
// which takes the rules away.
TEST_F(ProgramGame, TheColourProfilesAreInForceWhileAMissionRuns) {
    // The grass palettes the game module loaded, by palette.
    using TColours = std::map<const tspritepal*, std::vector<uint16_t>>;
    const auto grass = [] {
        TColours colours;
        for (const auto& e : PaletteRegistry())
            if (e->type == 2 && e->palette != nullptr)
                colours[e->palette].assign(e->palette->c, e->palette->c + 256);
        return colours;
    };
    const auto differing = [](const TColours& a, const TColours& b) {
        int32_t n = 0;
        for (const auto& [palette, colours] : a)
            if (const auto it = b.find(palette); it != b.end() && it->second != colours) ++n;
        return n;
    };
    const auto reapplied = [&grass] {
        for (auto& e : PaletteRegistry()) ReapplyColorProfile(*e);
        return grass();
    };
    Start("Sample");
    const TColours running = grass();
    ASSERT_FALSE(running.empty());
    ASSERT_NE(LoadColorProfile("data\\GlobalColorProfile\\colors.txt"), nullptr);
    session::EndGame();
    const TColours ended = reapplied();
    EXPECT_GT(differing(running, ended), 0);
    FreeColorProfiles();
    EXPECT_EQ(differing(reapplied(), ended), 0);
}

// The meters watch the running game: every tick is a column of the view's
// simulation meter, the statistics line counts the game's ticks, and the
// search's clock is the system's.
TEST_F(ProgramGame, TheMetersWatchTheRunningGame) {
    Start("Sample");
    TMeter* meter = SimulationMeter();
    ASSERT_NE(meter, nullptr);
    const uint32_t before = meter->FrameCount();
    Ticks(50);
    EXPECT_EQ(meter->FrameCount(), before + 50);
    ASSERT_TRUE(GameTickCounterHook);
    EXPECT_EQ(GameTickCounterHook(), korv::GameTick);
    EXPECT_GT(korv::GameTick, 0);
    const uint32_t now = platform::TickCount();
    EXPECT_LE(now - SearchHooks().Milliseconds(), 1000u);
}

// A game saved in the battle and loaded again goes on as the game that was
// not interrupted: the same state hash, debriefing figures and kills,
// numbered groups and story flags.
TEST_F(ProgramGame, ASavedGameGoesOnAsTheGameThatWasNotInterrupted) {
    gameui::InstallPanelHooks();
    Start("Sample");
    Ticks(700);
    tjednotka* u = FirstOfSide(1);
    ASSERT_NE(u, nullptr);
    SetUnitSelected(u, 1);
    SetLeader(u);
    StoreSelectionGroup(4);
    gameui::StoryFlags()[1] = true;
    ASSERT_TRUE(session::SaveGame("composition"));
    Ticks(400);
    const uint64_t hash = ComputeStateHash();
    const auto debriefing = gameui::DebriefingLists();
    const auto kills = gameui::DestroyedCounts;
    const auto groups = NumberedGroups();
    ASSERT_GT(debriefing[1].size(), 2u);
    // The samples count the side's strength with the world model's figures.
    EXPECT_GT(debriefing[1][1].values[3], 0);
    ASSERT_EQ(groups.size(), 1u);
    Start("Sample"); // another game in between
    session::EndGame();
    session::LoadSavedGame("composition");
    EXPECT_TRUE(gameui::StoryFlags()[1]);
    Ticks(400);
    EXPECT_EQ(ComputeStateHash(), hash);
    EXPECT_EQ(gameui::DebriefingLists(), debriefing);
    EXPECT_EQ(gameui::DestroyedCounts, kills);
    ASSERT_EQ(NumberedGroups().size(), 1u);
    EXPECT_EQ(NumberedGroups()[0].members, groups[0].members);
    EXPECT_EQ(NumberedGroups()[0].group, 4);
    gameui::RemovePanelHooks();
}

} // namespace
} // namespace korv

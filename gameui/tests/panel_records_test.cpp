// The records the panels keep: the hint queue and its definitions, the
// message lines and the hint line, the message log and the side history.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/regtree.h"
#include "core/textfile.h"
#include "gameui/loading_form.h"
#include "gameui/panels/game_hints.h"
#include "gameui/panels/game_panels.h"
#include "gameui/panels/message_lines.h"
#include "gameui/panels/message_log.h"
#include "gameui/panels/panel_combat_hooks.h"
#include "gameui/panels/side_history.h"
#include "gameui/screen_session_hooks.h"
#include "gameui/selection/selection.h"
#include "gameui/selection/selection_info.h"
#include "core/lang.h"
#include "graphics/gamma_ramp.h"
#include "platform/error.h"
#include "script/builtin_call.h"
#include "script/builtin_library.h"
#include "script/program.h"
#include "script/runtime.h"
#include "script/session_info.h"
#include "session/game_module.h"
#include "session/dying_units.h"
#include "session/game_options.h"
#include "session/game_start.h"
#include "session/saves/save_game.h"
#include "view/effects/explosions.h"
#include "view/fog_objects.h"
#include "behaviour/unit_hooks.h"
#include "world/combat/combat_hooks.h"
#include "world/sides/sides.h"
#include "world/tests/objmap_fixture.h"

namespace korv::gameui {
namespace {

// The tests' own time in milliseconds. SetUp installs TestClock as HintClock, so for the records
// time stands still until a test moves g_now.
uint32_t g_now = 0;
uint32_t TestClock() { return g_now; }

// The records are globals, so the fixture empties them before each test and puts the clock back
// afterwards. Without that the counts and indexes checked below would depend on which tests ran
// before.
class PanelRecords : public ObjMapWorld {
protected:
    void SetUp() override {
        ObjMapWorld::SetUp();
        saved_clock_ = HintClock;
        HintClock = TestClock;
        g_now = 1000;
        ClearHints();
        ClearMessageLines();
        ClearMessageLog();
        ResetSideHistory();
        // New hints start their slide from here. The positions the slide test expects, 300 and
        // then 200, are counted from this value.
        HintSlideStart = 300;
        // Fresh options also clear the bits of hints already shown; a set bit would keep a hint
        // from showing again.
        session::GameOptions = session::TGameOptions{};
        ScriptSession.hints.clear();
    }
    void TearDown() override {
        // HintClock is global and outlives the fixture, so the former clock goes back before the
        // world is taken down.
        HintClock = saved_clock_;
        ClearHints();
        ClearMessageLog();
        ScriptSession.hints.clear();
        ObjMapWorld::TearDown();
    }
    uint32_t (*saved_clock_)() = nullptr;
    // The positions in queue order, oldest hint first.
    static std::vector<int32_t> Xs() {
        std::vector<int32_t> out;
        for (const THint& h : HintQueue) out.push_back(h.x);
        return out;
    }
    // Reads the text as if it were a definition file. The file name is only a label for it, and
    // the second argument becomes the start of the picture paths.
    static void ReadDefs(const std::string& text) {
        tsoubor f;
        TextFileOpenBytes(f, std::vector<uint8_t>(text.begin(), text.end()), "HintDefAmer.txt");
        ReadHintDefinitions(f, "Amer\\");
    }
};

// Hints move one pixel a millisecond: 100 ms take the first from 300 to 200, and the next 1000 ms
// would carry it past the edge, so it stops at 0. The second keeps its gap all the way, 22 pixels
// at widths 1024 and 800 and 19 at 640.
TEST_F(PanelRecords, HintsSlideInAndRestTheirGapApart) {
    struct Case {
        int32_t screen_width, gap;
    } cases[] = {{1024, 22}, {800, 22}, {640, 19}};
    for (const Case& c : cases) {
        ClearHints();
        // The clock goes back to the start for every width, so the slide is measured from the same
        // moment.
        g_now = 1000;
        ShowGameHint(u"one", 0, 3, -1, -1);
        ShowGameHint(u"two", 0, 3, -1, -1);
        UpdateHintPositions(c.screen_width);
        EXPECT_EQ(Xs(), (std::vector<int32_t>{300, 300 + c.gap})) << c.screen_width;
        g_now += 100;
        UpdateHintPositions(c.screen_width);
        EXPECT_EQ(Xs(), (std::vector<int32_t>{200, 200 + c.gap}));
        g_now += 1000;
        // Cleared just before the last update, so the flag checked below can only come from the
        // hints having moved.
        HintsChanged = false;
        UpdateHintPositions(c.screen_width);
        EXPECT_EQ(Xs(), (std::vector<int32_t>{0, c.gap})) << c.screen_width;
        EXPECT_TRUE(HintsChanged);
    }
}

TEST_F(PanelRecords, ATimedHintDoesNotExpireWhilePaused) {
    // Shown at 1000 for 10000 ms, so it would end at 11000. The second hint has duration 0, which
    // means that it does not run out.
    ShowGameHint(u"timed", 10000, 1, -1, -1);
    ShowGameHint(u"stays", 0, 1, -1, -1);
    g_now += 4000;
    UpdateHintPositions(1024);
    // Six seconds of pause do not count.
    g_now += 6000;
    // Moves the end from 11000 to 17000. Without this the hint would be missing from the check at
    // 17000.
    LengthenHints(6000);
    UpdateHintPositions(1024);
    ASSERT_EQ(HintQueue.size(), 2u);
    g_now += 6000;
    UpdateHintPositions(1024);
    // The time is now exactly 17000 and the hint is still there: it goes only when its end has
    // passed, one millisecond later.
    EXPECT_EQ(HintQueue.size(), 2u);
    g_now += 1;
    UpdateHintPositions(1024);
    ASSERT_EQ(HintQueue.size(), 1u);
    EXPECT_EQ(HintQueue[0].text, u"stays");
}

TEST_F(PanelRecords, MessageKindsBecomeLinesWithTheirColours) {
    // Kind 24 is a message kind, so the text goes to the message lines and the hint queue stays
    // empty.
    ShowGameHint(u"chat", 0, 24, -1, -1);
    EXPECT_TRUE(HintQueue.empty());
    ASSERT_EQ(MessageLines.count, 1);
    EXPECT_EQ(MessageLines.lines[0].text, "chat");
    EXPECT_EQ(MessageLineColour(MessageLines.lines[0].kind), 0x80FFFFu);
    // The line lasts 15 seconds from the moment it was shown, by the same clock as the hints.
    EXPECT_EQ(MessageLines.lines[0].expiry, g_now + 15000);
    // 20 and 29 lie just outside the kinds 21 to 28 whose ends are checked below; they get the
    // same colour as kind 0.
    for (int32_t k : {20, 29, 0}) EXPECT_EQ(MessageLineColour(k), 0x8C8663u) << k;
    EXPECT_EQ(MessageLineColour(21), 0x4080FFu);
    EXPECT_EQ(MessageLineColour(28), 0xE0E0E0u);
    // The line is logged as a dialogue entry.
    ASSERT_EQ(MessageLog.size(), 1u);
    EXPECT_EQ(MessageLog[0], (TDialogLog{u"chat", 0, 0, 0, 0}));
}

// The newest line is at index 0 and the older ones move up, so after five messages "1" has fallen
// off the end and the count stays at 4.
TEST_F(PanelRecords, TheFifthMessageDropsTheOldest) {
    for (const char16_t* t : {u"1", u"2", u"3", u"4", u"5"}) ShowMessageLine(t, 22);
    EXPECT_EQ(MessageLines.count, 4);
    std::vector<std::string> texts;
    for (const TChatLogData& l : MessageLines.lines) texts.push_back(l.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"5", "4", "3", "2"}));
}

TEST_F(PanelRecords, TheHintLineKeepsAZeroTimeTextUntilReplaced) {
    ShowCommPanelHint(u"button", 0);
    // An end time of 0 stands for no timed text.
    EXPECT_EQ(MessageLines.hint_expiry, 0u);
    ShowCommPanelHint(u"timed", 500);
    EXPECT_EQ(MessageLines.hint_expiry, g_now + 500);
    // One millisecond before the end nothing happens. At the end itself the text expires, unlike a
    // queued hint, which still lives through that moment.
    ExpireCommPanelHint(g_now + 499);
    EXPECT_EQ(MessageLines.hint_expiry, g_now + 500);
    ExpireCommPanelHint(g_now + 500);
    EXPECT_EQ(MessageLines.hint_expiry, 0u);
    ShowCommPanelHint(u"x", 500);
    // An empty text removes the line, so the 500 ms given with it do not count.
    ShowCommPanelHint(u"", 500);
    EXPECT_EQ(MessageLines.hint_expiry, 0u);
}

TEST_F(PanelRecords, HintDefinitionsFillTheirKinds) {
    // The keywords are read without regard to case, as the two lines show. The path is put
    // together from the prefix, the GameScreen folder and the file name.
    ReadDefs("fileformat 1\nID 7 FileName fuel.tga animcount 4 speed 8 loop 0\n"
             "id 255 filename last.tga animcount 1 speed 0 loop 1\n");
    EXPECT_EQ(HintDefinitions[7].file, "Amer\\GameScreen\\fuel.tga");
    EXPECT_EQ(HintDefinitions[7].frames, 4);
    EXPECT_EQ(HintDefinitions[7].speed, 8);
    EXPECT_EQ(HintDefinitions[7].loop, 0);
    EXPECT_EQ(HintDefinitions[255].loop, 1);
    // A kind that the text does not name keeps an empty file.
    EXPECT_TRUE(HintDefinitions[0].file.empty());
}

TEST_F(PanelRecords, BadHintDefinitionsAreRefusedWithTheKeyword) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"fileformat 1\r\nid 3 filenam x.tga", "\"filename\" expected, but \"filenam\" found at line 2"},
        {"fileformat 1\r\nid 256 filename x.tga animcount 1 speed 0 loop 0", "\"id 0 to 255\" expected, but \"256\" found at line 2"},
        {"fileformat 1\r\nid -1 filename x.tga", "\"id 0 to 255\" expected, but \"-1\" found at line 2"},
        {"fileformat 1\r\n\r\nname 3", "\"id\" expected, but \"name\" found at line 3"},
        {"fileformat 1\r\nid 3 filename x.tga animcount 1 speed", "\"number\" expected, but \"\" found at line 2"},
        {"fileformat 1\nid 3 filename x.tga animcount z", "'z' is not a valid integer value"},
        {"", "\"fileformat\" expected, but \"\" found"},
    };
    for (const Case& c : cases) {
        try {
            ReadDefs(c.text);
            // Reached only if the bad text was accepted.
            ADD_FAILURE() << c.text;
        } catch (const Error& e) {
            // Only a part of the message is compared, since more text may stand around it.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(PanelRecords, CommonHintsShowOncePerBit) {
    // An entry is a key line, its text lines and a closing "---". A "//" line that names another
    // key sends the reader on to that entry. Keys match without regard to case.
    ScriptSession.hints = {"COMMON HINT X LOWPOWER", "Low power", "Build a power plant.", "---",
                           "COMMON HINT X NOPOWER", "// -> common hint x LowPower", "---",
                           "common hint x OUTOFFUEL", "//    COMMON HINT X TURRET", "---",
                           "COMMON HINT X TURRET", "Turrets", "---"};
    // Hints 3 and 4 pass on to 5: one text, bit 4 (16).
    ShowCommonHint(3);
    // The call before has already set the shared bit, so this one and the next add nothing to the
    // queue.
    ShowCommonHint(4);
    ShowCommonHint(5);
    ASSERT_EQ(HintQueue.size(), 1u);
    // The title stands between carriage returns, and the body follows after two of them.
    EXPECT_EQ(HintQueue[0].text, u"\rLow power\r\rBuild a power plant.");
    EXPECT_EQ(session::GameOptions.common_hints, 16);
    // The question takes the same way from 3 to 5 as the showing did.
    EXPECT_TRUE(CommonHintShown(3));
    // 1 and 2 are disabled; their bits stay clear.
    ShowCommonHint(1);
    ShowCommonHint(2);
    EXPECT_EQ(HintQueue.size(), 1u);
    EXPECT_EQ(session::GameOptions.common_hints, 16);
    // A redirection shows the text of the key it names.
    ShowCommonHint(10);
    ASSERT_EQ(HintQueue.size(), 2u);
    // That entry has a title and no body, so nothing follows the title.
    EXPECT_EQ(HintQueue[1].text, u"\rTurrets");
    // The hint is logged as a hint entry without target.
    ASSERT_EQ(MessageLog.size(), 2u);
    EXPECT_EQ(MessageLog[1], (TDialogLog{u"\rTurrets", 1, 4, 0, 0}));
    // Without a mission text list nothing happens and no bit is spent.
    ScriptSession.hints.clear();
    ShowCommonHint(15);
    // The bit is still free, so the hint can be shown later when a list is there.
    EXPECT_FALSE(CommonHintShown(15));
}

// Word and bit come from dividing by 14: 15 gives word 1 and bit 1, 69 gives word 4 and bit 13,
// the last place there is. 70 would need a sixth word and -1 none, so both are ignored. The bits
// are set although the list holds no text for these weapons.
TEST_F(PanelRecords, WeaponHintsUseFourteenBitsAWord) {
    ScriptSession.hints = {"x"};
    ShowWeaponHint(15);
    ShowWeaponHint(69);
    ShowWeaponHint(70);
    ShowWeaponHint(-1);
    EXPECT_EQ(session::GameOptions.weapon_hints[1], 1 << 1);
    EXPECT_EQ(session::GameOptions.weapon_hints[4], 1 << 13);
    for (int32_t w : {0, 2, 3}) EXPECT_EQ(session::GameOptions.weapon_hints[w], 0);
}

TEST_F(PanelRecords, TheLogDropsOtherSidesMessagesButDialogue) {
    LocalSide = 1;
    pjednotka own = Bare(kKindHuman, 0, 3, 3, 0, 1);
    pjednotka foe = Bare(kKindHuman, 0, 4, 3, 0, 2);
    // The unit takes the place of the hex: the 9,9 given here is not kept, and the entry holds -1
    // and the unit's number instead.
    AddLogMessage(own, u"own", 6, 3, 9, 9);
    AddLogMessage(foe, u"foe", 6, 3, 9, 9);
    // Kind 0 is dialogue and is kept even from another side, while the foe's message of kind 6
    // just above is dropped.
    AddLogMessage(foe, u"foe talks", 0, 1, 9, 9);
    // Without a unit there is no side to check, and the hex itself is stored.
    AddLogMessage(nullptr, u"place", 2, 2, 5, 6);
    ASSERT_EQ(MessageLog.size(), 3u);
    EXPECT_EQ(MessageLog[0], (TDialogLog{u"own", 6, 3, -1, own->number}));
    EXPECT_EQ(MessageLog[1], (TDialogLog{u"foe talks", 0, 1, -1, foe->number}));
    EXPECT_EQ(MessageLog[2], (TDialogLog{u"place", 2, 2, 5, 6}));
}

// Writes down what opening an entry asks for, in order, in place of the real view and hint window.
struct TActionRecorder : TLogEntryActions {
    std::vector<std::string> calls;
    std::u16string hint;
    void ShowHint(const std::u16string& text) override { hint = text, calls.push_back("hint"); }
    void CentreOn(int32_t x, int32_t y) override { calls.push_back("centre " + std::to_string(x) + "," + std::to_string(y)); }
    void SelectOnly(tjednotka* u) override { calls.push_back("select " + std::to_string(u->number)); }
};

// Each entry takes a different way. The hint loses its title up to the first colon only, so
// "Title: a: text" keeps " a: text". The placed unit is selected first and then centred on. The
// unplaced unit and the hex 500,500 do nothing.
TEST_F(PanelRecords, OpeningEntriesActsOnTheirTargets) {
    LocalSide = 1;
    pjednotka unit = Bare(kKindHuman, 0, 7, 8, 0, 1);
    unit->placed = 1;
    pjednotka gone = Bare(kKindHuman, 0, 7, 9, 0, 1);
    AddLogMessage(nullptr, u"Title: a: text", 1, 4, 0, 0);
    AddLogMessage(unit, u"skill", 7, 3, 0, 0);
    AddLogMessage(gone, u"unplaced", 5, 1, 0, 0);
    AddLogMessage(nullptr, u"outside", 2, 2, 500, 500);
    AddLogMessage(nullptr, u"inside", 2, 2, 10, 11);
    TActionRecorder r;
    // -1 and 5 lie just outside the five entries and must be ignored.
    for (int32_t i : {-1, 0, 1, 2, 3, 4, 5}) OpenLogEntry(i, r);
    EXPECT_EQ(r.hint, u"\r a: text");
    EXPECT_EQ(r.calls, (std::vector<std::string>{"hint", "select " + std::to_string(unit->number), "centre 7,8",
                                                 "centre 10,11"}));
}

// A saved log replaces the present one only after every entry has passed, so the old entries
// survive a bad one. Kinds go up to 12 and targets up to 4. An entry about a unit needs -1 in its
// first value and a valid unit number in its second: 4 in the first place is refused, and so is
// unit 2001.
TEST_F(PanelRecords, ASavedLogIsCheckedBeforeItIsTaken) {
    AddLogMessage(nullptr, u"kept", 0, 0, 0, 0);
    const std::vector<session::TDialogLogEntry> good = {{u"a", 12, 3, -1, 7}, {u"b", 2, 2, 4, 5}};
    RestoreMessageLog(good);
    // The line "kept" is gone: restoring replaces the log and does not add to it.
    ASSERT_EQ(MessageLog.size(), 2u);
    EXPECT_EQ(MessageLogEntries()[0].value2, 7);
    struct Case {
        session::TDialogLogEntry entry;
        const char* message;
    } cases[] = {
        {{u"x", 13, 0, 0, 0}, "entry 2 has the unknown kind 13"},
        {{u"x", 0, 5, 0, 0}, "entry 2 has the unknown target 5"},
        {{u"x", 3, 1, 4, 7}, "entry 2 names no unit"},
        {{u"x", 3, 3, -1, 2001}, "entry 2 names no unit"},
    };
    for (const Case& c : cases) {
        try {
            // The bad entry comes after a good one, which is why the messages speak of entry 2:
            // they count from 1.
            RestoreMessageLog({good[0], c.entry});
            ADD_FAILURE() << c.message;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Saved message log: ") + c.message);
        }
        // Two entries are still there from the good restore above, so the refused log was not
        // taken even in part.
        EXPECT_EQ(MessageLog.size(), 2u);
    }
}

TEST_F(PanelRecords, HistorySamplesEveryPlayedSide) {
    LocalSide = 1;
    // The opening sample goes to every side, played or not. A second such call leaves the lists at
    // one sample.
    RecordSideHistory(true);
    for (const auto& list : SideHistory) EXPECT_EQ(list.size(), 1u);
    RecordSideHistory(true);
    for (const auto& list : SideHistory) EXPECT_EQ(list.size(), 1u);
    // Three people on the map. The one below without placed set is on no hex and must not be
    // counted.
    for (int32_t i = 0; i < 3; ++i) Bare(kKindHuman, 0, 3 + i, 3, 0, 1)->placed = 1;
    Bare(kKindHuman, 0, 9, 3, 0, 1);            // not on the map
    Bare(kKindVehicle, 0, 9, 5, 0, 1)->placed = 1;
    Bare(kKindHuman, 0, 9, 7, 0, 2)->placed = 1; // side 2 is not played
    // An ordinary sample goes only to the sides that are played, here side 1, so its list grows to
    // two and side 2 stays at one.
    RecordSideHistory(false);
    EXPECT_EQ(SideHistory[1].size(), 2u);
    EXPECT_EQ(SideHistory[2].size(), 1u);
    // The newest sample is at index 0, so this is the one with the units in it.
    const historysample& s = SideHistory[1][0];
    EXPECT_EQ(s.humans, 3);
    EXPECT_EQ(s.vehicles, 1);
    EXPECT_EQ(s.buildings, 0);
    // Side 2 still has only its opening sample, taken before any unit was made.
    EXPECT_EQ(SideHistory[2][0].humans, 0);
}

TEST_F(PanelRecords, KillsAreRecordedOnBothSides) {
    // Events are attached to a side's newest sample, so there must be one before anything is
    // recorded.
    RecordSideHistory(true);
    pjednotka v = Bare(kKindVehicle, 0, 3, 3, 0, 2);
    v->nation = 1;
    RecordUnitEvent(v, 3);
    // The loser's entry names the side that destroyed the vehicle, and the killer's entry names
    // the side that lost it. A vehicle uses the kinds 7 and 10; a human uses 6 and 9.
    EXPECT_EQ(SideHistory[2][0].events, (std::vector<THistoryEvent>{{7, 3}}));
    EXPECT_EQ(SideHistory[3][0].events, (std::vector<THistoryEvent>{{10, 2}}));
    // The first index is the killing side; the second is 1 for a vehicle and 0 for a human.
    EXPECT_EQ(DestroyedCounts[3][1], 1);
    // A unit of nobody (side and nation 0) counts nothing; side -1 counts as 0.
    pjednotka wild = Bare(kKindHuman, 0, 5, 5, 0, 0);
    RecordUnitEvent(wild, 3);
    // Still the one event of the vehicle, so the unit of nobody added none.
    EXPECT_EQ(SideHistory[3][0].events.size(), 1u);
    pjednotka h = Bare(kKindHuman, 0, 6, 5, 0, 4);
    RecordUnitEvent(h, -1);
    EXPECT_EQ(SideHistory[0][0].events, (std::vector<THistoryEvent>{{9, 4}}));
    // Values keep their low byte; sides outside 0..8 are ignored.
    AddHistoryEvent(13, 5, 0x1FF);
    AddHistoryEvent(13, 9, 1);
    AddHistoryEvent(13, -1, 1);
    EXPECT_EQ(SideHistory[5][0].events, (std::vector<THistoryEvent>{{13, 0xFF}}));
}

// The unit pass's questions about a landing reach the view once the panels
// installed their hooks: a crate the local side detects as it lands but
// does not see is remembered under the fog, and the log line names a human
// by its character name.
TEST_F(PanelRecords, ALandingCrateIsRememberedUnderTheFog) {
    // The unit pass reaches the panels only through UnitInterfaceHooks, so the calls below depend
    // on this line.
    InstallPanelHooks();
    ClearFogObjects();
    pjednotka crate = Bare(kKindCrate, 0, 6, 6, 0, 0);
    UnitInterfaceHooks().RememberCrate(crate);
    ASSERT_EQ(FogObjectCount(), 1);
    EXPECT_EQ(GetFogObject(0)->x, 6);
    EXPECT_EQ(GetFogObject(0)->y, 6);
    tclovek* h = AsHuman(Bare(kKindHuman, 0, 4, 4, 0, 1));
    h->name = "Ira Venn";
    EXPECT_EQ(UnitInterfaceHooks().CharacterName(h), "Ira Venn");
    ClearFogObjects();
    // The fixture does not take the hooks out, so each test that installs them does it for the
    // tests after it.
    RemovePanelHooks();
}

// What the session raises reaches the records once the game screen and its
// panels installed their hooks: a start empties them, the log opens with the
// mission's title lines, every side gets its first sample, and a removed
// dead unit is a loss and a kill.
TEST_F(PanelRecords, GameStartAndDeathsReachTheRecords) {
    InstallScreenSessionHooks();
    InstallPanelHooks();
    LocalSide = 1;
    // This sample and the old line below give the start something to clear.
    RecordSideHistory(true);
    AddLogMessage(nullptr, u"an old game's line", 0, 0, 0, 0);
    // The last of the four texts does not get a line of its own in the log: the fourth entry is a
    // single space that closes the title block.
    MissionTitleTexts = {u"Mission: Landing", u"Place: The coast", u"Take the hill.", u"Landing"};
    session::TSessionStartHooks& start = session::SessionStartHooks();
    start.ResetSideHistoryAndLog();
    for (const auto& list : SideHistory) EXPECT_TRUE(list.empty());
    ASSERT_EQ(MessageLog.size(), 4u);
    EXPECT_EQ(MessageLog[0].text, u"Mission: Landing");
    EXPECT_EQ(MessageLog[2].text, u"Take the hill.");
    EXPECT_EQ(MessageLog[3], (TDialogLog{u" ", 0, 4, 0, 0}));
    // The start has emptied the lists, so a new first sample is needed before the death below can
    // be recorded.
    start.RecordSideHistory(1);
    for (const auto& list : SideHistory) EXPECT_EQ(list.size(), 1u);
    pjednotka h = Bare(kKindHuman, 0, 4, 4, 0, 2);
    h->placed = 1;
    h->life = 0;
    // With no life left and dying at -1 the unit is ready to be removed when the dying units are
    // processed.
    h->dying = -1;
    // The kill goes to the side that hit the unit last, here side 3.
    h->last_attacker_side = 3;
    session::ProcessDyingUnits();
    EXPECT_EQ(SideHistory[2][0].events, (std::vector<THistoryEvent>{{6, 3}}));
    EXPECT_EQ(SideHistory[3][0].events, (std::vector<THistoryEvent>{{9, 2}}));
    EXPECT_EQ(DestroyedCounts[3][0], 1);
    // Taken out in the reverse order of their installation.
    RemovePanelHooks();
    RemoveScreenSessionHooks();
    // The titles are global and would open the log of a later game start.
    MissionTitleTexts = {};
}

} // namespace
} // namespace korv::gameui

#include "core/datasetup.h"
#include "gameui/panels/hint_panel.h"
#include "gameui/panels/name_texts.h"
#include "session/game_module.h"
#include "script/script_install.h"

namespace korv::gameui {
namespace {

// Replaces the whole content of the list, so a test does not have to clear it first.
void Lines(TUnicodeStringList& list, std::initializer_list<const char16_t*> lines) {
    list.Clear();
    for (const char16_t* l : lines) list.Add(l);
}

// The text of a key is the line after it. The first line is not taken as a key, so "first" finds
// nothing although it stands there. An unknown key, an empty one and one that begins with "@" also
// give an empty text.
TEST(NameTexts, KeysAreLookedUpWithoutCaseButNeverOnTheFirstLine) {
    Lines(session::BaseNames, {u"First", u"never", u"Ford", u"  Ford Camp", u"hill", u"Hill Fort"});
    IsJapanese = false;
    EXPECT_EQ(GetBaseNameText(u"first"), u"");
    EXPECT_EQ(GetBaseNameText(u"FORD"), u"  Ford Camp");
    EXPECT_EQ(GetBaseNameText(u"Hill"), u"Hill Fort");
    EXPECT_EQ(GetBaseNameText(u"lake"), u"");
    EXPECT_EQ(GetBaseNameText(u""), u"");
    EXPECT_EQ(GetBaseNameText(u"@"), u"");
    EXPECT_EQ(GetBaseNameText(u"@ab"), u"");
    // In Japanese the spaces in front of the name are cut off; otherwise they stay.
    IsJapanese = true;
    EXPECT_EQ(GetBaseNameText(u"ford"), u"Ford Camp");
    IsJapanese = false;
    session::BaseNames.Clear();
}

// The whole name is looked up first and its text is trimmed. In Japanese an unknown name is split
// into first name and surname. If only the first name is known, the whole key is joined to it; if
// only the surname is known, it stands alone.
TEST(NameTexts, CharacterNamesInJapaneseJoinFirstNameAndKey) {
    Lines(session::CharacterNames, {u"x", u"Mara Venn", u" Mara V. "});
    Lines(session::MaleNameList, {u"x", u"Olek", u"OLEK-J"});
    Lines(session::FemaleNameList, {u"x"});
    Lines(session::SurnameList, {u"x", u"Dorn", u"DORN-J"});
    IsJapanese = false;
    EXPECT_EQ(GetCharacterName(u"Mara Venn"), u"Mara V.");
    // Outside Japanese a name without an entry comes back unchanged, even though its first name is
    // in the list.
    EXPECT_EQ(GetCharacterName(u"Olek Stahl"), u"Olek Stahl");
    IsJapanese = true;
    EXPECT_EQ(GetCharacterName(u"Olek Stahl"), u"OLEK-J\uFF65Olek Stahl");
    EXPECT_EQ(GetCharacterName(u"Olek Dorn"), u"OLEK-J\uFF65DORN-J");
    EXPECT_EQ(GetCharacterName(u"Dorn"), u"DORN-J");
    EXPECT_EQ(GetCharacterName(u"Ina Dorn"), u"DORN-J");
    IsJapanese = false;
    // These tests run without the fixture, so they empty the global lists themselves.
    for (TUnicodeStringList* l : {&session::CharacterNames, &session::MaleNameList, &session::FemaleNameList,
                                  &session::SurnameList})
        l->Clear();
    EXPECT_EQ(GetMultiDescription(u"Skirmish"), u"Skirmish");
}

TEST(NameTexts, TheDiplomacyLine) {
    // The tick takes six digits, so 1234 becomes 001234. The three numbers follow the plus sign in
    // the order given, four digits each with a space after every one, the last included.
    EXPECT_EQ(DiplomacyCommandLine(1234, 1, 3, 2), "001234>+0001 0003 0002 ");
}

// Stands in for the hint window: it notes whether a place was offered and gives the same answer
// each time.
struct TAskRecorder : THintPanelActions {
    std::vector<bool> asked;
    int32_t answer = 1;
    int32_t centred = 0;
    int32_t Ask(const std::u16string&, bool with_place) override {
        asked.push_back(with_place);
        return answer;
    }
    void CentreOn(int32_t, int32_t) override { ++centred; }
};

TEST_F(PanelRecords, AnOpenedHintOffersItsPlaceOnlyWhileItsUnitLives) {
    pjednotka unit = Bare(kKindHuman, 0, 6, 6, 0, 1);
    unit->placed = 1;
    // -1 as the first place value means that the second is a unit's number. The next hint names a
    // number that no unit has, and the third names a real hex.
    ShowGameHint(u"Alive", 0, 1, -1, unit->number);
    ShowGameHint(u"Gone", 0, 1, -1, unit->number + 1);
    ShowGameHint(u"At a hex", 0, 1, 4, 5);
    // The positions are set by hand, 22 pixels apart, so the clicks do not depend on the slide.
    HintQueue[0].x = 0, HintQueue[1].x = 22, HintQueue[2].x = 44;
    THintPanel panel(nullptr, 0, 0, 200, 20, u"HintPanel");
    TAskRecorder rec;
    SetHintPanelActions(&rec);
    // The clicks go from right to left: 50 falls on the hint at 44, 25 on the one at 22 and 5 on
    // the one at 0. This is why the answers below come in the reverse order of the queue.
    for (int32_t x : {50, 25, 5}) {
        uievent e;
        e.Kind = EvLeftDown, e.IsMouse = 1, e.X = x, e.Y = 5;
        EXPECT_TRUE(panel.HandleEvent(e));
    }
    // The recorder lives in this function, so the panel must not keep a pointer to it.
    SetHintPanelActions(nullptr);
    EXPECT_EQ(rec.asked, (std::vector<bool>{true, false, true}));
    // The answer was the same for the three hints, but the one whose unit is gone has no place to
    // centre on.
    EXPECT_EQ(rec.centred, 2);
    // An opened hint leaves the queue.
    EXPECT_TRUE(HintQueue.empty());
}


// What the mission scripts write reaches the game once the game screen
// installed its hooks: a hint goes to the hint queue and into the log, a
// spoken line goes into the log about its speaker under the speaker's
// character name, after an empty entry.
TEST_F(PanelRecords, ScriptLinesReachTheHintsAndTheMessageLog) {
    InstallScreenSessionHooks();
    LocalSide = 1;
    pjednotka h = Bare(kKindHuman, 0, 4, 4, 0, 1);
    h->placed = 1;
    AsHuman(h)->name = "Ada";
    // The first line is not used as a key, so a filler stands there and "Ada" finds "Ada Lind"
    // below it.
    Lines(session::CharacterNames, {u"names", u"Ada", u"Ada Lind"});
    ScriptSession.campaign_index = 1;
    ScriptSession.mission_number = 5;
    // The key is made from the mission as well as the name: with campaign 1 and mission 5 set
    // above, Hint('Ford') finds "Am05 Hint X Ford".
    ScriptSession.hints = {"Am05 Hint X Ford", "Cross at the ford.", "---"};
    ScriptSession.texts = {"$ DHello", "- Hello there"};
    SAIL_clear_globals();
    InstallScriptHooks();
    // The builtins have to be registered before the script is compiled, since its source calls
    // them by name.
    RegisterScriptBuiltins();
    ASSERT_TRUE(SAIL_compile_sources(
        {{"+test", "starting begin Hint('Ford'); Say(" + std::to_string(h->number) + ", 'DHello'); end;"}}));
    // One tick is enough to run the starting block.
    SAIL_run_tick();
    SAIL_free_program();
    UnregisterAllBuiltins();
    ASSERT_EQ(HintQueue.size(), 1u);
    EXPECT_EQ(HintQueue[0].text, u"\rCross at the ford.");
    ASSERT_EQ(MessageLog.size(), 3u);
    // The hint is logged with a title and a colon in front, the part that OpenLogEntry cuts off
    // again when the entry is opened.
    EXPECT_EQ(MessageLog[0].kind, 1);
    EXPECT_EQ(MessageLog[0].target, 4);
    EXPECT_NE(MessageLog[0].text.find(u": Cross at the ford."), std::u16string::npos);
    EXPECT_EQ(MessageLog[1], (TDialogLog{u"", 0, 4, 0, 0}));
    // The dash that opens the line in the mission texts is gone, and the speaker is stored by
    // number behind -1.
    EXPECT_EQ(MessageLog[2], (TDialogLog{u"Ada Lind: Hello there", 0, 1, -1, h->number}));
    RemoveScreenSessionHooks();
    session::CharacterNames.Clear();
    // Leaves no mission data behind for the tests that follow.
    ScriptSession = TScriptSessionInfo{};
}


// The siberium explosion goes to the view's explosions; gamma and
// brightness go to the display and leave the stored settings alone.
TEST_F(PanelRecords, ScriptEffectsReachTheViewAndTheDisplay) {
    InstallScreenSessionHooks();
    ClearExplosions();
    // A static can be counted up from the lambda without being captured. It is set back to 0 below
    // because it keeps its value when the test is run again.
    static int32_t ramps = 0;
    ramps = 0;
    GammaRampSetter = [](const TGammaRamp&) { ++ramps; };
    // Different from the values in the script, so a script that wrote to the stored settings would
    // be noticed below.
    Gamma = 5, Brightness = 4;
    SAIL_clear_globals();
    InstallScriptHooks();
    RegisterScriptBuiltins();
    ASSERT_TRUE(SAIL_compile_sources({{"+test", "starting begin SiberiumExplosion(6, 6); SetGraphicsGamma(3); "
                                                "SetGraphicsBrightness(2); end;"}}));
    SAIL_run_tick();
    SAIL_free_program();
    UnregisterAllBuiltins();
    EXPECT_TRUE(ExplosionSlot(0).active);
    EXPECT_EQ(ExplosionSlot(0).col, 6);
    // One ramp for the gamma call and one for the brightness call.
    EXPECT_EQ(ramps, 2);
    EXPECT_EQ(LastGamma, 3);
    EXPECT_EQ(LastBrightness, 2);
    EXPECT_EQ(Gamma, 5);
    EXPECT_EQ(Brightness, 4);
    // The setter is global, so the test's counter must not stay in it.
    GammaRampSetter = nullptr;
    Gamma = Brightness = LastGamma = LastBrightness = 0;
    ClearExplosions();
    RemoveScreenSessionHooks();
}

// What each of the combat rules' calls leaves in the interface: the leader,
// the side history, the hint queue, the info panel's changed byte and the
// hit stamps (the bar timer and the face's hit flash).
TEST_F(PanelRecords, TheCombatRulesCallsReachTheSelectionHistoryHintsAndStamps) {
    // The panel's hooks are laid over the plain combat hooks. The cases call them through the base
    // type, as the combat rules would.
    TPanelCombatHooksOver<TCombatHooks> hooks;
    struct TCase {
        const char* call;
        // Plain function pointers, so a case cannot capture anything: all it needs comes in
        // through its arguments or is global.
        void (*act)(TCombatHooks&, pjednotka a, pjednotka b);
        void (*check)(pjednotka a, pjednotka b);
    };
    const TCase cases[] = {
        {"a fallen leader gives way",
         [](TCombatHooks& h, pjednotka a, pjednotka) {
             // The unit is lying down but not dead. It loses the lead to b, the other selected
             // unit, and stays selected itself.
             a->life = 200, a->dying = 1;
             h.DropActiveUnit(a);
         },
         [](pjednotka a, pjednotka b) {
             EXPECT_EQ(SelectionLeader(), b);
             EXPECT_EQ(a->selected, 1); // it stays selected, lying down
         }},
        {"another unit leaves the leader", [](TCombatHooks& h, pjednotka, pjednotka b) { h.DropActiveUnit(b); },
         [](pjednotka a, pjednotka) { EXPECT_EQ(SelectionLeader(), a); }},
        {"a blast victim is a kill of the side that hit it last",
         [](TCombatHooks& h, pjednotka a, pjednotka) {
             // The call names only the victim, so the killing side can only come from this field.
             a->last_attacker_side = 2;
             h.RecordBlastVictim(a);
         },
         [](pjednotka, pjednotka) {
             EXPECT_EQ(SideHistory[1][0].events, (std::vector<THistoryEvent>{{6, 2}}));
             EXPECT_EQ(SideHistory[2][0].events, (std::vector<THistoryEvent>{{9, 1}}));
             EXPECT_EQ(DestroyedCounts[2][0], 1);
         }},
        {"a hint at a hex", [](TCombatHooks& h, pjednotka, pjednotka) { h.ShowHexHint(387, 7, 5, 30000, 2); },
         [](pjednotka, pjednotka) {
             // Stops here if there is no hint, since the next line reads the first entry.
             ASSERT_EQ(HintQueue.size(), 1u);
             const THint& hint = HintQueue[0];
             EXPECT_EQ(hint.text, TextById(387));
             EXPECT_EQ(hint.duration, 30000);
             EXPECT_EQ(hint.kind, 2);
             EXPECT_EQ(hint.place_x, 7);
             EXPECT_EQ(hint.place_y, 5);
         }},
        {"the info panel", [](TCombatHooks& h, pjednotka, pjednotka) { h.InfoPanelDirty(); },
         [](pjednotka, pjednotka) { EXPECT_TRUE(SelectionInfoPartChanged); }},
        {"a hit", [](TCombatHooks& h, pjednotka a, pjednotka) { h.HitShown(a); },
         [](pjednotka a, pjednotka b) {
             // Both stamps take the clock's present time, the 1000 from SetUp; the unit that was
             // not hit keeps 0.
             EXPECT_EQ(a->bar_stamp, 1000);
             EXPECT_EQ(a->flash_stamps[kHitFlash], 1000);
             EXPECT_EQ(b->bar_stamp, 0);
         }},
    };
    // Each case starts from two new units, both selected and led by a, with empty records, so the
    // cases do not depend on their order.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.call);
        ClearObjectTable();
        ResetSelection();
        ResetSideHistory();
        // The blast case needs this opening sample to attach its events to.
        RecordSideHistory(true);
        ClearHints();
        SelectionInfoPartChanged = false;
        pjednotka a = Bare(kKindHuman, 0, 3, 3, 0, 1);
        pjednotka b = Bare(kKindHuman, 0, 5, 3, 0, 1);
        a->placed = b->placed = 1;
        a->nation = b->nation = 1;
        SetUnitSelected(a, 1);
        SetUnitSelected(b, 1);
        SetLeader(a);
        c.act(hooks, a, b);
        c.check(a, b);
    }
    // The last pair of units is still selected; the selection is dropped so that nothing points to
    // them after the test.
    ResetSelection();
    SelectionInfoPartChanged = false;
}

} // namespace
} // namespace korv::gameui

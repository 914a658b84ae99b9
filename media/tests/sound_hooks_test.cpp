// The sound's answers reach the game through the hooks of the libraries
// below, whatever the interface installs over them; the bark categories
// that look at a unit's orders and place; the music mood; the listener's
// muting.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "behaviour/command_hooks.h"
#include "behaviour/unit_hooks.h"
#include "behaviour/unit_pass.h"
#include "frontend/dialogs/dialog_sounds.h"
#include "gameui/pause_flags.h"
#include "gameui/screen_sounds.h"
#include "gameui/selection/selection_hooks.h"
#include "media/sound/bark_player.h"
#include "media/sound/barks.h"
#include "media/sound/dialog_sounds.h"
#include "media/sound/game_sound.h"
#include "media/sound/music.h"
#include "media/sound/object_sounds.h"
#include "media/sound/sound_hooks.h"
#include "script/game_state.h"
#include "session/game_options.h"
#include "session/game_start.h"
#include "session/game_tick.h"
#include "world/combat/combat_hooks.h"
#include "world/objects/object_sound_hooks.h"
#include "world/objects/objects.h"
#include "world/objects/objmap_hooks.h"
#include "world/rules/def_people.h"
#include "world/rules/def_sounds.h"
#include "world/rules/name_tables.h"
#include "world/sides/sides.h"

namespace korv {
namespace {

// One exclamation as it reaches the object sound hooks, without the unit. The defaulted comparison
// lets a test check a whole list of calls, order included.
struct TCall {
    int32_t category, code;
    char letter;
    bool force;
    bool operator==(const TCall&) const = default;
};

// Stands where the sound would be and writes down what arrives instead of playing it. The unit
// pointers are dropped, so the tests see the kind and order of the requests but not whose they
// were.
class TRecordingSounds : public TObjectSoundHooks {
public:
    void PlayExclamation(int32_t category, const tjednotka*, int32_t code, char letter, bool force) override {
        calls.push_back({category, code, letter, force});
    }
    void StopObjectSounds(const tjednotka*) override { ++stops; }
    void PlayUnitSpecialSound(const tjednotka*, int32_t n) override { specials.push_back(n); }
    std::vector<TCall> calls;
    std::vector<int32_t> specials;
    int32_t stops = 0;
};

// The interface's own answers over the world's, as the game installs them.
class TInterfaceObjMap : public TObjMapHooks {
public:
    void AddLogMessage(int32_t, int32_t, int32_t, int32_t, int32_t, const std::string&) override { ++logs; }
    int32_t logs = 0;
};
// Like its neighbours it overrides one method that has nothing to do with sound. The exclamation
// and special sound calls stay with the base class, whose passing on is what the chain test
// checks.
class TInterfaceCombat : public TCombatHooks {
public:
    void InfoPanelDirty() override { ++dirty; }
    int32_t dirty = 0;
};
class TInterfaceUnits : public TUnitInterfaceHooks {
public:
    void RefreshCommandPanel() override { ++refreshes; }
    int32_t refreshes = 0;
};
class TInterfaceCommands : public TCommandHooks {
public:
    void RefreshPanel(int32_t) override { ++refreshes; }
    int32_t refreshes = 0;
};
class TInterfaceSelection : public TSelectionHooks {
public:
    bool ShiftHeld() override { return true; }
};

TEST(SoundHookChain, TheInterfacesHooksPassTheSoundQuestionsOnAndKeepTheirOwnAnswers) {
    TRecordingSounds sounds;
    TInterfaceObjMap objmap;
    TInterfaceCombat combat;
    TInterfaceUnits units;
    TInterfaceCommands commands;
    TInterfaceSelection selection;
    // The setters are given the addresses of locals, so each has to be set back to null at the
    // end, or later calls would go to dead objects.
    SetObjectSoundHooks(&sounds);
    SetObjMapHooks(&objmap);
    SetCombatHooks(&combat);
    SetUnitInterfaceHooks(&units);
    SetCommandHooks(&commands);
    SetSelectionHooks(&selection);
    tclovek h;
    ObjMapHooks().VoiceBark(&h, 26);
    CombatHooks().PlayExclamation(&h, 7, 18);
    UnitInterfaceHooks().PlayExclamation(&h, 1, 2, false, 'M');
    UnitInterfaceHooks().PlayExclamation(&h, 9, 33, true);
    CommandHooks().PlayExclamation(&h, 1, 'B');
    CommandHooks().PlayExclamation(&h, 3, 'M');
    SelectionHooks().PlaySelectionBark(&h);
    // All calls arrive in one form: category, code, letter, force. VoiceBark brings only its code
    // and becomes category 6. The command call brings no code and arrives with 1 for category 1
    // but 0 for category 3. The selection bark is all zeros. The unit interface's call takes force
    // before the letter, the recorded form has it after.
    const std::vector<TCall> want = {{6, 26, 0, false}, {7, 18, 0, false}, {1, 2, 'M', false}, {9, 33, 0, true},
                                     {1, 1, 'B', false}, {3, 0, 'M', false}, {0, 0, 0, false}};
    EXPECT_EQ(sounds.calls, want);
    ObjMapHooks().StopObjectSounds(&h);
    CombatHooks().PlayUnitSpecialSound(&h, 8);
    SelectionHooks().PlayUnitSpecialSound(&h, 4);
    EXPECT_EQ(sounds.stops, 1);
    EXPECT_EQ(sounds.specials, (std::vector<int32_t>{8, 4}));
    // The interface's answers are still theirs.
    ObjMapHooks().AddLogMessage(0, 0, 0, 0, 1, "");
    CombatHooks().InfoPanelDirty();
    UnitInterfaceHooks().RefreshCommandPanel();
    CommandHooks().RefreshPanel(1);
    EXPECT_EQ(objmap.logs + combat.dirty + units.refreshes + commands.refreshes, 4);
    EXPECT_TRUE(SelectionHooks().ShiftHeld());
    SetObjectSoundHooks(nullptr);
    SetObjMapHooks(nullptr);
    SetCombatHooks(nullptr);
    SetUnitInterfaceHooks(nullptr);
    SetCommandHooks(nullptr);
    SetSelectionHooks(nullptr);
}

TEST(SoundHookChain, TheTickKeepsItsSoundStepsUnderOtherSteps) {
    struct TSounds : session::TTickSounds {
        void UpdateMusic(bool forced) override { music.push_back(forced); }
        void PlayEnvironmentSounds() override { ++ambience; }
        std::vector<bool> music;
        int32_t ambience = 0;
    } sounds;
    // Replaces the drawing step alone. UpdateMusic and PlayEnvironmentSounds are inherited, and it
    // is the inherited versions that must reach the object given to SetTickSounds.
    struct TScreenSteps : session::TGameTickSteps {
        void DrawGameView() override {}
    } screen;
    session::SetTickSounds(&sounds);
    session::SetGameTickSteps(&screen);
    session::GameTickSteps().UpdateMusic(true);
    session::GameTickSteps().PlayEnvironmentSounds();
    EXPECT_EQ(sounds.music, std::vector<bool>{true});
    EXPECT_EQ(sounds.ambience, 1);
    session::SetGameTickSteps(nullptr);
    session::SetTickSounds(nullptr);
}

// Works through UnitExclamationSet as a table: each row starts from the same idle soldier, vehicle
// and building, changes only what it names, and expects a set number, a speaker and the forced
// flag. Set 0 means that nothing is said. The answers that depend on chance are not in the table
// but counted over many calls at the end.
TEST(BarkCategories, OrdersAndPlacesChooseTheSetAndTheSpeaker) {
    tclovek h, driver, controller, occupant;
    tvehicle v;
    tbuilding b, house;
    for (tclovek* p : {&h, &driver, &controller, &occupant}) p->kind = kKindHuman, p->life = 1000;
    v.kind = kKindVehicle;
    b.kind = house.kind = kKindBuilding;
    v.life = b.life = house.life = 1000;
    torder attack{'A'}, move{'M'}, second{'M'};
    move.next = &second;
    SeedBarkRandom(1);
    struct Case {
        const char* what;
        int32_t category;
        tjednotka* o;
        std::function<void()> setUp;
        int32_t code;
        char letter;
        int32_t tick;
        int32_t set;
        tjednotka* speaker;
        bool forced;
    };
    // The rows share their objects, so orders, place, life and crew are put back before each one.
    // The number returns to 5, on which the chatter ticks depend.
    const auto reset = [&] {
        h.orders = nullptr, h.inside = nullptr, h.plan_flag = 0, h.life = 1000, h.number = 5;
        v.control = 0, v.driver = v.controller = nullptr;
        b.occupant_count = 0, b.occupants[0] = nullptr;
    };
    // In category 1 the plan flag comes first: without it a build order is silent, with it the
    // letter picks the set, 'A' 9, 'B' 10, 'M' 7 and 'x' 6. Two chained orders are silent under
    // code 1 but speak under code 2. For chatter, tick 26 gives (26 + 5) mod 30 = 1, which is off
    // its tick; tick 25 gives 0, so there the missing plan flag must keep the unit quiet.
    const Case cases[] = {
        {"selected, on foot", 0, &h, [] {}, 0, 0, 20, 1, &h, false},
        {"selected, attacking", 0, &h, [&] { h.orders = &attack; }, 0, 0, 20, 2, &h, false},
        {"selected, in a vehicle", 0, &h, [&] { h.inside = &v; }, 0, 0, 20, 3, &h, false},
        {"selected, in a building", 0, &h, [&] { h.inside = &house; }, 0, 0, 20, 5, &h, false},
        {"selected, wounded", 0, &h, [&] { h.life = 250; }, 0, 0, 20, 0, &h, false},
        {"a remote vehicle", 0, &v, [&] { v.control = 2, v.controller = &controller; }, 0, 0, 20, 4, &controller, false},
        {"a driven vehicle", 0, &v, [&] { v.control = 1, v.driver = &driver; }, 0, 0, 20, 3, &driver, false},
        {"a computer vehicle", 0, &v, [&] { v.control = 3, v.driver = &driver; }, 0, 0, 20, 0, &v, false},
        {"an empty building", 0, &b, [] {}, 0, 0, 20, 0, &b, false},
        {"a manned building", 0, &b, [&] { b.occupant_count = 1, b.occupants[0] = &occupant; }, 0, 0, 20, 5,
         &occupant, false},
        {"order not commanded", 1, &h, [] {}, 1, 'B', 20, 0, &h, false},
        {"order: build", 1, &h, [&] { h.plan_flag = 1; }, 1, 'B', 20, 10, &h, false},
        {"order: attack", 1, &h, [&] { h.plan_flag = 1, h.orders = &attack; }, 1, 'A', 20, 9, &h, true},
        {"order: move, code 2", 1, &h, [&] { h.plan_flag = 1, h.orders = &move; }, 2, 'M', 20, 7, &h, false},
        {"two orders, code 1", 1, &h, [&] { h.plan_flag = 1, h.orders = &move; }, 1, 'M', 20, 0, &h, false},
        {"order: other letter", 1, &h, [&] { h.plan_flag = 1; }, 1, 'x', 20, 6, &h, false},
        {"group move", 3, &h, [] {}, 0, 'M', 20, 8, &h, false},
        {"chatter off its tick", 8, &h, [&] { h.plan_flag = 1; }, 0, 0, 26, 0, &h, false},
        {"chatter not commanded", 8, &h, [] {}, 0, 0, 25, 0, &h, false},
        {"activity ended with orders", 2, &h, [&] { h.orders = &move; }, 3, 0, 20, 0, &h, false},
        {"activity ended, wounded", 2, &h, [&] { h.life = 250; }, 3, 0, 20, 0, &h, false},
        {"another work code", 2, &h, [] {}, 4, 0, 20, 0, &h, false},
    };
    for (const Case& c : cases) {
        reset();
        c.setUp();
        tjednotka* speaker = nullptr;
        bool forced = false;
        EXPECT_EQ(UnitExclamationSet(c.category, c.o, c.code, c.letter, c.tick, speaker, forced), c.set) << c.what;
        // The speaker need not be the unit asked: a vehicle answers through its driver or remote
        // controller, a manned building through its occupant. In a silent row the table's speaker
        // is a filler and is not compared.
        if (c.set != 0) {
            EXPECT_EQ(speaker, c.speaker) << c.what;
        }
        EXPECT_EQ(forced, c.forced) << c.what;
    }
    // On its tick ((tick + number) mod 30 = 0) chatter comes half of the time.
    reset();
    h.plan_flag = 1;
    int32_t chatter = 0;
    for (int32_t k = 0; k < 400; ++k) {
        tjednotka* speaker = nullptr;
        bool forced = false;
        chatter += UnitExclamationSet(8, &h, 0, 0, 25, speaker, forced) == 15;
    }
    // About 200 of the 400 calls should speak. The bounds leave 50 on each side, five times the
    // spread of 10 that even draws have, and the fixed seed keeps the count the same from run to
    // run.
    EXPECT_GT(chatter, 150);
    EXPECT_LT(chatter, 250);
    // A unit left without orders at an activity's end speaks set 16, forced, 30 times in 100.
    reset();
    int32_t ended = 0;
    for (int32_t k = 0; k < 1000; ++k) {
        tjednotka* speaker = nullptr;
        bool forced = false;
        const int32_t set = UnitExclamationSet(2, &h, 3, 0, 20, speaker, forced);
        EXPECT_TRUE(set == 0 || (set == 16 && forced && speaker == &h)) << set;
        ended += set == 16;
    }
    EXPECT_GT(ended, 240);
    EXPECT_LT(ended, 360);
}

// Escalation gives combat music in both of its rows, against different wanted moods. Without it,
// and with activeUnit set, the depot distance decides: 33 still gives preparation, 34 already
// reconnaissance, and the wanted mood is overruled. With neither, a wanted combat mood becomes
// reconnaissance and a wanted preparation becomes music_auto.
TEST(MusicMood, CombatPreparationAndReconnaissance) {
    const struct {
        bool escalated, active;
        int32_t distance;
        int16_t wanted, mood;
    } cases[] = {
        {true, false, 34, music_recon, music_combat}, {true, true, 3, music_prep, music_combat},
        {false, false, 34, music_combat, music_recon}, {false, false, 34, music_prep, music_auto},
        {false, true, 33, music_recon, music_prep},   {false, true, 34, music_prep, music_recon},
    };
    for (const auto& c : cases) {
        TMusicMoodInput in;
        in.escalated = c.escalated, in.activeUnit = c.active, in.depotDistance = c.distance, in.wantedMood = c.wanted;
        EXPECT_EQ(GetMusicMood(in), c.mood) << c.escalated << c.active << c.distance << c.wanted;
    }
}

// The director plays game music only while a game runs: after its first
// tick, not while a map loads, and no more once the game has ended.
TEST(MusicMood, GameMusicRunsFromTheFirstTickToTheGamesEnd) {
    // These are globals shared with other tests. The loop uses EXPECT, which does not leave the
    // test on a failure, so the restoring line is reached.
    const bool starting = session::Starting, live = session::SessionLive;
    const int32_t tick = GameTick;
    const struct {
        bool starting, live;
        int32_t tick;
        bool running;
    } cases[] = {{false, true, 1, true},  {false, true, 0, false}, {true, true, 5, false},
                 {false, false, 5, false}};
    for (const auto& c : cases) {
        session::Starting = c.starting, session::SessionLive = c.live, GameTick = c.tick;
        EXPECT_EQ(MusicGameRunning(), c.running) << c.starting << c.live << c.tick;
    }
    session::Starting = starting, session::SessionLive = live, GameTick = tick;
}

// The sound system of the program, without paks and without output.
class GameSoundFixture : public ::testing::Test {
protected:
    void SetUp() override {
        CreateSoundSystem();
        InstallSoundHooks();
    }
    // The hooks and the two flags outlast a test; left as they are, they would carry this test's
    // sound, pause or dialogue into the next one.
    void TearDown() override {
        DestroySoundSystem();
        gameui::SetScreenSounds(nullptr);
        SetObjectSoundHooks(nullptr);
        session::SetTickSounds(nullptr);
        gameui::Paused = false;
        DialogueMode = false;
    }
};

// The front-end reads and changes the director's playing mood through its
// sound interface: a track played by name is mood 5, and the campaign
// start's release during the music hold leaves the director to choose.
TEST_F(GameSoundFixture, TheFrontEndReleasesATrackPlayedByName) {
    InstallDialogSounds();
    TMusicDirector* m = GameMusic();
    ASSERT_NE(m, nullptr);
    m->PlayMusicTrack("Menu.wav");
    EXPECT_EQ(frontend::DialogSounds().MusicMood(), music_menu);
    session::MusicHold = 1;
    frontend::ReleaseNamedMusicTrack();
    EXPECT_EQ(m->playingMood, music_auto);
    EXPECT_EQ(frontend::DialogSounds().MusicMood(), music_auto);
    session::MusicHold = 0;
    frontend::SetDialogSounds(nullptr);
}

TEST_F(GameSoundFixture, TheListenerIsSilentWhilePausedOrInDialogue) {
    ASSERT_NE(GameSound(), nullptr);
    const struct {
        bool paused, dialogue, muted;
    } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (const auto& c : cases) {
        gameui::Paused = c.paused;
        DialogueMode = c.dialogue;
        // The listener takes up the two flags at this call, so it has to follow both. Muting shows
        // as kListenerMuted in both coordinates, and the first row checks that a listener in play
        // has neither.
        gameui::ScreenSounds().UpdateSoundListener();
        EXPECT_EQ(GameSound()->ListenerX() == TSoundSystem::kListenerMuted, c.muted) << c.paused << c.dialogue;
        EXPECT_EQ(GameSound()->ListenerY() == TSoundSystem::kListenerMuted, c.muted) << c.paused << c.dialogue;
    }
}

// Exclamation sets of one variant spoken by the voice "Fire" (7), and a
// soldier of the local side with that voice; everything is put back after.
class TOneVoiceBarks {
public:
    // The initialiser list keeps the old globals before the body overwrites them. The soldier's
    // channels are filled with -1, the mark of an empty slot, because a bark is refused while its
    // slot holds a sound.
    TOneVoiceBarks()
        : sets_(exclamation_count), voices_(voice_count), tick_(GameTick), type_(tdefhuman.classes[1].class_type),
          side_(LocalSide) {
        voice_table[1] = {7, "Fire"};
        voice_count = 1;
        tdefhuman.classes[1].class_type = 1;
        LocalSide = 1;
        h.kind = kKindHuman;
        h.class_ = 1;
        h.voice = 7;
        h.life = 1000;
        h.side = 1;
        for (int32_t& c : h.sound_channels) c = -1;
    }
    // Empties the sets made by Define and puts back the counts, tick, class type and side.
    // CreatingObject is cleared as well, so a test may leave it and GameTick changed, even when an
    // ASSERT ends it early.
    ~TOneVoiceBarks() {
        for (int32_t n : defined_) exclamation_sets[n] = texclamationset{};
        exclamation_count = sets_;
        voice_table[1] = tdefvoice{};
        voice_count = voices_;
        GameTick = tick_;
        tdefhuman.classes[1].class_type = type_;
        LocalSide = side_;
        CreatingObject = false;
    }
    // Makes set n with a single variant holding one entry, for voice 7; variants and entries count
    // from 1. The number of sets is only raised, so defining 35 after 39 does not hide 39. The
    // reference points into the global table, which lets a test switch display and log on
    // afterwards.
    texclamationset& Define(int32_t n, const char* code) {
        exclamation_sets[n] = texclamationset{};
        exclamation_sets[n].code = code;
        exclamation_sets[n].variant_count = 1;
        exclamation_sets[n].items[1][1] = {7, 0};
        exclamation_count = std::max(exclamation_count, n);
        defined_.push_back(n);
        return exclamation_sets[n];
    }
    tclovek h;

private:
    int32_t sets_, voices_, tick_, type_;
    uint8_t side_;
    std::vector<int32_t> defined_;
};

TEST_F(GameSoundFixture, ASpottingBarkFillsTheSpeakersSlotOnceAndNotInTheFirstTicks) {
    TOneVoiceBarks barks;
    texclamationset& spotted = barks.Define(39, "S1");
    tclovek& h = barks.h;
    // The border lies between tick 9, where the slot stays empty, and tick 10, the first that lets
    // a bark through.
    GameTick = 9;
    ObjMapHooks().VoiceBark(&h, 26);
    EXPECT_EQ(h.sound_channels[kSlotState], -1);
    GameTick = 10;
    ObjMapHooks().VoiceBark(&h, 26);
    const int32_t first = h.sound_channels[kSlotState];
    EXPECT_GT(first, 0); // the missing wave's silent id
    ObjMapHooks().VoiceBark(&h, 26);
    EXPECT_EQ(h.sound_channels[kSlotState], first); // one bark at a time
    ObjMapHooks().StopObjectSounds(&h);
    EXPECT_EQ(h.sound_channels[kSlotState], -1);
    // A set shown and logged: its text becomes the subtitle line of the
    // speaker and goes to the log with the speaker's name.
    spotted.display = spotted.log = true;
    const auto savedTexts = ExclamationTexts;
    // The key is EX_ with the set's code, the voice's name and the variant number: S1, Fire and 1.
    // The subtitle loses the bracketed word together with one of the spaces around it, while the
    // log line keeps the whole text.
    ExclamationTexts = {{"EX_S1-Fire-1", u"Contact (quietly) ahead"}};
    // The hook's lambda captures nothing, so it can only reach a variable that is static; the
    // clear lets a repeated run start empty.
    static std::u16string logged;
    logged.clear();
    BarkLogHook = [](const tclovek*, const std::u16string& line) { logged = line; };
    h.number = 3;
    StopDialogueLine();
    ObjMapHooks().VoiceBark(&h, 26);
    EXPECT_EQ(CurrentDialogue().handle, h.sound_channels[kSlotState]);
    EXPECT_EQ(CurrentDialogue().speaker, 3);
    EXPECT_EQ(CurrentDialogue().text, "Contact ahead");
    EXPECT_EQ(logged, u"Contact (quietly) ahead");
    BarkLogHook = nullptr;
    ExclamationTexts = savedTexts;
    StopDialogueLine();
}

// While objects are being made nobody barks, except for the damage bark of
// a hit among them (code 18), which is forced: a wounded person says it too.
TEST_F(GameSoundFixture, WhileObjectsAreMadeOnlyTheDamageBarkSpeaks) {
    TOneVoiceBarks barks;
    barks.Define(39, "S1");
    barks.Define(35, "H1");
    barks.Define(36, "H2");
    tclovek& h = barks.h;
    GameTick = 20;
    // Rows are paired to differ in one thing. Spotting has the same life and set in both of its
    // rows and speaks only in play; the wounded soldier with code 18 speaks only while objects are
    // made. Code 17 at full life shows that a hurt bark alone is not enough.
    const struct {
        const char* what;
        bool creating;
        int32_t life, category, code;
        bool barks;
    } cases[] = {
        {"spotting while made", true, 1000, 6, 26, false},
        {"hurt (17) while made", true, 1000, 7, 17, false},
        {"hurt (18) while made", true, 1000, 7, 18, true},
        {"hurt (18) while made, wounded", true, 200, 7, 18, true},
        {"hurt (18) in play, wounded", false, 200, 7, 18, false},
        {"spotting in play", false, 1000, 6, 26, true},
    };
    for (const auto& c : cases) {
        // Brings the slot back to -1 for each row; an id left from the row before would block the
        // bark and also pass for a new one.
        ObjMapHooks().StopObjectSounds(&h);
        h.life = c.life;
        CreatingObject = c.creating;
        CombatHooks().PlayExclamation(&h, c.category, c.code);
        EXPECT_EQ(h.sound_channels[kSlotState] > 0, c.barks) << c.what;
    }
}

} // namespace
} // namespace korv

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "core/datafile.h"
#include "core/datasetup.h"
#include "core/pak.h"
#include "core/regtree.h"
#include "media/media_install.h"
#include "media/sound/dialogue.h"
#include "platform/registry.h"
#include "platform/tests/temp_folder.h"
#include "session/mods/mod_select.h"
#include "world/sides/sides.h"

namespace korv {
namespace {

namespace fs = std::filesystem;

// A mod switch renews the mod sound paks under the paused worker: the new
// mod's loose sound folder is heard, the old one's no more.
TEST(SoundModSwitch, TheModsSoundFolderReplacesTheOldOne) {
    const fs::path dir = fs::temp_directory_path() / ("korv_sound_mods_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string oldFolder = GameFolder();
    SetGameFolder(dir.string() + "/");
    const auto write = [&](const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    };
    // The mod is an ini file and a folder of the same name with its own sound tree. One letter
    // will do as a wave file, since the test asks only whether names are found and never for a
    // length.
    write(dir / "mods/Loud.ini", "[Main]\r\nMod=Loud Mod\r\n");
    write(dir / "mods/Loud/sound/Effects/boom.wav", "w");
    write(dir / "sound/Effects/base.wav", "w");
    CreateSoundSystem();
    session::SetModActivationHooks(&SoundModHooks());
    session::SelectModByDir("Loud");
    ASSERT_NE(GameSound(), nullptr);
    EXPECT_TRUE(GameSound()->WaveExists("Effects\\boom.wav"));
    session::SelectModByDir("");
    EXPECT_FALSE(GameSound()->WaveExists("Effects\\boom.wav"));
    // Without a mod the game's loose sound folder comes first for speech.
    write(dir / "sound/Dialogs/Mp/00/00_Loose.wav", "w");
    // No mod is active already; choosing none again renews the paks now that the speech file is on
    // disk. FindDialogWave then rewrites line to the name it found, with the Dialogs folder in
    // front and no extension.
    session::SelectModByDir("");
    std::string line = "Mp\\00\\00_Loose";
    EXPECT_TRUE(FindDialogWave(*GameSound(), line, "\\", "\\"));
    EXPECT_EQ(line, "Dialogs\\Mp\\00\\00_Loose");
    session::SetModActivationHooks(nullptr);
    DestroySoundSystem();
    SetDataSources({}, {});
    SetGameFolder(oldFolder);
    fs::remove_all(dir);
}

// The player's volumes come back at the next start: the output's start, as
// the program runs it, reads them from the profile, and the options dialog
// shows them; a value that is no number keeps its default.
TEST(SoundVolumes, TheProfilesVolumesAreReadWhenTheOutputStarts) {
    korv::testing::TempFolder tmp;
    // The override comes before InitGameRegTree, so the trees are built over the temporary folder
    // and the player's own settings are not touched.
    platform::OverrideRegistryFolder(tmp.Path());
    InitGameRegTree();
    SetCurrentProfile(u"Listener");
    ProfileRegTree->WriteInteger("VolumeMusic", -1234);
    ProfileRegTree->WriteInteger("VolumeEffects", -2345);
    ProfileRegTree->WriteString("VolumeSpeech", "loud");
    // Zeroed first, so that -1234 and -2345 can only have come from the profile. For speech the
    // text "loud" has to give way to the value of a fresh TSoundVolumes.
    SoundVolumes = TSoundVolumes{0, 0, 0};
    InstallDialogSounds();
    StartMediaOutput(1);
    frontend::TDialogSounds& shown = frontend::DialogSounds();
    EXPECT_EQ(shown.Volume(frontend::TVolume::Music), -1234);
    EXPECT_EQ(shown.Volume(frontend::TVolume::Effects), -2345);
    EXPECT_EQ(shown.Volume(frontend::TVolume::Speech), TSoundVolumes{}.speech);
    frontend::SetDialogSounds(nullptr);
    SoundVolumes = TSoundVolumes{};
    // Both trees are dropped while the override still holds, so neither is left over a temporary
    // folder that is about to go.
    ProfileRegTree.reset();
    GameRegTree.reset();
    platform::OverrideRegistryFolder("");
}

} // namespace
} // namespace korv

#include "world/rules/def_buildings.h"
#include "world/rules/def_vehicles.h"

namespace korv {
namespace {

TEST(ObjectSounds, BuildingStatesSpecialWeaponsAndSpecialSoundsNameTheirWaves) {
    const std::string saved = tdefbuildings.buildings[7].ident;
    // The type's waves are named after the ident without its B_, so B_Depot gives Depot. Entry 7
    // is borrowed for this and its ident put back after the loop.
    tdefbuildings.buildings[7].ident = "B_Depot";
    tclovek worker;
    worker.kind = kKindHuman;
    tvehicle parked;
    parked.kind = kKindVehicle;
    tbuilding b;
    b.kind = kKindBuilding;
    b.btype = 7;
    // Activities 18 and 29 have a fixed wave, and 27 takes the type's work sound. At 0 the
    // occupant decides: nobody gives the type's select sound, a vehicle gives select12 and a human
    // an empty name.
    const struct {
        int32_t activity;
        tjednotka* occupant;
        const char* wave;
        bool loop;
    } states[] = {
        {18, nullptr, "Buildings\\build.wav", false},          {29, nullptr, "Buildings\\fire.wav", true},
        {27, nullptr, "Buildings\\work\\Depot.wav", false},     {0, nullptr, "Buildings\\select\\Depot.wav", false},
        {0, &worker, "", false},                                {0, &parked, "Buildings\\select\\select12.wav", false},
    };
    for (const auto& c : states) {
        b.activity = c.activity;
        b.occupant_count = c.occupant != nullptr ? 1 : 0;
        b.occupants[0] = c.occupant;
        // Starts as the opposite of the expected value, so a call that leaves loop untouched fails
        // its row, even where the name is empty.
        bool loop = !c.loop;
        EXPECT_EQ(BuildingStateSoundName(&b, loop), c.wave) << c.activity;
        EXPECT_EQ(loop, c.loop) << c.activity;
    }
    tdefbuildings.buildings[7].ident = saved;
    tvehicle v;
    // Vehicle and turret carry the same weapon 8, yet the building's wave ends in 1: the argument
    // that is not null chooses between the two names.
    v.weapon = 8;
    b.turret_weapon = 8;
    EXPECT_EQ(SpecialWeaponSelectSoundName(&v, nullptr), "Vehicles\\Select\\SiberiumRocket.wav");
    EXPECT_EQ(SpecialWeaponSelectSoundName(nullptr, &b), "Vehicles\\Select\\SiberiumRocket1.wav");
    v.weapon = 10;
    EXPECT_EQ(SpecialWeaponSelectSoundName(&v, nullptr), "Vehicles\\Select\\DoubleLaser.wav");
    EXPECT_EQ(UnitSpecialSoundName(0), "People\\Weapons\\MakeInvisible.wav");
    EXPECT_EQ(UnitSpecialSoundName(10), "Buildings\\work\\EON.wav");
    EXPECT_EQ(UnitSpecialSoundName(11), "");
}

} // namespace
} // namespace korv

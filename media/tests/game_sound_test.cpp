/*
 * Checks the sound rules that sit above the sound system: dialogue text and timing, environment
 * sounds, music moods, barks and area sounds. Clocks, random numbers and world queries are passed
 * in or set by the tests, so limits and chances can be hit exactly. The music tests also run a
 * real sound system inline, where a director update queues requests and the worker cycle after it
 * carries them out. Several tests fill global tables or clocks and must put them back, because the
 * tests share one process.
 */
#include <gtest/gtest.h>

#include "core/pak.h"
#include "core/tests/pak_fixture.h"
#include "media/sound/bark_player.h"
#include "media/sound/barks.h"
#include "media/sound/dialogue.h"
#include "media/sound/env_sounds.h"
#include "media/sound/game_sound.h"
#include "media/sound/music.h"
#include "media/sound/sound_system.h"
#include "session/game_tick.h"
#include "world/rules/def_sounds.h"

namespace korv {
namespace {

using test::Bytes;

// An aside leaves a gap, so the words around it do not run together, and nested brackets go as one
// piece. A bracket without its partner is kept as text. Runs of spaces shrink to one and the ends
// are trimmed, so a line of markers alone becomes empty.
TEST(CleanDialogText, DropsAsidesAndMarkers) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Move (quietly) out *** now", "Move out now"},
        {"  [radio (static)] Hold the line  ", "Hold the line"},
        {"Go(left)right", "Go right"},
        {"Open (bracket stays", "Open (bracket stays"},
        {"a ] b", "a ] b"},
        {"***", ""},
        {"one    two", "one two"},
    };
    for (const auto& c : cases) EXPECT_EQ(CleanDialogText(c.in), c.out) << c.in;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Without sound output a spoken line still becomes the current dialogue for
// its reading time on the frame clock, so the subtitles show it; the line
// ends at its length, across the clock's wrap, and a later line replaces it.
TEST(DialogueState, LinesLastTheirTimeOnTheFrameClock) {
    // 0xFFFFFFFF / 30 is 143165576, and 30 times that is 4294967280, 16 short of 2^32, so the end
    // of the line lies beyond the wrap.
    session::ViewAnimClock = 0xFFFFFFFFu / 30u; // start_ms a few ms short of the wrap
    EXPECT_EQ(SayDialog(nullptr, "?", "Hold (softly) the ford"), 0);
    const TDialogueState first = CurrentDialogue();
    EXPECT_EQ(first.text, "Hold the ford");
    EXPECT_EQ(first.length_ms, static_cast<uint32_t>(SilentLineMs("Hold (softly) the ford")));
    const uint32_t start = first.start_ms;
    // The age of a line is an unsigned difference: the last playing millisecond is length - 1, and
    // a clock one before the start gives 0xFFFFFFFF, far past the length, so the line does not
    // count as playing.
    const struct {
        uint32_t now;
        bool playing;
    } cases[] = {{start, true}, {start + first.length_ms - 1, true}, {start + first.length_ms, false}, {start - 1, false}};
    for (const auto& c : cases) EXPECT_EQ(DialogueLinePlaying(first.handle, c.now), c.playing) << c.now - start;
    EXPECT_FALSE(DialogueLinePlaying(-1, start));
    SayDialog(nullptr, "?", "Next");
    EXPECT_NE(CurrentDialogue().handle, first.handle);
    EXPECT_FALSE(DialogueLinePlaying(first.handle, start));
    // Stopping all sounds also drops a line that has no sound behind it; handle -1 means there is
    // no current line.
    StopAllSounds();
    EXPECT_EQ(CurrentDialogue().handle, -1);
    SayDialog(nullptr, "?", "Cut short");
    StopDialogueLine(); // Enter during the line
    EXPECT_EQ(CurrentDialogue().handle, -1);
    // The frame clock is global, so later tests must not inherit a value near the wrap.
    session::ViewAnimClock = 0;
}

TEST(EnvSounds, ReadsTheMapsBlockAndKeepsTwentyPairs) {
    // Builds 25 pairs of weight and name, five more than a category keeps, to show that the
    // surplus is read past without upsetting the categories behind it.
    std::string grass;
    for (int i = 1; i <= 25; ++i) {
        const std::string n = std::to_string(i);
        grass.append(" ").append(n).append(" g").append(n);
    }
    // The blocks before and after carry other values, so a reader that starts too early or runs on
    // past its own block would show up in the rate or the counts. The map name is matched without
    // regard to case.
    std::string file = "MAP other PER_10_SEC 99 WATER 0 5 x -1\nMAP Sample { comment } PER_10_SEC 35\n";
    file += "WATER 7 3 splash 1 drip -1 GRASS 0";
    file += grass;
    file += " -1 JUNK TREE 0 4 leaves -1\nMAP third PER_10_SEC 1";
    tesounds t;
    LoadEnvSoundsFrom(t, Text(file), "SAMPLE");
    EXPECT_EQ(t.per10sec, 35);
    EXPECT_EQ(t.categories[kEnvWater].count, 2);
    EXPECT_EQ(t.categories[kEnvWater].total, 4);
    EXPECT_EQ(t.categories[kEnvWater].number, 7);
    EXPECT_EQ(t.categories[kEnvGrass].count, 20);
    // Only the twenty kept pairs count: 1 + 2 + ... + 20 = 210. Adding the dropped weights would
    // let a draw fall outside the list.
    EXPECT_EQ(t.categories[kEnvGrass].total, 210);
    EXPECT_EQ(t.categories[kEnvGrass].names[19], "g20");
    EXPECT_EQ(t.categories[kEnvTree].names[0], "leaves");
    // Weights 3 and 1 share the draws 0 to 3: 0, 1 and 2 fall to splash, 3 to drip. A category
    // without names gives an empty string.
    EXPECT_EQ(PickEnvSound(t, kEnvWater, [](int32_t) { return 2; }), "splash");
    EXPECT_EQ(PickEnvSound(t, kEnvWater, [](int32_t) { return 3; }), "drip");
    EXPECT_EQ(PickEnvSound(t, kEnvSwamp, [](int32_t) { return 0; }), "");
    // A load that finds no block must also clear what the previous load left in the same object.
    LoadEnvSoundsFrom(t, Text(file), "missing");
    EXPECT_EQ(t.per10sec, 0);
    LoadEnvSoundsFrom(t, Text("MAP Sample PER_10_SEC x"), "Sample"); // damaged: nothing
    EXPECT_EQ(t.per10sec, 0);
}

TEST(EnvSounds, ThirtyFivePerTenSecondsIsOneEveryTenTicks) {
    tesounds t;
    t.per10sec = 35;
    t.categories[kEnvWater].count = 1;
    t.categories[kEnvWater].total = 1;
    t.categories[kEnvWater].names[0] = "splash";
    t.categories[kEnvWater].weights[0] = 1;
    std::vector<int32_t> played;
    int32_t tick = 0;
    TEnvSoundWorld w;
    w.viewWidth = 280;
    w.viewHeight = 180;
    w.inMap = [](int32_t, int32_t) { return true; };
    w.groundCategory = [](int32_t, int32_t) { return int32_t(kEnvWater); };
    w.wear = [](int32_t, int32_t) { return 0; };
    w.random = [](int32_t) { return 0; };
    w.play = [&](int32_t, int32_t, const std::string& wave) {
        EXPECT_EQ(wave, "Environment\\splash.wav");
        played.push_back(tick);
    };
    for (tick = 0; tick < 100; ++tick) PlayEnvironmentSounds(t, tick, w);
    ASSERT_EQ(played.size(), 10u);
    // The sounds fall on ticks 9, 19 and so on to 99: the first comes at the end of a ten-tick
    // span, not at tick 0.
    for (size_t i = 0; i < played.size(); ++i) EXPECT_EQ(played[i], int32_t(10 * i + 9));
}

class Music : public ::testing::Test {
protected:
    void SetUp() override {
        test::WavSpec spec;
        spec.rate = 8000;
        const Bytes pcm(200, 1);
        for (const char* n : {"combat1", "recon1", "prep1", "Menu"}) dir_.Write(std::string("snd/hudba/") + n + ".wav", test::MakeWav(spec, pcm));
        pak_ = std::make_unique<TPak>("SoundPak", dir_ / "snd/", "");
        // One pak can serve both the main and the worker side here because the worker runs inline
        // on the test's own thread.
        sound_ = std::make_unique<TSoundSystem>(TSoundSources{pak_.get(), nullptr, pak_.get(), nullptr, false},
                                                [this] { return now_; });
        sound_->Init(&mixer_);
        sound_->StartInline();
        saved_count_ = music_count;
        // The fourth track, victory1, has no wave in the pak; the script mood test relies on that.
        // The music table is filled from index 1, and the counts must agree with it for each mood.
        const tdefmusic defs[] = {{1, 1, "combat1"}, {1, 3, "recon1"}, {1, 2, "prep1"}, {1, 4, "victory1"}};
        music_count = 4;
        for (int i = 0; i < 4; ++i) {
            music_table[i + 1] = defs[i];
            ++music_counts[1][defs[i].mood];
        }
        world_.gameRunning = [] { return true; };
        world_.mood = [this] { return mood_; };
        world_.random = [](int32_t) { return 0; };
        world_.musicClass = &music_class_;
        world_.musicNation = &nation_;
    }
    void TearDown() override {
        music_count = saved_count_;
        // The counts were raised by SetUp; left standing, they would grow with each test and no
        // longer match the table.
        for (auto& row : music_counts)
            for (auto& c : row) c = 0;
    }
    // The director goes first so that the worker cycle handles its requests in the same run; the
    // next update then sees the result. Each run is 100 ms of clock time.
    int Run(TMusicDirector& d) {
        now_ += 100;
        d.Update(false, world_);
        sound_->RunWorkerCycle();
        return d.playingMood;
    }
    // The order of these members matters: they are destroyed from the last to the first, so the
    // sound system goes before the pak and the mixer it points to, and the folder goes last.
    test::ScratchFolder dir_;
    platform::TAudioMixer mixer_{8000};
    std::unique_ptr<TPak> pak_;
    std::unique_ptr<TSoundSystem> sound_;
    TMusicWorld world_;
    uint32_t now_ = 5000;
    int16_t mood_ = music_recon, music_class_ = 0, nation_ = 1;
    int16_t saved_count_ = 0;
};

TEST_F(Music, MoodChangesWaitTheirLimits) {
    TMusicDirector d(sound_.get(), [this] { return now_; });
    EXPECT_EQ(Run(d), music_recon);
    mood_ = music_combat;
    int runs = 0;
    while (Run(d) != music_combat && runs < 100) ++runs;
    // The loop counts the runs that failed, so one is added for the run that switched. The 16th
    // run comes 1500 ms after the first one that saw combat; the way back to recon takes 46 runs,
    // 4500 ms. The cap of 100 ends the loop if the mood never changes.
    EXPECT_EQ(runs + 1, 16);
    mood_ = music_recon;
    runs = 0;
    while (Run(d) != music_recon && runs < 100) ++runs;
    EXPECT_EQ(runs + 1, 46);
    EXPECT_TRUE(d.IsMusicPlaying());
}

TEST_F(Music, ScriptMoodChangesAtOnceAndVictoryLeadsToPreparation) {
    TMusicDirector d(sound_.get(), [this] { return now_; });
    EXPECT_EQ(Run(d), music_recon);
    music_class_ = music_combat;
    EXPECT_EQ(Run(d), music_combat);
    // The victory track is missing here: it ends at once, then preparation follows.
    music_class_ = music_victory;
    EXPECT_EQ(Run(d), music_victory);
    EXPECT_EQ(Run(d), music_prep);
    EXPECT_EQ(d.wantedMood, music_prep);
    // The script's variable is game state: the end of a track never writes it.
    EXPECT_EQ(music_class_, music_victory);
    now_ += 1000;
    // The script variable still says victory, but an unchanged value does not start that track
    // again; a new value, as below, takes effect at once.
    EXPECT_EQ(Run(d), music_prep);
    music_class_ = music_combat;
    EXPECT_EQ(Run(d), music_combat);
    // Without a game every sound stops.
    world_.gameRunning = [] { return false; };
    Run(d);
    EXPECT_EQ(d.musicId, 0);
    EXPECT_EQ(d.playingMood, 0);
}

// The menus' track plays only while nothing holds the menu music back.
TEST_F(Music, MenuMusicWaitsWhileHeld) {
    TMusicDirector d(sound_.get(), [this] { return now_; });
    world_.gameRunning = [] { return false; };
    EXPECT_EQ(Run(d), 0);
    EXPECT_FALSE(d.IsMusicPlaying());
    // The hold is on by default, which is why the runs without a game in the other tests stay
    // silent.
    world_.menuMusicHeld = false;
    EXPECT_EQ(Run(d), music_menu);
    EXPECT_TRUE(d.IsMusicPlaying());
    const int32_t id = d.musicId;
    Run(d); // a playing track is left alone
    EXPECT_EQ(d.musicId, id);
}

class Barks : public ::testing::Test {
protected:
    void SetUp() override {
        saved_sets_ = exclamation_count;
        saved_voices_ = voice_count;
        exclamation_sets[1] = texclamationset{};
        exclamation_sets[1].code = "A1";
        exclamation_sets[1].variant_count = 2;
        // The first index is the variant, and an entry holds a voice and the set to go on to, 0
        // for staying in this one. Voice 7 thus moves to set 2 in variant 1 but stays in variant
        // 2, while voice 8 points to set 9, beyond the two sets that exist.
        exclamation_sets[1].items[1][1] = {7, 2};
        exclamation_sets[1].items[2][1] = {7, 0};
        exclamation_sets[1].items[2][2] = {8, 9};
        exclamation_sets[2] = texclamationset{};
        exclamation_sets[2].code = "B2";
        exclamation_sets[2].variant_count = 1;
        exclamation_sets[2].items[1][1] = {7, 0};
        exclamation_count = 2;
        voice_table[1] = {7, "Fire"};
        voice_table[2] = {8, "Ice"};
        voice_count = 2;
    }
    void TearDown() override {
        exclamation_sets[1] = exclamation_sets[2] = texclamationset{};
        exclamation_count = saved_sets_;
        voice_table[1] = voice_table[2] = tdefvoice{};
        voice_count = saved_voices_;
    }
    int32_t saved_sets_ = 0, saved_voices_ = 0;
};

TEST_F(Barks, VariantsFollowTheirChances) {
    // Two variants split the hundred draws 67 to 33, three split them 50, 33 and 17. The rows test
    // both sides of each border; a count of 0 or 4 has no split and gives 0.
    const struct {
        int32_t count, r, variant;
    } cases[] = {{1, 99, 1}, {2, 66, 1}, {2, 67, 2}, {2, 99, 2}, {3, 49, 1}, {3, 50, 2},
                 {3, 82, 2}, {3, 83, 3}, {0, 10, 0}, {4, 10, 0}};
    for (const auto& c : cases) EXPECT_EQ(PickExclamationVariantFor(c.count, c.r), c.variant) << c.count << " " << c.r;
}

TEST_F(Barks, WavesAreNamedBySetVoiceAndVariantAndFollowRedirections) {
    int32_t set = 1;
    EXPECT_EQ(PickExclamationWave(set, 7, [](int32_t) { return 80; }), "A1-Fire-2");
    EXPECT_EQ(set, 1);
    // A draw of 10 picks variant 1, whose entry leads to set 2. That set has one variant, so the
    // name ends in 1, and the caller's set number is changed to match the wave.
    EXPECT_EQ(PickExclamationWave(set, 7, [](int32_t) { return 10; }), "B2-Fire-1");
    EXPECT_EQ(set, 2);
    set = 1;
    EXPECT_EQ(PickExclamationWave(set, 8, [](int32_t) { return 80; }), ""); // set 9 is out of range
    EXPECT_EQ(PickExclamationWave(set, 5, [](int32_t) { return 80; }), ""); // no such voice
}

TEST_F(Barks, GatesOfTheFirstTicksAndForcedVoices) {
    // The flags pile up on one gate, so each check shows which flag outranks those set before it:
    // video exclamations beat the talking stop, the damage override beats object creation, and a
    // speaking dialogue blocks them all.
    TBarkGate g;
    g.gameTick = 9;
    EXPECT_FALSE(BarksAllowed(g));
    g.gameTick = 10;
    EXPECT_TRUE(BarksAllowed(g));
    g.stopTalking = true;
    EXPECT_FALSE(BarksAllowed(g));
    g.videoExclamations = true;
    EXPECT_TRUE(BarksAllowed(g));
    g.creatingObjects = true;
    EXPECT_FALSE(BarksAllowed(g));
    g.damageOverride = true;
    EXPECT_TRUE(BarksAllowed(g));
    g.dialogueSpeaking = true;
    EXPECT_FALSE(BarksAllowed(g));
    EXPECT_FALSE(VoiceMayBark(101, false));
    EXPECT_FALSE(VoiceMayBark(201, false));
    EXPECT_TRUE(VoiceMayBark(101, true));
    EXPECT_TRUE(VoiceMayBark(5, false));
}

} // namespace
} // namespace korv

namespace korv {
namespace {

TEST(BarkSets, EventsMapToTheirSets) {
    const struct {
        int32_t category, code, cls;
        bool human, force;
        int32_t tick, number, set;
        bool forced;
    } cases[] = {
        {2, 5, 0, true, false, 0, 0, 26, true},    {2, 15, 0, false, false, 0, 0, 18, false},
        {4, 0, 5, true, false, 0, 0, 31, true},    {4, 0, 3, true, false, 0, 0, 29, true},
        {4, 0, 5, false, false, 0, 0, 0, true},    {5, 22, 0, true, false, 0, 0, 45, true},
        {6, 27, 0, false, false, 0, 0, 43, true},  {7, 3, 0, false, false, 0, 0, 34, true},
        {7, 18, 0, false, false, 0, 0, 0, true},   {7, 18, 0, true, false, 0, 0, 36, true},
        {9, 30, 0, true, false, 1, 1, 49, true},   {9, 33, 0, true, true, 1, 1, 52, true},
        {9, 31, 0, true, false, 139, 2, 0, true},  {9, 34, 0, true, true, 0, 0, 38, false},
        {0, 0, 0, true, false, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        bool forced = false;
        EXPECT_EQ(ExclamationSetFor(c.category, c.code, c.cls, c.human, c.force, c.tick, c.number, forced), c.set)
            << c.category << " " << c.code;
        EXPECT_EQ(forced, c.forced) << c.category << " " << c.code;
    }
}

} // namespace
} // namespace korv

#include "media/sound/game_sound.h"
#include "script/areas.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"

namespace korv {
namespace {

TEST(AreaSounds, AnAreaThreeHexesAwayPlaysThreeHundredthsOfABelLower) {
    tmapgrid* map = AllocMapGrid(30, 30);
    tarea* a = NewArea(1);
    ASSERT_NE(a, nullptr);
    a->name = "#snd#river";
    a->bitmap = std::make_unique<tareabitmap>();
    *a->bitmap = {12, 10, 3, 1, {0, 1, 1}}; // hexes (13, 10) and (14, 10)
    const int32_t d = GetAreaSoundDistance(1, 10, 10);
    // Hex (12, 10) lies inside the bitmap's rectangle but its byte is 0. Measuring to the
    // rectangle would give 2; the nearest set hex gives 3, and at 100 a hex the volume drops by
    // 300.
    EXPECT_EQ(d, 3);
    EXPECT_EQ(d, HexDistance(10, 10, 13, 10));
    EXPECT_EQ(AreaSoundVolume(d), SoundVolumes.effects - 300);
    a->bitmap->bytes = {0, 0, 0};
    // An area with no set hex and an area that does not exist both answer 9999, so callers need no
    // separate check.
    EXPECT_EQ(GetAreaSoundDistance(1, 10, 10), 9999);
    EXPECT_EQ(GetAreaSoundDistance(2, 10, 10), 9999);
    // Areas and the map grid are global; the pointer from NewArea must not be used after this.
    DeleteAllAreas();
    FreeMapGrid(map);
}

} // namespace
} // namespace korv

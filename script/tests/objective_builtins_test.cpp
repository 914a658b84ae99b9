// Objective blocks and hints read from UTF-16 text files, run through the
// compiler and the interpreter.
#include "script_world.h"

#include <fstream>
#include <iterator>

#include "core/cp1252.h"
#include "core/lang.h"
#include "core/textfile.h"
#include "script/builtins/objectives.h"
#include "script/builtins/presentation_hooks.h"
#include "script/session_info.h"

using namespace korv;
using korv::test::ScriptWorld;

namespace {

// The lines of a UTF-16 text file as the mission load narrows them.
std::vector<std::string> ReadWri(const std::string& name) {
    // Binary mode keeps the bytes as they are; newline translation in text mode could break up the
    // two-byte characters.
    std::ifstream in(std::string(KORV_SOURCE_DIR) + "/script/tests/data/texts/" + name, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TUniSoubor u;
    UniFileOpenBytes(u, bytes);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < u.text.size(); ++i)
        if (u.text[i] == u'\r') {
            lines.push_back(Utf16ToCp1252(u.text.substr(start, i - start)));
            // Steps over the '\r' and the '\n' taken to follow it: in "ab\r\ncd\r\n" the first
            // '\r' is at 2 and the next line starts at 4. Text after the last '\r' is not
            // returned, so a file's last line needs its line end.
            start = i + 2;
        }
    return lines;
}

// Builds the bytes of a UTF-16 file in memory: the byte order mark FF FE, then each unit with its
// low byte first, so 'M' (004D) becomes 4D 00.
std::vector<uint8_t> Wri(const std::u16string& s) {
    std::vector<uint8_t> b = {0xFF, 0xFE};
    for (char16_t c : s) b.push_back(static_cast<uint8_t>(c & 0xFF)), b.push_back(static_cast<uint8_t>(c >> 8));
    return b;
}

// Records what the built-ins send to the interface. Arguments that are the same for every call are
// checked inside the hooks; the ones that vary are stored for the tests to compare.
struct TShown : TScriptPresentationHooks {
    bool auto_show = true;
    std::vector<std::vector<std::u16string>> windows;
    int32_t notified = 0;
    std::vector<std::u16string> hints, log;
    std::vector<int32_t> hint_kinds;
    bool AutoShowObjectives() override { return auto_show; }
    void ShowMissionObjectives(const std::vector<std::u16string>& lines) override { windows.push_back(lines); }
    void NotifyObjectivesChanged() override { ++notified; }
    void ShowGameHint(const std::u16string& text, int32_t ms, int32_t kind, int32_t x, int32_t y) override {
        EXPECT_EQ(ms, 0);
        EXPECT_EQ(x, -1);
        EXPECT_EQ(y, -1);
        hints.push_back(text);
        hint_kinds.push_back(kind);
    }
    void AddLogMessage(const std::u16string& text, int32_t kind, int32_t a, int32_t b, int32_t c) override {
        EXPECT_EQ(kind, 1);
        // Only the sum of a and b is checked here, not each of them on its own.
        EXPECT_EQ(a + b, 0);
        EXPECT_EQ(c, 4);
        log.push_back(text);
    }
};

class ObjectiveBuiltins : public ScriptWorld {
protected:
    // The base world is set up first and the language texts, mission texts and hooks are laid over
    // it. The words loaded here are the ones the tests expect back, as in the window line "TMain"
    // and the log prefix "Hint: ".
    void SetUp() override {
        ScriptWorld::SetUp();
        LoadLangFileBytes(Wri(u"625=Main\r\n626=Secondary\r\n627=Other\r\n379=Hint"));
        ResetMissionObjectives();
        ScriptSession.texts = ReadWri("objectives.wri");
        ScriptSession.hints = ReadWri("hints.wri");
        // The hint tests depend on this pair: their fault messages carry "AM05", and with campaign
        // index 0 no hint is shown.
        ScriptSession.campaign_index = 1;
        ScriptSession.mission_number = 5;
        SetScriptPresentationHooks(&shown);
    }
    // Undoes SetUp with the base last. The hooks go first because they point at the member shown,
    // which dies with the fixture, while the hook pointer would outlive it.
    void TearDown() override {
        SetScriptPresentationHooks(nullptr);
        ResetMissionObjectives();
        LoadLangFileBytes({});
        ScriptSession = TScriptSessionInfo();
        ScriptWorld::TearDown();
    }
    // Gives each objective as "state key text", for example "X M1 Hold the bridge", in list order,
    // so one comparison covers both the contents and the sorting. The state is stored as a
    // character code, and the key is widened from CP1252 because the text is already UTF-16.
    static std::vector<std::u16string> States() {
        std::vector<std::u16string> out;
        for (const TObjective& o : MissionObjectives)
            out.push_back(std::u16string(1, static_cast<char16_t>(o.params.state)) + u" " +
                          Cp1252ToUtf16(o.params.key) + u" " + o.text);
        return out;
    }
    TShown shown;
};

} // namespace

TEST_F(ObjectiveBuiltins, BlocksChangeTheListAndOpenTheWindow) {
    // Asked for as 'start' here and as 'Start' further down; both spellings reach the block.
    EXPECT_EQ(Eval("ChangeMissionObjectives('start')"), "1");
    ASSERT_EQ(shown.windows.size(), 1u);
    EXPECT_EQ(shown.windows[0], (std::vector<std::u16string>{u"TMain", u"NHold the bridge \u00fcber alles",
                                                             u"TSecondary", u"NFind the second fuel depot"}));
    // The window received the objectives marked N, but the list kept afterwards has them marked O,
    // so the N mark lasts for one showing only.
    EXPECT_EQ(ObjectivesDisplay, (std::vector<std::u16string>{u"TMain", u"OHold the bridge \u00fcber alles",
                                                              u"TSecondary", u"OFind the second fuel depot"}));
    struct Case {
        const char* block;
        const char* result;
        size_t windows;
        std::vector<std::u16string> states;
    };
    const Case cases[] = {
        {"Strike", "1", 1, {u"X M1 Hold the bridge \u00fcber alles", u"O S1 Find the second fuel depot"}},
        {"Quiet", "1", 1,
         {u"X M1 Hold the bridge \u00fcber alles", u"O O1 An optional goal", u"O S1 Find the second fuel depot"}},
        {"Change", "1", 1, // an unknown type word opens no window
         {u"X M1 Hold the bridge \u00fcber alles", u"O S1 Find both fuel depots", u"O FOO F1 Foo text"}},
        {"Missing", "0", 1,
         {u"X M1 Hold the bridge \u00fcber alles", u"O S1 Find both fuel depots", u"O FOO F1 Foo text"}},
    };
    // The rows build on each other: each starts from the list the row before it left, so their
    // order matters. The window count stays at 1, as none of these blocks opens another window,
    // and a missing block returns 0 and leaves the list alone.
    for (const Case& c : cases) {
        EXPECT_EQ(Eval(std::string("ChangeMissionObjectives('") + c.block + "')"), c.result) << c.block;
        EXPECT_EQ(shown.windows.size(), c.windows) << c.block;
        EXPECT_EQ(States(), c.states) << c.block;
    }
    // The unknown type word was reported, and its entry sorts last.
    ASSERT_EQ(korv::test::script_faults().size(), 1u);
    // This is the one fault of all four rows, so asking for the missing block reported nothing.
    EXPECT_NE(korv::test::script_faults()[0].find("Unknown objective type 'FOO F1'"), std::string::npos);
    // The same block twice adds its objectives twice.
    Run("ChangeMissionObjectives('Start');");
    // Three objectives were left by the rows and the block adds two: 3 + 2 = 5. Both M1 entries
    // sort to the front, which puts the second at index 1.
    EXPECT_EQ(MissionObjectives.size(), 5u);
    EXPECT_EQ(MissionObjectives[1].params.key, "M1");
}

TEST_F(ObjectiveBuiltins, WithoutTheAutomaticWindowTheInterfaceIsNotified) {
    // Turned off before the block runs, since the hook's answer decides between opening the window
    // and the single notification.
    shown.auto_show = false;
    EXPECT_EQ(Eval("ChangeMissionObjectives('Start')"), "1");
    EXPECT_TRUE(shown.windows.empty());
    EXPECT_EQ(shown.notified, 1);
}

TEST_F(ObjectiveBuiltins, ABlockRunningPastTheListFailsTheBuiltin) {
    struct : TScriptRuntimeHooks {
        std::vector<std::string> errors;
        void ShowScriptError(const std::string& text) override { errors.push_back(text); }
    } stops;
    SetScriptRuntimeHooks(&stops);
    // An empty result means the built-in failed and gave no value, unlike the "0" of a block that
    // was not found.
    EXPECT_EQ(Eval("ChangeMissionObjectives('Broken')"), "");
    // Removed before the first ASSERT: stops is a local object, and a failing ASSERT returns from
    // the test at once, which would leave the hook pointing at a dead object.
    SetScriptRuntimeHooks(nullptr);
    ASSERT_EQ(stops.errors.size(), 1u);
    EXPECT_NE(stops.errors[0].find("\"ChangeMissionObjectives\" : List index out of bounds"), std::string::npos)
        << stops.errors[0];
    EXPECT_EQ(MissionObjectives.size(), 0u);
}

TEST_F(ObjectiveBuiltins, HintsWithRedirections) {
    // The text as shown, lines joined by '\r' with one in front. The log entry drops that first
    // '\r' with substr(1) and puts "Hint: " there instead.
    const std::u16string bridge = u"\rHold the bridge\r\rAt all costs \rUntil dawn";
    // The first two calls show the same text: 'Alias  ' is found despite its trailing blanks and
    // redirects to the Bridge hint, and its kind 3 is passed on where Hint passes 0. An unknown
    // name and a redirection loop give 0 and one fault each. 'Open' fails with an empty result and
    // adds no entry to the faults, which is why two are expected from three failing calls.
    CheckEvals({{"Hint('Bridge')", "1"}, {"HintSpec('Alias  ', 3)", "1"}, {"Hint('Nothing')", "0"},
                {"Hint('LoopA')", "0"}, {"Hint('Open')", ""}});
    EXPECT_EQ(shown.hints, (std::vector<std::u16string>{bridge, bridge}));
    EXPECT_EQ(shown.hint_kinds, (std::vector<int32_t>{0, 3}));
    EXPECT_EQ(shown.log, (std::vector<std::u16string>{u"Hint: " + bridge.substr(1), u"Hint: " + bridge.substr(1)}));
    const std::vector<std::string>& faults = korv::test::script_faults();
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_NE(faults[0].find("Hint not found: AM05 HINT X NOTHING"), std::string::npos) << faults[0];
    EXPECT_NE(faults[1].find("Hint not found: AM05 HINT X LOOP"), std::string::npos) << faults[1];
    // Without a campaign the call fails with an empty result, and the count of shown hints stays
    // at 2.
    ScriptSession.campaign_index = 0;
    EXPECT_EQ(Eval("Hint('Bridge')"), "");
    EXPECT_EQ(shown.hints.size(), 2u);
}

// A block that runs past the list stops at the line it asked for and keeps
// the changes made before it; a closed block reports no such line.
TEST(ObjectiveBlock, RunningPastTheListNamesTheLineAskedFor) {
    // past_end is the zero-based index of the line that was asked for, so it equals the number of
    // lines when the block is not closed. In the third row "ADD MAIN b" at index 3 needs its text
    // from index 4; that objective is not added, while the first one stays, giving a count of 1.
    struct TCase {
        std::vector<std::string> lines;
        std::optional<size_t> past_end;
        size_t objectives;
    } cases[] = {
        {{"# B", "ADD MAIN a", "Take it", "#"}, std::nullopt, 1},
        {{"# B", "ADD MAIN a", "Take it"}, 3, 1},
        {{"# B", "ADD MAIN a", "Take it", "ADD MAIN b"}, 4, 1},
        {{"# B", "CHG a"}, 2, 0},
    };
    for (const TCase& c : cases) {
        // Unlike the mission blocks above, these rows are independent, so each starts from an
        // empty list.
        ResetMissionObjectives();
        const TObjectiveBlockRun run = RunObjectiveBlock(c.lines, "B");
        EXPECT_TRUE(run.found);
        EXPECT_EQ(run.past_end, c.past_end) << c.lines.size();
        EXPECT_EQ(MissionObjectives.size(), c.objectives) << c.lines.size();
    }
    ResetMissionObjectives();
    EXPECT_EQ(ListIndexErrorText(4), "List index out of bounds (4)");
}

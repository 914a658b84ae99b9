// The start dispatch against a recording session and screen: what each
// start kind prepares and calls, in order; saved-game headers; the header
// texts of the loading screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameui/game_start.h"
#include "gameui/session_link.h"
#include "platform/error.h"
#include "script/session_info.h"
#include "world/sides/sides.h"

namespace korv::gameui {
namespace {

// Copies the string whole, embedded NUL bytes included. A literal passed directly stops at its
// first NUL, so a caller that wants one inside must build the string with an explicit length.
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// One object plays both the session and the screen, so calls through either interface land in one
// list and a test can compare their order across the two.
class TStartRecorder : public TSessionLink, public TStartScreen {
public:
    std::vector<std::string> calls;
    // Handed out whatever save name is asked for; left unset, it stands for a save without a
    // description.
    std::optional<std::vector<uint8_t>> description;
    // With -1 a restart is expected to show no campaign picture; with 7 it shows one built from
    // save 7.
    int32_t current_save = -1;
    void Log(const std::string& s) { calls.push_back(s); }
    // Session.
    void InitGameModule() override { Log("init"); }
    void StartMission(const std::string& n) override { Log("mission " + n); }
    void StartMultiplayerMission() override { Log("multiplayer"); }
    void StartCampaignMission(const std::string& n, int32_t a, uint8_t f) override {
        Log("campaign " + n + " " + std::to_string(a) + " " + std::to_string(f));
    }
    void LoadSavedGame(const std::string& n) override { Log("load " + n); }
    std::string check_fails; // a reason: the saved-game check says no
    bool CheckSavedGame(const std::string& n, std::string& why) override {
        Log("check " + n);
        // An empty reason means the check passes, so a test makes it fail just by setting
        // check_fails.
        why = check_fails;
        return check_fails.empty();
    }
    void RestartMission() override { Log("restart"); }
    void RestartFromQuickSave() override { Log("quick"); }
    void EndGame() override { Log("end"); }
    void GameReturn() override { Log("return"); }
    // Not logged. Only "c05.txt" is known, while the saved header says "c05", so a picture
    // containing 5 also proves that the extension was added before the lookup.
    int32_t FindCampaignSave(const std::string& n) override { return n == "c05.txt" ? 5 : -1; }
    // Both arguments go into the id, so the picture name shows what was asked: save 5 with answer
    // 2 gives "5a2".
    std::string CampaignSaveMissionId(int32_t save, int32_t answer) override {
        return std::to_string(save) + "a" + std::to_string(answer);
    }
    int32_t CurrentCampaignSave() override { return current_save; }
    // No expected list below contains this entry, so a definition load during those starts would
    // fail the comparison.
    void LoadCampaignDefinition(const std::string& side) override { Log("definition " + side); }
    // The trailing backslash is deliberate: the expected picture 'multiplayer\maps\desert' has
    // lost it.
    std::string MultiplayerMapName() override { return "maps\\desert\\"; }
    std::optional<std::vector<uint8_t>> ReadSaveDescription(const std::string& n) override {
        Log("description " + n);
        return description;
    }
    // Screen.
    void ReportLoadingPhase(int32_t p) override { Log("phase " + std::to_string(p)); }
    // Only the picture is recorded; the header texts have their own test further down.
    void ShowLoading(const TLoadingTexts& t) override { Log("loading '" + t.picture + "'"); }
    void PreselectInterfaceKind(int32_t k) override { Log("kind " + std::to_string(k)); }
    void FirstGameSetUp() override { Log("first"); }
    void ResetForStart() override { Log("reset"); }
    void SelectInterface() override { Log("interface"); }
    // Narrows each UTF-16 unit to a char, which keeps the text intact only while notices are plain
    // ASCII.
    void Notice(const std::u16string& t) override { Log("notice " + std::string(t.begin(), t.end())); }
};

class GameStart : public ::testing::Test {
protected:
    void SetUp() override {
        SetSessionLink(&rec_);
        // Skips the one-time set-up, so the expected lists start without "phase 420", "first" and
        // "init".
        starter_.FirstGameDone = true;
        // No header lines, so the starts do not depend on a text file.
        starter_.LoadHeaderLines = [] { return std::vector<std::u16string>{}; };
    }
    // The link points at a member of this fixture, so it must be cleared before the fixture is
    // destroyed.
    void TearDown() override { SetSessionLink(nullptr); }
    TStartRecorder rec_;
    TGameStarter starter_{rec_};
};

TEST_F(GameStart, EveryKindPreparesStartsAndChoosesTheInterface) {
    const std::string save = "CAMPAIGN Am c05 ANSWER 2 MISSION Am05_cont END_OF_SAVE";
    // Kinds 3 and 5 build the picture from the saved header: side Am, save c05 found as 5, answer
    // 2 and a mission ending in _cont give "Am5a2_cont". Kinds 2 and 4 use answer 1. Where a
    // campaign picture is known, the interface kind is preselected before the loading screen
    // appears. Kinds outside 0 to 5 call nothing, yet still return true.
    const struct {
        int32_t kind;
        const char* name;
        int32_t current_save;
        std::vector<std::string> calls;
    } cases[] = {
        {0, "demo", -1, {"loading ''", "phase 0", "reset", "mission demo", "interface"}},
        {1, "", -1, {"loading 'multiplayer\\maps\\desert'", "phase 0", "reset", "multiplayer", "interface"}},
        {2, "c05.txt", -1, {"kind 1", "loading 'Am5a1'", "phase 0", "reset", "campaign c05.txt 1 0", "interface"}},
        {3, "s1", -1, {"description s1", "kind 1", "loading 'Am5a2_cont'", "phase 0", "reset", "load s1", "interface"}},
        {4, "", -1, {"loading ''", "phase 0", "reset", "restart", "interface"}},
        {4, "", 7, {"kind 1", "loading 'Am7a1'", "phase 0", "reset", "restart", "interface"}},
        {5, "", -1, {"description ___tmp", "kind 1", "loading 'Am5a2_cont'", "phase 0", "reset", "quick", "interface"}},
        {6, "x", -1, {}},
        {-1, "x", -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        rec_.calls.clear();
        rec_.current_save = c.current_save;
        rec_.description = Bytes(save);
        EXPECT_TRUE(starter_.StartGame(c.kind, c.name));
        EXPECT_EQ(rec_.calls, c.calls);
    }
}

// A game after a multiplayer game is a single-player game again; the
// lobby's start keeps what the lobby set.
TEST_F(GameStart, AGameAfterAMultiplayerGameIsASinglePlayerGame) {
    // The globals are filled again each round. Kind 0 comes last, so the test also leaves them
    // cleared.
    for (const int32_t kind : {1, 0}) {
        MultiplayerGame = 1;
        GamePlayers = {TGamePlayer{u"Ann", 1}};
        ScriptMultiGame.game_type = 3;
        starter_.StartGame(kind, kind == 1 ? "" : "demo");
        EXPECT_EQ(MultiplayerGame, kind == 1 ? 1 : 0) << kind;
        EXPECT_EQ(GamePlayers.size(), kind == 1 ? 1u : 0u) << kind;
        EXPECT_EQ(ScriptMultiGame.game_type, kind == 1 ? 3 : 0) << kind;
    }
}

TEST_F(GameStart, FirstGameRunsTheOneTimeSetUpOnce) {
    starter_.FirstGameDone = false;
    starter_.StartGame(0, "a");
    starter_.StartGame(0, "b");
    // The list is not cleared between the two starts, so it shows the set-up running after the
    // loading screen of the first and missing from the second.
    EXPECT_EQ(rec_.calls, (std::vector<std::string>{"loading ''", "phase 0", "phase 420", "first", "init", "reset",
                                                    "mission a", "interface", "loading ''", "phase 0", "reset",
                                                    "mission b", "interface"}));
}

TEST_F(GameStart, CorruptedSaveIsANoticeAndReturnsToTheCaller) {
    const std::string cut = "notice Save corrupted! bad: description.txt ends before END_OF_SAVE";
    rec_.description = Bytes("CAMPAIGN Am c05 ANSWER 2");
    // The header is read before anything else, so a bad one stops the start before the loading
    // screen or the reset.
    EXPECT_FALSE(starter_.StartGame(3, "bad"));
    EXPECT_EQ(rec_.calls, (std::vector<std::string>{"description bad", cut}));
    rec_.calls.clear();
    starter_.RestartGame(3, "bad");
    // Here the check passes and the running game has already ended when the header turns out bad,
    // so the restart must finish with "return".
    EXPECT_EQ(rec_.calls, (std::vector<std::string>{"check bad", "end", "description bad", cut, "return"}));
    // A NUL byte ends the description's text: what stands after it is not
    // read, so the save is told as cut short.
    rec_.calls.clear();
    // 25 counts the 12 characters before the NUL, the NUL itself and the 12 after it.
    rec_.description = Bytes(std::string("MISSION Am01\0 END_OF_SAVE", 25));
    EXPECT_FALSE(starter_.StartGame(3, "bad"));
    EXPECT_EQ(rec_.calls, (std::vector<std::string>{"description bad", cut}));
    // A save the check refuses leaves the running game alone.
    rec_.calls.clear();
    rec_.check_fails = "Save corrupted! bad.kvp: cut short";
    starter_.RestartGame(3, "bad");
    EXPECT_EQ(rec_.calls, (std::vector<std::string>{"check bad", "notice Save corrupted! bad.kvp: cut short"}));
}

TEST(SaveHeader, GoodTruncatedAndMissing) {
    // Covers a leading VERSION entry, line breaks between words and a quoted mission name.
    const TSaveHeader h = ParseSaveHeader(Bytes("VERSION 3\nCAMPAIGN Ru r02 ANSWER 3\nMISSION \"Ru02\" END_OF_SAVE"));
    EXPECT_EQ(h.campaign_side, "Ru");
    EXPECT_EQ(h.campaign_save, "r02");
    EXPECT_EQ(h.answer, 3);
    EXPECT_FALSE(h.continuation);
    EXPECT_TRUE(ParseSaveHeader(Bytes("MISSION Am03_cont END_OF_SAVE")).continuation);
    EXPECT_EQ(ParseSaveHeader(Bytes("END_OF_SAVE")).campaign_side, "");
    // A complete MISSION entry still fails without the end word, and a partial end word does not
    // count.
    for (const char* bad : {"", "CAMPAIGN Am", "ANSWER", "MISSION Am01", "END_OF"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ParseSaveHeader(Bytes(bad)), Error);
    }
}

TEST(SaveHeader, MissingDescriptionIsCorrupted) {
    TStartRecorder rec;
    SetSessionLink(&rec);
    TGameStarter starter(rec);
    starter.FirstGameDone = true;
    // The recorder's description is unset. Kind 5 takes no name from the caller and reads the
    // quick save under ___tmp, which the notice then names.
    EXPECT_FALSE(starter.StartGame(5, ""));
    EXPECT_EQ(rec.calls.back(), "notice Save corrupted! ___tmp has no description.txt");
    SetSessionLink(nullptr);
}

TEST(HeaderTexts, KeyLinesAndCutOffFiles) {
    // After a key line come the name, the briefing and the place, separated by empty lines. The
    // second entry stops after its name, as in a file cut short.
    const std::vector<std::u16string> lines{u"__Am\\01", u"Landing", u"", u"Take the hill.", u"", u"Coast",
                                            u"__Am\\02", u"Short"};
    TLoadingTexts t;
    FindHeaderTexts(lines, u"__Am\\01", t);
    EXPECT_EQ(t.name, u"Landing");
    EXPECT_EQ(t.briefing, u"Take the hill.");
    EXPECT_EQ(t.place, u"Coast");
    // The same texts object is reused, so the empty place proves that a search clears what the one
    // before it found.
    FindHeaderTexts(lines, u"__Am\\02", t);
    EXPECT_EQ(t.name, u"Short");
    EXPECT_EQ(t.place, u"");
    // A key that is not in the lines also clears the texts instead of keeping "Short".
    FindHeaderTexts(lines, u"__Am\\09", t);
    EXPECT_EQ(t.name, u"");
}

} // namespace
} // namespace korv::gameui

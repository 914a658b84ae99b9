// The game screen's commands and keys against recording hooks: what each
// id asks, what each answer leads to, and the life of the save picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameui/game_commands.h"
#include "platform/codepage.h"

namespace korv::gameui {
namespace {

// Runs TGameCommands over a recorder that takes the place of the game screen. Each test sets the
// replies the recorder gives, sends command ids or keys and compares the log of calls, so a wrong
// order, a missing call and an extra call all fail. Hooks that show or do something add a log
// line, while plain queries such as Multiplayer or SpeedBarPosition only return a field. A
// recorder used for several commands keeps its picture count, so the tests clear only the log in
// between.
class TRecorder : public TGameCommandHooks {
public:
    std::vector<std::string> log;
    std::vector<std::string> notices; // the texts NoticeText showed
    std::vector<int32_t> answers; // the next answers of Ask, in order (none left: Escape)
    // file_menu is the command id the menu returns, with 0 for a closed menu; dialog is the load
    // or save dialog's result, where 485 accepts and 0 cancels.
    int32_t file_menu = 0, dialog = 0;
    std::string dialog_name;
    bool multiplayer = false, quick = false, save_ok = true, ladder = false;
    std::string ladder_reply = "OK";
    int32_t speed = 4, pictures = 0;
    void L(const std::string& s) { log.push_back(s); }
    int32_t Ask(int32_t id, TAnswers a) override {
        L("ask " + std::to_string(id) + (a == TAnswers::Ok ? " ok" : " yes/no"));
        // In the tests 0 is yes and 1 is no, so -2 checks that a question closed without an answer
        // counts as a refusal.
        if (answers.empty()) return -2;
        const int32_t r = answers.front();
        answers.erase(answers.begin());
        return r;
    }
    int32_t ShowFileMenu() override { return L("file menu"), file_menu; }
    int32_t ShowLoadSaveDialog(bool save, std::string& name) override {
        L(save ? "save dialog" : "load dialog");
        // The name is filled in even on a cancel, so the cancelled load with s1 proves that the
        // result decides and not the name.
        name = dialog_name;
        return dialog;
    }
    void ShowReview() override { L("review"); }
    void ShowObjectives() override { L("objectives"); }
    void ShowDiplomacy() override { L("diplomacy"); }
    void ShowOptions() override { L("options"); }
    void ShowHelp() override { L("help"); }
    void ToggleLogWindow() override { L("toggle log"); }
    void ShowLogWindow() override { L("show log"); }
    void ShowChat() override { L("chat"); }
    void PlayMenuSound() override { L("sound"); }
    // The first picture is pic1, the next pic2, so a log shows which picture was saved or deleted.
    std::string TakeSavePicture() override { return L("picture"), "pic" + std::to_string(++pictures); }
    void DeleteFile(const std::string& f) override { L("delete " + f); }
    void PostSpaceKey() override { L("space"); }
    void QuitProgram() override { L("quit"); }
    bool LadderGame() override { return ladder; }
    std::string LadderEndReport() override { return L("ladder report"), ladder_reply; }
    void LogLine(const std::string& t) override { L("log " + t); }
    // The log gets only the word notice; the text goes to notices as UTF-8, so the order of calls
    // can be checked apart from the wording.
    void NoticeText(const std::u16string& t) override { L("notice"), notices.push_back(platform::Utf16ToUtf8(t)); }
    void RelayoutDiplomacy() override { L("relayout"); }
    void EndGameAndReturn() override { L("end"); }
    void RestartGame(int32_t k, const std::string& n) override { L("start " + std::to_string(k) + " " + n); }
    bool SaveGame(const std::string& n, const std::string& p, std::string& why) override {
        // The reason is set only on failure, but the attempt is logged either way.
        if (!save_ok) why = "/saves/" + n + ".kvp: No space left on device";
        return L("save " + n + " " + p), save_ok;
    }
    bool QuickSaveAvailable() override { return quick; }
    void GameKeyDown(int32_t k, uint8_t s) override { L("key " + std::to_string(k) + " " + std::to_string(s)); }
    bool Multiplayer() override { return multiplayer; }
    int32_t SpeedBarPosition() override { return speed; }
    void SetSpeedBarPosition(int32_t s) override { L("speed " + std::to_string(s)), speed = s; }
    void SelectNextOwnUnit(uint8_t s) override { L("next unit " + std::to_string(s)); }
    void TogglePause() override { L("pause"); }
    void ToggleMultiplayerPause() override { L("mp pause"); }
    // Not logged, so an empty log does not tell whether this hook was called.
    void GameKeyHook(int32_t) override {}
};

using Log = std::vector<std::string>;

// Each case runs one command on a new recorder, outside multiplayer and with saves that succeed.
// An empty name or picture leaves a trailing space in the log: the interrupt save has no picture,
// and a restart has no name. The start kinds are 3 for a load, 4 for a restart and 5 for the quick
// save.
TEST(GameCommands, CommandTable) {
    const struct {
        const char* name;
        int32_t id;
        std::vector<int32_t> answers;
        int32_t dialog;
        const char* dialog_name;
        bool quick;
        Log log;
    } cases[] = {
        {"undo", 355, {}, 0, "", false, {"key 47927 0"}},
        {"redo", 356, {}, 0, "", false, {"key 47928 0"}},
        {"load", 590, {}, 485, "s1", false, {"load dialog", "start 3 s1"}},
        {"load, empty name", 590, {}, 485, "", false, {"load dialog"}},
        {"load cancelled", 590, {}, 0, "s1", false, {"load dialog"}},
        {"save", 591, {}, 485, "mine", false, {"picture", "save dialog", "save mine pic1", "ask 607 ok"}},
        {"save cancelled", 591, {}, 0, "", false, {"picture", "save dialog", "delete pic1"}},
        {"leave", 592, {0}, 0, "", false, {"ask 602 yes/no", "relayout", "end"}},
        {"leave, no", 592, {1}, 0, "", false, {"ask 602 yes/no"}},
        {"leave, escape", 592, {}, 0, "", false, {"ask 602 yes/no"}},
        {"quit", 593, {0}, 0, "", false, {"ask 601 yes/no", "quit"}},
        {"quit, no", 593, {1}, 0, "", false, {"ask 601 yes/no"}},
        {"interrupt", 594, {0}, 0, "", false, {"ask 604 yes/no", "save ___interrupt ", "quit"}},
        {"interrupt, no", 594, {1}, 0, "", false, {"ask 604 yes/no"}},
        {"reload quick save", 595, {0}, 0, "", true, {"ask 598 yes/no", "start 5 "}},
        {"reload, none there", 595, {0}, 0, "", false, {"ask 598 yes/no"}},
        {"restart", 596, {0}, 0, "", false, {"ask 599 yes/no", "start 4 "}},
        {"restart, no", 596, {1}, 0, "", false, {"ask 599 yes/no"}},
        {"log", 712, {}, 0, "", false, {"toggle log"}},
        {"review", 792, {}, 0, "", false, {"sound", "review"}},
        {"objectives", 793, {}, 0, "", false, {"sound", "objectives"}},
        {"diplomacy", 794, {}, 0, "", false, {"sound", "diplomacy"}},
        {"options", 795, {}, 0, "", false, {"sound", "options"}},
        {"help", 796, {}, 0, "", false, {"sound", "help"}},
        {"pause", 927, {}, 0, "", false, {"space"}},
        {"unknown", 12345, {}, 0, "", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRecorder r;
        r.answers = c.answers;
        r.dialog = c.dialog;
        r.dialog_name = c.dialog_name;
        r.quick = c.quick;
        TGameCommands cmd(r);
        cmd.Command(c.id);
        EXPECT_EQ(r.log, c.log);
        // Whatever the outcome, no picture may be left over for the next command.
        EXPECT_FALSE(cmd.SavePictureTaken);
    }
}

// All three rounds share one TGameCommands. Command 791 takes the picture before the menu opens,
// and the save chosen there must not take a second one, so the picture line appears once a round.
// The count from pic1 to pic3 shows that no round reuses an earlier picture.
TEST(GameCommands, FileMenuPictureGoesWithTheChoice) {
    TRecorder r;
    TGameCommands cmd(r);
    r.file_menu = 591; // the menu's save: the picture taken at the menu is used
    r.dialog = 485;
    r.dialog_name = "x";
    cmd.Command(791);
    EXPECT_EQ(r.log, (Log{"picture", "sound", "file menu", "save dialog", "save x pic1", "ask 607 ok"}));
    r.log.clear();
    r.file_menu = 0; // closed: the picture is deleted
    cmd.Command(791);
    EXPECT_EQ(r.log, (Log{"picture", "sound", "file menu", "delete pic2"}));
    r.log.clear();
    r.file_menu = 591; // the save dialog cancelled: deleted too
    r.dialog = 0;
    cmd.Command(791);
    EXPECT_EQ(r.log, (Log{"picture", "sound", "file menu", "save dialog", "delete pic3"}));
}

TEST(GameCommands, F2TwiceTakesTwoPicturesAndFailedSaveIsReported) {
    TRecorder r;
    TGameCommands cmd(r);
    // 113 is F2. The dialog result is still 0, so each press is a cancelled save that deletes its
    // own picture.
    cmd.KeyDown(113, 0);
    cmd.KeyDown(113, 0);
    EXPECT_EQ(r.log, (Log{"picture", "save dialog", "delete pic1", "picture", "save dialog", "delete pic2"}));
    r.log.clear();
    r.save_ok = false;
    r.dialog = 485;
    cmd.Command(591);
    // dialog_name was never set, so the name is empty: hence the two spaces here and /saves/.kvp
    // below. Unlike a load, a save goes ahead with an empty name. On failure the picture is
    // deleted and the notice replaces question 607.
    EXPECT_EQ(r.log, (Log{"picture", "save dialog", "save  pic3", "delete pic3", "notice"}));
    // The player is told the file and the system's reason.
    ASSERT_EQ(r.notices.size(), 1u);
    EXPECT_NE(r.notices[0].find("could not be saved"), std::string::npos) << r.notices[0];
    EXPECT_NE(r.notices[0].find("/saves/.kvp: No space left on device"), std::string::npos) << r.notices[0];
}

TEST(GameCommands, AFailedInterruptSaveIsShownAndTheGameGoesOn) {
    TRecorder r;
    r.save_ok = false;
    r.answers = {0};
    TGameCommands cmd(r);
    cmd.Command(594);
    // There is no quit line, since quitting after a failed save would lose the position. No
    // picture is deleted, as this save is given none.
    EXPECT_EQ(r.log, (Log{"ask 604 yes/no", "save ___interrupt ", "notice"}));
    ASSERT_EQ(r.notices.size(), 1u);
    EXPECT_NE(r.notices[0].find("/saves/___interrupt.kvp: No space left on device"), std::string::npos) << r.notices[0];
}

TEST(GameCommands, FailedLadderReplyIsShownAndTheQuitGoesOn) {
    TRecorder r;
    r.ladder = true;
    r.ladder_reply = "DENIED";
    r.answers = {0};
    TGameCommands cmd(r);
    cmd.Command(593);
    // The report comes after the yes and before the quit. A reply other than OK is logged and
    // shown but does not hold the player back.
    EXPECT_EQ(r.log, (Log{"ask 601 yes/no", "ladder report", "log CLANBASE ERROR RETURNED: DENIED", "notice", "quit"}));
}

// shift is a set of bits: 1 for Shift, 2 for Alt and 4 for Ctrl, so 5 is Ctrl+Shift. Enter, Tab
// and Space act and are also passed to the game, so they log two lines, whereas L and keypad + log
// only their own action. The speed stays within 1 to 7: + at 4 gives 5, but at 7 it does nothing.
TEST(GameKeys, KeyTable) {
    const struct {
        const char* name;
        int32_t key;
        uint8_t shift;
        bool multi;
        int32_t speed;
        Log log;
    } cases[] = {
        {"L shows the log", 'L', 0, false, 4, {"show log"}},
        {"l too", 'l', 0, false, 4, {"show log"}},
        {"L in multiplayer", 'L', 0, true, 4, {}},
        {"Enter opens the chat", 13, 0, true, 4, {"chat", "key 13 0"}},
        {"keypad + raises", 107, 0, false, 4, {"speed 5"}},
        {"keypad + at 7", 107, 0, false, 7, {}},
        {"keypad - at 1", 109, 0, false, 1, {}},
        {"keypad - lowers", 109, 0, false, 3, {"speed 2"}},
        {"keypad / sets 4", 111, 0, false, 7, {"speed 4"}},
        {"keypad + with Shift", 107, 1, false, 4, {}},
        {"keypad + in multiplayer", 107, 0, true, 4, {}},
        {"Tab", 9, 1, false, 4, {"next unit 1", "key 9 1"}},
        {"Space pauses", 32, 0, false, 4, {"pause", "key 32 0"}},
        {"Space in multiplayer", 32, 0, true, 4, {"mp pause", "key 32 0"}},
        {"F3 loads", 114, 0, false, 4, {"load dialog"}},
        {"Ctrl+F3 restarts", 114, 4, false, 4, {"ask 599 yes/no"}},
        {"Ctrl+Shift+F3 reloads", 114, 5, false, 4, {"ask 598 yes/no"}},
        {"F3 in multiplayer", 114, 0, true, 4, {}},
        {"F2 in multiplayer", 113, 0, true, 4, {}},
        {"F10 in multiplayer", 121, 0, true, 4, {"picture", "sound", "file menu", "delete pic1"}},
        {"Ctrl+E", 'E', 4, false, 4, {"key 69 4"}},
        {"E alone goes through the icons", 'E', 0, false, 4, {}},
        {"X", 'X', 0, false, 4, {"key 88 0"}},
        {"Alt+X", 'X', 2, false, 4, {}},
        {"Z is outside the letters", 'Z', 0, false, 4, {"key 90 0"}},
        {"F6 is left to the icons' hot keys", 117, 0, false, 4, {}},
        {"Escape goes to the game", 27, 0, false, 4, {"key 27 0"}},
        {"an arrow goes to the game", 37, 0, true, 4, {"key 37 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRecorder r;
        r.multiplayer = c.multi;
        r.speed = c.speed;
        TGameCommands cmd(r);
        // No answers are queued, so the Ctrl+F3 rows end at their question, and F10 gets a closed
        // menu, which deletes the picture.
        cmd.KeyDown(c.key, c.shift);
        EXPECT_EQ(r.log, c.log);
    }
}

} // namespace
} // namespace korv::gameui

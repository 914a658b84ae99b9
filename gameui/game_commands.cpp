/*
 * Turns command ids and key presses into calls on the hooks, which do the real work. KeyDown maps
 * some keys to Command, and the file menu feeds its result back into Command. The two share one
 * piece of state, the picture file for a saved game: it is taken before the menu opens, used by a
 * save, and deleted by the commands that discard it.
 */
#include "gameui/game_commands.h"

#include "platform/codepage.h"
#include "session/mission_end.h"

namespace korv::gameui {

namespace {
constexpr int32_t kTextSaved = 607, kTextLeave = 602, kTextQuit = 601, kTextInterrupt = 604,
                  kTextReloadQuick = 598, kTextRestart = 599;
// The kind passed to RestartGame; only kStartSaved comes with a name, the other two pass an empty
// one.
constexpr int32_t kStartSaved = 3, kStartRestart = 4, kStartQuick = 5;
constexpr uint8_t kShift = 1, kAlt = 2, kCtrl = 4;
constexpr const char* kInterruptSave = "___interrupt";
} // namespace

// Does nothing without a picture, so callers need not check first and a second call deletes
// nothing.
void TGameCommands::DiscardSavePicture() {
    if (!SavePictureTaken) return;
    hooks_.DeleteFile(SavePictureFile);
    SavePictureTaken = false;
}

void TGameCommands::TakeSavePicture() {
    SavePictureFile = hooks_.TakeSavePicture();
    SavePictureTaken = true;
}

void TGameCommands::Command(int32_t id) {
    TGameCommandHooks& h = hooks_;
    switch (id) {
    case kCmdSelectionUndo:
    // Undo 355 becomes key 0xBB00 + 55 and redo 356 becomes 0xBB00 + 56, so both reach the game as
    // icon keys.
    case kCmdSelectionRedo: h.GameKeyDown(kIconKeyBase + id - 300, 0); break;
    case kCmdLoad: {
        DiscardSavePicture();
        std::string name;
        // A confirmed dialog with an empty name starts nothing, and the game goes on.
        if (h.ShowLoadSaveDialog(false, name) == kAnswerOk && !name.empty()) h.RestartGame(kStartSaved, name);
        break;
    }
    case kCmdSave: {
        // A picture taken by the file menu is reused here; one is made now only when the command
        // came another way, such as by key.
        if (!SavePictureTaken) TakeSavePicture();
        std::string name;
        if (h.ShowLoadSaveDialog(true, name) == kAnswerOk) {
            std::string why;
            const bool ok = h.SaveGame(name, SavePictureFile, why);
            // The picture belongs to the saved game now; a failed save leaves it behind.
            if (ok) SavePictureTaken = false;
            else DiscardSavePicture();
            // A failure names the file and the reason.
            if (ok) h.Ask(kTextSaved, TAnswers::Ok);
            else h.NoticeText(session::SaveFailureText(why));
        } else {
            DiscardSavePicture();
        }
        break;
    }
    case kCmdLeave:
        DiscardSavePicture();
        // Ask returns the index of the answer, so only 0 goes on; the second answer (1) and Escape
        // (-2) both stay in the game.
        if (h.Ask(kTextLeave, TAnswers::YesNo) == 0) {
            h.RelayoutDiplomacy();
            h.EndGameAndReturn();
        }
        break;
    case kCmdQuit:
        DiscardSavePicture();
        if (h.Ask(kTextQuit, TAnswers::YesNo) != 0) break;
        // The report is sent after the player has confirmed and before QuitProgram, so a cancelled
        // quit reports nothing.
        if (h.LadderGame()) {
            // A failed ladder report must not keep the player in the game:
            // it is logged and shown, and the quit goes on.
            if (const std::string reply = h.LadderEndReport(); reply != "OK") {
                const std::string text = "CLANBASE ERROR RETURNED: " + reply;
                h.LogLine(text);
                h.NoticeText(platform::Cp1252ToUtf16(text));
            }
        }
        h.QuitProgram();
        break;
    case kCmdInterrupt:
        if (h.Ask(kTextInterrupt, TAnswers::YesNo) == 0) {
            // Quitting without the save would lose the game: a failed save
            // is shown and the game goes on.
            std::string why;
            if (h.SaveGame(kInterruptSave, "", why)) {
                SavePictureTaken = false;
                h.QuitProgram();
            } else {
                DiscardSavePicture();
                h.NoticeText(session::SaveFailureText(why));
            }
        } else {
            DiscardSavePicture();
        }
        break;
    case kCmdReloadQuick:
        if (h.Ask(kTextReloadQuick, TAnswers::YesNo) != 0) break;
        DiscardSavePicture();
        // Availability is checked after the question, so a confirmed reload without a quick save
        // changes nothing.
        if (h.QuickSaveAvailable()) h.RestartGame(kStartQuick, "");
        break;
    case kCmdRestart:
        if (h.Ask(kTextRestart, TAnswers::YesNo) == 0) {
            DiscardSavePicture();
            h.RestartGame(kStartRestart, "");
        }
        break;
    case kCmdLog: h.ToggleLogWindow(); break;
    case kCmdFileMenu: {
        // The picture must be taken before ShowFileMenu, so that it shows the screen without the
        // menu.
        TakeSavePicture();
        h.PlayMenuSound();
        const int32_t r = h.ShowFileMenu();
        // The result is run as a command of its own: 591 saves with the picture just taken, while
        // 0 for a closed menu falls to the default case, which deletes it.
        Command(r);
        break;
    }
    case kCmdReview: h.PlayMenuSound(), h.ShowReview(); break;
    case kCmdObjectives: h.PlayMenuSound(), h.ShowObjectives(); break;
    case kCmdDiplomacy: h.PlayMenuSound(), h.ShowDiplomacy(); break;
    case kCmdOptions: h.PlayMenuSound(), h.ShowOptions(); break;
    case kCmdHelp: h.PlayMenuSound(), h.ShowHelp(); break;
    case kCmdPause: h.PostSpaceKey(); break;
    // Ids without a case end here, including the 0 of a closed menu, so a picture taken for the
    // menu does not linger.
    default: DiscardSavePicture(); break;
    }
}

// One key can pass several of these tests, as they are separate ifs; commands run first and the
// game's own key handling follows.
void TGameCommands::KeyDown(int32_t key, uint8_t shift) {
    TGameCommandHooks& h = hooks_;
    const bool multi = h.Multiplayer();
    if (!multi && (key == 'L' || key == 'l')) h.ShowLogWindow();
    if (multi && key == 13) h.ShowChat();
    if (!multi && shift == 0) {
        // Speed stays within 1 to 7: numpad plus and minus move it one step and stop at the ends,
        // and divide returns it to the middle, 4.
        const int32_t speed = h.SpeedBarPosition();
        if (key == 107 && speed < 7) h.SetSpeedBarPosition(speed + 1);
        if (key == 109 && speed > 1) h.SetSpeedBarPosition(speed - 1);
        if (key == 111) h.SetSpeedBarPosition(4);
    }
    if (key == 9) h.SelectNextOwnUnit(shift);
    if (key == 32) multi ? h.ToggleMultiplayerPause() : h.TogglePause();
    if (!multi) {
        if (key == 113) Command(kCmdSave);
        // F3 alone loads, with Ctrl it restarts and with Ctrl+Shift (4 | 1 = 5) it reloads the
        // quick save; other combinations, such as Shift alone, do nothing here.
        if (key == 114) {
            if (shift == 0) Command(kCmdLoad);
            else if (shift == kCtrl) Command(kCmdRestart);
            else if (shift == (kCtrl | kShift)) Command(kCmdReloadQuick);
        }
    }
    if (key == 121) Command(kCmdFileMenu);
    // E with Ctrl and X without Alt are let through by name, because the range test below holds
    // back both codes; neither is therefore sent twice.
    if ((key == 'E' && (shift & kCtrl)) || (key == 'X' && !(shift & kAlt))) h.GameKeyDown(key, shift);
    // The range 97 to 122 also covers the codes 107, 109, 111, 113, 114 and 121 used above, so the
    // speed keys, F2, F3 and F10 do not reach the game a second time.
    if (!((key >= 65 && key <= 89) || (key >= 97 && key <= 122))) h.GameKeyDown(key, shift);
    h.GameKeyHook(key);
}

} // namespace korv::gameui

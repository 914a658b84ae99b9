#pragma once
// The game screen's commands (ids are language text ids, as the buttons'
// captions) and its own keys. Both talk to the rest of the program through
// TGameCommandHooks; the dialogs whose screens have not landed (file menu,
// load and save, options, help, team review, message log, diplomacy, chat)
// answer as closed until they do.
#include <cstdint>
#include <string>

namespace korv::gameui {

enum : int32_t {
    kCmdSelectionUndo = 355, kCmdSelectionRedo = 356,
    kCmdLoad = 590, kCmdSave = 591, kCmdLeave = 592, kCmdQuit = 593, kCmdInterrupt = 594,
    kCmdReloadQuick = 595, kCmdRestart = 596, kCmdLog = 712,
    kCmdFileMenu = 791, kCmdReview = 792, kCmdObjectives = 793, kCmdDiplomacy = 794, kCmdOptions = 795,
    kCmdHelp = 796, kCmdPause = 927,
};
// Answers of the query dialog, as text ids.
inline constexpr int32_t kAnswerOk = 485;
// The command icons reach the game keys as this code plus the icon code.
inline constexpr int32_t kIconKeyBase = 0xBB00;

// The two answer lists the commands ask with.
enum class TAnswers { YesNo, Ok };

class TGameCommandHooks {
public:
    virtual ~TGameCommandHooks() = default;
    // The query dialog: the 0-based answer, -2 on Escape.
    virtual int32_t Ask(int32_t /*textId*/, TAnswers /*answers*/) { return -2; }
    // Modal dialogs: the modal result (0: closed without a choice).
    virtual int32_t ShowFileMenu() { return 0; }
    // Load (save false) or save dialog: the result (485 confirms) and the name field.
    virtual int32_t ShowLoadSaveDialog(bool /*save*/, std::string& /*name*/) { return 0; }
    virtual void ShowReview() {}
    virtual void ShowObjectives() {}
    virtual void ShowDiplomacy() {}
    virtual void ShowOptions() {}
    virtual void ShowHelp() {}
    virtual void ToggleLogWindow() {}
    virtual void ShowLogWindow() {}
    virtual void ShowChat() {}
    virtual void PlayMenuSound() {}
    // The saved-game picture of the screen: its file name.
    virtual std::string TakeSavePicture() { return {}; }
    virtual void DeleteFile(const std::string& /*file*/) {}
    virtual void PostSpaceKey() {}
    virtual void QuitProgram() {}
    // The multiplayer game is a ladder game; its end report's reply ("OK" on success).
    virtual bool LadderGame() { return false; }
    virtual std::string LadderEndReport() { return "OK"; }
    virtual void LogLine(const std::string& /*text*/) {}
    virtual void NoticeText(const std::u16string& /*text*/) {}
    virtual void RelayoutDiplomacy() {}
    // Session.
    virtual void EndGameAndReturn() {}
    virtual void RestartGame(int32_t /*kind*/, const std::string& /*name*/) {}
    // False with the save's file and the reason in why.
    virtual bool SaveGame(const std::string& /*name*/, const std::string& /*picture*/, std::string& /*why*/) {
        return false;
    }
    virtual bool QuickSaveAvailable() { return false; }
    virtual void GameKeyDown(int32_t /*key*/, uint8_t /*shift*/) {}
    // Keys.
    virtual bool Multiplayer() { return false; }
    virtual int32_t SpeedBarPosition() { return 4; }
    virtual void SetSpeedBarPosition(int32_t /*speed*/) {}
    virtual void SelectNextOwnUnit(uint8_t /*shift*/) {}
    virtual void TogglePause() {}
    virtual void ToggleMultiplayerPause() {}
    virtual void GameKeyHook(int32_t /*key*/) {}
};

class TGameCommands {
public:
    explicit TGameCommands(TGameCommandHooks& hooks) : hooks_(hooks) {}

    bool SavePictureTaken = false;
    std::string SavePictureFile;

    void Command(int32_t id);
    // The screen's own keys; shift: bit 0 Shift, bit 1 Alt, bit 2 Ctrl.
    void KeyDown(int32_t key, uint8_t shift);
    void DiscardSavePicture();

private:
    void TakeSavePicture();
    TGameCommandHooks& hooks_;
};

} // namespace korv::gameui

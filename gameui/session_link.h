#pragma once
// What the game screen asks of the game session, the campaign store and the
// network session. The defaults reach the session where it has the
// operation already (saved games among them); the operations whose owners
// have not landed (the campaign store, the multiplayer description) do
// nothing and say so through their results: no campaign save (-1), no map
// name. Tests install a recording double.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korv::gameui {

class TSessionLink {
public:
    virtual ~TSessionLink() = default;
    // Starting and ending.
    // The session's one-time set-up of the game module, then the view's
    // answers to the world model over the unit behaviour's.
    virtual void InitGameModule();
    virtual void StartMission(const std::string& name);
    virtual void StartMultiplayerMission();
    virtual void StartCampaignMission(const std::string& /*save*/, int32_t /*answer*/, uint8_t /*flag*/) {}
    virtual void LoadSavedGame(const std::string& name);
    virtual void RestartMission();
    virtual void RestartFromQuickSave();
    virtual void EndGame();
    // False with the save's file and the reason in why.
    virtual bool SaveGame(const std::string& name, const std::string& picture, std::string* why = nullptr);
    // The saved game can be loaded as far as can be told before the running
    // game ends; false with the reason.
    virtual bool CheckSavedGame(const std::string& name, std::string& why);
    virtual bool QuickSaveAvailable();
    // Running.
    virtual bool GameRunning();
    virtual bool GameFinished();
    virtual void GameTick();
    virtual void GameFrameStep();
    virtual void ScrollGameView(int32_t ms);
    virtual int32_t TickCounter();
    virtual void GameKeyDown(int32_t key, uint8_t shift);
    virtual void GameKeyUp(int32_t key, uint8_t shift);
    virtual bool Multiplayer();
    // The nation of the local player's interface (the mission's, or the multiplayer game's).
    virtual int32_t InterfaceNation();
    // Campaign store: saves by name, their missions, the current side and answer.
    // A map switch a script asked for: it goes on from the campaign store's
    // temporary file and the campaign save handed over with it.
    virtual bool CampaignInputActive();
    virtual std::string CampaignInputFile();
    virtual int32_t FindCampaignSave(const std::string& /*name*/) { return -1; }
    virtual std::string CampaignSaveMissionId(int32_t /*save*/, int32_t /*answer*/) { return "01"; }
    virtual int32_t CurrentCampaignSave() { return -1; }
    virtual void SetCurrentCampaignSave(int32_t /*save*/) {}
    virtual int32_t CurrentAnswer() { return 1; }
    virtual std::string CampaignSideName() { return "Am"; }
    virtual void LoadCampaignDefinition(const std::string& /*side*/) {}
    // The folder of the multiplayer game's map ("" when there is no game).
    virtual std::string MultiplayerMapName() { return {}; }
    // The text of a saved game's "description.txt": from the save's pak
    // (".kvp"), else from its folder. None: missing. A save that does not
    // open raises its reason (beginning with "Save corrupted!").
    virtual std::optional<std::vector<uint8_t>> ReadSaveDescription(const std::string& name);
    // Where a game returns to when it ends (the front end sets it).
    virtual void GameReturn() {}
};

TSessionLink& Session();
// Null restores the defaults.
void SetSessionLink(TSessionLink* link);

// "UserProfiles\" + profile key path + "\GameSaves\" below the program folder.
std::string SavesFolder();

} // namespace korv::gameui

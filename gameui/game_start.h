#pragma once
// The start dispatch of every game: a loading preparation (the loading
// picture and the mission's name, place and briefing), the per-start reset,
// the session's start operation, then the choice of the interface.
//
// Start kinds: 0 mission by name, 1 multiplayer game, 2 campaign mission
// from a campaign save, 3 saved game, 4 restart of the mission, 5 reload of
// the quick-restart save ("___tmp"). Any other kind does nothing.
#include <cstdint>
#include <string>
#include <vector>

namespace korv::gameui {

struct TLoadingTexts {
    std::string picture; // "Am01", "Am01_cont", "multiplayer\" + map folder, or empty
    std::u16string name, place, briefing;
};

// What the dispatch asks of the game screen.
class TStartScreen {
public:
    virtual ~TStartScreen() = default;
    virtual void ReportLoadingPhase(int32_t /*phase*/) {}
    virtual void ShowLoading(const TLoadingTexts& /*texts*/) {}
    // The interface kind a mission's loading picture names; its definition files are reloaded.
    virtual void PreselectInterfaceKind(int32_t /*kind*/) {}
    // The first game's one-time set-up of the screen (the change list of the game window).
    virtual void FirstGameSetUp() {}
    // The per-start flags of the screen (hide the system cursor and clear the game window once).
    virtual void ResetForStart() {}
    virtual void SelectInterface() {}
    // A notice the player answers; the start did not happen.
    virtual void Notice(const std::u16string& /*text*/) {}
};

// The header of a saved game's "description.txt".
struct TSaveHeader {
    std::string campaign_side; // empty: not a campaign game
    std::string campaign_save;
    int32_t answer = 1;
    bool continuation = false;
};
// Raises "Save corrupted!" when the text ends before "END_OF_SAVE".
TSaveHeader ParseSaveHeader(const std::vector<uint8_t>& description);

// The mission name, briefing and place of a header key in the lines of
// "Campaigns\Headers.wri" (the lines after the key line: 1, 3 and 5); empty
// when the key is missing or its lines are cut off.
void FindHeaderTexts(const std::vector<std::u16string>& lines, const std::u16string& key, TLoadingTexts& texts);

class TGameStarter {
public:
    explicit TGameStarter(TStartScreen& screen) : screen_(screen) {}

    bool FirstGameDone = false;
    bool MultiplayerStarted = false;
    // The campaign screen's answer for start kind 2.
    int32_t CampaignAnswer = 1;

    // The dispatch. A damaged or foreign saved game ("Save corrupted!") is
    // answered with a notice and nothing starts; any other failure goes on.
    // False when the start was refused that way.
    bool StartGame(int32_t kind, const std::string& name);
    // Ends the game first; a refused start then returns to the calling screen.
    void RestartGame(int32_t kind, const std::string& name);

    void StartCampaignMission(const std::string& mission);
    void StartMultiplayerGame();
    void ContinueCampaign(const std::string& save, uint8_t flag);
    void LoadSavedGame(const std::string& name);
    void RestartMission();
    void ReloadTempSave();

    void PrepareMission(int32_t save, int32_t answer, bool continuation);
    void ReadSaveHeader(const std::string& name);
    void ShowLoadingPlain();
    void ShowMultiplayerLoading(const std::string& map);
    void BeginSession();

    // The lines of the language's "Campaigns\Headers.wri"; the data files
    // unless a test gives its own.
    std::vector<std::u16string> (*LoadHeaderLines)() = nullptr;

private:
    TStartScreen& screen_;
};

} // namespace korv::gameui

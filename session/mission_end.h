#pragma once
// How a running mission ends: the end kind from the script's result
// (CheckMissionEnd), what each kind does to the game screen (FinishGame),
// the tear-down of a running game (EndGame) and the majority rule after a
// failed synchronisation check (CheckSyncLost).
//
// End kinds: 1 victory (the game stays loaded, hidden), 2 mission refused,
// 3 demonstration won, 4 continue the campaign, 10 synchronisation lost,
// -1 restart, -2 reload the quick-restart save, -3 open the load dialog,
// -4 back to the menus.
#include <cstdint>
#include <string>
#include <vector>

namespace korv::session {

// Language text numbers of the defeat question and the debriefing answers.
constexpr int32_t kTextRestart = 596, kTextQuickRestart = 595, kTextLoad = 590, kTextQuit = 592;
constexpr int32_t kTextDefeatTail = 605;
// "The game could not be saved."
constexpr int32_t kTextSaveFailed = 623;
constexpr int32_t kDebriefQuit = 700, kDebriefNext = 701, kDebriefNextToo = 702;

// What the mission end asks of the parts above the session. The defaults
// take the answers that end the game, so a headless run never waits: the
// defeat question answers "back to the menus", the debriefing closes with
// the plain victory.
class TMissionEndHooks {
public:
    virtual ~TMissionEndHooks() = default;
    // The 0-based index of the chosen answer.
    virtual int32_t ShowQueryDialog(const std::u16string& /*text*/, const std::vector<std::u16string>& answers) {
        return static_cast<int32_t>(answers.size()) - 1;
    }
    virtual int32_t ShowDebrief() { return 0; }
    // A failure the player must know of (a save or the campaign progress not
    // written), with the file and the reason: shown, and the game goes on
    // once the player has seen it. Always a line on standard error; the
    // window adds its message box.
    virtual void ShowFailure(const std::u16string& text);
    virtual std::u16string Text(int32_t ident);
    virtual void HideGameScreen() {}
    // By default PlayRejectSequence.
    virtual void SetRefusalFlag();
    virtual void SetDemoWonFlag() {}
    virtual void ReturnToMenus() {}
    virtual void StartNextCampaignMission() {}
    virtual void GameScreenCommand(int32_t /*command*/) {}
    // The tear-down's share of the parts above the session, in the order
    // EndGame calls them.
    virtual void StopAllSounds() {}
    virtual void FreeSelectionGroups() {}
    virtual void FreeColorProfiles() {}
    virtual void FreeGameView() {}
    virtual void ClearGroundImageNames() {}
    virtual void FreeMissionObjectives() {}
    virtual void StopEnvSounds() {}
    // The game screen's end hook (its own share of the tear-down), then the
    // selection's change mark.
    virtual void TearDownGame() {}
    virtual void MarkSelectionChanged() {}
    // The mission's own pak out of the game pak and the sound paks; the
    // map's data pak out of the game pak.
    // Drops the link that the mission's load made into the game's archive.
    virtual void UnlinkMissionPak(const std::string& name);
    virtual void UnlinkMapDataPak();
    // The desync instruments' dump (lockstep_hooks.h), when installed.
    virtual void DumpDesyncLog();
};
void SetMissionEndHooks(TMissionEndHooks* hooks);
TMissionEndHooks& MissionEndHooks();

extern bool QuickRestartSaveExists;
// A quick-restart save a script asked for: made after the tick, so that the
// saved game stands between two ticks and a restart from it goes on as the
// game did (a save in the middle of the scripts' pass would run the rest of
// that pass again).
extern bool QuickRestartSaveRequested;
// Set by the script that ends the mission with a victory and names its
// follow-up (1-based) in the campaign table: CheckMissionEnd takes over the
// choice SetNextMission left in the script's session record.
struct TVictoryOverride {
    bool set = false;
    int32_t follow_up = 0;
};
extern TVictoryOverride VictoryOverride;
extern bool MapLoaded;
// This machine's player slot in a multiplayer game.
extern int32_t LocalPlayerSlot;

int32_t CheckMissionEnd();
// A save's failure as the player is told it: text 623, then the file and the reason.
std::u16string SaveFailureText(const std::string& why);
void FinishGame();
void EndGame();
void CheckSyncLost();

// The winning check value over the present players' reports: the value
// most players reported, ties to the lowest slot; false when none reported.
bool SyncMajority(const uint8_t* reported, const uint32_t* values, const bool* present, int32_t slots,
                  uint32_t& winner);

} // namespace korv::session
